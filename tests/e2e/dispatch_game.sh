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
#      closed, no walk); a later Esc opens the panel again: the bottom 32 rows of the dump 40
#      frames after it differ from those of the dump just before it.
#   2. Room 2, mouse (make_game --room 2; --shots shots 5; --click into event zone 3, world x
#      150 to 170, rows 176 to 180, straight below the player's start): exit code 0, "test run
#      done", no "MISSING CODE"; the event's player frame (`make_game --player-colour event`)
#      shows, and the player's head (`make_game --player-colour head`, every frame's) stands 32
#      columns further right in the last dump than in the dump before that frame first shows.
#
# The road to the first room needs the intro, the room loader, the animation engine, the frame
# loop, the object update and the zones and panel stretches. While one of them is missing a run
# ends with "MISSING CODE" at an entry of that stretch: the script then checks that the line
# names no entry of the dispatch's stretches, says how far the road reaches, and passes; so
# does a make_game without --room.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

fail() {
  echo "FAIL dispatch_game ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

setup() { # setup NAME [make_game options]: false when make_game does not take the options
  dir=$work/$kind-$1
  shift
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  "$make_game" "$dir/game" "$@" >/dev/null 2>&1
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

# The dispatch's stretches of the code segment: 1:2FCA-1:4A75, 1:53B4-1:5639, 1:600F-1:6344 and
# 1:989E-1:98FF.
ours() {
  local v=$((16#$1))
  ((v >= 0x2FCA && v <= 0x4A75)) || ((v >= 0x53B4 && v <= 0x5639)) || ((v >= 0x600F && v <= 0x6344)) ||
    ((v >= 0x989E && v <= 0x98FF))
}

# ended_early RC: true when the run ended at missing code of another stretch (the road does not
# reach the dispatch yet); fails when the missing code is the dispatch's own.
ended_early() {
  [ "$1" = 3 ] || return 1
  local line off
  line=$(tr -d '\r' <"$dir/brackwold.log" | grep -m1 "MISSING CODE" || true)
  [ -n "$line" ] || fail "exit code 3 without a missing-code line"
  off=$(sed -E 's/.* to [0-9a-f]{4}:([0-9a-f]{4}) .*/\1/' <<<"$line")
  ours "$off" && fail "the dispatch's own entry is missing: $line"
  echo "dispatch_game ($kind): the road ends at 1:$off before the dispatch ($line); not checked further"
  return 0
}

# leftmost DUMP RRGGBB: the smallest x of a pixel of that colour in rows 0 to 167, or -1.
leftmost() {
  od -An -tx1 -v -j54 -w3 "$1" | awk -v want="$2" '
    { c = $3 $2 $1; if (c == want) { x = (NR - 1) % 320; y = int((NR - 1) / 320); if (y < 168 && (best < 0 || x < best)) best = x } }
    BEGIN { best = -1 } END { print best }'
}
# band DUMP: the bytes of rows 168 to 199, as one hex line.
band() { od -An -tx1 -v -j$((54 + 168 * 960)) -N$((32 * 960)) "$1" | tr -d ' \n'; }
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

start_xvfb
for kind in native wine; do
  # 1. The first room: Esc, F8 Enter (kind 7), F1 Enter (item 175), F1 Enter (the inventory), F2
  #    Enter (item 177); then a later Esc.
  setup pair || fail "make_game"
  pair_enter=$((room + 30 * 8))
  later_esc=$((room + 700))
  rc=$(run --hidden $frames1 --shots shots 10 --key 150:39:60 $menu $(keys $room 01 42 1c 3b 1c 3b 1c 3c 1c) \
    --key $later_esc:01:12)
  if ! ended_early "$rc"; then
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
    [ "$(band "$(shot $((later_esc - 10)))")" != "$(band "$(shot $((later_esc + 40)))")" ] ||
      fail "the later Esc did not open the panel"
    echo "dispatch_game ($kind): the pair (177, 175) passed"
  fi

  # 2. Room 2: a click into event zone 3 below the player's start.
  if ! setup event --room 2; then
    echo "dispatch_game ($kind): make_game has no --room 2 yet; room 2 not checked"
    continue
  fi
  rc=$(run --hidden $frames2 --shots shots 5 --key 150:39:60 $menu --click $room:160:178)
  if ! ended_early "$rc"; then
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
  fi
done
