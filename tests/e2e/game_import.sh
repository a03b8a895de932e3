#!/usr/bin/env bash
# The player's way from a copy to the title, with the synthetic game as four 1.44 MB floppy
# images (make_game --floppies) and as an installed DOS copy (make_game --installed), AdLib music
# and Sound Blaster effects chosen: the Windows program under Wine and the native program each
# import each copy into a program folder of their own, then run the title unattended.
#
# Pass condition, for both programs and both copies:
#   1. --import DIR/disk1.img: exit code 0, "import: GLOAM.k from diskk.img" for k = 1 to 4 and
#      "import: 110 files (N unpacked) into ...game" in brackwold.log; or --import DIR/GLOAM.EXE:
#      exit code 0 and "import: copied 109 files from installed copy ...installed", and no
#      game\GLOAM.CFG yet. game\GLOAM.EXE, GLOAM.CFG (from the floppies) and the DATA files are the
#      ones make_game writes directly (byte for byte).
#   2. --hidden 250 --shots shots 10 --key 150:39:60 in the same folder: exit code 0, "test run
#      done: 250 frames" and no "MISSING CODE" in the log; f00100.bmp shows the first title and
#      f00250.bmp the second (every probe point of `make_game --probes N` with its colour); the
#      game folder's GLOAM.CFG is then the one make_game writes (the default the first start writes
#      after the installed copy's import chooses the same devices).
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

floppies=$work/floppies
installed=$work/installed
"$make_game" --floppies "$floppies" --music 2 --effects 3 >/dev/null
"$make_game" --installed "$installed" --music 2 --effects 3 >/dev/null
"$make_game" "$work/direct/game" --music 2 --effects 3 >/dev/null
start_xvfb
for from in floppies installed; do
  for kind in native wine; do
    dir=$work/$from-$kind
    mkdir -p "$dir/shots"
    if [ "$from" = floppies ]; then src=$floppies/disk1.img; else src=$installed/GLOAM.EXE; fi
    if [ "$kind" = wine ]; then
      cp "$win_exe" "$dir/"
      src="Z:${src//\//\\}"
    else
      cp "$native_exe" "$dir/"
    fi
    rc=$(run_no_game --import "$src")
    [ "$rc" = 0 ] || fail "import from the $from: exit code $rc, expected 0"
    if [ "$from" = floppies ]; then
      for k in 1 2 3 4; do
        has_line "$dir/brackwold.log" "import: GLOAM.$k from disk$k.img" || fail "GLOAM.$k not taken from disk$k.img"
      done
      grep -Eq "^import: 110 files \([0-9]+ unpacked\) into .*game$" <(tr -d '\r' <"$dir/brackwold.log") ||
        fail "no 'import: 110 files (N unpacked) into ...game' line"
    else
      grep -Eq "^import: copied 109 files from installed copy .*installed$" <(tr -d '\r' <"$dir/brackwold.log") ||
        fail "no 'import: copied 109 files from installed copy ...installed' line"
      [ ! -e "$dir/game/GLOAM.CFG" ] || fail "GLOAM.CFG taken from the installed copy"
    fi
    (cd "$work/direct/game" && find . -type f) | while read -r f; do
      [ "$from" = installed ] && [ "$f" = ./GLOAM.CFG ] && continue
      cmp -s "$work/direct/game/$f" "$dir/game/$f" || { echo "differs: $f" >&2; exit 1; }
    done || fail "the game imported from the $from differs from the one make_game writes"

    rc=$(run --hidden 250 --shots shots 10 --key 150:39:60)
    [ "$rc" = 0 ] || fail "title run: exit code $rc, expected 0"
    has_line "$dir/brackwold.log" "test run done: 250 frames" || fail "no 'test run done: 250 frames'"
    ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the title run"
    check_title 1 "$dir/shots/f00100.bmp"
    check_title 2 "$dir/shots/f00250.bmp"
    cmp -s "$work/direct/game/GLOAM.CFG" "$dir/game/GLOAM.CFG" || fail "GLOAM.CFG after the title run differs"
    echo "game_import ($from, $kind): passed"
  done
done
