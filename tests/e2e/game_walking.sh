#!/usr/bin/env bash
# A new game on the synthetic game (tools/make_game) into room 0, where the object update loop
# gives the room's objects their behaviour: the kind-1039 object walks the player left towards x 15,
# the kind-1040 follower keeps to the player, the kind-1037 scatterer spawns objects in its box
# that drift off the screen for the cull. Runs twice: the Windows program under Wine and the
# native program under AddressSanitizer.
#
# Pass condition, for both programs: --hidden 800 --shots DIR 10, space at frame 10 (the first
# title waits from frame 2), Enter at frame 50 (the menu waits from frame 44) and at frame 88 (the
# intro tests for a skip every 8 frames from frame 82 on), each held 12 frames (room 0 shows
# from frame 156):
#   1. exit code 0, "test run done: 800 frames" in brackwold.log, no "MISSING CODE" line and no
#      misses.txt;
#   2. the last dump shows the player standing in its left frame (`make_game --probes walk`:
#      the nose, on the head above the body, left of the body) with its foot point (x + width / 2
#      - 1) at x 19, where the walk towards x 15 ends (below), and the follower's colour next to
#      it;
#   3. spawns (any of the four spawn colours) inside the scatterer's box early in the run (a dump
#      at least 600 frames before the last) and in the last dump.
#
# The road runs through the title, the intro (skipped by the second Enter), the room loader, the
# animation engine and the frame loop.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

frames=800

# matches DUMP X0 Y0 X1 Y1 COLOUR...: "x y" of every pixel of the rectangle (edges included)
# that has one of the colours (rrggbb).
matches() {
  local dump=$1 x0=$2 y0=$3 x1=$4 y1=$5
  shift 5
  od -An -tx1 -v -w960 -j54 "$dump" | awk -v x0="$x0" -v y0="$y0" -v x1="$x1" -v y1="$y1" -v want="$*" '
    BEGIN { n = split(want, w, " "); for (i = 1; i <= n; i++) ok[w[i]] = 1 }
    { y = NR - 1 }
    y >= y0 && y <= y1 {
      for (x = x0; x <= x1; x++) {
        c = $(3 * x + 3) $(3 * x + 2) $(3 * x + 1)
        if (c in ok) print x, y
      }
    }'
}

walk_probes=$("$make_game" --probes walk)
probe() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' <<<"$walk_probes"; }

# Where the walk ends: the leg from the player's start (foot point x 67) towards x 15 (foot_x)
# takes ((67 - 15) / 2 + 1) / 2 = 13 passes and one more, as the player already faces left. Its
# x stream moves the player 4 pixels a pass but in the leg's first pass (the stream's countdown
# starts at 2) and its last, where the walk, which has no arrival action, stands the player
# where its steps have left it: 12 moves, to x 19.
start_foot=67
steps=$((((start_foot - $(probe foot_x)) / 2 + 1) / 2 + 1))
end_foot=$((start_foot - 4 * (steps - 2)))

check_player() { # check_player DUMP: the player stands facing left at the walk's end, the follower by it
  local body nose follower foot
  body=$(matches "$1" 0 0 79 199 "$(probe player_body)")
  [ -n "$body" ] || fail "$(basename "$1"): no player body left of x 80"
  local bx0 bx1 by0 nx0
  bx0=$(echo "$body" | awk 'NR == 1 || $1 < m { m = $1 } END { print m }')
  bx1=$(echo "$body" | awk 'NR == 1 || $1 > m { m = $1 } END { print m }')
  by0=$(echo "$body" | awk 'NR == 1 || $2 < m { m = $2 } END { print m }')
  # The frame's body spans columns 3 to width - 4 and rows 8 to 23, the nose is on the head above
  # it, in column 0 of a left frame and column width - 1 of a right one (room 0's white strip
  # numbers lie beside the body, not above it).
  nose=$(matches "$1" $((bx0 - 3)) $((by0 - 8)) $((bx1 + 3)) $((by0 - 1)) "$(probe player_nose)")
  [ -n "$nose" ] || fail "$(basename "$1"): no nose on the player's head"
  nx0=$(echo "$nose" | awk 'NR == 1 || $1 < m { m = $1 } END { print m }')
  [ "$nx0" -lt "$bx0" ] || fail "$(basename "$1"): the nose is right of the body: the player faces right"
  foot=$((nx0 + (bx1 - nx0 + 4) / 2 - 1))
  [ "$foot" = "$end_foot" ] || fail "$(basename "$1"): the player's foot point is at x $foot, not at x $end_foot"
  follower=$(matches "$1" "$nx0" $((by0 > 40 ? by0 - 40 : 0)) $((bx1 + 30)) $((by0 + 20)) "$(probe follower)")
  [ -n "$follower" ] || fail "$(basename "$1"): no follower next to the player"
}

spawns_in() { # spawns_in DUMP: a spawn shows inside the scatterer's box
  local x0 y0 x1 y1
  read -r x0 y0 x1 y1 < <(probe scatter_box)
  # shellcheck disable=SC2046
  [ -n "$(matches "$1" $((x0 + 1)) $((y0 + 1)) $((x1 - 1)) $((y1 - 1)) $(probe spawn))" ]
}

start_xvfb
for kind in native wine; do
  setup walk
  rc=$(run --hidden "$frames" --shots shots 10 --key 10:39:12 --key 50:1c:12 --key 88:1c:12)

  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames frames" || fail "no 'test run done: $frames frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
  last=$(find "$dir/shots" -name 'f*.bmp' | sort | tail -1)
  [ -n "$last" ] || fail "no frame dumps"
  # Early: the first dump with spawns in the box, at least 600 frames before the last one.
  first=""
  for d in $(find "$dir/shots" -name 'f*.bmp' | sort); do
    if spawns_in "$d"; then
      first=$d
      break
    fi
  done
  [ -n "$first" ] || fail "no dump shows a spawn in the scatterer's box"
  n_first=$(basename "$first" .bmp | tr -dc 0-9)
  n_last=$(basename "$last" .bmp | tr -dc 0-9)
  [ $((10#$n_first + 600)) -le $((10#$n_last)) ] || fail "the first spawns show only at $(basename "$first")"
  spawns_in "$last" || fail "$(basename "$last"): no spawn inside the scatterer's box"
  check_player "$last"
  echo "game_walking ($kind): passed"
done
