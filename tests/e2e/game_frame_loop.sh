#!/usr/bin/env bash
# The frame loop on the synthetic game (tools/make_game): a new game from the title menu, the
# intro skipped, room 0 entered, then the loop's passes. Every case runs twice: the Windows
# program under Wine and the native program under AddressSanitizer, both with BRAK_TRACE21.
#
# Pass condition, for both programs:
#   1. --hidden 4000 --shots DIR 10, Enter from frame 300 on every 100 frames (the menu's key,
#      then the intro's skip): the first pass of the loop runs and the object update ends the
#      run (until it is built) with "MISSING CODE: call to 1010:10ec from 1:XXXX - added to
#      misses.txt" (XXXX the caller's return offset), exit code 3, 10ec in misses.txt; the last frame dump shows room 0, every probe
#      point of `make_game --probes room` with exactly its colour.
#   2. the same with Ctrl (1d) and C (2e) held from frame 300 until far past the room's first
#      pass: the quit path frees the game's twelve blocks, the log holding "int21 49 at 15266",
#      "... 1526f", "... 15278", "... 15281", "... 1d85c", "... 1d865", "... 1d86e", "... 1d877",
#      "... 10bd8", "... 10be1", "... 10bea" and "... 10bf3" as its last twelve frees, in this
#      order, and after them "game exit, code 0"; exit code 0.
# The road to the loop runs through the intro, the room loader and the object reset. While one of
# them is not built, the run ends at its missing code; the script says so and checks that the
# run got no further.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

fail() {
  echo "FAIL ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

setup() {
  dir=$work/$kind-$1
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  "$make_game" "$dir/game" >/dev/null
}
run() { # run ARGS...: the exit code of the program in $dir
  local rc=0
  if [ "$kind" = wine ]; then
    (cd "$dir" && BRAK_TRACE21=1 timeout 300 "$WINE64" ./brackwold.exe "$@") >/dev/null 2>&1 || rc=$?
  else
    (cd "$dir" && BRAK_TRACE21=1 timeout 300 ./brackwold "$@") >/dev/null 2>&1 || rc=$?
  fi
  echo "$rc"
}
missing() { # missing OFFSET: the missing-code line of a call to OFFSET, from whichever caller
  tr -d '\r' <"$dir/brackwold.log" | grep -Eq "^MISSING CODE: call to 1010:$1 from 1:[0-9a-f]{4} - added to misses.txt$"
}

# The roads into the loop that other parts of the game build: a run that ends at one of them
# has not reached the loop yet.
road_not_built() { # road_not_built RC: true (and a note) when the run ended on an unbuilt road
  local off what
  for off in 28b2:intro 4af0:"room loader" 8aa6:"object reset" 83de:"object tick" 525f:"room release"; do
    what=${off#*:}
    off=${off%%:*}
    if missing "$off"; then
      [ "$1" = 3 ] || fail "missing code at $off, but exit code $1"
      echo "game_frame_loop ($kind, $road): the road ends at 1010:$off (the $what, not built yet)"
      return 0
    fi
  done
  return 1
}

# Enter every 100 frames from frame 300 on, held 12 frames: the menu's choice, then the skip of
# the intro; the frame loop takes no command from it.
enter_keys() {
  local f
  for f in $(seq 300 100 2000); do echo "--key $f:1c:12"; done
}

room_probes() { # room_probes DUMP
  local x y want got probes
  probes=$("$make_game" --probes room 2>/dev/null) || {
    echo "game_frame_loop ($kind, $road): make_game has no room probes yet; the dump is not checked"
    return 0
  }
  while read -r x y want; do
    got=$(pixel "$1" "$x" "$y")
    [ "$got" = "$want" ] || fail "$(basename "$1"): pixel $x,$y is $got, room 0 has $want"
  done <<<"$probes"
}

start_xvfb
for kind in native wine; do
  road=first-pass
  setup first-pass
  # shellcheck disable=SC2046
  rc=$(run --hidden 4000 --shots shots 10 $(enter_keys))
  if ! road_not_built "$rc"; then
    [ "$rc" = 3 ] || fail "first pass: exit code $rc, expected 3"
    missing 10ec || fail "no missing-code line for the object update 10ec"
    has_line "$dir/misses.txt" "10ec" || fail "misses.txt does not hold 10ec"
    last=$(ls "$dir/shots"/f*.bmp 2>/dev/null | tail -n 1)
    [ -n "$last" ] || fail "no frame dump"
    room_probes "$last"
  fi

  road=ctrl-c
  setup ctrl-c
  # shellcheck disable=SC2046
  rc=$(run --hidden 4000 --key 300:1d:3000 --key 300:2e:3000 $(enter_keys))
  if ! road_not_built "$rc"; then
    [ "$rc" = 0 ] || fail "Ctrl+C: exit code $rc, expected 0"
    want="15266 1526f 15278 15281 1d85c 1d865 1d86e 1d877 10bd8 10be1 10bea 10bf3"
    got=$(tr -d '\r' <"$dir/brackwold.log" | sed -n 's/^int21 49 at //p' | tail -n 12 | tr '\n' ' ' | sed 's/ $//')
    [ "$got" = "$want" ] || fail "the last twelve frees are at $got, expected $want"
    after=$(tr -d '\r' <"$dir/brackwold.log" | sed -n '/^int21 49 at 10bf3$/,$p')
    grep -Fxq "game exit, code 0" <<<"$after" || fail "no 'game exit, code 0' after the frees"
    ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the Ctrl+C run"
  fi
  echo "game_frame_loop ($kind): passed"
done
