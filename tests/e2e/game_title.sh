#!/usr/bin/env bash
# The game on the synthetic game (tools/make_game; no sound device selected): the start-up, the
# two title pictures and the title menu, then each way out of the menu. Every case runs twice:
# the Windows program under Wine and the native program under AddressSanitizer.
#
# Pass condition, for both programs:
#   1. --hidden 1000 --shots DIR 10 --key 150:39:60 (space ends the first title's wait): exit code 0
#      and "test run done: 1000 frames" in brackwold.log; f00100.bmp shows the first title and
#      f01000.bmp (the menu waiting) the second, every probe point of `make_game --probes N`
#      with exactly its colour; the log has "timer set to 70.29 Hz" and no "MISSING CODE" line.
#   2. a key at the menu (Enter), --shots DIR 100: the intro begins, the next Enter skips it, and
#      the new game goes on into room 0 and its frame loop until the frame limit: exit code 0,
#      "test run done: 4000 frames", no "MISSING CODE" line and no misses.txt; the last dump
#      (f04000.bmp) shows room 0, every probe point of `make_game --probes room` with exactly
#      its colour.
#   3. Esc at the menu (the game folder has no SaveFile): the restore panel's open of the SaveFile
#      fails, "open failed: ...GLOAM.SAV" in the log, and the menu goes on into a new game as in 2:
#      exit code 0, "test run done: 4000 frames", no "MISSING CODE" line and no misses.txt (the
#      later Esc presses open the icon panel in room 0; tests/e2e/game_save_panel.sh checks the
#      panels themselves).
#   4. a left click at the menu (mouse input): as in 2, the next click skipping the intro (the
#      later clicks walk the player about room 0).
# The menu's input is given every 100 frames from frame 300 on, until frame 3900 of a run of
# 4000 (the room stands long before on a host of normal speed): a frame service
# that is slow (a hidden window under Wine) stretches the first title's fade, and the intro's
# waits, over more frames than the retraces they wait for, and a choice made before the menu
# waits is not taken. Keys are held 12 frames: the intro's skip tests are 8 to 10 retraces
# apart, and a key released before the next test does not skip.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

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
  has_line "$dir/brackwold.log" "test run done: 4000 frames" || fail "no 'test run done: 4000 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the new game's run"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
  check_room "$dir/shots/f04000.bmp"
}
check_title() { # check_title N DUMP
  [ -f "$2" ] || fail "no frame dump $2"
  local x y want got
  while read -r x y want; do
    got=$(pixel "$2" "$x" "$y")
    [ "$got" = "$want" ] || fail "$(basename "$2"): pixel $x,$y is $got, title $1 has $want"
  done < <("$make_game" --probes "$1")
}
no_save_file() { # no_save_file RC: the restore panel found no SaveFile and a new game went on
  [ "$1" = 0 ] || fail "restore: exit code $1, expected 0"
  grep -q "open failed: .*GLOAM\.SAV" "$dir/brackwold.log" || fail "no failed open of the SaveFile"
  has_line "$dir/brackwold.log" "test run done: 4000 frames" || fail "no 'test run done: 4000 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the restore run"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
}

# The same menu input every 100 frames from frame 300: menu_input --key 1c:12, --click X:Y.
menu_input() {
  local f
  for f in $(seq 300 100 3900); do echo "$1 $f:$2"; done
}

start_xvfb
for kind in native wine; do
  setup title
  rc=$(run --hidden 1000 --shots shots 10 --key 150:39:60)
  [ "$rc" = 0 ] || fail "title run: exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: 1000 frames" || fail "no 'test run done: 1000 frames'"
  has_line "$dir/brackwold.log" "timer set to 70.29 Hz" || fail "the timer was not set to 70.29 Hz"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the title run"
  check_title 1 "$dir/shots/f00100.bmp"
  check_title 2 "$dir/shots/f01000.bmp"

  setup new-game
  new_game "$(run --hidden 4000 --shots shots 100 --key 150:39:60 $(menu_input --key 1c:12))"
  setup restore
  no_save_file "$(run --hidden 4000 --key 150:39:60 $(menu_input --key 01:12))"
  setup click
  new_game "$(run --hidden 4000 --shots shots 100 --key 150:39:60 $(menu_input --click 100:100))"
  echo "game_title ($kind): passed"
done
