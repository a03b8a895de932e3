#!/usr/bin/env bash
# A new game on the synthetic game (tools/make_game) started in room 4 with one word of the room
# hook table set (make_game --hook 4:OFFSET): the object update loop enters the hook on every
# pass. Record 8 of room 4 falls from row 40 and stops at row 120; record 7 stops its command
# stream soon after each start. Runs each case twice: the Windows program under Wine and the
# native program under AddressSanitizer.
#
# Pass condition, for both programs: --hidden 450 --shots DIR 50, space at frame 10 (the first
# title waits from frame 2), Enter at frame 50 (the menu waits from frame 44) and at frame 88 (the
# intro tests for a skip every 8 frames from frame 82 on), each held 12 frames, then no input
# (room 4 shows from frame 156, record 8 reaches its end row by frame 360):
#   --hook 4:183F  exit code 0, "test run done: 450 frames", no "MISSING CODE" line and no
#                  misses.txt; the last dump shows record 8 stopped at its end row and record 7
#                  at record 8 + (121, 25) (make_game --probes hooks), where the hook puts it
#                  back every time its command stream ends;
#   --hook 4:CFA9  the same end of the run; the last dump shows record 8 resting at row 89;
#   --hook 4:BEA7  the run logs "MISSING CODE: jump to 1010:bea7 from 1:17a0 - added to
#                  misses.txt" and exits with code 3: the byte before the hook 1:BEA8 is no
#                  entry.
#
# The road runs through the title, the intro, the room loader, the animation engine and the
# frame loop into room 4.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

frames=450

fail() {
  echo "FAIL ($kind, --hook 4:$hook): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

probe() { "$make_game" --probes hooks | awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }'; }

# box DUMP COLOUR: "x0 y0 x1 y1" of the pixels of that colour (rrggbb) in the dump, or nothing.
box() {
  od -An -tx1 -v -w960 -j54 "$1" | awk -v want="$2" '
    { y = NR - 1
      for (x = 0; x < 320; x++) {
        c = $(3 * x + 3) $(3 * x + 2) $(3 * x + 1)
        if (c != want) continue
        if (!n++ || x < x0) x0 = x
        if (n == 1 || y < y0) y0 = y
        if (x > x1) x1 = x
        if (y > y1) y1 = y
      } }
    END { if (n) print x0, y0, x1, y1 }'
}

# at DUMP COLOUR X Y: the box of that colour has its top left corner at (X, Y).
at() {
  local b
  b=$(box "$1" "$2")
  [ -n "$b" ] || { echo "nothing of colour $2"; return 1; }
  read -r bx by _ _ <<<"$b"
  [ "$bx" = "$3" ] && [ "$by" = "$4" ] || { echo "the box of colour $2 is at ($bx, $by), not ($3, $4)"; return 1; }
}

check_run() { # check_run: the run in $dir for $hook ended as it should
  local last why
  if [ "$hook" = BEA7 ]; then
    [ "$rc" = 3 ] || fail "exit code $rc, expected 3"
    has_line "$dir/brackwold.log" "MISSING CODE: jump to 1010:bea7 from 1:17a0 - added to misses.txt" ||
      fail "no missing-code line for 1010:bea7"
    return
  fi
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames frames" || fail "no 'test run done: $frames frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
  last=$(find "$dir/shots" -name 'f*.bmp' | sort | tail -1)
  [ -n "$last" ] || fail "no frame dumps"
  local x8 y8 dx dy
  if [ "$hook" = 183F ]; then
    read -r x8 y8 <<<"$(probe record8_end)"
    read -r dx dy <<<"$(probe record7_offset)"
    why=$(at "$last" "$(probe record8)" "$x8" "$y8") || fail "$(basename "$last"): record 8: $why"
    why=$(at "$last" "$(probe record7)" $((x8 + dx)) $((y8 + dy))) || fail "$(basename "$last"): record 7: $why"
  else
    read -r x8 y8 <<<"$(probe record8_clamped)"
    why=$(at "$last" "$(probe record8)" "$x8" "$y8") || fail "$(basename "$last"): record 8: $why"
  fi
}

start_xvfb
for hook in 183F CFA9 BEA7; do
  for kind in native wine; do
    setup "$hook" --room 4 --hook "4:$hook"
    rc=$(run --hidden "$frames" --shots shots 50 --key 10:39:12 --key 50:1c:12 --key 88:1c:12)
    check_run
    echo "game_room_hooks ($kind, --hook 4:$hook): passed"
  done
done
