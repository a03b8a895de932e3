#!/usr/bin/env bash
# The frame loop on the synthetic game (tools/make_game): a new game from the title menu, the
# intro skipped, room 0 entered, then the loop's passes. Every case runs twice: the Windows
# program under Wine and the native program under AddressSanitizer, both with BRAK_TRACE21.
#
# Pass condition, for both programs:
#   1. --hidden 4000 --shots DIR 10, Enter from frame 300 on every 100 frames (the menu's key,
#      then the intro's skip): the loop's passes run in room 0 until the frame limit: exit code
#      0, "test run done: 4000 frames", no "MISSING CODE" line and no misses.txt; the last frame
#      dump shows room 0, every probe point of `make_game --probes room` with exactly its colour.
#   2. the same with Ctrl (1d) and C (2e) held from frame 300 until far past the room's first
#      pass: the quit path frees the game's twelve blocks, the log holding "int21 49 at 15266",
#      "... 1526f", "... 15278", "... 15281", "... 1d85c", "... 1d865", "... 1d86e", "... 1d877",
#      "... 10bd8", "... 10be1", "... 10bea" and "... 10bf3" as its last twelve frees, in this
#      order, and after them "game exit, code 0"; exit code 0.
# The road to the loop runs through the title, the intro, the room loader and the object reset.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

run() { # run ARGS...: the exit code of the program in $dir
  local rc=0
  if [ "$kind" = wine ]; then
    (cd "$dir" && BRAK_TRACE21=1 timeout 300 "$WINE64" ./brackwold.exe "$@") >/dev/null 2>&1 || rc=$?
  else
    (cd "$dir" && BRAK_TRACE21=1 timeout 300 ./brackwold "$@") >/dev/null 2>&1 || rc=$?
  fi
  echo "$rc"
}
# Enter every 100 frames from frame 300 on, held 12 frames: the menu's choice, then the skip of
# the intro; the frame loop takes no command from it.
enter_keys() {
  local f
  for f in $(seq 300 100 2000); do echo "--key $f:1c:12"; done
}

room_probes() { # room_probes DUMP
  local x y want got
  while read -r x y want; do
    got=$(pixel "$1" "$x" "$y")
    [ "$got" = "$want" ] || fail "$(basename "$1"): pixel $x,$y is $got, room 0 has $want"
  done < <("$make_game" --probes room)
}

start_xvfb
for kind in native wine; do
  setup first-pass
  # shellcheck disable=SC2046
  rc=$(run --hidden 4000 --shots shots 10 $(enter_keys))
  [ "$rc" = 0 ] || fail "room 0's passes: exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: 4000 frames" || fail "no 'test run done: 4000 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in room 0's passes"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
  last=$(ls "$dir/shots"/f*.bmp 2>/dev/null | tail -n 1)
  [ -n "$last" ] || fail "no frame dump"
  room_probes "$last"

  setup ctrl-c
  # shellcheck disable=SC2046
  rc=$(run --hidden 4000 --key 300:1d:3000 --key 300:2e:3000 $(enter_keys))
  [ "$rc" = 0 ] || fail "Ctrl+C: exit code $rc, expected 0"
  want="15266 1526f 15278 15281 1d85c 1d865 1d86e 1d877 10bd8 10be1 10bea 10bf3"
  got=$(tr -d '\r' <"$dir/brackwold.log" | sed -n 's/^int21 49 at //p' | tail -n 12 | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$want" ] || fail "the last twelve frees are at $got, expected $want"
  after=$(tr -d '\r' <"$dir/brackwold.log" | sed -n '/^int21 49 at 10bf3$/,$p')
  grep -Fxq "game exit, code 0" <<<"$after" || fail "no 'game exit, code 0' after the frees"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the Ctrl+C run"
  echo "game_frame_loop ($kind): passed"
done
