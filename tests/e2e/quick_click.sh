#!/usr/bin/env bash
# Quick clicks on the synthetic game (tools/make_game): a button pressed and released within one
# frame, as a touchpad tap or a mouse sends it, must reach the game, which reads the button
# state once a pass of its frame loop (every fifth frame or so). Every case runs twice: the
# Windows program under Wine and the native program under AddressSanitizer, with Space at frame
# 10 ending the first title, Enter at 50 choosing a new game and Enter at 88 skipping the intro;
# the first room stands from frame 156, and by frame 240 room 0's kind-1039 object has walked the
# player to its place.
#
# Pass conditions, for both programs:
#   1. right (room 0, --shots DIR 10): --rclick F:160:150:0, one press and release within frame
#      F below row 100, for each F of 240 to 244 (every place of the click in a pass of five
#      frames): the icon panel opens at the bottom of the picture and stays open, so the last
#      dump (frame 400) shows every point of `make_game --probes panel` 168 rows down in its
#      colour; "test run done: 400 frames", exit code 0, no "MISSING CODE".
#   2. left (room 2, make_game --room 2, --hidden 700): --click 240:X:Y:0 on the end zone
#      (`make_game --probes zones2`), one press and release within frame 240: the player walks
#      there and the game ends (about frame 550): "game exit, code 0" in the log, exit code 0, no
#      "MISSING CODE".
# Without the press reaching the game neither happens: the panel stays shut, and the run ends
# at its frame limit.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

frames=400
road_keys=(--key 10:39:12 --key 50:1c:12 --key 88:1c:12)
panel_row=168  # the panel opened with the mouse in the lower half lies at the bottom

fail() {
  echo "FAIL quick_click ($kind, $road): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

end_zone=$("$make_game" --probes zones2 | awk '$1 == "end" { print $2 ":" $3 }')
[ -n "$end_zone" ] || { echo "make_game --probes zones2 gives no end zone" >&2; exit 1; }
panel=$("$make_game" --probes panel)

start_xvfb
for kind in native wine; do
  for click in 240 241 242 243 244; do
    road="right at frame $click"
    setup "right-$click"
    rc=$(run --hidden "$frames" --shots shots 10 "${road_keys[@]}" --rclick "$click:160:150:0")
    [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
    has_line "$dir/brackwold.log" "test run done: $frames frames" || fail "no 'test run done: $frames frames'"
    ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
    last=$(printf '%s/shots/f%05d.bmp' "$dir" "$frames")
    [ -f "$last" ] || fail "no dump of frame $frames"
    while read -r x y want; do
      got=$(pixel "$last" "$x" $((y + panel_row)))
      [ "$got" = "$want" ] || fail "$(basename "$last"): pixel $x,$((y + panel_row)) is $got, not the panel's $want"
    done <<<"$panel"
  done

  road=left
  setup left --room 2
  rc=$(run --hidden 700 "${road_keys[@]}" --click "240:$end_zone:0")
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "game exit, code 0" || fail "no 'game exit, code 0': the player did not walk to the end zone"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
  echo "quick_click ($kind): passed"
done
