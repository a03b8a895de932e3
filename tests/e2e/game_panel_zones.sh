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
#   2. end zone (room 2, make_game --room 2, mouse): a click at frame 2400 on the end zone
#      (`make_game --probes zones2`): the player walks there, the game ends with "game exit, code
#      0", exit code 0, no "MISSING CODE" line.
#   3. exit (room 2, mouse, --shots DIR 10): a click at 2400 on the exit: room 0 follows, the last
#      dump showing every point of `make_game --probes room`; "test run done: 3000 frames", exit
#      code 0, no "MISSING CODE" line.
#   4. interaction (room 2, keyboard): Esc at 2400, F8 (command 7) at 2460, Enter at 2500, F1 at
#      2560, Enter at 2600: item 175 chosen under the interaction command reaches the interaction
#      dispatch 1:3B53; while it is not built the run ends with "MISSING CODE: call to 1010:3b53
#      from 1:de2b - added to misses.txt", exit code 3 (once it is, tests/e2e/dispatch_game.sh
#      follows that road and this case is not checked here).
#   5. pick-up (room 2, keyboard): the same with F4 (command 3): object 150 chosen; until the
#      object action chains are built the run ends with "... 1010:563a from 1:de2b ...", exit 3.
# The road to room 0 and room 2 runs through the intro, the room loader, the object reset and
# tick, the frame loop, the object update and the walk. While one of them is not built, a run
# ends at its missing code; the script says so and checks that the run got no further.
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
missing_from() { has_line "$dir/brackwold.log" "MISSING CODE: call to 1010:$1 from 1:$2 - added to misses.txt"; }
# A placeholder's missing-code line, whichever caller (its return offset) it names.
missing_any() {
  tr -d '\r' <"$dir/brackwold.log" | grep -Eq "^MISSING CODE: (call|fall-through) to 1010:$1 from 1:[0-9a-f]{4} - added to misses.txt$"
}

# The roads into the rooms that other parts of the game build: a run that ends at one of them
# has not reached the panel or the zones yet.
road_not_built() { # road_not_built RC: true (and a note) when the run ended on an unbuilt road
  local off what
  for off in 28b2:intro 4af0:"room loader" 8aa6:"object reset" 83de:"object tick" 525f:"room release" \
    06e5:"frame loop" 10ec:"object update" 0bf8:"walk animation" 0f5f:"walk set-up" 53b4:"event zones"; do
    what=${off#*:}
    off=${off%%:*}
    if missing_any "$off"; then
      [ "$1" = 3 ] || fail "missing code at $off, but exit code $1"
      echo "game_panel_zones ($kind, $road): the road ends at 1010:$off (the $what, not built yet)"
      return 0
    fi
  done
  return 1
}

enter_keys() {
  local f
  for f in $(seq 300 100 1400); do echo "--key $f:1c:12"; done
}

probe() { "$make_game" --probes "$1"; }
zone_point() { "$make_game" --probes zones2 | awk -v k="$1" '$1 == k { print $2 ":" $3 }'; }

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
  if ! road_not_built "$rc"; then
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
  fi

  road=end-zone
  setup end-zone --room 2
  # shellcheck disable=SC2046
  rc=$(run $(enter_keys) --click "2400:$(zone_point end)")
  if ! road_not_built "$rc"; then
    [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
    has_line "$dir/brackwold.log" "game exit, code 0" || fail "no 'game exit, code 0'"
    ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
  fi

  road=exit
  setup exit --room 2
  # shellcheck disable=SC2046
  rc=$(run --shots shots 10 $(enter_keys) --click "2400:$(zone_point exit)")
  if ! road_not_built "$rc"; then
    [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
    clean_end
    last=$(ls "$dir/shots"/f*.bmp | tail -n 1)
    matches "$last" "$(probe room)" || fail "$(basename "$last") does not show room 0"
  fi

  for road in interaction:42:3b53 pick-up:3e:563a; do
    fkey=${road#*:}
    handler=${fkey#*:}
    fkey=${fkey%%:*}
    road=${road%%:*}
    setup "$road" --room 2 --input 0
    # shellcheck disable=SC2046
    rc=$(run $(enter_keys) --key 2400:01:12 --key "2460:$fkey:12" --key 2500:1c:12 --key 2560:3b:12 --key 2600:1c:12)
    if ! road_not_built "$rc"; then
      if grep -q "^void gm_01_$handler()" "$root"/src/game/gen_*.cpp; then
        echo "game_panel_zones ($kind, $road): 1:$handler is built; its run is checked by its own script"
        continue
      fi
      [ "$rc" = 3 ] || fail "exit code $rc, expected 3"
      missing_from "$handler" de2b || fail "the chosen item does not reach the click handler 1:$handler"
    fi
  done
  echo "game_panel_zones ($kind): passed"
done
