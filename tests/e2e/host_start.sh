#!/usr/bin/env bash
# brackwold.exe under Wine with a small DOS executable of our own as game\GLOAM.EXE (and a
# DATA\SPRITES.PAL beside it, without which the folder is refused): the program loads and
# relocates it, writes the default GLOAM.CFG and the first run's brackwold.ini, and enters the
# machine at the header's entry 0x0006, where the game has no code: the run ends through the
# missing-code path.
#
# Pass condition:
#   1. hidden run (--hidden 50): exit code 3; brackwold.log has the line
#      "MISSING CODE: entry to 1010:0006 from 1:0000 - added to misses.txt"; misses.txt holds
#      0006; game\GLOAM.CFG is the 12 bytes 00 x 8, 02 03 01 01; brackwold.ini has
#      [mouse] speed=1.0 and written=1.
#   2. visible run (a window under Xvfb, fullscreen from the settings) with the player's own
#      GLOAM.CFG and settings: exit code 3 with the same log line; GLOAM.CFG unchanged; the
#      player's [mouse] speed kept; the window covers the whole 1280 x 1024 screen of the X
#      server ("window: fullscreen from brackwold.ini, 1280 x 1024" in the log, the size the
#      window reports), and [video] fullscreen=1 is still set. Before the end a box owned by the
#      game's window (class "brackwold") says "Gloam of Brackwold has stopped.", then on a line
#      of its own after an empty one "brackwold.log in the program's folder says why:" and on
#      the next the log's full path; build-win/answer_box.exe presses its OK.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
wine_runs_setup "$root"
# A Wine prefix of its own, so a wineserver and a desktop of its own: on the desktop that the
# other scripted runs and test programs share, their windows and boxes take the activation from
# this run's fullscreen window and its box, and a box can be missed or met twice.
export WINEPREFIX=$work/wine
trap 'kill ${BRAK_XVFB_PID:-} 2>/dev/null || true; wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; [ -f "$work/brackwold.log" ] && sed 's/^/  log: /' "$work/brackwold.log" >&2; exit 1; }
# The value of key in [section] of an ini file.
ini_value() {
  tr -d '\r' <"$1" | awk -v s="[$2]" -v k="$3" '
    tolower($0) == tolower(s) { in_s = 1; next }
    /^\[/ { in_s = 0 }
    in_s { i = index($0, "="); if (i && tolower(substr($0, 1, i - 1)) == tolower(k)) { print substr($0, i + 1); exit } }'
}
run() { # run ARGS...: exit code of the program in $work, which enters the game on the steady clock
  local rc=0
  (cd "$work" && timeout 120 "$WINE64" ./brackwold.exe "$@") >/dev/null 2>&1 || rc=$?
  on_steady_clock "$work/brackwold.log" || fail "the run is not on the steady clock: no '$steady_line' in its log"
  echo "$rc"
}

cp "$exe" "$work/"
mkdir -p "$work/game"
# MZ header of 2 paragraphs (one relocation at 0000:0010), 64 bytes of load module.
{
  printf 'MZ\x60\x00\x01\x00\x01\x00\x02\x00\x00\x01\xff\xff\x31\x1f\x00\x04'
  printf '\x00\x00\x06\x00\x00\x00\x1c\x00\x00\x00\x10\x00\x00\x00'
  head -c 64 /dev/zero
} >"$work/game/GLOAM.EXE"
mkdir -p "$work/game/DATA"
head -c 192 /dev/zero >"$work/game/DATA/SPRITES.PAL"

rc=$(run --hidden 50)
[ "$rc" = 3 ] || fail "hidden run: exit code $rc, expected 3"
has_line "$work/brackwold.log" "MISSING CODE: entry to 1010:0006 from 1:0000 - added to misses.txt" ||
  fail "hidden run: no missing-code line for the entry"
has_line "$work/misses.txt" "0006" || fail "misses.txt does not hold 0006"
[ "$(od -An -tx1 -v "$work/game/GLOAM.CFG" | tr -d ' \n')" = 000000000000000002030101 ] ||
  fail "GLOAM.CFG is not the default"
[ "$(ini_value "$work/brackwold.ini" mouse speed)" = 1.0 ] || fail "first run: no [mouse] speed=1.0"
[ "$(ini_value "$work/brackwold.ini" mouse written)" = 1 ] || fail "first run: no [mouse] written=1"

printf '\x01\x02\x03' >"$work/game/GLOAM.CFG"
printf '[video]\r\nfullscreen=1\r\n[mouse]\r\nspeed=2.5\r\nwritten=1\r\n' >"$work/brackwold.ini"
rm -f "$work/brackwold.log"
answer=$root/build-win/answer_box.exe
[ -f "$answer" ] || fail "missing $answer"
rc=0
(cd "$work" && timeout 120 "$WINE64" ./brackwold.exe) >/dev/null 2>&1 &
program=$!
# The box's helper starts once the program has come as far as the box (its missing-code line):
# a Wine program that starts while the other sets up its window and takes the mouse can make
# that one fail with an X error.
for i in $(seq 1000); do
  [ -f "$work/brackwold.log" ] && grep -Fq "MISSING CODE" "$work/brackwold.log" && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
box=$(timeout 120 "$WINE64" "$answer" 100 2>/dev/null | tr -d '\r') || true
wait "$program" || rc=$?
[ "$rc" = 3 ] || fail "visible run: exit code $rc, expected 3 (the box: $box)"
want_box="owner: brackwold
Gloam of Brackwold has stopped.

brackwold.log in the program's folder says why:
Z:${work//\//\\}\brackwold.log"
[ "$box" = "$want_box" ] || fail "visible run: the box was \"$box\", expected \"$want_box\""
has_line "$work/brackwold.log" "MISSING CODE: entry to 1010:0006 from 1:0000 - added to misses.txt" ||
  fail "visible run: no missing-code line for the entry"
[ "$(od -An -tx1 -v "$work/game/GLOAM.CFG" | tr -d ' \n')" = 010203 ] || fail "the player's GLOAM.CFG was changed"
[ "$(ini_value "$work/brackwold.ini" mouse speed)" = 2.5 ] || fail "the player's mouse speed was changed"
has_line "$work/brackwold.log" "window: fullscreen from brackwold.ini, 1280 x 1024" ||
  fail "the window did not become fullscreen (the screen is 1280 x 1024)"
[ "$(ini_value "$work/brackwold.ini" video fullscreen)" = 1 ] || fail "[video] fullscreen is not 1"
echo "host_start: passed"
