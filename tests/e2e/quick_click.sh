#!/usr/bin/env bash
# Quick clicks on the synthetic game (tools/make_game): a button pressed and released within one
# frame, as a touchpad tap or a mouse sends it, must reach the game, which reads the button
# state once a frame. Every case runs twice: the Windows program under Wine and the native
# program under AddressSanitizer, with Space ending the first title and Enter every 100 frames
# from frame 300 to 1400 (the menu's choice, then the intro's skip); the first room stands from
# frame 2400, and the click comes 600 frames later, when room 0's kind-1039 object has walked the
# player to its place.
#
# Pass conditions, for both programs:
#   1. right (room 0, --shots DIR 10): --rclick 3000:160:150:0, one press and release within
#      frame 3000 below row 100: the icon panel opens at the bottom of the picture and stays
#      open, so the last dump (frame 3400) shows every point of `make_game --probes panel` 168
#      rows down in its colour; "test run done: 3400 frames", exit code 0, no "MISSING CODE".
#   2. left (room 2, make_game --room 2): --click 3000:X:Y:0 on the end zone (`make_game
#      --probes zones2`), one press and release within frame 3000: the player walks there and
#      the game ends: "game exit, code 0" in the log, exit code 0, no "MISSING CODE".
# Without the press reaching the game neither happens: the panel stays shut, and the run ends
# at its frame limit.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

frames=3400
click=3000
panel_row=168  # the panel opened with the mouse in the lower half lies at the bottom

fail() {
  echo "FAIL quick_click ($kind, $road): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

setup() { # setup NAME MAKE_GAME_OPTIONS...: a program folder with the synthetic game
  dir=$work/$kind-$1
  shift
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  "$make_game" "$dir/game" "$@" >/dev/null
}

menu=$(for f in $(seq 300 100 1400); do echo "--key $f:1c:12"; done)
end_zone=$("$make_game" --probes zones2 | awk '$1 == "end" { print $2 ":" $3 }')
[ -n "$end_zone" ] || { echo "make_game --probes zones2 gives no end zone" >&2; exit 1; }

start_xvfb
for kind in native wine; do
  road=right
  setup right
  # shellcheck disable=SC2086
  rc=$(run --hidden "$frames" --shots shots 10 --key 150:39:60 $menu --rclick "$click:160:150:0")
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames frames" || fail "no 'test run done: $frames frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
  last=$(printf '%s/shots/f%05d.bmp' "$dir" "$frames")
  [ -f "$last" ] || fail "no dump of frame $frames"
  while read -r x y want; do
    got=$(pixel "$last" "$x" $((y + panel_row)))
    [ "$got" = "$want" ] || fail "$(basename "$last"): pixel $x,$((y + panel_row)) is $got, not the panel's $want"
  done < <("$make_game" --probes panel)

  road=left
  setup left --room 2
  # shellcheck disable=SC2086
  rc=$(run --hidden "$frames" --key 150:39:60 $menu --click "$click:$end_zone:0")
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "game exit, code 0" || fail "no 'game exit, code 0': the player did not walk to the end zone"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
  echo "quick_click ($kind): passed"
done
