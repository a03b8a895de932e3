#!/usr/bin/env bash
# The soak: the random driver plays the synthetic game in its roaming form (`make_game --roam`)
# for an hour of game time, as the Windows program under Wine and Xvfb and as the native program
# under AddressSanitizer and UBSan, side by side, both on the steady clock (BRAK_STEADY=1, from
# scripts/e2e-lib.sh): the hour's play takes minutes, and a seed plays the same on any host.
#
#   scripts/soak.sh SEED [FRAMES]   FRAMES defaults to 252310 (an hour at 70.086 frames a second)
#
# Each process runs `brackwold --hidden FRAMES --random SEED 0` in a folder of its own; its
# resident memory is read from outside (the Windows program's every tenth of a second, the native
# program's every BRAK_SOAK_PERIOD seconds, 5 by default), and besides it for the native program the
# bytes its allocator holds in use (AddressSanitizer's quarantine keeps freed blocks resident for a
# long while, so its resident memory grows without a leak; gdb asks the allocator, which takes a
# fraction of a second), for the Windows program the resident memory of its Windows side (the
# program, its heap and stacks and Wine's DLLs; the Linux side holds Wine's own libraries, X11 and
# Mesa's llvmpipe when a display with GLX renders for it). At the end each run must have exit code 0 and "test run done:
# FRAMES frames"; its brackwold.log the steady clock's line and no "MISSING CODE", "divide error", "bad code", "fell off" or
# "fatal error" line, under 100 KB; no misses.txt, no sanitizer report; and after the first
# twelfth of its samples (the warm-up: the rooms and panels played the first time) its memory (the
# Windows side's resident memory, natively the allocator's bytes in use) may grow by less than
# 1 MB. A failing seed replays exactly and fast in the harness, which the script names.
#
# BRAK_SOAK_KINDS chooses the programs ("wine native" by default); BRAK_SOAK_KEEP=DIR keeps the
# runs' folders there. The programs must be built (scripts/test.sh builds them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seed=${1:?usage: scripts/soak.sh SEED [FRAMES]}
frames=${2:-252310}
[ "$seed" != 0 ] || { echo "seed 0 switches the random driver off" >&2; exit 2; }
kinds=${BRAK_SOAK_KINDS:-wine native}
source scripts/e2e-lib.sh
game_runs_setup "$root"
if [ -n "${BRAK_SOAK_KEEP:-}" ]; then
  rm -rf "$work"
  mkdir -p "$BRAK_SOAK_KEEP"
  work=$(cd "$BRAK_SOAK_KEEP" && pwd)
  trap 'kill ${BRAK_XVFB_PID:-} 2>/dev/null || true' EXIT
fi
case " $kinds " in *" wine "*) start_xvfb ;; esac
case " $kinds " in *" native "*) command -v gdb >/dev/null || { echo "soak: the native run needs gdb (it reads the allocator's bytes in use)" >&2; exit 2; } ;; esac
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export BRAK_SOAK_TAG=brackwold-soak-$$
minutes=$(((frames * 1000 / 70086 + 59) / 60))
period=${BRAK_SOAK_PERIOD:-5}

# The pid of the program the run started: the process carrying this run's tag whose name is the
# program's (under Wine, the Windows process, not the loader that starts it).
program_pid() { # program_pid KIND
  local d name
  name=brackwold
  [ "$1" = wine ] && name=brackwold.exe
  for d in /proc/[0-9]*; do
    [ "$(cat "$d/comm" 2>/dev/null)" = "$name" ] || continue
    { tr '\0' '\n' <"$d/environ"; } 2>/dev/null | grep -Fxq "BRAK_SOAK_KIND=$BRAK_SOAK_TAG-$1" && {
      echo "${d#/proc/}"
      return 0
    }
  done
  return 0
}

start() { # start KIND: the program in $work/KIND, in the background
  local dir=$work/$1
  mkdir -p "$dir"
  "$make_game" "$dir/game" --roam >/dev/null
  if [ "$1" = wine ]; then
    cp "$win_exe" "$dir/"
    (cd "$dir" && BRAK_SOAK_KIND=$BRAK_SOAK_TAG-wine "$WINE64" ./brackwold.exe --hidden "$frames" --random "$seed" 0 \
      >stdout.txt 2>stderr.txt; echo $? >rc) &
  else
    cp "$native_exe" "$dir/"
    (cd "$dir" && BRAK_SOAK_KIND=$BRAK_SOAK_TAG-native ./brackwold --hidden "$frames" --random "$seed" 0 \
      >stdout.txt 2>stderr.txt; echo $? >rc) &
  fi
}

for k in $kinds; do start "$k"; done
echo "soak: seed $seed, $frames frames (about $minutes game minutes), $kinds; folders in $work"

# The bytes AddressSanitizer's allocator holds in use in process PID (empty if gdb cannot tell).
allocated_bytes() { # allocated_bytes PID
  gdb -nx -batch -readnever -p "$1" -ex 'print (unsigned long)__sanitizer_get_current_allocated_bytes()' 2>/dev/null |
    awk '/^\$1 = / {print $3}'
}

# The resident memory (KB) of process PID's Windows side: its mappings below 0x7f0000000000, where
# Linux places its libraries and their mapped heaps, but for the Linux side's main heap ([heap]),
# which Wine's loader places low.
windows_side_rss() { # windows_side_rss PID
  awk '/^[0-9a-f]+-[0-9a-f]+ / { a = substr($1, 1, index($1, "-") - 1); low = (length(a) < 12 || (length(a) == 12 && a < "7f0000000000")) && $6 != "[heap]" }
       /^Rss:/ && low { kb += $2 } END { print kb + 0 }' "/proc/$1/smaps" 2>/dev/null
}

# Samples every tenth of a second of the Windows program (whose hour of play takes seconds on
# the steady clock) and every $period seconds of the native one (gdb stops it for a moment at each
# sample), in KB, one line a sample (its tenth of a second, its KB): resident memory in
# $work/KIND/rss; the native program's allocator's bytes in use in $work/native/heap, and the
# Windows program's Windows side's resident memory in $work/wine/windows.
sample() { # sample KIND TENTHS
  local pid rss heap side
  pid=$(program_pid "$1")
  [ -n "$pid" ] || return 0
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$2 $rss" >>"$work/$1/rss"
  if [ "$1" = native ]; then
    heap=$(allocated_bytes "$pid")
    [ -n "$heap" ] && echo "$2 $((heap / 1024))" >>"$work/$1/heap"
  else
    side=$(windows_side_rss "$pid")
    [ -n "$side" ] && echo "$2 $side" >>"$work/$1/windows"
  fi
  return 0
}
tenths=0
while :; do
  running=0
  for k in $kinds; do
    [ -f "$work/$k/rc" ] && continue
    running=1
    if [ "$k" = wine ] || [ $((tenths % (period * 10))) = 0 ]; then sample "$k" "$tenths"; fi
  done
  [ $running -eq 1 ] || break
  sleep 0.1
  tenths=$((tenths + 1))
done

status=0
for k in $kinds; do
  dir=$work/$k
  log=$dir/brackwold.log
  rc=$(cat "$dir/rc")
  problems=()
  if [ -f "$dir/misses.txt" ]; then
    for off in $(tr -d '\r' <"$dir/misses.txt"); do problems+=("missing code at 1010:$off"); done
  fi
  [ "$rc" = 0 ] || problems+=("exit code $rc")
  has_line "$log" "test run done: $frames frames" || problems+=("no \"test run done: $frames frames\"")
  if [ -f "$log" ]; then
    on_steady_clock "$log" || problems+=("not on the steady clock: no \"$steady_line\"")
    bad=$(tr -d '\r' <"$log" | grep -E "divide error|bad code|fell off|fatal error" | head -3 || true)
    [ -z "$bad" ] || problems+=("log: $bad")
    [ "$(stat -c %s "$log")" -lt 102400 ] || problems+=("brackwold.log holds $(stat -c %s "$log") bytes")
  else
    problems+=("no brackwold.log")
  fi
  if grep -Eq "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$dir/stderr.txt" 2>/dev/null; then
    problems+=("sanitizer report: $(grep -Em1 "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$dir/stderr.txt")")
  fi
  # Growth after the first twelfth of the samples: of the Windows side's resident memory under
  # Wine, of the allocator's bytes in use natively (the whole resident memory is shown too).
  [ -f "$dir/rss" ] && echo "soak ($k): resident memory by tenth of a second (KB): $(awk '{printf "%s:%s ", $1, $2}' "$dir/rss")"
  [ -f "$dir/heap" ] && echo "soak ($k): allocator's bytes in use by tenth of a second (KB): $(awk '{printf "%s:%s ", $1, $2}' "$dir/heap")"
  [ -f "$dir/windows" ] && echo "soak ($k): the Windows side's resident memory by tenth of a second (KB): $(awk '{printf "%s:%s ", $1, $2}' "$dir/windows")"
  samples=$dir/windows what="the Windows side's resident memory"
  [ "$k" = native ] && samples=$dir/heap what="the allocator's bytes in use"
  if [ -f "$samples" ] && [ "$(wc -l <"$samples")" -ge 12 ]; then
    read -r at from most < <(awk '{ s[NR] = $1; v[NR] = $2 } END { k = int(NR / 12) + 1; m = v[k]
      for (i = k; i <= NR; i++) if (v[i] > m) m = v[i]; print s[k], v[k], m }' "$samples")
    [ $((most - from)) -lt 1024 ] || problems+=("$what grew by $((most - from)) KB from tenth $at on")
  elif [ "$rc" = 0 ]; then
    echo "soak ($k): $(cat "$samples" 2>/dev/null | wc -l) samples of $what, too few to judge its growth"
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "soak ($k): passed, exit code $rc, log $(stat -c %s "$log") bytes"
  else
    status=1
    for p in "${problems[@]}"; do echo "soak ($k): FAIL: $p" >&2; done
  fi
done
if [ $status -ne 0 ]; then
  echo "replay the seed in the harness: BRAK_SOAK_SEED=$seed BRAK_SOAK_MINUTES=$minutes" \
    "build-asan/test_soak --gtest_filter=Soak.RandomPlayStaysFlat" >&2
fi
exit $status
