#!/usr/bin/env bash
# A response on the synthetic game (tools/make_game): the interaction command on object 15 in
# room 3 leads to the response 1:9A48, which walks the player beside record 3 and starts record
# 3's own frame. The run is made twice: the Windows program under Wine and the native program
# under AddressSanitizer, with --hidden 3000, --shots DIR 10, the keyboard (make_game --room 3
# --input 0) and Enter every 100 frames from frame 300 to 1400 (the menu's choice, then the
# intro's skip); the room stands from frame 2400.
#
# Pass condition, for both programs: Esc held 12 frames at 2400 opens the panel, F3 at 2460 and
# Enter at 2500 choose the interaction command (slot 2), F2 at 2560 and Enter at 2600 object 15
# (slot 1), each key held 12 frames. Exit code 0, "test run done: 3000 frames", no "MISSING
# CODE" line, no misses.txt; the dump at 2590 shows record 3 in its first frame and the last
# dump shows it in its new frame (its countdown of 15 run out) and the player's body where the
# walk to (record 3 x - 16, record 3 y + 24) leaves its foot point (`make_game --probes
# responses`: "player", "before" and "after").
#
# The road to room 3 runs through the intro, the room loader, the object reset and tick, the
# frame loop, the object update and the walk; a missing-code line names the entry it missed.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

frames=3000

fail() {
  echo "FAIL responses_game ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

run() { # run ARGS...: the exit code of the program in $dir
  local rc=0
  if [ "$kind" = wine ]; then
    (cd "$dir" && timeout 300 "$WINE64" ./brackwold.exe --hidden "$frames" "$@") >/dev/null 2>&1 || rc=$?
  else
    (cd "$dir" && timeout 300 ./brackwold --hidden "$frames" "$@") >/dev/null 2>&1 || rc=$?
  fi
  echo "$rc"
}

enter_keys() {
  local f
  for f in $(seq 300 100 1400); do echo "--key $f:1c:12"; done
}

probe() { "$make_game" --probes responses | awk -v k="$1" '$1 == k { print $2, $3, $4 }'; }
dump() { printf '%s/shots/f%05d.bmp' "$dir" "$1"; }
shows() { # shows DUMP PROBE: the dump has the probe's colour at its point
  local x y want
  read -r x y want <<<"$(probe "$2")"
  [ -f "$1" ] && [ "$(pixel "$1" "$x" "$y")" = "$want" ]
}

start_xvfb
for kind in native wine; do
  dir=$work/$kind
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  "$make_game" "$dir/game" --room 3 --input 0 >/dev/null
  # shellcheck disable=SC2046
  rc=$(run --shots shots 10 $(enter_keys) --key 2400:01:12 --key 2460:3d:12 --key 2500:1c:12 --key 2560:3c:12 \
    --key 2600:1c:12)
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames frames" || fail "no 'test run done: $frames frames'"
  line=$(tr -d '\r' <"$dir/brackwold.log" | grep -m1 "MISSING CODE" || true)
  [ -z "$line" ] || fail "missing code in the run: $line"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
  shows "$(dump 2590)" before || fail "the dump at 2590 does not show record 3 in its first frame"
  last=$(ls "$dir/shots"/f*.bmp | tail -n 1)
  shows "$last" after || fail "$(basename "$last") does not show record 3's new frame"
  shows "$last" player || fail "$(basename "$last") does not show the player at the response's place"
  echo "responses_game ($kind): passed"
done
