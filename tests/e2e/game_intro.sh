#!/usr/bin/env bash
# The intro on the synthetic game (tools/make_game): a new game chosen at the title menu plays the
# sixteen intro pictures, each lit by its palette, and goes on into room 0. Every run is made
# twice: the Windows program under Wine and the native program under AddressSanitizer.
#
# Pass condition, for both programs:
#   1. --hidden 8000 --shots DIR 4, space at frame 150 (the first title's wait ends) and one Enter
#      at frame 2000, when the title menu surely waits (the title takes some 250 frames, many more
#      on a slow frame service; a second key would skip the intro): every
#      dump is told apart by the probe points of `make_game --probes intro` (a slot's every point
#      with exactly its colour, or with the colour of one of the first 16 steps of a fade: slot 8
#      is lit only while slot 9 loads, which takes less than a frame, and then fades), black (all
#      of them 000000) or neither (the darker half of a fade, the loads). The
#      slots the dumps show, each run of one slot counted once, follow the order in which the
#      intro shows them (part 1: slot 0, then 39 passes over slots 1, 2, 3 and 0; part 2: slot 4,
#      then 29 passes over slots 5, 6 and 4; part 3: slots 7 to 12, 13, 12, 14 and 15), and every
#      slot is among them; slot 15 holds for about two seconds (at least 60 frames: 15 dumps, and
#      longer than any other picture), then the dumps show it fading to black (each dump a step of
#      the fade at least as dark as the one before, or a frame between two steps while the DAC
#      loads; the last one at least 24 of 32 steps dark), until the first dump that shows room 0
#      (every point of `make_game --probes room` in its colour): the room loader has taken over,
#      and the last dump shows room 0 too. The log has no "divide error" and no "bad code" line;
#      the run ends with exit code 0, "test run done: 8000 frames", no "MISSING CODE" line and no
#      misses.txt. A run whose last dump does not show room 0 yet (the intro outlasted the frame
#      limit on a slow frame service) is made again with --hidden 30000.
#   2. the same with --shots DIR 8 and a second Enter held 60 frames from the middle of part 2
#      (halfway between the first and the last dump of slots 4 to 6 in run 1): the intro is
#      skipped in part 2, so no dump shows a slot of part 3 (7 to 15), some show slot 5 of part 2,
#      and room 0 shows from an earlier frame on than in run 1, the run ending as run 1.
# A frame service slower than a retrace period (Wine on a busy host; the frame dumps add to it)
# hides the retraces from the game's waits, so that each wait lasts several frames: the title
# and the intro then take many times their frames, and part 2 moves by hundreds of frames from
# run to run. A run of 2. whose key came too early (no slot 5) or too late (slots of part 3) is
# made again, up to four times, with the key moved by what that run showed.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

fail() {
  echo "FAIL ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" | tail -40 >&2
  exit 1
}

run_timeout=1200  # seconds a run may take
# shows_room DUMP: every point of room 0's probes has its colour.
room_probes=$("$make_game" --probes room)
shows_room() {
  local x y want
  while read -r x y want; do
    [ "$(pixel "$1" "$x" "$y")" = "$want" ] || return 1
  done <<<"$room_probes"
}
# into_room NAME ARGS...: a run (in a fresh folder NAME) that plays the intro and goes on into
# room 0 until the frame limit, 8000 frames or, when the room is not up by then, 30000. Sets
# `room_at`, the frame of the first dump that shows room 0, and removes the dumps from it on, so
# that the intro's are left.
into_room() {
  local name=$1 limit rc dumps i
  shift
  for limit in 8000 30000; do
    setup "$name"
    rc=$(run --hidden $limit "$@")
    [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
    has_line "$dir/brackwold.log" "test run done: $limit frames" || fail "no 'test run done: $limit frames'"
    ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
    [ ! -e "$dir/misses.txt" ] || fail "misses.txt was written"
    ! grep -q -e "divide error" -e "bad code" "$dir/brackwold.log" || fail "a processor fault in the log"
    dumps=("$dir"/shots/f*.bmp)
    if shows_room "${dumps[-1]}"; then
      for i in "${!dumps[@]}"; do
        shows_room "${dumps[$i]}" || continue
        room_at=${dumps[$i]##*/f}
        room_at=$((10#${room_at%.bmp}))
        rm -f "${dumps[@]:$i}"
        return 0
      done
    fi
    [ $limit = 8000 ] || fail "the last dump of $limit frames does not show room 0"
    echo "game_intro ($kind): room 0 not up after $limit frames; once more with 30000"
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
# classify DUMP: prints the slot the dump shows (lit by its palette, or in the first half of a
# fade), "black", or "-" (neither: a fade's darker half, the loads).
declare -A row
classify() {
  local y sk slot k
  for y in "${!rows_needed[@]}"; do
    row[$y]=$(od -An -tx1 -v -j $((54 + y * 960)) -N960 "$1" | tr -d ' \n')
  done
  at 8 12
  for sk in ${cand[$c]:-}; do
    slot=${sk%:*} k=${sk#*:}
    shows "$slot" "$k" && { echo "$slot"; return; }
  done
  for y in "${!rows_needed[@]}"; do
    [ -z "${row[$y]//0/}" ] || { echo "-"; return; }
  done
  echo black
}
# shows SLOT K: the dump last read by classify shows SLOT in step K of a fade.
shows() {
  local i
  for i in $(seq 0 $((nprobes[$1] - 1))); do
    at "${px[$1,$i]}" "${py[$1,$i]}"
    [ "$c" = "${fc[$1,$2,$i]}" ] || return 1
  done
}
# fade_step DUMP: the step k of the fade of slot 15 that DUMP shows, or -1. A frame may come while
# the DAC load of a step polls between its colours: each point then shows step k or step k + 1.
fade_step() {
  local k i
  classify "$1" >/dev/null
  for k in $(seq 0 32); do
    for i in $(seq 0 $((nprobes[15] - 1))); do
      at "${px[15,$i]}" "${py[15,$i]}"
      [ "$c" = "${fc[15,$k,$i]}" ] || { [ "$k" -lt 32 ] && [ "$c" = "${fc[15,$((k + 1)),$i]}" ]; } || continue 2
    done
    echo "$k"
    return
  done
  echo -1
}

# The slots in the order the intro shows them.
expected=(0)
for p in $(seq 1 39); do expected+=($((p % 4))); done
expected+=(4)
for p in $(seq 1 29); do case $((p % 3)) in 1) expected+=(5) ;; 2) expected+=(6) ;; 0) expected+=(4) ;; esac; done
expected+=(7 8 9 10 11 12 13 12 14 15)

# shown DIR: sets `seen` (each dump's class, in order), `frame_of` (the frame of each dump) and
# `order` (the slots, each run of one slot once).
shown() {
  local f c
  seen=()
  frame_of=()
  order=()
  for f in "$1"/f*.bmp; do
    c=$(classify "$f")
    seen+=("$c")
    f=${f##*/f}
    frame_of+=($((10#${f%.bmp})))
    if [ "$c" != "-" ] && [ "$c" != black ] && { [ ${#order[@]} = 0 ] || [ "${order[-1]}" != "$c" ]; }; then
      order+=("$c")
    fi
  done
}

# in_order: `order` is a subsequence of `expected`.
in_order() {
  local i=0 s
  for s in "${order[@]}"; do
    while [ $i -lt ${#expected[@]} ] && [ "${expected[$i]}" != "$s" ]; do i=$((i + 1)); done
    [ $i -lt ${#expected[@]} ] || return 1
    i=$((i + 1))
  done
}

start_xvfb
for kind in native wine; do
  into_room whole --shots shots 4 --key 150:39:60 --key 2000:1c:12
  room1=$room_at
  shown "$dir/shots"
  in_order || fail "the pictures out of order: ${order[*]}"
  for s in $(seq 0 15); do
    [[ " ${order[*]} " == *" $s "* ]] || fail "slot $s never shown: ${order[*]}"
  done
  # Slot 15's hold, the longest of all, then black until the room.
  last=-1 first15=-1 longest=0 n=0 prev=
  for i in "${!seen[@]}"; do
    c=${seen[$i]}
    if [ "$c" = "$prev" ]; then n=$((n + 1)); else n=1; fi
    prev=$c
    case $c in
    15) [ $first15 -ge 0 ] || first15=$i; last=$i ;;
    - | black) ;;
    *) [ $first15 -lt 0 ] || fail "slot $c shown after slot 15"; [ $n -le $longest ] || longest=$n ;;
    esac
  done
  held=$((last - first15 + 1))
  [ $held -ge 15 ] && [ $held -gt "$longest" ] || fail "slot 15 held for $held dumps, another picture for $longest"
  # After it only the steps of its fade to black, darker and darker, the last one before the
  # room (nearly) black.
  shots=("$dir"/shots/f*.bmp)
  step=0
  for j in $(seq $((last + 1)) $((${#shots[@]} - 1))); do
    k=$(fade_step "${shots[$j]}")
    [ "$k" -ge "$step" ] || fail "dump $j after slot 15 is not its fade going on (step $k after $step)"
    step=$k
  done
  [ "$step" -ge 24 ] || fail "the last dump before the room is step $step of the fade, not black"
  first2=-1 last2=-1
  for i in "${!seen[@]}"; do
    case ${seen[$i]} in 4 | 5 | 6) [ $first2 -ge 0 ] || first2=${frame_of[$i]}; last2=${frame_of[$i]} ;; esac
  done
  part2=$(((first2 + last2) / 2))
  span=$(((last2 - first2) / 2))
  rm -rf "$dir/shots"

  for attempt in 1 2 3 4; do
    into_room skip-$attempt --shots shots 8 --key 150:39:60 --key 2000:1c:12 --key "$part2":1c:60
    shown "$dir/shots"
    in_order || fail "the pictures out of order: ${order[*]}"
    rm -rf "$dir/shots"
    early=0 part3=0
    [[ " ${order[*]} " == *" 5 "* ]] || early=1
    for c in "${order[@]}"; do [ "$c" -lt 7 ] || part3=1; done
    if [ $early = 0 ] && [ $part3 = 0 ]; then break; fi
    [ $attempt -lt 4 ] || fail "no run skipped in part 2 (the last: ${order[*]})"
    if [ $part3 = 1 ]; then # too late: the middle of this run's part 2
      first2=-1
      for i in "${!seen[@]}"; do
        case ${seen[$i]} in 4 | 5 | 6) [ $first2 -ge 0 ] || first2=${frame_of[$i]}; last2=${frame_of[$i]} ;; esac
      done
      [ $first2 -lt 0 ] || part2=$(((first2 + last2) / 2))
    else # too early
      part2=$((part2 + span))
    fi
    echo "game_intro ($kind): the skip came outside part 2, once more with the key at frame $part2"
  done
  [ "$room_at" -lt "$room1" ] || fail "room 0 shows from frame $room_at in the skipped run, $room1 in the whole one"
  echo "game_intro ($kind): passed"
done
