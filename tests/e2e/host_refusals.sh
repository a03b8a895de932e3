#!/usr/bin/env bash
# brackwold.exe under Wine where the start cannot go on: no game in a hidden run (which
# must not wait for a person), a GLOAM.EXE whose header points outside the load buffers,
# and --import with nothing to import.
#
# Pass condition:
#   1. no game\GLOAM.EXE, --hidden 10: exit code 1 within the time limit (a message box
#      would wait); brackwold.log is the one line "game\GLOAM.EXE not found."; no GLOAM.CFG.
#   2. a relocation entry at 4000:0000: exit code 1; the log line
#      "game\GLOAM.EXE refused: relocation 0 at 4000:0000 lies outside the 200000-byte image";
#      no GLOAM.CFG.
#   3. --wav w.wav --import nothing.img --hidden 10: exit code 1; the log line
#      "import: nothing.img not found"; w.wav is its 44-byte header; no GLOAM.CFG.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
wine_runs_setup "$root"

fail() { echo "FAIL: $*" >&2; [ -f "$work/brackwold.log" ] && sed 's/^/  log: /' "$work/brackwold.log" >&2; exit 1; }
run() {
  local rc=0
  (cd "$work" && timeout 120 "$WINE64" ./brackwold.exe "$@") >/dev/null 2>&1 || rc=$?
  echo "$rc"
}

cp "$exe" "$work/"

rc=$(run --hidden 10)
[ "$rc" = 1 ] || fail "missing game: exit code $rc, expected 1"
[ "$(tr -d '\r' <"$work/brackwold.log")" = 'game\GLOAM.EXE not found.' ] || fail "missing game: log"
[ ! -e "$work/game/GLOAM.CFG" ] || fail "missing game: GLOAM.CFG written"

mkdir -p "$work/game"
{
  printf 'MZ\x60\x00\x01\x00\x01\x00\x02\x00\x00\x01\xff\xff\x31\x1f\x00\x04'
  printf '\x00\x00\x1a\x00\x00\x00\x1c\x00\x00\x00\x00\x00\x00\x40'
  head -c 64 /dev/zero
} >"$work/game/GLOAM.EXE"
rc=$(run --hidden 10)
[ "$rc" = 1 ] || fail "lying header: exit code $rc, expected 1"
has_line "$work/brackwold.log" 'game\GLOAM.EXE refused: relocation 0 at 4000:0000 lies outside the 200000-byte image' ||
  fail "lying header: no refusal line"
[ ! -e "$work/game/GLOAM.CFG" ] || fail "lying header: GLOAM.CFG written"

rc=$(run --wav w.wav --import nothing.img --hidden 10)
[ "$rc" = 1 ] || fail "import: exit code $rc, expected 1"
has_line "$work/brackwold.log" "import: nothing.img not found" || fail "import: no importer line"
[ "$(stat -c %s "$work/w.wav")" = 44 ] || fail "import: w.wav is not a 44-byte header"
[ ! -e "$work/game/GLOAM.CFG" ] || fail "import: the game was started"
echo "host_refusals: passed"
