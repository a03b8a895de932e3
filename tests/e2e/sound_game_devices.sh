#!/usr/bin/env bash
# Every combination of the device bytes of GLOAM.CFG on the synthetic game (tools/make_game
# --music M --effects E): music 0 (none), 2 (AdLib), 4 (MPU-401) and 255 (no such device) with
# effects 0 (none), 1 (PC speaker), 2 (no back end), 3 (Sound Blaster), 4 (MPU-401), 5 and 255
# (no such devices), each run by the Windows program under Wine and the native program under
# AddressSanitizer, four at a time, with the same command line and the same frames; the game
# folder of each combination is made once and copied for both programs.
#
# Pass condition of each --hidden 300 --shots shots 300 run (the first title stands from frame
# 2 on, its music playing on the chosen device for the rest of the run): exit code 0, "test
# run done: 300 frames" and no "MISSING CODE" in the log, and f00300.bmp showing the first title
# (every probe point of `make_game --probes 1` with exactly its colour). The log shows the
# devices' set-ups: the Sound Blaster probe's one-byte transfer ("sb dma 1 bytes at 1f410 rate
# 8000") exactly when the effects byte is 3, the MPU-401 reset ("port out 331 (ff)") exactly
# when a byte is 4 (the machine has no MPU-401, so that set-up fails and the game goes on
# without it), and the AdLib initialisation's write to timer channel 2 ("port out 042 (00)")
# exactly when music is 2.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

"$make_game" --probes 1 >"$work/probes.txt"

# One run; writes "ok" or the reason it failed to $dir/result.
one() { # one KIND MUSIC EFFECTS
  local kind=$1 music=$2 effects=$3 dir rc=0 x y want got
  dir=$work/$kind-$music-$effects
  mkdir -p "$dir/shots"
  local game=$work/game-$music-$effects  # made by the first kind's run, copied for the second
  [ -d "$game" ] || "$make_game" "$game" --music "$music" --effects "$effects" >/dev/null
  cp -r "$game" "$dir/game"
  if [ "$kind" = wine ]; then
    cp "$win_exe" "$dir/"
    (cd "$dir" && timeout 120 "$WINE64" ./brackwold.exe --hidden 300 --shots shots 300) >/dev/null 2>&1 || rc=$?
  else
    cp "$native_exe" "$dir/"
    (cd "$dir" && timeout 120 ./brackwold --hidden 300 --shots shots 300) >/dev/null 2>&1 || rc=$?
  fi
  local log=$dir/brackwold.log
  {
    [ "$rc" = 0 ] || { echo "exit code $rc"; return; }
    on_steady_clock "$log" || { echo "not on the steady clock: no '$steady_line'"; return; }
    has_line "$log" "test run done: 300 frames" || { echo "no 'test run done: 300 frames'"; return; }
    ! grep -q "MISSING CODE" "$log" || { echo "missing code"; return; }
    local sb=no mpu=no adlib=no
    has_line "$log" "sb dma 1 bytes at 1f410 rate 8000" && sb=yes
    has_line "$log" "port out 331 (ff)" && mpu=yes
    has_line "$log" "port out 042 (00)" && adlib=yes
    [ "$sb" = "$([ "$effects" = 3 ] && echo yes || echo no)" ] || { echo "Sound Blaster probe: $sb"; return; }
    [ "$mpu" = "$([ "$music" = 4 ] || [ "$effects" = 4 ] && echo yes || echo no)" ] ||
      { echo "MPU-401 reset: $mpu"; return; }
    [ "$adlib" = "$([ "$music" = 2 ] && echo yes || echo no)" ] || { echo "AdLib initialisation: $adlib"; return; }
    [ -f "$dir/shots/f00300.bmp" ] || { echo "no frame dump"; return; }
    while read -r x y want; do
      got=$(pixel "$dir/shots/f00300.bmp" "$x" "$y")
      [ "$got" = "$want" ] || { echo "pixel $x,$y is $got, the first title has $want"; return; }
    done <"$work/probes.txt"
    echo ok
  } >"$dir/result"
}

start_xvfb
status=0
for kind in native wine; do
  runs=()
  for music in 0 2 4 255; do
    for effects in 0 1 2 3 4 5 255; do
      runs+=("$music $effects")
    done
  done
  for ((i = 0; i < ${#runs[@]}; i += 4)); do
    pids=()
    for r in "${runs[@]:i:4}"; do
      # shellcheck disable=SC2086
      one "$kind" $r &
      pids+=($!)
    done
    wait "${pids[@]}"  # not the X server, which runs in the background as well
  done
  failed=0
  for r in "${runs[@]}"; do
    set -- $r
    dir=$work/$kind-$1-$2
    result=$(cat "$dir/result" 2>/dev/null || echo "no result")
    if [ "$result" != ok ]; then
      echo "FAIL sound_game_devices ($kind): music $1, effects $2: $result" >&2
      [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
      failed=1
    fi
  done
  [ $failed -eq 0 ] || status=1
  [ $failed -eq 0 ] && echo "sound_game_devices ($kind): ${#runs[@]} device combinations reach the title"
done
exit $status
