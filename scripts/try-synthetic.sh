#!/usr/bin/env bash
# Tries the program without a copy of the game: builds the synthetic game builder and
# brackwold.exe, writes the synthetic game into out-synthetic/game and starts the program
# there (under Wine on Linux) with the given options. The synthetic game's pictures, banks
# and texts are of our own making; it runs through the start-up, both title pictures and the
# title menu as far as the game code is built. Its GLOAM.CFG chooses the AdLib for the music and
# the Sound Blaster for the effects.
set -euo pipefail
cd "$(dirname "$0")/.."
# Without a display Wine runs on an X server of its own, where nobody sees the window or the
# first start's dialogs: only an unattended run (--hidden N, --import PATH) ends there by itself.
if [ -z "${DISPLAY:-}" ] && [[ " $* " != *" --hidden "* && " $* " != *" --import "* ]]; then
  echo "No DISPLAY: the program would run on a hidden X server, where its window and dialogs" >&2
  echo "cannot be seen, and wait for ever. Start it from a desktop session, or run it" >&2
  echo "unattended with --hidden N (N frames; see README.md)." >&2
  exit 1
fi

jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build-asan -DBRAK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs" --target make_game
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win -j"$jobs" --target brackwold
mkdir -p out-synthetic
build-asan/make_game out-synthetic/game --music 2 --effects 3
cp build-win/brackwold.exe out-synthetic/
source scripts/wine-env.sh
cd out-synthetic
if [ -n "${DISPLAY:-}" ]; then "$WINE64" ./brackwold.exe "$@"; else wine_run ./brackwold.exe "$@"; fi
