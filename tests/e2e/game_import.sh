#!/usr/bin/env bash
# The player's way from a copy to the title, with the synthetic game as four 1.44 MB floppy
# images (make_game --floppies, AdLib music and Sound Blaster effects chosen): the Windows program
# under Wine and the native program each import the copy into a program folder of their own, then
# run the title unattended.
#
# Pass condition, for both programs:
#   1. --import DIR/disk1.img: exit code 0, "import: GLOAM.k from diskk.img" for k = 1 to 4 and
#      "import: 110 files (N unpacked) into ...game" in brackwold.log; game\GLOAM.EXE, GLOAM.CFG
#      and the DATA files are the ones make_game writes directly (byte for byte).
#   2. --hidden 250 --shots shots 10 --key 150:39:60 in the same folder: exit code 0, "test run
#      done: 250 frames" and no "MISSING CODE" in the log; f00100.bmp shows the first title and
#      f00250.bmp the second (every probe point of `make_game --probes N` with its colour).
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

run_timeout=120  # seconds a run may take
check_title() { # check_title N DUMP
  [ -f "$2" ] || fail "no frame dump $2"
  local x y want got
  while read -r x y want; do
    got=$(pixel "$2" "$x" "$y")
    [ "$got" = "$want" ] || fail "$(basename "$2"): pixel $x,$y is $got, title $1 has $want"
  done < <("$make_game" --probes "$1")
}

copy=$work/copy
"$make_game" --floppies "$copy" --music 2 --effects 3 >/dev/null
"$make_game" "$work/direct/game" --music 2 --effects 3 >/dev/null
start_xvfb
for kind in native wine; do
  dir=$work/$kind
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then
    cp "$win_exe" "$dir/"
    src="Z:${copy//\//\\}\\disk1.img"
  else
    cp "$native_exe" "$dir/"
    src=$copy/disk1.img
  fi
  rc=$(run_no_game --import "$src")
  [ "$rc" = 0 ] || fail "import: exit code $rc, expected 0"
  for k in 1 2 3 4; do
    has_line "$dir/brackwold.log" "import: GLOAM.$k from disk$k.img" || fail "GLOAM.$k not taken from disk$k.img"
  done
  grep -Eq "^import: 110 files \([0-9]+ unpacked\) into .*game$" <(tr -d '\r' <"$dir/brackwold.log") ||
    fail "no 'import: 110 files (N unpacked) into ...game' line"
  (cd "$work/direct/game" && find . -type f) | while read -r f; do
    cmp -s "$work/direct/game/$f" "$dir/game/$f" || { echo "differs: $f" >&2; exit 1; }
  done || fail "the imported game differs from the one make_game writes"

  rc=$(run --hidden 250 --shots shots 10 --key 150:39:60)
  [ "$rc" = 0 ] || fail "title run: exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: 250 frames" || fail "no 'test run done: 250 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the title run"
  check_title 1 "$dir/shots/f00100.bmp"
  check_title 2 "$dir/shots/f00250.bmp"
  echo "game_import ($kind): passed"
done
