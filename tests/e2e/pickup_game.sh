#!/usr/bin/env bash
# The pick-up command on the synthetic game (tools/make_game): a new game from the title into
# room 0, the icon panel opened with the mouse, the pick-up command chosen, then one of the two
# objects near the player. Every run is made twice, with the same command line and the same
# frames: the Windows program under Wine and the native program under AddressSanitizer.
#
# The road into the room, on the steady clock: the first title stands from frame 2 (Space at 6
# ends it), the title menu from frame 40 (Enter at 44 starts the intro), the intro's first
# picture from frame 77 (Enter at 82 skips it); room 0 stands from frame 150, and the walk that
# its kind-1039 object gives the player ends at frame 225.
#
# Pass conditions, for both programs (`make_game --probes pickup` gives the points and colours;
# --hidden $frames --shots DIR 10):
#   1. Pick-up run: --rclick at frame $pick below row 100 (the panel opens at the bottom; a click
#      is held 4 frames and the room's pass reads the buttons once every 5 timer ticks, at frame
#      234.x here), the panel slid in by frame 243; --click on slot 3 (the pick-up command) at
#      $command, which shows the nearby list at once, and on slot 0 (object 29, the first object
#      of the list) at $object, once the first click's button has been up for 4 frames. The
#      dump at 230 shows object 29 in its box (record 4); the last dump shows the player's foot
#      point (the bottom row and middle column of its pixels) at `foot`, record 4's x + 5 and y
#      + height - 2, and no pixel of object 29 in its box (the record gone a few passes after
#      the walk).
#   2. Second run: the same with slot 1 (object 58, which has no reaction): the player's pixels
#      and object 58's box are the same in the last dump as in the dump at 230 (both looked for
#      in the rows above the panel, 0 to 167), and the last dump shows the command icons in the
#      panel at the bottom again (every point of `make_game --probes panel`, 168 rows lower):
#      the refusal leaves the panel open with the command icons, whose colours the player's
#      frames share.
#   Both runs end with "test run done: $frames frames", exit code 0, no "MISSING CODE" line and
#   no misses.txt.
#
# The road to room 0 runs through the title, the intro, the room loader, the animation engine,
# the frame loop, the object update and walk set-up, and the zones and panel stretches.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

fail() {
  echo "FAIL pickup_game ($kind, $case): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

# box DUMP X0 Y0 X1 Y1 RRGGBB...: "x0 y0 x1 y1", the bounds of the pixels of those colours
# inside the rectangle (edges included), or "none"; fails when there is no such dump.
box() {
  local dump=$1 x0=$2 y0=$3 x1=$4 y1=$5
  [ -f "$dump" ] || fail "no frame dump $dump"
  shift 5
  od -An -tx1 -v -j54 -w3 "$dump" | awk -v x0="$x0" -v y0="$y0" -v x1="$x1" -v y1="$y1" -v want="$*" '
    BEGIN { n = split(want, w, " "); for (i = 1; i <= n; i++) ok[w[i]] = 1; bx0 = -1 }
    {
      c = $3 $2 $1
      if (!(c in ok)) next
      x = (NR - 1) % 320; y = int((NR - 1) / 320)
      if (x < x0 || x > x1 || y < y0 || y > y1) next
      if (bx0 < 0) { bx0 = bx1 = x; by0 = by1 = y }
      if (x < bx0) bx0 = x
      if (x > bx1) bx1 = x
      if (y < by0) by0 = y
      if (y > by1) by1 = y
    }
    END { if (bx0 < 0) print "none"; else print bx0, by0, bx1, by1 }'
}
shot() { printf '%s/shots/f%05d.bmp' "$dir" "$1"; }
probe() { "$make_game" --probes pickup | awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }'; }

read -r foot_x foot_y <<<"$(probe foot)"
read -r o29_x0 o29_y0 o29_x1 o29_y1 o29_colour <<<"$(probe object29)"
read -r o58_x0 o58_y0 o58_x1 o58_y1 o58_colour <<<"$(probe object58)"
player_colours=$(probe player)
# player_box DUMP [LAST_ROW]: the player, looked for left of the room's kind-1039 object, in rows
# 0 to LAST_ROW (199: the whole screen).
player_box() { box "$1" 0 0 150 "${2:-199}" $player_colours; }
# The rows of object 58's box above the panel.
((o58_y1 < 168)) || o58_y1=167

road=(--key 6:39:12 --key 44:1c:12 --key 82:1c:12)
pick=232
command=248
object=256
frames=330
# The command icons of the panel at the bottom of the picture.
bottom_panel=$("$make_game" --probes panel | awk '{ print $1, $2 + 168, $3 }')

start_xvfb
for kind in native wine; do
  # 1. The pick-up of object 29: the walk to record 4, then record 4 goes.
  case=object29
  setup pickup
  before=$(shot 230) last=$(shot "$frames")
  rc=$(run --hidden $frames --shots shots 10 "${road[@]}" --rclick $pick:160:150 --click $command:112:184 \
    --click $object:16:184)
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames frames" || fail "no 'test run done: $frames frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code"
  [ ! -f "$dir/misses.txt" ] || fail "misses.txt written"
  [ "$(box "$before" "$o29_x0" "$o29_y0" "$o29_x1" "$o29_y1" "$o29_colour")" != none ] ||
    fail "object 29 is not in its box before the pick-up"
  read -r px0 _ px1 py1 <<<"$(player_box "$last")"
  [ "$px0" != none ] || fail "no player in the last dump"
  fx=$(((px0 + px1) / 2))
  [ "$fx" = "$foot_x" ] && [ "$py1" = "$foot_y" ] ||
    fail "the player's foot point is at ($fx, $py1), expected ($foot_x, $foot_y)"
  [ "$(box "$last" "$o29_x0" "$o29_y0" "$o29_x1" "$o29_y1" "$o29_colour")" = none ] ||
    fail "record 4 is still shown in the last dump"
  echo "pickup_game ($kind): object 29 passed"

  # 2. Object 58 has no reaction: refused, nothing moves.
  case=object58
  setup second
  before=$(shot 230) last=$(shot "$frames")
  rc=$(run --hidden $frames --shots shots 10 "${road[@]}" --rclick $pick:160:150 --click $command:112:184 \
    --click $object:48:184)
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames frames" || fail "no 'test run done: $frames frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code"
  [ ! -f "$dir/misses.txt" ] || fail "misses.txt written"
  p0=$(player_box "$before" 167)
  [ "$p0" != none ] || fail "no player before the pick-up"
  [ "$(player_box "$last" 167)" = "$p0" ] || fail "the player moved: $p0 before, $(player_box "$last" 167) at the end"
  o0=$(box "$before" "$o58_x0" "$o58_y0" "$o58_x1" "$o58_y1" "$o58_colour")
  [ "$o0" != none ] || fail "object 58 is not in its box before the pick-up"
  [ "$(box "$last" "$o58_x0" "$o58_y0" "$o58_x1" "$o58_y1" "$o58_colour")" = "$o0" ] || fail "object 58 moved"
  while read -r x y want; do
    [ "$(pixel "$last" "$x" "$y")" = "$want" ] || fail "the panel does not show the command icons again ($x, $y)"
  done <<<"$bottom_panel"
  echo "pickup_game ($kind): object 58 passed"
done
