#!/usr/bin/env bash
# Writes src/game/functab.cpp (the sorted table of game entries) and src/game/gm_decls.h (the
# declarations of every game function) from the definitions in the sources. An entry is a
# definition `void gm_01_xxxx() {` at the start of a line.
# With --check it only reports whether the two files are up to date.
set -euo pipefail
cd "$(dirname "$0")/.."

defs() { grep -h -o -E '^void gm_01_[0-9a-f]{4}(_[a-z]+)?\(\)' "$@" 2>/dev/null | sed -E 's/^void (gm_01_[0-9a-f_a-z]+)\(\)/\1/' | sort -u || true; }

mapfile -t table < <(defs $(ls src/game/*.cpp src/rt/*.cpp | grep -v -e 'src/game/functab.cpp') | grep -E '^gm_01_[0-9a-f]{4}$')
mapfile -t all < <(defs src/game/*.cpp src/rt/*.cpp)

tab=$(mktemp)
decl=$(mktemp)
trap 'rm -f "$tab" "$decl"' EXIT
{
  echo "// The sorted table of the game's entry points, one per gm_01_ function (tools/update_functab.sh)."
  echo "#include \"gm_decls.h\""
  echo
  if [ ${#table[@]} -eq 0 ]; then
    echo "// No game entry is built yet: the table holds only a terminator that is never searched."
    echo "const FuncEnt gm_functab[] = {{0, nullptr}};"
    echo "const int gm_nfuncs = 0;"
  else
    echo "const FuncEnt gm_functab[] = {"
    for f in "${table[@]}"; do echo "    {0x1${f#gm_01_}, $f},"; done
    echo "};"
    echo "const int gm_nfuncs = ${#table[@]};"
  fi
} > "$tab"
{
  echo "// Declarations of every game function (tools/update_functab.sh)."
  echo "#pragma once"
  echo
  echo "#include \"cpu.h\""
  echo
  for f in "${all[@]}"; do echo "void $f();"; done
} > "$decl"

if [ "${1:-}" = "--check" ]; then
  cmp -s "$tab" src/game/functab.cpp && cmp -s "$decl" src/game/gm_decls.h || {
    echo "src/game/functab.cpp or gm_decls.h is out of date: run tools/update_functab.sh" >&2; exit 1; }
  exit 0
fi
cp "$tab" src/game/functab.cpp
cp "$decl" src/game/gm_decls.h
