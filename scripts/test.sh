#!/usr/bin/env bash
# Builds everything (native with AddressSanitizer and UBSan, native release with the
# benchmarks, Windows x64 with mingw-w64) and runs every test: the native unit tests, the
# same tests under Wine, and the scripted end-to-end runs. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 4)

step() { printf '\n=== %s\n' "$*"; }

# Every X server a script starts must end with it: the servers started under this run carry a
# tag in their environment, and a script that leaves one running fails (the server is stopped).
export BRAK_XVFB_TAG=brackwold-test-$$
xvfb_left() {
  local d p
  for d in /proc/[0-9]*; do
    p=${d#/proc/}
    [ "$(cat "$d/comm" 2>/dev/null)" = Xvfb ] || continue
    [ "$p" = "${BRAK_XVFB_PID:-}" ] && continue  # this script's own, for the tests under Wine
    { tr '\0' '\n' <"$d/environ"; } 2>/dev/null | grep -Fxq "BRAK_XVFB_TAG=$BRAK_XVFB_TAG" && echo "$p"
  done
  return 0
}
check_xvfb() { # check_xvfb WHAT
  local left i
  for i in 1 2 3 4 5; do
    left=$(xvfb_left)
    [ -z "$left" ] && return 0
    sleep 1  # a server takes a moment to end after its script
  done
  kill $left 2>/dev/null || true
  echo "$1 left X servers running: $left" >&2
  exit 1
}

step "function table is up to date"
tools/update_functab.sh --check

# The two builds every test needs, side by side.
step "native build (AddressSanitizer, UBSan) and Windows build, side by side"
build_log=$(mktemp -d)
timed() { # timed NAME COMMAND...: runs COMMAND, its output in $build_log/NAME, and says how long it took
  local start=$SECONDS rc=0
  "${@:2}" >"$build_log/$1" 2>&1 || rc=$?
  echo "$1: $((SECONDS - start)) s$([ $rc = 0 ] || echo ", FAILED")" >>"$build_log/$1.time"
  return $rc
}
(
  cmake -S . -B build-asan -DBRAK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  timed native-build cmake --build build-asan -j"$jobs"
) &
asan_build=$!
(
  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  timed windows-build cmake --build build-win -j"$jobs"
) &
win_build=$!
build_status=0
wait $asan_build || build_status=1
wait $win_build || build_status=1
warned=()
for b in native-build windows-build; do
  cat "$build_log/$b.time" 2>/dev/null || echo "$b: not run"
  grep -E "warning:|error:" "$build_log/$b" 2>/dev/null || true
  grep -q "warning:" "$build_log/$b" 2>/dev/null && warned+=("$b")  # the builds are kept free of warnings
  if grep -q FAILED "$build_log/$b.time" 2>/dev/null || [ ! -f "$build_log/$b.time" ]; then cat "$build_log/$b" 2>/dev/null; fi
done
rm -rf "$build_log"
[ $build_status -eq 0 ] || { echo "a build failed" >&2; exit 1; }
[ ${#warned[@]} -eq 0 ] || { echo "warnings in the build (${warned[*]}): the builds are kept free of warnings" >&2; exit 1; }

# Everything else runs at once: nothing in it follows the host's clock but the one real-clock
# run of sound_game_title.sh, whose checks hold on a loaded host. Each stream's output is shown
# when all have ended.

# What needs only the native programs, each in a stream of its own: the native tests,
# ThreadSanitizer, the fuzz smoke runs and the release build with the benchmarks.
side_jobs=$((jobs / 2))
[ "$side_jobs" -ge 2 ] || side_jobs=2
side_out=$(mktemp -d)
side() { # side NAME COMMAND...: COMMAND's output in $side_out/NAME.log, its outcome and seconds in .rc
  local start=$SECONDS
  if (set -euo pipefail; "${@:2}") >"$side_out/$1.log" 2>&1; then
    echo "--- $1: passed ($((SECONDS - start)) s)" >"$side_out/$1.rc"
  else
    echo "--- $1: FAILED ($((SECONDS - start)) s)" >"$side_out/$1.rc"
  fi
}
native_tests() {
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd build-asan && ctest --output-on-failure -j"$side_jobs"
}
tsan_tests() {
  cmake -S . -B build-tsan -DBRAK_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-tsan -j"$side_jobs" --target test_sound
  TSAN_OPTIONS=halt_on_error=1 build-tsan/test_sound --gtest_filter='Audio.StressOfBothThreads:Audio.ARecordingWithSoundEqualsOneWithout' --gtest_brief=1
}
release_build() {
  cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DBRAK_BENCH=ON -DBRAK_TESTS=OFF >/dev/null
  cmake --build build-rel -j"$side_jobs"
}
side_pids=()
side "native tests" native_tests &
side_pids+=($!)
side "ThreadSanitizer: the audio thread and the game thread" tsan_tests &
side_pids+=($!)
side "fuzz smoke runs (libFuzzer, clang)" env BRAK_JOBS="$side_jobs" scripts/fuzz.sh --smoke &
side_pids+=($!)
side "native release build with benchmarks" release_build &
side_pids+=($!)

# The unit tests under Wine, each program on its own, the game's tests in four shards as ctest
# runs them natively.
source scripts/wine-env.sh
start_xvfb
wine_out=$(mktemp -d)
# A test program that runs past the time limit is stopped (TERM, and KILL 10 s later: the
# wineserver then drops the process and ends once the last one has gone) and fails.
wine_limit_s=900  # the slowest, a shard of test_game, takes under a minute on an idle machine
wine_one() { # wine_one NAME EXE [SHARD]: its output and outcome in $wine_out/NAME
  local start=$SECONDS shard=() rc=0
  [ -z "${3:-}" ] || shard=(GTEST_TOTAL_SHARDS=4 GTEST_SHARD_INDEX="$3")
  timeout -k 10 "$wine_limit_s" env "${shard[@]}" "$WINE64" "$2" --gtest_brief=1 >"$wine_out/$1.log" 2>&1 || rc=$?
  if [ $rc = 0 ]; then
    echo "--- $1 under Wine: passed ($((SECONDS - start)) s)" >"$wine_out/$1.rc"
  elif [ $rc = 124 ] || [ $rc = 137 ]; then
    echo "--- $1 under Wine: FAILED, stopped at the time limit of $wine_limit_s s: $2${3:+, shard $3 of 4}" >"$wine_out/$1.rc"
  else
    echo "--- $1 under Wine: FAILED ($((SECONDS - start)) s)" >"$wine_out/$1.rc"
  fi
}
wine_pids=()
for t in build-win/test_*.exe; do
  name=$(basename "$t" .exe)
  if [ "$name" = test_game ]; then
    for shard in 0 1 2 3; do
      wine_one "$name-$shard" "$t" "$shard" &
      wine_pids+=($!)
    done
  else
    wine_one "$name" "$t" &
    wine_pids+=($!)
  fi
done

# The scripted runs, all at once; each one's output is shown whole when it has ended, with its
# seconds. A run that fails, fails: there is no second try.
e2e_out=$(mktemp -d)
e2e_one() { # e2e_one SCRIPT: its output and its outcome in $e2e_out
  local log=$e2e_out/$(basename "$1" .sh) start=$SECONDS
  if bash "$1" "$root" >"$log.log" 2>&1; then echo ok >"$log.rc"; else echo FAILED >"$log.rc"; fi
  echo "$((SECONDS - start))" >"$log.s"
}
e2e_pids=()
for s in tests/e2e/*.sh; do
  e2e_one "$s" &
  e2e_pids+=($!)
done
for p in "${e2e_pids[@]}"; do wait "$p" || true; done

step "scripted runs: their output"
e2e_failed=0
for s in tests/e2e/*.sh; do
  n=$(basename "$s" .sh)
  echo "--- $s ($(cat "$e2e_out/$n.s") s): $(cat "$e2e_out/$n.rc")"
  cat "$e2e_out/$n.log"
  [ "$(cat "$e2e_out/$n.rc")" = ok ] || e2e_failed=1
done
step "scripted runs: seconds each"
for s in tests/e2e/*.sh; do
  n=$(basename "$s" .sh)
  printf '%6s s  %s  %s\n' "$(cat "$e2e_out/$n.s")" "$(cat "$e2e_out/$n.rc")" "$n"
done | sort -rn
rm -rf "$e2e_out"

# shown DIR PID...: waits for the PIDs, then shows each outcome in DIR (NAME.rc) with its output
# (NAME.log); fails when one failed.
shown() {
  local dir=$1 p f status=0
  for p in "${@:2}"; do wait "$p" || true; done
  for f in "$dir"/*.rc; do
    cat "$f"
    cat "${f%.rc}.log"
    grep -q FAILED "$f" && status=1
  done
  rm -rf "$dir"
  return $status
}
step "native tests, ThreadSanitizer, fuzz smoke runs, release build: their output"
side_status=0
shown "$side_out" "${side_pids[@]}" || side_status=1
step "tests under Wine: their output"
wine_status=0
shown "$wine_out" "${wine_pids[@]}" || wine_status=1
check_xvfb "the scripted runs and the tests under Wine"
[ $side_status -eq 0 ] || { echo "the native tests, ThreadSanitizer, fuzz smoke or release build failed" >&2; exit 1; }
[ $wine_status -eq 0 ] || { echo "tests under Wine failed" >&2; exit 1; }
[ $e2e_failed -eq 0 ] || { echo "scripted runs failed" >&2; exit 1; }

step "all tests passed"
