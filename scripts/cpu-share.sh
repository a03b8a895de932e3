#!/usr/bin/env bash
# The CPU the program takes while the game waits: the synthetic game's title menu with its AdLib
# music (a key ends the first title at frame 150), 2,100 frames, hidden, as the native Release
# build and as the Windows build under Wine. For each it prints the process's CPU time (user and
# system) over its wall time, the median of three runs; 100 % is one core.
#
# Builds what it needs (build-rel with make_game, build-win). Under Wine the figure covers the
# program's process, the software OpenGL renderer included; not the X server nor wineserver.
#
# scripts/cpu-share.sh [native|wine]...   (both when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 4)
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(native wine)
frames=2100
options=(--hidden "$frames" --key 150:39:60 --wav music.wav)

for kind in "${kinds[@]}"; do
  case $kind in
    native | wine) ;;
    *) echo "unknown kind: $kind (native or wine)" >&2; exit 2 ;;
  esac
done

cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DBRAK_BENCH=ON -DBRAK_TESTS=OFF >/dev/null
cmake --build build-rel -j"$jobs" --target brackwold make_game >/dev/null
if [[ " ${kinds[*]} " == *" wine "* ]]; then
  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-win -j"$jobs" --target brackwold >/dev/null
  source scripts/wine-env.sh
  start_xvfb
fi

work=$(mktemp -d)
trap 'kill ${BRAK_XVFB_PID:-} 2>/dev/null || true; rm -rf "$work"' EXIT

# share KIND N: one run in a fresh folder; prints CPU seconds, wall seconds and their ratio.
share() {
  local dir=$work/$1-$2
  mkdir -p "$dir"
  build-rel/make_game "$dir/game" --music 2 >/dev/null
  local cmd
  if [ "$1" = wine ]; then
    cp build-win/brackwold.exe "$dir/"
    cmd=("$WINE64" ./brackwold.exe)
  else
    cp build-rel/brackwold "$dir/"
    cmd=(./brackwold)
  fi
  (cd "$dir" && /usr/bin/time -f "%U %S %e" -o "$dir/time.txt" timeout 600 "${cmd[@]}" "${options[@]}") \
    >/dev/null 2>&1 || { echo "$1 run $2 failed" >&2; cat "$dir/brackwold.log" >&2 || true; exit 1; }
  tr -d '\r' <"$dir/brackwold.log" | grep -qx "test run done: $frames frames" ||
    { echo "$1 run $2 did not reach frame $frames" >&2; exit 1; }
  awk '{ cpu = $1 + $2; printf "%.2f %.2f %.1f\n", cpu, $3, 100 * cpu / $3 }' "$dir/time.txt"
}

for kind in "${kinds[@]}"; do
  runs=()
  for n in 1 2 3; do
    r=$(share "$kind" "$n")
    runs+=("$r")
    read -r cpu wall pct <<<"$r"
    echo "$kind run $n: ${cpu} s CPU in ${wall} s: ${pct} %"
  done
  median=$(printf '%s\n' "${runs[@]}" | sort -k3 -g | sed -n 2p)
  read -r cpu wall pct <<<"$median"
  echo "$kind: ${pct} % of one core (median of 3: ${cpu} s CPU in ${wall} s)"
done
