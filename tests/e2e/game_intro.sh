#!/usr/bin/env bash
# The intro on the synthetic game (tools/make_game): a new game chosen at the title menu plays the
# sixteen intro pictures, each lit by its palette, and goes on into room 0. Every run is made
# twice: the Windows program under Wine and the native program under AddressSanitizer.
#
# Pass condition, for both programs:
#   1. --hidden 1200 --shots DIR 4, space at frame 10 (the first title waits from frame 2) and one
#      Enter at frame 50 (the menu waits from frame 44), each held 12 frames: every dump is told
#      apart by the probe points of `make_game --probes intro` (a slot's every point with exactly
#      its colour, or with the colour of one of the first 16 steps of a fade: slot 8 is lit only
#      while slot 9 loads, which takes less than a frame, and then fades), black (all of them
#      000000) or neither (the darker half of a fade, the loads). The slots the dumps show, each
#      run of one slot counted once, are exactly those the intro shows, in its order (part 1: 39
#      passes over slots 1, 2, 3 and 0; part 2: 29 passes over slots 5, 6 and 4; part 3: slots 7
#      to 12, 13, 12, 14 and 15; each part's first picture, slot 0 and slot 4, is lit only from
#      the part's DAC load to its first pass's flip, with no retrace between, so no frame shows
#      it), and every slot is among them; slot 15, shown for 141 retraces (the wait after its
#      flip and 140 counted waits) and the retrace before the fade's first step, 142 frames from
#      frame 882 on, shows with exactly its colours in 35 dumps and holds longer than any other
#      picture, then the dumps show
#      it fading to black (each dump a step of the fade at least as dark as the one before, or a
#      frame between two steps while the DAC loads; the last one black, the fade's 32nd step),
#      until the first dump that shows room 0 (every point of `make_game --probes room` in its
#      colour): the room loader has taken over, and the last dump shows room 0 too. The log has
#      no "divide error" and no "bad code" line; the run ends with exit code 0, "test run done:
#      1200 frames", no "MISSING CODE" line and no misses.txt.
#   2. --hidden 600 --shots DIR 8, the same keys and a second Enter held 12 frames from frame 440,
#      in part 2 (whose passes of ten retraces show from frame 428 on: slot 5, then slot 6 from
#      438): the skip test before the third pass (frame 448) ends the intro, so the dumps show
#      exactly part 1's 39 passes and then slots 5 and 6, no dump shows a slot of part 3 (7 to 15),
#      and room 0 shows from an earlier frame on than in run 1, the run ending as run 1.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

# The game, made once: every run gets a copy of it.

fail() {
  echo "FAIL ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" | tail -40 >&2
  exit 1
}

# shows_room DUMP: every point of room 0's probes has its colour.
room_probes=$("$make_game" --probes room)
shows_room() {
  local x y want
  while read -r x y want; do
    [ "$(pixel "$1" "$x" "$y")" = "$want" ] || return 1
  done <<<"$room_probes"
}
# into_room NAME LIMIT ARGS...: a run (in a fresh folder NAME) of LIMIT frames that plays the
# intro and goes on into room 0. Sets `room_at`, the frame of the first dump that shows room 0,
# and removes the dumps from it on, so that the intro's are left.
into_room() {
  local name=$1 limit=$2 rc dumps i
  shift 2
  setup "$name"
  rc=$(run --hidden "$limit" "$@")
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: $limit frames" || fail "no 'test run done: $limit frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
  [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
  ! grep -q -e "divide error" -e "bad code" "$dir/brackwold.log" || fail "a processor fault in the log"
  dumps=("$dir"/shots/f*.bmp)
  shows_room "${dumps[-1]}" || fail "the last dump of $limit frames does not show room 0"
  for i in "${!dumps[@]}"; do
    shows_room "${dumps[$i]}" || continue
    room_at=${dumps[$i]##*/f}
    room_at=$((10#${room_at%.bmp}))
    rm -f "${dumps[@]:$i}"
    return 0
  done
}

# The probe points of `make_game --probes intro` (each slot's first point is the same band
# point, 8,12), and the colours they take in the first 16 of the 32 steps of a fade to black,
# while a picture is still told apart from the others: a 6-bit value v shows v * (32 - k) / 32 in
# step k (the fade's 8.8 steps), 8 bits being v * 255 / 63. cand[colour at 8,12] lists "slot:k".
declare -A px py pc fc cand rows_needed
declare -a nprobes
while read -r slot x y c; do
  i=${nprobes[$slot]:-0}
  px[$slot,$i]=$x py[$slot,$i]=$y pc[$slot,$i]=$c
  nprobes[$slot]=$((i + 1))
  rows_needed[$y]=1
done < <("$make_game" --probes intro)
faded() { # faded RRGGBB K: sets `fade`
  local n v
  fade=
  for n in 0 2 4; do
    v=$(((16#${1:$n:2} * 63 + 254) / 255))
    printf -v fade '%s%02x' "$fade" $(((v * (32 - $2) / 32) * 255 / 63))
  done
}
for slot in $(seq 0 15); do
  for k in $(seq 0 32); do
    for i in $(seq 0 $((nprobes[slot] - 1))); do
      faded "${pc[$slot,$i]}" "$k"
      fc[$slot,$k,$i]=$fade
    done
    [ "$k" -gt 15 ] || cand[${fc[$slot,$k,0]}]+="$slot:$k "
  done
done

# at X Y: c = the colour of pixel X, Y of the dump last read by classify.
at() {
  local b=${row[$2]:$(($1 * 6)):6}
  c=${b:4:2}${b:2:2}${b:0:2}
}
# classify DUMP: sets `class` to the slot the dump shows (lit by its palette, or in the first
# half of a fade), "black", or "-" (neither: a fade's darker half, the loads).
declare -A row
classify() {
  local y sk slot k
  for y in "${!rows_needed[@]}"; do
    row[$y]=$(od -An -tx1 -v -j $((54 + y * 960)) -N960 "$1" | tr -d ' \n')
  done
  at 8 12
  for sk in ${cand[$c]:-}; do
    slot=${sk%:*} k=${sk#*:}
    shows "$slot" "$k" && { class=$slot; return; }
  done
  class=black
  for y in "${!rows_needed[@]}"; do
    [ -z "${row[$y]//0/}" ] || { class=-; return; }
  done
}
# shows SLOT K: the dump last read by classify shows SLOT in step K of a fade.
shows() {
  local i
  for ((i = 0; i < nprobes[$1]; i++)); do
    at "${px[$1,$i]}" "${py[$1,$i]}"
    [ "$c" = "${fc[$1,$2,$i]}" ] || return 1
  done
}
# fade_step DUMP: sets `step` to the step k of the fade of slot 15 that DUMP shows, or -1. A frame
# may come while the DAC load of a step polls between its colours: each point then shows step k
# or step k + 1.
fade_step() {
  local k i
  classify "$1"
  for ((k = 0; k <= 32; k++)); do
    for ((i = 0; i < nprobes[15]; i++)); do
      at "${px[15,$i]}" "${py[15,$i]}"
      [ "$c" = "${fc[15,$k,$i]}" ] || { [ "$k" -lt 32 ] && [ "$c" = "${fc[15,$((k + 1)),$i]}" ]; } || continue 2
    done
    step=$k
    return
  done
  step=-1
}

# The slots in the order the intro shows them in frames (not slot 0 and slot 4 before the first
# pass of their parts: no frame falls between their DAC load and the pass's flip).
expected=()
for p in $(seq 1 39); do expected+=($((p % 4))); done
for p in $(seq 1 29); do case $((p % 3)) in 1) expected+=(5) ;; 2) expected+=(6) ;; 0) expected+=(4) ;; esac; done
expected+=(7 8 9 10 11 12 13 12 14 15)

# shown DIR: sets `seen` (each dump's class, in order), `order` (the slots, each run of one slot
# once) and `lit15` (the dumps that show slot 15 with exactly its colours).
shown() {
  local f
  seen=()
  order=()
  lit15=0
  for f in "$1"/f*.bmp; do
    classify "$f"
    seen+=("$class")
    case $class in
    - | black) continue ;;
    15) if shows 15 0; then lit15=$((lit15 + 1)); fi ;;
    esac
    [ ${#order[@]} != 0 ] && [ "${order[-1]}" = "$class" ] || order+=("$class")
  done
}

# in_order N: `order` is the first N slots of `expected`, no more and no other.
in_order() { [ "${order[*]}" = "${expected[*]:0:$1}" ]; }

start_xvfb
for kind in native wine; do
  into_room whole 1200 --shots shots 4 --key 10:39:12 --key 50:1c:12
  room1=$room_at
  shown "$dir/shots"
  in_order ${#expected[@]} || fail "the pictures out of order: ${order[*]}"
  for s in $(seq 0 15); do
    [[ " ${order[*]} " == *" $s "* ]] || fail "slot $s never shown: ${order[*]}"
  done
  # Slot 15's hold, the longest of all, then black until the room.
  last=-1 longest=0 n=0 prev=
  for i in "${!seen[@]}"; do
    c=${seen[$i]}
    if [ "$c" = "$prev" ]; then n=$((n + 1)); else n=1; fi
    prev=$c
    case $c in
    15) last=$i ;;
    - | black) ;;
    *) [ $last -lt 0 ] || fail "slot $c shown after slot 15"; [ $n -le $longest ] || longest=$n ;;
    esac
  done
  [ $lit15 = 35 ] || fail "slot 15 shows with its colours in $lit15 dumps, not 35"
  [ $lit15 -gt "$longest" ] || fail "slot 15 held for $lit15 dumps, another picture for $longest"
  # After it only the steps of its fade to black, darker and darker, the last one before the
  # room black.
  shots=("$dir"/shots/f*.bmp)
  darkest=0
  for j in $(seq $((last + 1)) $((${#shots[@]} - 1))); do
    fade_step "${shots[$j]}"
    [ "$step" -ge "$darkest" ] || fail "dump $j after slot 15 is not its fade going on (step $step after $darkest)"
    darkest=$step
  done
  [ "${seen[-1]}" = black ] || fail "the last dump before the room is step $darkest of the fade, not black"
  rm -rf "$dir/shots"

  into_room skip 600 --shots shots 8 --key 10:39:12 --key 50:1c:12 --key 440:1c:12
  shown "$dir/shots"
  in_order $((39 + 2)) || fail "the pictures out of order, or the skip not before the third pass of part 2: ${order[*]}"
  rm -rf "$dir/shots"
  [[ " ${order[*]} " == *" 5 "* ]] || fail "the skip came before slot 5 of part 2: ${order[*]}"
  for c in "${order[@]}"; do [ "$c" -lt 7 ] || fail "slot $c of part 3 shown: the skip came too late"; done
  [ "$room_at" -lt "$room1" ] || fail "room 0 shows from frame $room_at in the skipped run, $room1 in the whole one"
  echo "game_intro ($kind): passed"
done
