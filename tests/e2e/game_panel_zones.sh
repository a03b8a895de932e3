#!/usr/bin/env bash
# The icon panel and the zone test on the synthetic game (tools/make_game): a new game from the
# title menu, the intro skipped, then the panel opened and used in room 0, and room 2's zones
# and commands. Every case runs twice: the Windows program under Wine and the native program
# under AddressSanitizer, with --hidden 3000 and Enter every 100 frames from frame 300 to 1400
# (the menu's choice, then the intro's skip); the first room stands from frame 2400.
#
# Pass conditions, for both programs:
#   1. panel (room 0, make_game --input 0, --shots DIR 10): Esc held 12 frames at 2400, F1 at
#      2460, Enter at 2500, Esc held 2 frames at 2560. A dump from 2410 to 2450 shows rows 0 to 31
#      with the panel picture and icons 0 to 9 (every point of `make_game --probes panel` in its
#      colour); a dump from 2510 to 2550 shows the inventory, the two items' icons in slots 0 and
#      1 (`make_game --probes items`); the last dump shows at each of those points what the dump
#      at 2390 showed, the room's background; "test run done: 3000 frames", exit code 0, no
#      "MISSING CODE" line.
#   2. end zone (room 2, make_game --room 2, mouse): a click at frame 2400 (and at 2406 and 2412,
#      should a slow pass miss one) on the end zone
#      (`make_game --probes zones2`; the game's pointer lands 8 pixels left of and above it, as
#      it starts at 152, 92 and the host's mouse at the picture's centre): the player walks there, the game ends with "game exit, code
#      0", exit code 0, no "MISSING CODE" line.
#   3. exit (room 2, mouse, --shots DIR 10): the same clicks on the exit: room 0 follows, the last
#      dump showing every point of `make_game --probes room`; "test run done: 3000 frames", exit
#      code 0, no "MISSING CODE" line.
#   4. interaction (room 2, keyboard): Esc at 2400, F8 (command 7) at 2460, Enter at 2500, F1 at
#      2560, Enter at 2600: item 175 chosen under the interaction command goes through the
#      interaction dispatch 1:3B53 (tests/e2e/dispatch_game.sh follows its reactions); the run
#      ends cleanly: "test run done: 3000 frames", exit code 0, no "MISSING CODE" line.
#   5. pick-up (room 2, keyboard): the same with F4 (command 3): object 150 chosen goes through
#      the pick-up handler 1:563A (tests/e2e/pickup_game.sh follows it in room 0); the same clean
#      end.
# The road to room 0 and room 2 runs through the title, the intro, the room loader, the object
# reset and tick, the frame loop, the object update and the walk.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

frames=3000

fail() {
  echo "FAIL ($kind, $road): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

setup() { # setup NAME MAKE_GAME_OPTIONS...
  dir=$work/$kind-$1
  shift
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  "$make_game" "$dir/game" "$@" >/dev/null
}
run() { # run ARGS...: the exit code of the program in $dir
  local rc=0
  if [ "$kind" = wine ]; then
    (cd "$dir" && timeout 300 "$WINE64" ./brackwold.exe --hidden "$frames" "$@") >/dev/null 2>&1 || rc=$?
  else
    (cd "$dir" && timeout 300 ./brackwold --hidden "$frames" "$@") >/dev/null 2>&1 || rc=$?
  fi
  echo "$rc"
}
enter_keys() {
  local f
  for f in $(seq 300 100 1400); do echo "--key $f:1c:12"; done
}

probe() { "$make_game" --probes "$1"; }
zone_point() { "$make_game" --probes zones2 | awk -v k="$1" '$1 == k { print $2 ":" $3 }'; }
# clicks F X:Y: a left click at frame F and two more 6 frames apart, long before the walk ends: a
# click is held 4 frames, and a pass of the loop that takes longer (a busy host) misses it.
clicks() {
  local f
  for f in $1 $(($1 + 6)) $(($1 + 12)); do echo "--click $f:$2"; done
}

dump() { printf '%s/shots/f%05d.bmp' "$dir" "$1"; }
matches() { # matches DUMP PROBES: every probe point has its colour
  local x y want
  [ -f "$1" ] || return 1
  while read -r x y want; do
    [ "$(pixel "$1" "$x" "$y")" = "$want" ] || return 1
  done <<<"$2"
}
any_dump() { # any_dump FROM TO PROBES: some dump of frames FROM to TO matches
  local f
  for f in $(seq "$1" 10 "$2"); do matches "$(dump "$f")" "$3" && return 0; done
  return 1
}
clean_end() { # clean_end: the frame-limited run's end, no missing code
  has_line "$dir/brackwold.log" "test run done: $frames frames" || fail "no 'test run done: $frames frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
}

start_xvfb
for kind in native wine; do
  road=panel
  setup panel --input 0
  # shellcheck disable=SC2046
  rc=$(run --shots shots 10 $(enter_keys) --key 2400:01:12 --key 2460:3b:12 --key 2500:1c:12 --key 2560:01:2)
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  clean_end
  any_dump 2410 2450 "$(probe panel)" || fail "no dump of 2410 to 2450 shows the command icons"
  any_dump 2510 2550 "$(probe items)" || fail "no dump of 2510 to 2550 shows the two items"
  before=$(dump 2390)
  last=$(ls "$dir/shots"/f*.bmp | tail -n 1)
  while read -r x y _; do
    [ "$(pixel "$last" "$x" "$y")" = "$(pixel "$before" "$x" "$y")" ] ||
      fail "$(basename "$last"): pixel $x,$y is not the room's background again"
  done <<<"$(probe panel)"

  road=end-zone
  setup end-zone --room 2
  # shellcheck disable=SC2046
  rc=$(run $(enter_keys) $(clicks 2400 "$(zone_point end)"))
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "game exit, code 0" || fail "no 'game exit, code 0'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"

  road=exit
  setup exit --room 2
  # shellcheck disable=SC2046
  rc=$(run --shots shots 10 $(enter_keys) $(clicks 2400 "$(zone_point exit)"))
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  clean_end
  last=$(ls "$dir/shots"/f*.bmp | tail -n 1)
  matches "$last" "$(probe room)" || fail "$(basename "$last") does not show room 0"

  for road in interaction:42 pick-up:3e; do
    fkey=${road#*:}
    road=${road%%:*}
    setup "$road" --room 2 --input 0
    # shellcheck disable=SC2046
    rc=$(run $(enter_keys) --key 2400:01:12 --key "2460:$fkey:12" --key 2500:1c:12 --key 2560:3b:12 --key 2600:1c:12)
    [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
    clean_end
  done
  echo "game_panel_zones ($kind): passed"
done
