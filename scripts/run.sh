#!/usr/bin/env bash
# Builds brackwold.exe and starts it with the given options. On Linux it runs under Wine;
# the program's folder (with its game folder, settings and log) is out/.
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

cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win -j"$(nproc 2>/dev/null || echo 4)" --target brackwold
mkdir -p out
cp build-win/brackwold.exe out/
source scripts/wine-env.sh
cd out
if [ -n "${DISPLAY:-}" ]; then "$WINE64" ./brackwold.exe "$@"; else wine_run ./brackwold.exe "$@"; fi
