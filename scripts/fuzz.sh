#!/usr/bin/env bash
# Coverage-guided fuzzing of the readers of outside input with libFuzzer (the BRAK_FUZZ build,
# clang only; fuzz/<target>.cpp).
#
#   scripts/fuzz.sh [TARGET] [SECONDS]   fuzzes TARGET (or every target in turn) for SECONDS each
#                                        (an hour by default) with BRAK_FUZZ_WORKERS processes
#                                        (at most 6; 4 by default)
#   scripts/fuzz.sh --smoke              runs every target a fixed number of inputs from seed 1 on
#                                        a copy of its corpus (the CI run: a few minutes in all)
#
# The long runs keep their corpora outside the checkout, in $BRAK_FUZZ_DIR (default
# ~/.cache/brackwold-fuzz)/<target>/corpus, seeded from tests/corpus/<target>; a finding lands in
# <target>/findings/ and is minimised there (minimized-*). Copy a finding's smallest input into
# tests/corpus/<target>/ once it is mended: the unit tests then replay it in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BRAK_FUZZ_BUILD:-$root/build-fuzz}

cmake -S . -B "$build" -DBRAK_FUZZ=ON -DBRAK_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
targets=()
for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Inputs of each smoke run: the slow targets (a whole folder imported, a game decoder in
# emulated memory, the game run from its start) run fewer.
smoke_runs() {
  case $1 in
    game_data) echo 12 ;;
    game_config) echo 40 ;;
    save_file) echo 20 ;;
    record_walk) echo 300 ;;
    ini) echo 1500 ;;
    fat12_file | load_exe | hd) echo 2000 ;;
    gm_01_64e0 | gm_01_67bc) echo 3000 ;;
    *) echo 5000 ;;
  esac
}

dict_of() { [ -f "tests/corpus/$1.dict" ] && echo "-dict=$root/tests/corpus/$1.dict" || true; }

if [ "${1:-}" = --smoke ]; then
  cmake --build "$build" -j"${BRAK_JOBS:-4}" >/dev/null
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # One run: its line (or its failure and log's end) in $work/TARGET.out, its outcome in .rc.
  smoke_one() { # smoke_one TARGET
    local t=$1 n start=$SECONDS
    mkdir -p "$work/$t"
    cp tests/corpus/"$t"/* "$work/$t/"
    n=$(smoke_runs "$t")
    if (cd "$work" && "$build/fuzz_$t" -seed=1 -runs="$n" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$t-" $(dict_of "$t") "$work/$t" >"$work/$t.log" 2>&1); then
      echo "fuzz_$t: $n inputs, $((SECONDS - start)) s, $(grep -o 'cov: [0-9]*' "$work/$t.log" | tail -1)" >"$work/$t.out"
      echo 0 >"$work/$t.rc"
    else
      { echo "fuzz_$t: FAILED (its log follows)"; tail -40 "$work/$t.log"; } >"$work/$t.out"
      echo 1 >"$work/$t.rc"
    fi
  }
  # The targets side by side (each run is one process on one core), at most BRAK_JOBS at a time.
  pids=()
  for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "${BRAK_JOBS:-4}" ]; do wait -n || true; done
    smoke_one "$t" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || true; done
  status=0
  for t in "${targets[@]}"; do
    if [ "$(cat "$work/$t.rc" 2>/dev/null)" = 0 ]; then cat "$work/$t.out"; else cat "$work/$t.out" >&2; status=1; fi
  done
  exit $status
fi

only=${1:-}
seconds=${2:-3600}
workers=${BRAK_FUZZ_WORKERS:-4}
[ "$workers" -le 6 ] || workers=6
store=${BRAK_FUZZ_DIR:-$HOME/.cache/brackwold-fuzz}
if [ -n "$only" ]; then
  [ -f "fuzz/$only.cpp" ] || { echo "no fuzz target $only (fuzz/$only.cpp)" >&2; exit 2; }
  targets=("$only")
fi
cmake --build "$build" -j"$workers" >/dev/null

status=0
for t in "${targets[@]}"; do
  dir=$store/$t
  mkdir -p "$dir/corpus" "$dir/findings"
  echo "=== fuzz_$t: $seconds s, $workers workers, corpus $dir/corpus"
  set +e
  (cd "$dir" && "$build/fuzz_$t" -fork="$workers" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/findings/" $(dict_of "$t") "$dir/corpus" "$root/tests/corpus/$t" >"$dir/last.log" 2>&1)
  rc=$?
  set -e
  grep -E '^#[0-9]+.*(DONE|pulse)|cov:' "$dir/last.log" | tail -1 || true
  for f in "$dir"/findings/crash-* "$dir"/findings/timeout-* "$dir"/findings/oom-* "$dir"/findings/leak-*; do
    [ -f "$f" ] || continue
    status=1
    min="$dir/findings/minimized-$(basename "$f")"
    [ -f "$min" ] && continue
    echo "finding: $f"
    (cd "$dir" && "$build/fuzz_$t" -minimize_crash=1 -max_total_time=120 -timeout=20 \
      -exact_artifact_path="$min" "$f" >"$f.minimize.log" 2>&1) || true
    [ -f "$min" ] && echo "  smallest input: $min ($(stat -c %s "$min") bytes)"
  done
  [ $rc -eq 0 ] || { echo "fuzz_$t ended with $rc (log: $dir/last.log)"; status=1; }
done
exit $status
