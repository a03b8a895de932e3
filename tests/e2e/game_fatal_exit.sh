#!/usr/bin/env bash
# The game's fatal-error exit on the synthetic game (tools/make_game --input 0: the keyboard)
# without room 0's picture file DATA/ROOM0.PIC: a new game (Space at 10 ends the first title,
# Enter at 50 chooses a new game, Enter at 88 skips the intro) goes into room 0, whose picture
# file cannot be opened, and the room loader ends the game through its fatal-error exit, which
# shows its message until a key (Space at 300, held 12 frames). The game gives DOS exit code 0,
# as a quit does; the process ends with 5. Runs twice: the Windows program under Wine and the
# native program under AddressSanitizer.
#
# Pass condition, for both programs, a --hidden 600 run with a dump every 10 frames:
#   1. exit code 5;
#   2. the log has "fatal error: CANNOT GO ON." and "game exit, code 0", in this order, and its
#      last line is "the game ended through its fatal-error exit (1:d621): exit code 5"; no
#      "test run done" and no "MISSING CODE" line;
#   3. the last frame dump is from frame 300 to 320: the exit waited for the key.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

start_xvfb
for kind in native wine; do
  setup no-room-picture --input 0
  rm "$dir/game/DATA/ROOM0.PIC"
  rc=$(run --hidden 600 --shots shots 10 --key 10:39:12 --key 50:1c:12 --key 88:1c:12 --key 300:39:12)
  [ "$rc" = 5 ] || fail "exit code $rc, expected 5"
  log=$(tr -d '\r' <"$dir/brackwold.log")
  sed -n '/^fatal error: CANNOT GO ON\.$/,$p' <<<"$log" | grep -Fxq "game exit, code 0" ||
    fail "no 'fatal error: CANNOT GO ON.' followed by 'game exit, code 0'"
  [ "$(tail -n 1 <<<"$log")" = "the game ended through its fatal-error exit (1:d621): exit code 5" ] ||
    fail "the last line does not say that the game ended through its fatal-error exit"
  ! grep -q "test run done" <<<"$log" || fail "the run lasted to its frame limit"
  ! grep -q "MISSING CODE" <<<"$log" || fail "missing code in the run"
  last=$(ls "$dir/shots"/f*.bmp 2>/dev/null | tail -n 1)
  [ -n "$last" ] || fail "no frame dump"
  [ ! "$last" \< "$dir/shots/f00300.bmp" ] && [ ! "$last" \> "$dir/shots/f00320.bmp" ] ||
    fail "$(basename "$last") is the last dump: the exit did not wait for the key at 300"
  echo "game_fatal_exit ($kind): passed"
done
