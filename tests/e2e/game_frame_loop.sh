#!/usr/bin/env bash
# The frame loop on the synthetic game (tools/make_game): a new game from the title menu, the
# intro skipped, room 0 entered, then the loop's passes. Every case runs twice: the Windows
# program under Wine and the native program under AddressSanitizer, both with BRAK_TRACE21.
#
# Pass condition, for both programs, space at frame 10 (the first title waits from frame 2),
# Enter at frame 50 (the menu waits from frame 44) and at frame 88 (the intro tests for a skip
# every 8 frames from frame 82 on), each held 12 frames (room 0 shows from frame 156):
#   1. --hidden 300 --shots DIR 10: the loop's passes run in room 0 until the frame limit: exit
#      code 0, "test run done: 300 frames", no "MISSING CODE" line and no misses.txt; the last
#      frame dump shows room 0, every probe point of `make_game --probes room` with exactly its
#      colour.
#   2. the same with Ctrl (1d) and C (2e) held 12 frames from frame 165, in room 0's passes: the
#      quit path frees the game's twelve blocks, the log holding "int21 49 at 15266", "...
#      1526f", "... 15278", "... 15281", "... 1d85c", "... 1d865", "... 1d86e", "... 1d877",
#      "... 10bd8", "... 10be1", "... 10bea" and "... 10bf3" as its last twelve frees, in this
#      order, and after them "game exit, code 0"; exit code 0; the game ends the run while the
#      keys are held (a pass reads them every five timer ticks): no "test run done" line and no
#      frame dump after frame 176.
# The road to the loop runs through the title, the intro, the room loader and the object reset.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

# The game, made once: every run gets a copy of it.
export BRAK_TRACE21=1

# Space ending the first title, the menu's choice, the intro's skip; the frame loop takes no
# command from them.
road="--key 10:39:12 --key 50:1c:12 --key 88:1c:12"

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
  # shellcheck disable=SC2086
  rc=$(run --hidden 300 --shots shots 10 $road)
  [ "$rc" = 0 ] || fail "room 0's passes: exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: 300 frames" || fail "no 'test run done: 300 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in room 0's passes"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
  last=$(ls "$dir/shots"/f*.bmp 2>/dev/null | tail -n 1)
  [ -n "$last" ] || fail "no frame dump"
  room_probes "$last"

  setup ctrl-c
  # shellcheck disable=SC2086
  rc=$(run --hidden 300 --shots shots 10 $road --key 165:1d:12 --key 165:2e:12)
  [ "$rc" = 0 ] || fail "Ctrl+C: exit code $rc, expected 0"
  want="15266 1526f 15278 15281 1d85c 1d865 1d86e 1d877 10bd8 10be1 10bea 10bf3"
  got=$(tr -d '\r' <"$dir/brackwold.log" | sed -n 's/^int21 49 at //p' | tail -n 12 | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$want" ] || fail "the last twelve frees are at $got, expected $want"
  after=$(tr -d '\r' <"$dir/brackwold.log" | sed -n '/^int21 49 at 10bf3$/,$p')
  grep -Fxq "game exit, code 0" <<<"$after" || fail "no 'game exit, code 0' after the frees"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the Ctrl+C run"
  ! grep -q "test run done" "$dir/brackwold.log" || fail "the run lasted to its frame limit"
  last=$(ls "$dir/shots"/f*.bmp 2>/dev/null | tail -n 1)
  [ -n "$last" ] || fail "no frame dump"
  [ "$last" \< "$dir/shots/f00177.bmp" ] || fail "$(basename "$last"): the game ran on after the keys"
  echo "game_frame_loop ($kind): passed"
done
