#!/usr/bin/env bash
# The interaction dispatch on the synthetic game (tools/make_game): a pair of items chosen in the
# icon panel by keyboard in the first room, and an event zone met by a mouse walk in room 2.
# Every run is made twice, with the same command line and the same frames: the Windows program
# under Wine and the native program under AddressSanitizer.
#
# The road into a room, on the steady clock: the first title stands from frame 2 (Space at 6
# ends it), the title menu from frame 40 (Enter at 44 starts the intro), the intro's first
# picture from frame 77 (Enter at 82 skips it); the room stands from frame 150 on.
#
# Pass condition, for both programs:
#   1. First room, keyboard (--hidden $frames1 --shots shots 10): at frame $esc (the walk that
#      the room's kind-1039 object gives the player ends at frame 225) Esc opens the panel, then
#      F8, F1, F1 and F2, each followed by Enter, every key held 12 frames and the next one 20
#      frames later (the command of kind 7, item 175, the inventory switch, item 177). Exit code
#      0, "test run done: $frames1 frames", no "MISSING CODE"; the dump at the pair's Enter
#      does not show the colour of the pair's player frame (`make_game --player-colour pair`),
#      the dumps from 20 frames after it to the later Esc all do, with its leftmost pixel in the
#      same column in all of them (the panel closed, no walk); the later Esc, 200 frames after
#      the pair's Enter, opens the panel again at the top (the pointer stands in the upper
#      half): the dump 10 frames after it shows the command icons (every point of `make_game
#      --probes panel` in its colour), the dump just before it does not.
#   2. Room 2, mouse (make_game --room 2; --hidden $frames2 --shots shots 5): one click at frame
#      $click into event zone 3, world x 57 to 77, rows 176 to 180, straight below the player's
#      foot point at 67, 171: the click at 75, 186 puts the game's pointer at 67, 178, since the
#      game starts its pointer at 152, 92 and the host's mouse at the picture's centre. A click
#      is held 4 frames and the room's pass reads the buttons once every 5 timer ticks (at
#      frames 164.x, 169.x, ... here), so the click's frame is one whose 4 frames hold a pass.
#      Exit code 0, "test run done: $frames2 frames", no "MISSING CODE"; the event's player
#      frame (`make_game --player-colour event`) shows, and the player's head (`make_game
#      --player-colour head`, every frame's) stands 32 columns further right in the last dump
#      than in the dump before that frame first shows.
#
# The road to the first room runs through the title, the intro, the room loader, the animation
# engine, the frame loop, the object update and the zones and panel stretches.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

fail() {
  echo "FAIL dispatch_game ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}


# leftmost DUMP RRGGBB: the smallest x of a pixel of that colour in rows 0 to 167, or -1; fails
# when there is no such dump (so that "not shown" never passes for want of a dump).
leftmost() {
  [ -f "$1" ] || fail "no frame dump $1"
  od -An -tx1 -v -j54 -w3 "$1" | awk -v want="$2" '
    { c = $3 $2 $1; if (c == want) { x = (NR - 1) % 320; y = int((NR - 1) / 320); if (y < 168 && (best < 0 || x < best)) best = x } }
    BEGIN { best = -1 } END { print best }'
}
# panel_shown DUMP: every point of the open panel's command icons has its colour; fails when
# there is no such dump.
panel_shown() {
  local x y want
  [ -f "$1" ] || fail "no frame dump $1"
  while read -r x y want; do
    [ "$(pixel "$1" "$x" "$y")" = "$want" ] || return 1
  done <<<"$panel_probes"
}
shot() { printf '%s/shots/f%05d.bmp' "$dir" "$1"; }

road=(--key 6:39:12 --key 44:1c:12 --key 82:1c:12)
esc=230
pair_enter=$((esc + 8 * 20))
later_esc=$((pair_enter + 200))
frames1=$((later_esc + 10))
click=162
frames2=260
# keys FRAME SCAN...: each key held 12 frames, the next one 20 frames later: a pass reads the
# keys once every 5 timer ticks, so it sees each key down and then up before the next.
keys() {
  local f=$1
  shift
  for k in "$@"; do
    echo "--key $f:$k:12"
    f=$((f + 20))
  done
}

pair_colour=$("$make_game" --player-colour pair)
event_colour=$("$make_game" --player-colour event)
head_colour=$("$make_game" --player-colour head)
panel_probes=$("$make_game" --probes panel)

start_xvfb
for kind in native wine; do
  # 1. The first room: Esc, F8 Enter (kind 7), F1 Enter (item 175), F1 Enter (the inventory), F2
  #    Enter (item 177); then a later Esc.
  setup pair || fail "make_game"
  # shellcheck disable=SC2046
  rc=$(run --hidden $frames1 --shots shots 10 "${road[@]}" $(keys $esc 01 42 1c 3b 1c 3b 1c 3c 1c) --key $later_esc:01:12)
  [ "$rc" = 0 ] || fail "first-room run: exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames1 frames" || fail "no 'test run done: $frames1 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the first-room run"
  [ "$(leftmost "$(shot $pair_enter)" "$pair_colour")" = -1 ] || fail "the pair's player frame shows before its Enter"
  x0=$(leftmost "$(shot $((pair_enter + 20)))" "$pair_colour")
  [ "$x0" != -1 ] || fail "no player in the pair's frame 20 frames after its Enter"
  for f in $(seq $((pair_enter + 30)) 10 $((later_esc - 1))); do
    [ "$(leftmost "$(shot "$f")" "$pair_colour")" = "$x0" ] || fail "frame $f: the player moved or changed frame"
  done
  ! panel_shown "$(shot $((later_esc - 10)))" || fail "the panel is open before the later Esc"
  panel_shown "$(shot $((later_esc + 10)))" || fail "the later Esc did not open the panel"
  echo "dispatch_game ($kind): the pair (177, 175) passed"

  # 2. Room 2: a click into event zone 3 below the player's start.
  setup event --room 2 || fail "make_game --room 2"
  rc=$(run --hidden $frames2 --shots shots 5 "${road[@]}" --click $click:75:186)
  [ "$rc" = 0 ] || fail "room-2 run: exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames2 frames" || fail "no 'test run done: $frames2 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the room-2 run"
  before=-1 shown=no
  for d in "$dir"/shots/f*.bmp; do
    [ "$(leftmost "$d" "$event_colour")" = -1 ] || { shown=yes; break; }
    before=$(leftmost "$d" "$head_colour")
  done
  [ "$shown" = yes ] || fail "no dump shows the event's player frame"
  last=$(leftmost "$(shot $frames2)" "$head_colour")
  [ "$before" != -1 ] && [ "$last" != -1 ] || fail "the player's head is not in the dumps"
  [ $((last - before)) = 32 ] || fail "the player moved $((last - before)) columns, expected 32"
  echo "dispatch_game ($kind): event zone 3 passed"
done
