#!/usr/bin/env bash
# A response on the synthetic game (tools/make_game): the interaction command on object 15 in
# room 3 leads to the response 1:9A48, which walks the player beside record 3 and starts record
# 3's own frame. The run is made twice, with the same command line and the same frames: the
# Windows program under Wine and the native program under AddressSanitizer, with --hidden
# $frames, --shots DIR 10 and the keyboard (make_game --room 3 --input 0).
#
# The road into the room, on the steady clock: the first title stands from frame 2 (Space at 6
# ends it), the title menu from frame 40 (Enter at 44 starts the intro), the intro's first
# picture from frame 77 (Enter at 82 skips it); room 3 stands from frame 150.
#
# Pass condition, for both programs: Esc at 160 opens the panel, F3 at 180 and Enter at 200
# choose the interaction command (slot 2), F2 at 220 and Enter at 240 object 15 (slot 1), each
# key held 12 frames and the next one 20 frames later (a pass, every 5 timer ticks, sees each
# one down and then up). Exit code 0, "test run done: $frames frames", no "MISSING CODE" line,
# no misses.txt; the dump at 230 shows record 3 in its first frame and the last dump shows it
# in its new frame (its countdown of 15 run out) and the player's body where the walk to
# (record 3 x - 16, record 3 y + 24) leaves its foot point (`make_game --probes responses`:
# "player", "before" and "after").
#
# The road to room 3 runs through the intro, the room loader, the object reset and tick, the
# frame loop, the object update and the walk; a missing-code line names the entry it missed.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

frames=340
road=(--key 6:39:12 --key 44:1c:12 --key 82:1c:12)

fail() {
  echo "FAIL responses_game ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

probe() { "$make_game" --probes responses | awk -v k="$1" '$1 == k { print $2, $3, $4 }'; }
dump() { printf '%s/shots/f%05d.bmp' "$dir" "$1"; }
shows() { # shows DUMP PROBE: the dump has the probe's colour at its point
  local x y want
  read -r x y want <<<"$(probe "$2")"
  [ -f "$1" ] && [ "$(pixel "$1" "$x" "$y")" = "$want" ]
}

start_xvfb
for kind in native wine; do
  dir=$work/$kind
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  "$make_game" "$dir/game" --room 3 --input 0 >/dev/null
  rc=$(run --hidden $frames --shots shots 10 "${road[@]}" --key 160:01:12 --key 180:3d:12 --key 200:1c:12 \
    --key 220:3c:12 --key 240:1c:12)
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $frames frames" || fail "no 'test run done: $frames frames'"
  line=$(tr -d '\r' <"$dir/brackwold.log" | grep -m1 "MISSING CODE" || true)
  [ -z "$line" ] || fail "missing code in the run: $line"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
  shows "$(dump 230)" before || fail "the dump at 230 does not show record 3 in its first frame"
  last=$(dump $frames)
  shows "$last" after || fail "$(basename "$last") does not show record 3's new frame"
  shows "$last" player || fail "$(basename "$last") does not show the player at the response's place"
  echo "responses_game ($kind): passed"
done
