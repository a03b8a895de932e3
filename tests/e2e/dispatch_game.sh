#!/usr/bin/env bash
# The interaction dispatch on the synthetic game (tools/make_game): a pair of items chosen in the
# icon panel by keyboard in the first room, and an event zone met by a mouse walk in room 2.
# Every run is made twice: the Windows program under Wine and the native program under
# AddressSanitizer.
#
# Pass condition, for both programs:
#   1. First room, keyboard (--hidden $frames1 --shots shots 10): from frame $room on, Esc held
#      12 frames opens the panel, then F8, F1, F1 and F2, each followed by Enter (the command
#      of kind 7, item 175, the inventory switch, item 177). Exit code 0, "test run done:
#      $frames1 frames", no "MISSING CODE"; no dump before the pair's Enter shows the colour of
#      the pair's player frame (`make_game --player-colour pair`) and the dumps from 60 frames
#      after it on all do, with its leftmost pixel in the same column in all of them (the panel
#      closed, no walk); a later Esc opens the panel again at the top (the pointer stands in the
#      upper half): the dump 40 frames after it shows the command icons (every point of
#      `make_game --probes panel` in its colour), the dump just before it does not.
#   2. Room 2, mouse (make_game --room 2; --shots shots 5; --click into event zone 3, world x
#      57 to 77, rows 176 to 180, straight below the player's foot point at 67, 171: the click at
#      75, 186 puts the game's pointer at 67, 178, since the game starts its pointer at 152, 92
#      and the host's mouse at the picture's centre): exit code 0, "test run
#      done", no "MISSING CODE"; the event's player frame (`make_game --player-colour event`)
#      shows, and the player's head (`make_game --player-colour head`, every frame's) stands 32
#      columns further right in the last dump than in the dump before that frame first shows.
#
# The road to the first room runs through the title, the intro (skipped by the repeated Enter),
# the room loader, the animation engine, the frame loop, the object update and the zones and
# panel stretches.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

fail() {
  echo "FAIL dispatch_game ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

setup() { # setup NAME [make_game options]: false when make_game fails
  dir=$work/$kind-$1
  shift
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  "$make_game" "$dir/game" "$@" >/dev/null 2>&1
}

# leftmost DUMP RRGGBB: the smallest x of a pixel of that colour in rows 0 to 167, or -1.
leftmost() {
  od -An -tx1 -v -j54 -w3 "$1" | awk -v want="$2" '
    { c = $3 $2 $1; if (c == want) { x = (NR - 1) % 320; y = int((NR - 1) / 320); if (y < 168 && (best < 0 || x < best)) best = x } }
    BEGIN { best = -1 } END { print best }'
}
# panel_shown DUMP: every point of the open panel's command icons has its colour.
panel_shown() {
  local x y want
  while read -r x y want; do
    [ "$(pixel "$1" "$x" "$y")" = "$want" ] || return 1
  done <<<"$panel_probes"
}
shot() { printf '%s/shots/f%05d.bmp' "$dir" "$1"; }

# Timeline: the title key, the new game at the menu, the first room standing from frame $room
# (a multiple of 10, as the dumps are).
room=2400
frames1=3400
frames2=3400
keys() { # keys FRAME SCAN...: each key held 12 frames, 30 frames apart
  local f=$1
  shift
  for k in "$@"; do
    echo "--key $f:$k:12"
    f=$((f + 30))
  done
}
menu=$(for f in $(seq 300 100 1400); do echo "--key $f:1c:12"; done)

pair_colour=$("$make_game" --player-colour pair)
event_colour=$("$make_game" --player-colour event)
head_colour=$("$make_game" --player-colour head)
panel_probes=$("$make_game" --probes panel)

start_xvfb
for kind in native wine; do
  # 1. The first room: Esc, F8 Enter (kind 7), F1 Enter (item 175), F1 Enter (the inventory), F2
  #    Enter (item 177); then a later Esc.
  setup pair || fail "make_game"
  pair_enter=$((room + 30 * 8))
  later_esc=$((room + 700))
  rc=$(run --hidden $frames1 --shots shots 10 --key 150:39:60 $menu $(keys $room 01 42 1c 3b 1c 3b 1c 3c 1c) \
    --key $later_esc:01:12)
  [ "$rc" = 0 ] || fail "first-room run: exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames1 frames" || fail "no 'test run done: $frames1 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the first-room run"
  [ "$(leftmost "$(shot $((pair_enter - 10)))" "$pair_colour")" = -1 ] ||
    fail "the pair's player frame shows before its Enter"
  x0=$(leftmost "$(shot $((pair_enter + 60)))" "$pair_colour")
  [ "$x0" != -1 ] || fail "no player in the pair's frame 60 frames after its Enter"
  for f in $(seq $((pair_enter + 60)) 20 $((later_esc - 1))); do
    [ "$(leftmost "$(shot "$f")" "$pair_colour")" = "$x0" ] || fail "frame $f: the player moved or changed frame"
  done
  ! panel_shown "$(shot $((later_esc - 10)))" || fail "the panel is open before the later Esc"
  panel_shown "$(shot $((later_esc + 40)))" || fail "the later Esc did not open the panel"
  echo "dispatch_game ($kind): the pair (177, 175) passed"

  # 2. Room 2: a click into event zone 3 below the player's start.
  setup event --room 2 || fail "make_game --room 2"
  # The click again 6 and 12 frames later, should a slow pass miss one (a click is held 4 frames):
  # the walk's target is the same, and a walk after the event brings the player back into it.
  rc=$(run --hidden $frames2 --shots shots 5 --key 150:39:60 $menu --click $room:75:186 \
    --click $((room + 6)):75:186 --click $((room + 12)):75:186)
  [ "$rc" = 0 ] || fail "room-2 run: exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames2 frames" || fail "no 'test run done: $frames2 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the room-2 run"
  before=-1 shown=no last=-1
  for d in "$dir"/shots/f*.bmp; do
    if [ "$shown" = no ]; then
      if [ "$(leftmost "$d" "$event_colour")" = -1 ]; then
        before=$(leftmost "$d" "$head_colour")
        continue
      fi
      shown=yes
    fi
    last=$(leftmost "$d" "$head_colour")
  done
  [ "$shown" = yes ] || fail "no dump shows the event's player frame"
  [ "$before" != -1 ] && [ "$last" != -1 ] || fail "the player's head is not in the dumps"
  [ $((last - before)) = 32 ] || fail "the player moved $((last - before)) columns, expected 32"
  echo "dispatch_game ($kind): event zone 3 passed"
done
