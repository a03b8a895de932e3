#!/usr/bin/env python3
"""Plants of continuation-entry labels: each moves one ENTRY label of a game routine one
statement down or up, builds the test program with it and runs the routine's entry tests; a
plant that no test fails is reported as missed.

Everything happens in a scratch copy of the tree (its own build folder inside it): the working
tree is never written, so an interrupted run leaves it as it was. The copy is removed at the
end unless --keep is given.

  tools/label_plants.py --list                     the routines with entries, and their tests
  tools/label_plants.py gm_01_2a27 frame_loop ...  the routines named (a head, a body's name or
                                                   any of its entries)
  tools/label_plants.py --all                      every routine with continuation entries
  options: --label 2b01 (the label to move; default: the first label that can move both ways),
           --every (every movable label of each routine), --direction down|up|both,
           --jobs N (default $BRAK_JOBS or 6), --keep, --scratch DIR (reuse a scratch copy, brought up to
           the tree, and its build), --filter GTEST_FILTER (instead of the tests found for the routine)

A routine's tests are found by name (its continuation entries by their labels and functions):
every test of tests/game whose body names an entry's function (gm_01_xxxx: it enters it), and
the entry tests (names with "Entr") whose bodies name an entry's offset (0xxxxx), or, where the
offsets are named outside a test body (a fixture's table), the entry tests of that file; every
test that names the offsets where none of these does. A plant that does not build (a label
moved past a declaration) is reported as such and counts as neither caught nor missed.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
GAME = ROOT / "src" / "game"
TEST_DIRS = [ROOT / "tests" / "game"]

BODY_RE = re.compile(r"^(?:static )?void (\w+)\(u16 entry\) \{")
ENTRY_FN_RE = re.compile(r"^void (gm_01_([0-9a-f]{4}))\(\) \{ ([\w:]+)\(0x([0-9a-f]{4})\); \}")
ENTRY_RE = re.compile(r"^\s*ENTRY\(([0-9a-fA-F]{4})\);")
TEST_RE = re.compile(r"^TEST(?:_F|_P)?\((\w+), (\w+)\)")


class Routine:
    def __init__(self, name, path):
        self.name = name  # the body's name (or the head's function for a one-entry body)
        self.path = path
        self.head = None  # gm_01_xxxx of the head
        self.entries = []  # gm_01_xxxx of every entry function
        self.labels = []  # (line index, label) of the body's ENTRY lines


# Routines whose tests compute their labels (a head's offset plus a distance), by name.
TEST_OVERRIDES = {
    "stage_168": "StageHandler.EntriesEndAsTheHeadRun",
    "stage_169": "StageHandler.EntriesEndAsTheHeadRun",
    "stage_170": "StageHandler.EntriesEndAsTheHeadRun",
    "stage_173": "StageHandler.EntriesEndAsTheHeadRun",
    "room72_item_171": "Handler.Room72EntriesEndAsTheHeadRun",
    "room72_object_164": "Handler.Room72EntriesEndAsTheHeadRun",
    "room72_item_124": "Handler.Room72EntriesEndAsTheHeadRun",
}


def find_routines():
    """The routines of src/game with ENTRY labels: one body each, and the functions that enter it."""
    routines = {}
    for path in sorted(GAME.glob("gen_*.cpp")):
        lines = path.read_text().splitlines()
        body = None
        here = {}
        for i, line in enumerate(lines):
            m = BODY_RE.match(line)
            if m:
                body = here.setdefault(m.group(1), Routine(m.group(1), path))
                continue
            if line.startswith("}"):
                body = None
                continue
            m = ENTRY_RE.match(line)
            if m and body is not None:
                body.labels.append((i, m.group(1).lower()))
        for line in lines:
            m = ENTRY_FN_RE.match(line)
            if m and m.group(3).split("::")[-1] in here:
                r = here[m.group(3).split("::")[-1]]
                r.entries.append(m.group(1))
                if r.head is None:
                    r.head = m.group(1)
        for name, r in here.items():
            routines[f"{path.name}:{name}"] = r
    return [r for r in routines.values() if r.labels and r.head]


def find_tests(routine):
    """The gtest filter of the routine's entry tests, or "" when none names its entries."""
    if routine.name in TEST_OVERRIDES:
        return TEST_OVERRIDES[routine.name]
    # The continuation entries, by the body's labels and the entries' functions (an entry
    # function may live in another file). A test that names an entry's function enters it
    # itself: it runs whatever its name. A bare number (0x601a) matches data too, so it counts
    # only for the entry tests (names with "Entr").
    offs = {e[-4:] for e in routine.entries[1:]} | {label for _, label in routine.labels}
    def alternatives(names):
        return re.compile(r"\b(" + "|".join(sorted(re.escape(n) for n in names)) + r")\b", re.I)
    by_function = alternatives("gm_01_" + off for off in offs)
    by_number = alternatives("0x" + off for off in offs)
    direct, named = set(), set()
    for d in TEST_DIRS:
        for path in sorted(d.glob("*.cpp")):
            lines = path.read_text().splitlines()
            current = None
            in_file = []
            hits_outside = False
            for line in lines:
                m = TEST_RE.match(line)
                if m:
                    current = m.group(1) + "." + m.group(2)
                    in_file.append(current)
                elif line.startswith("}"):
                    current = None  # the test's body ends: a table after it is the file's
                fn_hit = by_function.search(line)
                if fn_hit or by_number.search(line):
                    if current:
                        (direct if fn_hit else named).add(current)
                    else:
                        hits_outside = True
            if hits_outside:
                named.update(t for t in in_file if "Entr" in t)
    entry_tests = {t for t in direct | named if "Entr" in t}
    # The entry tests and the direct entries, else whatever names the numbers.
    return ":".join(sorted((entry_tests | direct) or named))


def movable(lines, i, direction):
    """The index the ENTRY line i moves to, one statement down or up, or None."""
    step = 1 if direction == "down" else -1
    j = i + step
    while 0 <= j < len(lines) and (not lines[j].strip() or lines[j].strip().startswith("//")):
        j += step
    if not (0 <= j < len(lines)):
        return None
    s = lines[j].strip()
    # One plain statement of the same block: no block edge, label, case or preprocessor line.
    if not s.endswith(";") or "{" in s or "}" in s or s.startswith(("case ", "default", "#")):
        return None
    if ENTRY_RE.match(lines[j]) or re.match(r"^\w+:", s) or s.startswith("ENTRY_PASS"):
        return None
    return j


def plant(lines, i, j):
    """The lines with the ENTRY line i moved past line j."""
    out = list(lines)
    entry = out.pop(i)
    out.insert(j, entry)
    return out


def run(cmd, cwd, log, timeout=None):
    with open(log, "a") as f:
        f.write("$ " + " ".join(cmd) + "\n")
        f.flush()
        try:
            return subprocess.run(cmd, cwd=cwd, stdout=f, stderr=subprocess.STDOUT, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            f.write("timed out\n")
            return 124


def first_failure(log):
    text = Path(log).read_text(errors="replace").splitlines()
    for k, line in enumerate(text):
        if line.endswith("Failure") or "ERROR: AddressSanitizer" in line:
            rest = [x for x in text[k + 1 : k + 4] if x.strip() and x.strip() != "Failed"]
            return (rest[0] if rest else line).strip()[:200]
    return ""


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("routines", nargs="*")
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--label")
    ap.add_argument("--every", action="store_true")
    ap.add_argument("--direction", default="both", choices=["down", "up", "both"])
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("BRAK_JOBS", "6")))
    ap.add_argument("--keep", action="store_true")
    ap.add_argument("--scratch")
    ap.add_argument("--filter")
    args = ap.parse_args()

    routines = find_routines()
    if args.list:
        for r in routines:
            print(f"{r.name} ({r.head}, {len(r.labels)} labels, {r.path.name}): {find_tests(r) or 'no test'}")
        return 0
    if args.all:
        chosen = routines
    else:
        wanted = [w.lower() for w in args.routines]
        chosen = [r for r in routines if r.name.lower() in wanted or any(e in wanted for e in r.entries)]
        if not chosen:
            print("no routine named; --list shows them", file=sys.stderr)
            return 2

    scratch = Path(args.scratch) if args.scratch else Path(tempfile.mkdtemp(prefix="brak-label-plants-"))
    made_scratch = not args.scratch
    try:
        # The copy is brought up to the working tree each time: a reused scratch copy gets the
        # files that changed since (and only those, so that its build stays incremental), and a
        # plant an interrupted run left behind is undone with them.
        src = scratch / "tree"
        files = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=ROOT,
                               capture_output=True, check=True).stdout
        for name in files.decode().split("\0"):
            if name and (ROOT / name).is_file():
                dst = src / name
                if dst.is_file() and dst.read_bytes() == (ROOT / name).read_bytes():
                    continue
                dst.parent.mkdir(parents=True, exist_ok=True)
                # A new time, not the tree's: a file changed in the tree after the copy's last
                # build may be older than the objects built from its old text.
                shutil.copy(ROOT / name, dst)
        build = scratch / "build"
        log = scratch / "plants.log"
        if run(["cmake", "-S", str(src), "-B", str(build), "-DBRAK_SANITIZE=ON", "-DCMAKE_BUILD_TYPE=Debug"],
               src, log) != 0:
            print(f"cmake failed: {log}", file=sys.stderr)
            return 2
        build_cmd = ["cmake", "--build", str(build), "-j", str(args.jobs), "--target", "test_game"]
        print(f"scratch copy {src}, building it once (log {log})", flush=True)
        if run(build_cmd, src, log) != 0:
            print(f"the unplanted copy does not build: {log}", file=sys.stderr)
            return 2
        directions = ["down", "up"] if args.direction == "both" else [args.direction]
        results = []
        for r in chosen:
            tests = args.filter or find_tests(r)
            if not tests:
                print(f"{r.name}: no entry test names its entries", flush=True)
                results.append((r.name, "-", "-", "no test"))
                continue
            path = src / r.path.relative_to(ROOT)
            pristine = path.read_text()
            lines = pristine.splitlines()
            labels = r.labels
            if args.label:
                labels = [(i, l) for i, l in labels if l == args.label.lower()]
            elif not args.every:
                both = [(i, l) for i, l in labels if all(movable(lines, i, d) is not None for d in directions)]
                labels = both[:1] or labels[:1]
            for i, label in labels:
                for d in directions:
                    j = movable(lines, i, d)
                    if j is None:
                        results.append((r.name, label, d, "cannot move"))
                        print(f"{r.name} 1:{label} {d}: no plain statement to move past", flush=True)
                        continue
                    path.write_text("\n".join(plant(lines, i, j)) + "\n")
                    try:
                        if run(build_cmd, src, log) != 0:
                            verdict = "does not build"
                        else:
                            plant_log = scratch / f"run-{label}-{d}.log"
                            plant_log.unlink(missing_ok=True)
                            code = run([str(build / "test_game"), f"--gtest_filter={tests}"], src, plant_log,
                                       timeout=1800)
                            verdict = "caught: " + first_failure(plant_log) if code != 0 else "MISSED"
                    finally:
                        path.write_text(pristine)
                    results.append((r.name, label, d, verdict))
                    print(f"{r.name} 1:{label} moved {d} past \"{lines[j].strip()[:60]}\": {verdict}", flush=True)
        caught = sum(1 for x in results if x[3].startswith("caught"))
        missed = [x for x in results if x[3] == "MISSED"]
        print(f"\n{caught} caught, {len(missed)} missed, {len(results) - caught - len(missed)} not planted")
        for name, label, d, _ in missed:
            print(f"  missed: {name} 1:{label} {d}")
        return 1 if missed else 0
    except KeyboardInterrupt:
        print("interrupted: the working tree was never written", file=sys.stderr)
        return 130
    finally:
        if made_scratch and not args.keep:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
