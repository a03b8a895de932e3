#!/usr/bin/env bash
# The game on the synthetic game (tools/make_game; no sound device selected): the start-up, the
# two title pictures and the title menu, then each way out of the menu. Every case runs twice:
# the Windows program under Wine and the native program under AddressSanitizer.
#
# Pass condition, for both programs:
#   1. --hidden 250 --shots DIR 10 --key 150:39:60 (space ends the first title's wait): exit code 0
#      and "test run done: 250 frames" in brackwold.log; f00100.bmp shows the first title and
#      f00250.bmp (the menu waiting) the second, every probe point of `make_game --probes N` with
#      exactly its colour; the log has "timer set to 70.29 Hz" and no "MISSING CODE" line.
#   2. Enter at the menu, --shots DIR 10: the intro begins, the next Enter skips it, and the new
#      game goes on into room 0 and its frame loop until the frame limit: exit code 0, "test run
#      done: 300 frames", no "MISSING CODE" line and no misses.txt; the last dump (f00300.bmp)
#      shows room 0, every probe point of `make_game --probes room` with exactly its colour (the
#      intro unskipped lasts past frame 1000: tests/e2e/game_intro.sh).
#   3. Esc at the menu (the game folder has no SaveFile): the restore panel's open of the SaveFile
#      fails, "open failed: ...GLOAM.SAV" in the log, and the menu goes on into a new game as in 2,
#      the next Esc skipping the intro: the same end of the run, room 0 in f00300.bmp
#      (tests/e2e/game_save_panel.sh checks the panels themselves).
#   4. a left click at the menu (mouse input): as in 2, the next click skipping the intro.
# The runs of 2 to 4 end the first title's wait with space at frame 10 (it waits from frame 2),
# choose at frame 50 (the menu waits from frame 44) and skip at frame 88 (the intro tests for a
# skip every 8 frames from frame 82 on, once its first picture of the loop is up: a click, held 4
# frames, takes the test at frame 90). Keys are held 12 frames: the intro's skip tests are 8 to 10
# retraces apart, and a key released before the next test does not skip.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

# The game, made once: every run gets a copy of it.
check_room() { # check_room DUMP: room 0 in every point of its probes
  [ -f "$1" ] || fail "no frame dump $1"
  local x y want got
  while read -r x y want; do
    got=$(pixel "$1" "$x" "$y")
    [ "$got" = "$want" ] || fail "$(basename "$1"): pixel $x,$y is $got, room 0 has $want"
  done < <("$make_game" --probes room)
}
new_game() { # new_game RC: the new game's run went on in room 0 to the frame limit
  [ "$1" = 0 ] || fail "new game: exit code $1, expected 0"
  has_line "$dir/brackwold.log" "test run done: 300 frames" || fail "no 'test run done: 300 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the new game's run"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
  check_room "$dir/shots/f00300.bmp"
}
check_title() { # check_title N DUMP
  [ -f "$2" ] || fail "no frame dump $2"
  local x y want got
  while read -r x y want; do
    got=$(pixel "$2" "$x" "$y")
    [ "$got" = "$want" ] || fail "$(basename "$2"): pixel $x,$y is $got, title $1 has $want"
  done < <("$make_game" --probes "$1")
}

# menu_input --key SC:12 | --click X:Y: space ending the first title, the menu's choice and the
# intro's skip.
menu_input() {
  echo "--key 10:39:12 $1 50:$2 $1 88:$2"
}

start_xvfb
for kind in native wine; do
  setup title
  rc=$(run --hidden 250 --shots shots 10 --key 150:39:60)
  [ "$rc" = 0 ] || fail "title run: exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: 250 frames" || fail "no 'test run done: 250 frames'"
  has_line "$dir/brackwold.log" "timer set to 70.29 Hz" || fail "the timer was not set to 70.29 Hz"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the title run"
  check_title 1 "$dir/shots/f00100.bmp"
  check_title 2 "$dir/shots/f00250.bmp"

  setup new-game
  # shellcheck disable=SC2046
  new_game "$(run --hidden 300 --shots shots 10 $(menu_input --key 1c:12))"
  setup restore
  # shellcheck disable=SC2046
  rc=$(run --hidden 300 --shots shots 10 $(menu_input --key 01:12))
  new_game "$rc"
  grep -q "open failed: .*GLOAM\.SAV" "$dir/brackwold.log" || fail "no failed open of the SaveFile"
  setup click
  # shellcheck disable=SC2046
  new_game "$(run --hidden 300 --shots shots 10 $(menu_input --click 100:100))"
  echo "game_title ($kind): passed"
done
