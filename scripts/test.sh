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

step "native build (AddressSanitizer, UBSan)"
cmake -S . -B build-asan -DBRAK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"

step "Windows build"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win -j"$jobs"

# What needs only the native programs runs in a stream of its own beside the scripted runs and
# the unit tests under Wine (which leave cores free): the native tests, ThreadSanitizer, the fuzz
# smoke runs and the release build. Each stream's output is shown when the scripted runs end.
side_jobs=$((jobs / 4))
[ "$side_jobs" -ge 2 ] || side_jobs=2
side_log=$(mktemp)
(
  set -euo pipefail
  step "native tests"
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd build-asan && ctest --output-on-failure -j"$side_jobs")

  step "ThreadSanitizer: the audio thread and the game thread"
  cmake -S . -B build-tsan -DBRAK_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-tsan -j"$side_jobs" --target test_sound
  TSAN_OPTIONS=halt_on_error=1 build-tsan/test_sound --gtest_filter='Audio.StressOfBothThreads' --gtest_brief=1

  step "fuzz smoke runs (libFuzzer, clang)"
  BRAK_JOBS=$side_jobs scripts/fuzz.sh --smoke

  step "native release build with benchmarks"
  cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DBRAK_BENCH=ON -DBRAK_TESTS=OFF >/dev/null
  cmake --build build-rel -j"$side_jobs"
) >"$side_log" 2>&1 &
side_pid=$!

# The unit tests under Wine run one after another beside the scripted runs, which leave cores
# free for them.
step "tests under Wine (beside the scripted runs)"
source scripts/wine-env.sh
wine_log=$(mktemp)
(
  status=0
  for t in build-win/test_*.exe; do
    echo "--- $t"
    if ! wine_run "$t" --gtest_brief=1; then status=1; fi
  done
  exit $status
) >"$wine_log" 2>&1 &
wine_pid=$!

# The scripted runs, several at a time (each mostly keeps one core busy, its program's runs one
# after another): the longest first, so that the last ones to start are short. Each script's
# output is shown whole when it ends; BRAK_E2E_JOBS sets how many run at once.
if [ -d tests/e2e ]; then
  step "scripted runs"
  e2e_jobs=${BRAK_E2E_JOBS:-$((jobs / 2))}
  [ "$e2e_jobs" -ge 1 ] || e2e_jobs=1
  [ "$e2e_jobs" -le 4 ] || e2e_jobs=4
  e2e_out=$(mktemp -d)
  longest="game_intro dispatch_game pickup_game game_panel_zones game_save_panel game_walking game_title"
  scripts=()
  for n in $longest; do [ -f "tests/e2e/$n.sh" ] && scripts+=("tests/e2e/$n.sh"); done
  for s in tests/e2e/*.sh; do
    case " $longest " in *" $(basename "$s" .sh) "*) ;; *) scripts+=("$s") ;; esac
  done
  e2e_one() { # e2e_one SCRIPT: its output and its outcome in $e2e_out
    local log=$e2e_out/$(basename "$1").log start=$SECONDS
    if bash "$1" "$root" >"$log" 2>&1; then echo ok >"$log.rc"; else echo failed >"$log.rc"; fi
    echo "($((SECONDS - start)) s)" >>"$log"
  }
  e2e_running() { # the scripted runs still going
    local p n=0
    for p in "${e2e_pids[@]}"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done
    echo $n
  }
  e2e_pids=()
  for s in "${scripts[@]}"; do
    while [ "$(e2e_running)" -ge "$e2e_jobs" ]; do wait -n || true; done
    e2e_one "$s" &
    e2e_pids+=($!)
  done
  for p in "${e2e_pids[@]}"; do wait "$p" || true; done
  # A script that failed beside the others runs once more on its own: the games' scripted input
  # is timed in frames, and a host loaded by the other runs can stretch a step past its input.
  # A fault fails both runs.
  status=0
  for s in "${scripts[@]}"; do
    log=$e2e_out/$(basename "$s").log
    echo "--- $s"
    cat "$log"
    [ "$(cat "$log.rc" 2>/dev/null)" = ok ] && continue
    echo "--- $s failed beside the other runs; once more on its own"
    if bash "$s" "$root"; then
      echo "--- $s passed on its own"
    else
      echo "FAILED: $s" >&2
      status=1
    fi
  done
  rm -rf "$e2e_out"
  [ $status -eq 0 ] || e2e_failed=1
fi

step "native tests, ThreadSanitizer, fuzz smoke runs, release build: their output"
side_status=0
wait "$side_pid" || side_status=1
cat "$side_log"
rm -f "$side_log"

step "tests under Wine: their output"
wine_status=0
wait "$wine_pid" || wine_status=1
cat "$wine_log"
rm -f "$wine_log"
check_xvfb "the scripted runs and the tests under Wine"
[ $side_status -eq 0 ] || { echo "the native tests, ThreadSanitizer, fuzz smoke or release build failed" >&2; exit 1; }
[ $wine_status -eq 0 ] || { echo "tests under Wine failed" >&2; exit 1; }
[ -z "${e2e_failed:-}" ] || { echo "scripted runs failed" >&2; exit 1; }

step "all tests passed"
