#!/usr/bin/env bash
# Builds brackwold.exe and starts it with the given options. On Linux it runs under Wine;
# the program's folder (with its game folder, settings and log) is out/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win -j"$(nproc 2>/dev/null || echo 4)" --target brackwold
mkdir -p out
cp build-win/brackwold.exe out/
source scripts/wine-env.sh
cd out
if [ -n "${DISPLAY:-}" ]; then "$WINE64" ./brackwold.exe "$@"; else wine_run ./brackwold.exe "$@"; fi
