#!/usr/bin/env bash
# Tries the program without a copy of the game: builds the synthetic game builder and
# brackwold.exe, writes the synthetic game into out-synthetic/game and starts the program
# there (under Wine on Linux) with the given options. The synthetic game's pictures, banks
# and texts are of our own making; it runs through the start-up, both title pictures and the
# title menu as far as the game code is built.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build-asan -DBRAK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs" --target make_game
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win -j"$jobs" --target brackwold
mkdir -p out-synthetic
build-asan/make_game out-synthetic/game
cp build-win/brackwold.exe out-synthetic/
source scripts/wine-env.sh
cd out-synthetic
if [ -n "${DISPLAY:-}" ]; then "$WINE64" ./brackwold.exe "$@"; else wine_run ./brackwold.exe "$@"; fi
