#!/usr/bin/env bash
# The room loader on the synthetic game (tools/make_game --effects 3: the Sound Blaster, so that
# room 0's sample bank is loaded too): a new game from the title menu, its intro skipped, into
# room 0 (the room object reset), then the frame loop's passes with the object update. Every case
# runs twice: the Windows program under Wine and the native program under AddressSanitizer.
#
# Pass condition, for both programs, a --hidden 200 run with BRAK_TRACE21 set, a dump every
# frame, space at frame 10 (the first title waits from frame 2), Enter at frame 50 (the menu
# waits from frame 44) and at frame 88 (the intro tests for a skip every 8 frames from frame 82
# on), each held 12 frames (room 0 shows from frame 156, the frame loop's first pass loads the
# bank file by frame 161):
#   1. exit code 0, "test run done: 200 frames" and no "MISSING CODE" line; no "divide error",
#      "bad code" or "fell off" line;
#   2. the log has the room loader's opens and reads in order:
#      bank file 0 ("int21 3d at 14ceb", "int21 3f at 14cfb"), room 0's picture file
#      ("int21 3d at 14edc", its palette and size reads, "int21 3f at 14f19"), its SpriteBank
#      ("int21 3d at 14f6c"), its SampleBank ("int21 3d at 1501c") and the zone file
#      ("int21 3d at 15055", "int21 3f at 150c5");
#   3. the object reset's largest-block query after them ("int21 48 at 1518f");
#   4. the frame loop's first pass (whose object tick runs object D's F8 01): the log has the
#      bank file's open "int21 3d at 18585" and a read of at most 45424 bytes after its "int21 3f
#      at 18595"; the first frame that shows room 0's ten columns (every probe point of
#      `make_game --probes room` with exactly its colour) shows its objects and overlay where the
#      room object reset puts them, every probe point of `make_game --probes objects` with
#      exactly its colour.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

# in_order LINE...: the log holds the lines in this order (others between them).
in_order() {
  local want=("$@") i=0 line
  while IFS= read -r line; do
    [ "$i" -lt ${#want[@]} ] && [ "$line" = "${want[$i]}" ] && i=$((i + 1))
  done < <(tr -d '\r' <"$dir/brackwold.log")
  [ "$i" -eq ${#want[@]} ] || fail "no '${want[$i]}' in its place of the log"
}

"$make_game" "$work/game" --effects 3 >/dev/null
start_xvfb
for kind in native wine; do
  dir=$work/$kind
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  cp -r "$work/game" "$dir/"
  rc=$(BRAK_TRACE21=1 run --hidden 200 --shots shots 1 --key 10:39:12 --key 50:1c:12 --key 88:1c:12)
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: 200 frames" || fail "the run does not last its 200 frames"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code"
  ! grep -Eq "divide error|bad code|fell off" "$dir/brackwold.log" || fail "a processor fault"

  in_order "int21 3d at 14ceb" "int21 3f at 14cfb" "int21 3e at 14cff" \
    "int21 3d at 14edc" "int21 3f at 14eed" "int21 3f at 14ef7" "int21 48 at 14f01" "int21 3f at 14f19" \
    "int21 4e at 14f35" "int21 3d at 14f6c" "int21 3f at 14f95" \
    "int21 4e at 14fe5" "int21 3d at 1501c" "int21 3f at 15045" \
    "int21 3d at 15055" "int21 42 at 15065" "int21 3f at 1506f" "int21 42 at 1508b" "int21 3f at 15095" \
    "int21 48 at 150b1" "int21 3f at 150c5" "int21 3e at 150ca"
  in_order "int21 3d at 14edc" "int21 48 at 1518f"
  in_order "int21 48 at 1518f" "int21 3d at 18585" "int21 3f at 18595"
  n=$(tr -d '\r' <"$dir/brackwold.log" | grep -A1 -Fx "int21 3f at 18595" | sed -n 's/^ *read \([0-9]*\) bytes.*/\1/p' | head -1)
  [ -n "$n" ] && [ "$n" -le 45424 ] || fail "the bank file read took '${n:-nothing}' bytes, its block holds 45424"
  room=$("$make_game" --probes room)
  first=
  for f in $(ls "$dir/shots" | sort); do
    all=1
    while read -r x y want; do
      [ "$(pixel "$dir/shots/$f" "$x" "$y")" = "$want" ] || { all=0; break; }
    done <<<"$room"
    [ "$all" = 1 ] && { first=$f; break; }
  done
  [ -n "$first" ] || fail "no frame dump shows room 0's ten columns"
  while read -r x y want; do
    got=$(pixel "$dir/shots/$first" "$x" "$y")
    [ "$got" = "$want" ] || fail "$first: pixel $x,$y is $got, the reset's object there has $want"
  done < <("$make_game" --probes objects)
  echo "room_loader ($kind): passed"
done
