#!/usr/bin/env bash
# What of the game code random play reaches: builds the soak harness with the game code under
# g++ --coverage (build-cov, BRAK_COVERAGE), runs it for MINUTES game minutes (3 by default) of
# the random driver from SEED (1 by default), and prints per page file and in all the share of
# src/game's functions entered and lines run, from gcov.
#
#   scripts/coverage.sh [MINUTES] [SEED]
#
# The table of functions (functab.cpp) is left out: it is a table, not game code.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BRAK_COV_BUILD:-$root/build-cov}
minutes=${1:-3}
seed=${2:-1}

cmake -S . -B "$build" -DBRAK_COVERAGE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"${BRAK_JOBS:-4}" --target test_soak >/dev/null
objs="$build/CMakeFiles/brak_core.dir/src/game"
find "$objs" -name '*.gcda' -delete
# A failing soak still counts what it reached: the coverage is printed, then the exit code is 1.
status=0
BRAK_SOAK_MINUTES=$minutes BRAK_SOAK_SEED=$seed "$build/test_soak" --gtest_filter=Soak.RandomPlayStaysFlat \
  >"$build/coverage-run.log" 2>&1 || {
  echo "coverage: the soak harness failed (its log: $build/coverage-run.log):" >&2
  grep -A2 "Failure" "$build/coverage-run.log" | grep -v -- "--" >&2 || true
  status=1
}
grep -E "reached|room changes|passes" "$build/coverage-run.log" | sed 's/^/  /' || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && for g in "$objs"/*.gcda; do gcov --json-format --stdout "$g" 2>/dev/null; done) >"$work/all.json"
python3 - "$work/all.json" "$root/src/game" "$minutes" "$seed" <<'PY'
import json, os, sys
path, game, minutes, seed = sys.argv[1:]
files = {}
dec = json.JSONDecoder()
text = open(path).read()
at = 0
while True:
    while at < len(text) and text[at].isspace():
        at += 1
    if at >= len(text):
        break
    doc, at = dec.raw_decode(text, at)
    for f in doc["files"]:
        name = os.path.normpath(os.path.join(doc.get("current_working_directory", ""), f["file"]))
        if os.path.dirname(name) != os.path.normpath(game) or name.endswith("functab.cpp"):
            continue
        e = files.setdefault(os.path.basename(name), [set(), set(), {}, {}])
        for fn in f["functions"]:
            e[2][fn["name"]] = e[2].get(fn["name"], 0) + fn["execution_count"]
        for ln in f["lines"]:
            e[3][ln["line_number"]] = e[3].get(ln["line_number"], 0) + ln["count"]
tot = [0, 0, 0, 0]
print(f"game code reached by {minutes} game minutes of random play from seed {seed}:")
print(f"  {'file':<16}{'functions':>18}{'lines':>20}")
def share(a, b):
    return f"{a}/{b} {100.0 * a / b if b else 0:5.1f}%"
for name in sorted(files):
    fns, lines = files[name][2], files[name][3]
    fr, lr = sum(1 for c in fns.values() if c), sum(1 for c in lines.values() if c)
    tot[0] += fr; tot[1] += len(fns); tot[2] += lr; tot[3] += len(lines)
    print(f"  {name:<16}{share(fr, len(fns)):>18}{share(lr, len(lines)):>20}")
print(f"  {'all':<16}{share(tot[0], tot[1]):>18}{share(tot[2], tot[3]):>20}")
PY
exit $status
