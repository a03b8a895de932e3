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
#   2. a key at the menu (Enter): the intro begins, the next Enter skips it, and the new game goes
#      on into the room loader: exit code 3, the log line
#      "MISSING CODE: call to 1010:4af0 from 1:0000 - added to misses.txt" and 4af0 in misses.txt
#      while the room loader is missing.
#   3. Esc at the menu: exit code 3 and the same line for 1010:e19f (the restore panel).
#   4. a left click at the menu (mouse input): as in 2, the next click skipping the intro.
# The menu's input is given every 100 frames from frame 300 on, until frame 3900 of a run of at
# most 4000 (it ends at the missing code long before on a host of normal speed): a frame service
# that is slow (a hidden window under Wine) stretches the first title's fade, and the intro's
# waits, over more frames than the retraces they wait for, and a choice made before the menu
# waits is not taken. Keys are held 12 frames: the intro's skip tests are 8 to 10 retraces
# apart, and a key released before the next test does not skip.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

fail() {
  echo "FAIL ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

# A fresh program folder with the program of this kind and a newly generated game.
setup() {
  dir=$work/$kind-$1
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  "$make_game" "$dir/game" >/dev/null
}
run() { # run ARGS...: the exit code of the program in $dir
  local rc=0
  if [ "$kind" = wine ]; then
    (cd "$dir" && timeout 300 "$WINE64" ./brackwold.exe "$@") >/dev/null 2>&1 || rc=$?
  else
    (cd "$dir" && timeout 300 ./brackwold "$@") >/dev/null 2>&1 || rc=$?
  fi
  echo "$rc"
}
check_title() { # check_title N DUMP
  [ -f "$2" ] || fail "no frame dump $2"
  local x y want got
  while read -r x y want; do
    got=$(pixel "$2" "$x" "$y")
    [ "$got" = "$want" ] || fail "$(basename "$2"): pixel $x,$y is $got, title $1 has $want"
  done < <("$make_game" --probes "$1")
}
expect_missing() { # expect_missing RC OFFSET FROM
  [ "$1" = 3 ] || fail "exit code $1, expected 3"
  has_line "$dir/brackwold.log" "MISSING CODE: call to 1010:$2 from 1:$3 - added to misses.txt" ||
    fail "no missing-code line for $2"
  has_line "$dir/misses.txt" "$2" || fail "misses.txt does not hold $2"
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
  expect_missing "$(run --hidden 4000 --key 150:39:60 $(menu_input --key 1c:12))" 4af0 0000
  setup restore
  expect_missing "$(run --hidden 4000 --key 150:39:60 $(menu_input --key 01:12))" e19f 0667
  setup click
  expect_missing "$(run --hidden 4000 --key 150:39:60 $(menu_input --click 100:100))" 4af0 0000
  echo "game_title ($kind): passed"
done
