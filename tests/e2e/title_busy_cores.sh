#!/usr/bin/env bash
# The game sees every retrace however slow the presenter: the Windows program under Wine (whose
# software OpenGL presenter takes about a frame period or more per frame on a busy machine) runs
# the synthetic game's titles once on a quiet machine and once with two cores kept busy.
#
# Pass condition: both runs of --hidden 700 --shots DIR 5 --key 150:39:60 (space ends the first
# title's wait) end with exit code 0; in both, a frame dump shows the second title (every probe
# point of `make_game --probes 2` with its colour), and the first dump that does in the busy run
# is within 10 frames of the first one that does in the quiet run.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"
start_xvfb

busy_pids=()
stop_busy() {
  local p
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  busy_pids=()
}
trap 'stop_busy; kill ${BRAK_XVFB_PID:-} 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL title_busy_cores: $*" >&2
  exit 1
}

"$make_game" --probes 2 >"$work/probes.txt"

# second_title_at NAME: runs the titles in a fresh folder; prints the frame of the first dump
# that shows the second title.
second_title_at() {
  local dir=$work/$1
  mkdir -p "$dir/shots"
  cp "$win_exe" "$dir/"
  "$make_game" "$dir/game" >/dev/null
  local rc=0
  (cd "$dir" && timeout 300 "$WINE64" ./brackwold.exe --hidden 700 --shots shots 5 --key 150:39:60) \
    >/dev/null 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "$1 run: exit code $rc"
  local f x y want
  for f in $(seq 5 5 700); do
    local dump
    dump=$(printf '%s/shots/f%05d.bmp' "$dir" "$f")
    [ -f "$dump" ] || continue
    local all=1
    while read -r x y want; do
      [ "$(pixel "$dump" "$x" "$y")" = "$want" ] || { all=0; break; }
    done <"$work/probes.txt"
    if [ "$all" = 1 ]; then
      echo "$f"
      return 0
    fi
  done
  fail "$1 run: no frame dump shows the second title"
}

quiet=$(second_title_at quiet)
for n in 1 2; do
  (while :; do :; done) &
  busy_pids+=($!)
done
busy=$(second_title_at busy)
stop_busy
diff=$((busy > quiet ? busy - quiet : quiet - busy))
[ "$diff" -le 10 ] || fail "the second title shows at frame $busy with two cores busy, at $quiet without"
echo "title_busy_cores: the second title at frame $quiet, with two cores busy at frame $busy"
