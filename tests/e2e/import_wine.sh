#!/usr/bin/env bash
# Scripted imports through the program's --import option, under Wine: brackwold.exe in a
# program folder of its own imports synthetic copies (four floppy images; an installed copy)
# and must build exactly the expected game folder with exit code 0; a missing path, a missing
# volume, a cut archive and a record name that leads out of the game folder must end with
# exit code 1 and their log lines, with nothing written outside the program's folder.
# The copies come from the native tool import_inputs (the importer tests' builders; the test
# ScriptedRunInputs imports the same copies natively). $1: the repository root.
set -euo pipefail
root=${1:?repository root}
exe=$root/build-win/brackwold.exe
[ -f "$exe" ] || { echo "missing $exe (build the Windows version first)" >&2; exit 1; }
gen=$root/build-asan/import_inputs
[ -x "$gen" ] || gen=$root/build-rel/import_inputs
[ -x "$gen" ] || { echo "import_inputs is not built: no inputs for the import runs" >&2; exit 1; }

export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/brackwold-wine-import-$(id -u)}
source "$root/scripts/wine-env.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
start_xvfb  # in this shell: the runs' subshells share it, and it ends with the script
in=$scratch/in
ASAN_OPTIONS=detect_leaks=0 "$gen" "$in"
read -r files unpacked <"$in/counts.txt"
(cd "$in" && find . -type f | sort | xargs md5sum) >"$scratch/inputs.md5"
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# run_import CASE SRC WANT_RC: runs brackwold.exe --import SRC in the fresh folder
# $scratch/CASE/prog; the log, without carriage returns, goes to $scratch/logs/CASE.txt.
run_import() {
  local case=$1 src=$2 want=$3 rc=0
  local prog=$scratch/$case/prog
  mkdir -p "$prog"
  cp "$exe" "$prog/"
  (cd "$prog" && wine_run ./brackwold.exe --import "$(winpath "$src")" >/dev/null 2>&1) || rc=$?
  [ "$rc" -eq "$want" ] || fail "$case: exit code $rc, not $want"
  mkdir -p "$scratch/logs"
  tr -d '\r' <"$prog/brackwold.log" >"$scratch/logs/$case.txt" 2>/dev/null || fail "$case: no brackwold.log"
}
has() { grep -Fxq -- "$2" "$scratch/logs/$1.txt" || fail "$1: no log line '$2' in: $(tr '\n' '|' <"$scratch/logs/$1.txt")"; }
# Nothing but the program's folder under the case's folder.
only_prog() {
  local extra
  extra=$(cd "$scratch/$1" && find . -mindepth 1 -maxdepth 1 ! -name prog)
  [ -z "$extra" ] || fail "$1: written outside the program's folder: $extra"
}
no_game() {
  [ ! -e "$scratch/$1/prog/game/GLOAM.EXE" ] || fail "$1: game\\GLOAM.EXE was written"
  [ -z "$(find "$scratch/$1/prog/game" -type f 2>/dev/null)" ] || fail "$1: files written into the game folder"
}

run_import floppy "$in/floppy/disk1.img" 0
for k in 1 2 3 4; do has floppy "import: GLOAM.$k from disk$k.img"; done
has floppy "import: $files files ($unpacked unpacked) into $(winpath "$scratch/floppy/prog")\\game"
diff -r "$in/expect" "$scratch/floppy/prog/game" >/dev/null || fail "floppy: the game folder differs from the expected one"
only_prog floppy

run_import installed "$in/installed/GLOAM/GLOAM.EXE" 0
has installed "import: copied $files files from installed copy $(winpath "$in/installed/GLOAM")"
diff -r "$in/expect" "$scratch/installed/prog/game" >/dev/null || fail "installed: the game folder differs"
only_prog installed

run_import nowhere "$in/nowhere/disk1.img" 1
has nowhere "import: $(winpath "$in/nowhere/disk1.img") not found"
no_game nowhere

run_import missing "$in/missing/disk1.img" 1
has missing "import: GLOAM.4 not found in $(winpath "$in/missing")"
no_game missing

run_import cut "$in/cut" 1
has cut 'import: archive cut short at DATA\LAST.BIN'
no_game cut

run_import escape "$in/escape/disk2.img" 1
has escape 'import: unsafe record name "..\escape.txt"'
no_game escape
only_prog escape
[ ! -e "$scratch/escape/escape.txt" ] || fail "escape: escape.txt written beside the program's folder"

(cd "$in" && find . -type f | sort | xargs md5sum) | cmp -s - "$scratch/inputs.md5" || fail "the copies were changed"

if [ "$failures" -ne 0 ]; then
  echo "import runs under Wine: $failures failed" >&2
  exit 1
fi
echo "import runs under Wine passed"
