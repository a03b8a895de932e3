#!/usr/bin/env bash
# The icon panel and the zone test on the synthetic game (tools/make_game): a new game from the
# title menu, the intro skipped, then the panel opened and used in room 0, and room 2's zones
# and commands. Every case runs twice, with the same command line and the same frames: the
# Windows program under Wine and the native program under AddressSanitizer.
#
# The road into a room, on the steady clock: the first title stands from frame 2 (Space at 6
# ends it), the title menu from frame 40 (Enter at 44 starts the intro), the intro's first
# picture from frame 77 (Enter at 82 skips it); the room stands from frame 150. Scripted keys
# are held 12 frames and follow each other 20 frames apart, so that a pass (every 5 timer
# ticks) sees each one down and then up; a click is held 4 frames, and the one at frame 162
# holds the room's pass at frame 164.x that reads the buttons.
#
# Pass conditions, for both programs:
#   1. panel (room 0, make_game --input 0, --hidden 240 --shots DIR 10): Esc at 160, F1 at 180,
#      Enter at 200, Esc held 2 frames at 220. The dump at 170 shows rows 0 to 31 with the
#      panel picture and icons 0 to 9 (every point of `make_game --probes panel` in its
#      colour); the dump at 210 shows the inventory, the two items' icons in slots 0 and 1
#      (`make_game --probes items`); the last dump shows at each of those points the room's
#      background again, the colour of its band there (room 0's picture is 32-column bands,
#      `make_game --probes room` has a point in each); "test run done: 240 frames", exit code
#      0, no "MISSING CODE" line, no misses.txt.
#   2. end zone (room 2, make_game --room 2, mouse, --hidden 500): a click at frame 162 on the
#      end zone (`make_game --probes zones2`; the game's pointer lands 8 pixels left of and
#      above it, as it starts at 152, 92 and the host's mouse at the picture's centre): the
#      player walks there, the game ends with "game exit, code 0" before the frame limit,
#      exit code 0, no "MISSING CODE" line.
#   3. exit (room 2, mouse, --hidden 280 --shots DIR 10): the same click on the exit: room 0
#      follows, the last dump showing every point of `make_game --probes room`; "test run
#      done: 280 frames", exit code 0, no "MISSING CODE" line, no misses.txt.
#   4. interaction (room 2, keyboard, --hidden 340): Esc at 160, F8 (command 7) at 180, Enter at
#      200, F1 at 220, Enter at 240: item 175 chosen under the interaction command goes through
#      the interaction dispatch 1:3B53 (tests/e2e/dispatch_game.sh follows its reactions); the
#      run ends cleanly: "test run done: 340 frames", exit code 0, no "MISSING CODE" line, no
#      misses.txt.
#   5. pick-up (room 2, keyboard, --hidden 340): the same with F4 (command 3): object 150 chosen
#      goes through the pick-up handler 1:563A (tests/e2e/pickup_game.sh follows it in room 0);
#      the same clean end.
# The road to room 0 and room 2 runs through the title, the intro, the room loader, the object
# reset and tick, the frame loop, the object update and the walk.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

fail() {
  echo "FAIL ($kind, $road): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

road_keys=(--key 6:39:12 --key 44:1c:12 --key 82:1c:12)

probe() { "$make_game" --probes "$1"; }
zone_point() { "$make_game" --probes zones2 | awk -v k="$1" '$1 == k { print $2 ":" $3 }'; }
# The panel's points with the colour of room 0's band under each (a point of each band in
# `make_game --probes room`, 32 columns wide).
background=$(awk 'NR == FNR { band[int($1 / 32)] = $3; next } { print $1, $2, band[int($1 / 32)] }' \
  <(probe room) <(probe panel))

dump() { printf '%s/shots/f%05d.bmp' "$dir" "$1"; }
matches() { # matches DUMP PROBES: every probe point has its colour
  local x y want
  [ -f "$1" ] || return 1
  while read -r x y want; do
    [ "$(pixel "$1" "$x" "$y")" = "$want" ] || return 1
  done <<<"$2"
}
clean_end() { # clean_end: the end of the run limited to $frames, no missing code
  has_line "$dir/brackwold.log" "test run done: $frames frames" || fail "no 'test run done: $frames frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
}

start_xvfb
for kind in native wine; do
  road=panel
  setup panel --input 0
  frames=240
  rc=$(run --hidden $frames --shots shots 10 "${road_keys[@]}" --key 160:01:12 --key 180:3b:12 --key 200:1c:12 \
    --key 220:01:2)
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  clean_end
  matches "$(dump 170)" "$(probe panel)" || fail "the dump at 170 does not show the command icons"
  matches "$(dump 210)" "$(probe items)" || fail "the dump at 210 does not show the two items"
  while read -r x y want; do
    [ "$(pixel "$(dump $frames)" "$x" "$y")" = "$want" ] ||
      fail "$(basename "$(dump $frames)"): pixel $x,$y is not the room's background again"
  done <<<"$background"

  road=end-zone
  setup end-zone --room 2
  rc=$(run --hidden 500 "${road_keys[@]}" --click "162:$(zone_point end)")
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "game exit, code 0" || fail "no 'game exit, code 0'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"

  road=exit
  setup exit --room 2
  frames=280
  rc=$(run --hidden $frames --shots shots 10 "${road_keys[@]}" --click "162:$(zone_point exit)")
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  clean_end
  matches "$(dump $frames)" "$(probe room)" || fail "$(basename "$(dump $frames)") does not show room 0"

  for road in interaction:42 pick-up:3e; do
    fkey=${road#*:}
    road=${road%%:*}
    setup "$road" --room 2 --input 0
    frames=340
    rc=$(run --hidden $frames "${road_keys[@]}" --key 160:01:12 --key "180:$fkey:12" --key 200:1c:12 --key 220:3b:12 \
      --key 240:1c:12)
    [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
    clean_end
  done
  echo "game_panel_zones ($kind): passed"
done
