#!/usr/bin/env bash
# The save and load panels on the synthetic game (tools/make_game --input 0: the keyboard), its
# SaveFile game/DATA/GLOAM.SAV holding save_state_size (N) bytes of state a slot. Every case runs
# twice: the Windows program under Wine and the native program under AddressSanitizer. Every key
# is held 12 frames, keys in the panels 20 frames apart (a pass of the game reads the keyboard
# every fifth frame or so and acts on a key that was up before).
#
# Pass conditions, for both programs:
#   1. save: a new game (Space at 10 ends the first title, Enter at 50 chooses a new game, Enter
#      at 88 skips the intro; the first room stands from 156), then Esc at 170, F6 at 200 and
#      Enter at 220 (command 5, save), Down at 240 and 260, Enter at 280 (slot 2), A at 300, B at
#      320, Enter at 340 (the name); --hidden 420. The SaveFile is 1 + 3 x (N + 13) bytes, byte 0
#      is 0x04, slot 2's name "AB" and 11 spaces; "test run done: 420 frames", exit code 0, no
#      "MISSING CODE" line.
#   2. restore, with that SaveFile (--shots DIR 10, --hidden 300): Space at 10, Esc at 50, while
#      the title menu waits; the dump of frame 70 shows the slot list (every point of
#      `make_game --probes savelist`: the blanked box at (96, 50), the first pixels of slot 2's
#      "AB"); Down at 80 and 100, Enter at 120 restore slot 2, and the run goes on in the saved
#      room, the first room, without the intro: a dump from frame 160 to 300 shows every point of
#      `make_game --probes room` (the room's columns; its objects move over them, so not every
#      dump shows them all), and the same dump shows room 0's figures 29 and 58 in their own
#      colours (`make_game --probes pickup`: at least 40 pixels of each figure's colour in its
#      box; a restore keeps colours 192 to 255 of the second title's palette, no intro and no
#      sprite palette are read on its road); "test run done: 300 frames", exit code 0, no
#      "MISSING CODE" line.
#   3. Esc in the list (Esc at 50 and at 80): nothing is restored and a new game starts: the
#      intro, skipped by Enter at 120, and the first room: a dump of a 400-frame run from frame
#      160 on shows `make_game --probes room`; the SaveFile unchanged; "test run done: 400
#      frames", exit code 0, no "MISSING CODE" line.
#   4. a SaveFile cut inside slot 2's state: the restore of 2 (as in 2) ends with the log lines
#      "restore panel: slot 2 of GLOAM.SAV is damaged (its state holds K of N bytes); the game
#      ends" and "fatal error: ...", then Space at 200 ends the game: "game exit, code 0", exit
#      code 5 (the fatal-error exit's); the room loader is not reached.
#   5. a SaveFile cut 5 bytes into slot 2's name, byte 0 0x06, slot 1 holding the save of 1: the
#      save road of 1 into slot 2 logs "save panel: slot 2 of GLOAM.SAV ends inside its name (5 of
#      13 bytes); it is named as a new slot" and ends as 1 does; the SaveFile is then 1 + 3 x
#      (N + 13) bytes, byte 0 still 0x06, slot 1's bytes as they were, slot 2's name "AB" and 11
#      spaces. A restore of slot 1 from it (Esc at 50, Down at 80, Enter at 120) shows the saved
#      room with its figures in their colours, as in 2, and logs no damaged slot.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

fail() {
  echo "FAIL ($kind, $what): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

keyboard_game() { # keyboard_game NAME: setup of a folder with the keyboard's game; its SaveFile's path
  setup "$1" --input 0
  savefile=$dir/game/DATA/GLOAM.SAV
}
new_game=(--key 10:39:12 --key 50:1c:12 --key 88:1c:12)
save_ab=(--key 170:01:12 --key 200:40:12 --key 220:1c:12 --key 240:50:12 --key 260:50:12 --key 280:1c:12
  --key 300:1e:12 --key 320:30:12 --key 340:1c:12)
restore=(--key 10:39:12 --key 50:01:12 --key 80:50:12)
log_has() { has_line "$dir/brackwold.log" "$1"; }
colour_count() { # colour_count DUMP X0 Y0 X1 Y1 RRGGBB: the pixels of that colour inside the box
  od -An -tx1 -v -j54 -w3 "$1" | awk -v x0="$2" -v y0="$3" -v x1="$4" -v y1="$5" -v want="$6" '
    { x = (NR - 1) % 320; y = int((NR - 1) / 320)
      if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && ($3 $2 $1) == want) k++ }
    END { print k + 0 }'
}
figures=$("$make_game" --probes pickup | awk '$1 ~ /^object/ { $1 = ""; sub(/^ /, ""); print }')
in_colours() { # in_colours DUMP: every figure of `figures` shows at least 40 pixels of its colour in its box
  local x0 y0 x1 y1 colour
  while read -r x0 y0 x1 y1 colour; do
    [ "$(colour_count "$1" "$x0" "$y0" "$x1" "$y1" "$colour")" -ge 40 ] || return 1
  done <<<"$figures"
}
restored_room() { # restored_room FROM TO: a dump from FROM to TO shows the room and its figures in their colours
  local f
  for f in $(seq "$1" 10 "$2"); do
    matches "$(dump "$f")" "$(probe room)" && in_colours "$(dump "$f")" && return 0
  done
  return 1
}

probe() { "$make_game" --probes "$1"; }
dump() { printf '%s/shots/f%05d.bmp' "$dir" "$1"; }
matches() { # matches DUMP PROBES: every probe point has its colour
  local x y want
  [ -f "$1" ] || return 1
  while read -r x y want; do
    [ "$(pixel "$1" "$x" "$y")" = "$want" ] || return 1
  done <<<"$2"
}
first_showing() { # first_showing FROM TO PROBES: the first frame from FROM to TO whose dump matches
  local f
  for f in $(seq "$1" 10 "$2"); do
    matches "$(dump "$f")" "$3" && { echo "$f"; return 0; }
  done
  return 1
}
clean_end() { # clean_end FRAMES: the frame-limited run's end, no missing code
  log_has "test run done: $1 frames" || fail "no 'test run done: $1 frames'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"
}

# N of the game image, and a byte of the SaveFile.
exe_data=$((64 + 0x0F31 * 16)) # the data segment in GLOAM.EXE: behind the header and the code
state_size() { od -An -tu2 -j $((exe_data + 0x53B1)) -N2 "$1/game/GLOAM.EXE" | tr -d ' '; }
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

start_xvfb
for kind in native wine; do
  # 1. save
  what=save
  keyboard_game save
  rc=$(run --hidden 420 "${new_game[@]}" "${save_ab[@]}")
  n=$(state_size "$dir")
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  clean_end 420
  [ -f "$savefile" ] || fail "no SaveFile"
  [ "$(stat -c %s "$savefile")" = $((1 + 3 * (n + 13))) ] || fail "SaveFile of $(stat -c %s "$savefile") bytes"
  [ "$(byte_at "$savefile" 0)" = 4 ] || fail "byte 0 is $(byte_at "$savefile" 0), expected 4"
  [ "$(dd if="$savefile" bs=1 skip=$((1 + 2 * (n + 13))) count=13 status=none)" = "AB           " ] ||
    fail "slot 2's name is not \"AB\" and 11 spaces"
  saved=$work/$kind-saved.sav
  cp "$savefile" "$saved"

  # 2. restore
  what=restore
  keyboard_game restore
  cp "$saved" "$savefile"
  rc=$(run --hidden 300 --shots shots 10 "${restore[@]}" --key 100:50:12 --key 120:1c:12)
  matches "$(dump 70)" "$(probe savelist)" || fail "the dump of frame 70 does not show the slot list"
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  clean_end 300
  first_showing 160 300 "$(probe room)" >/dev/null || fail "no dump from frame 160 to 300 shows the saved room"
  restored_room 160 300 || fail "no dump from frame 160 to 300 shows the saved room's figures in their colours"

  # 3. Esc in the list: a new game
  what=cancel
  keyboard_game cancel
  cp "$saved" "$savefile"
  cp "$savefile" "$work/before.sav"
  rc=$(run --hidden 400 --shots shots 10 --key 10:39:12 --key 50:01:12 --key 80:01:12 --key 120:1c:12)
  cmp -s "$savefile" "$work/before.sav" || fail "the SaveFile changed"
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  clean_end 400
  first_showing 160 400 "$(probe room)" >/dev/null || fail "no dump from frame 160 on shows the first room"

  # 4. a SaveFile cut inside slot 2's state
  what=damaged
  keyboard_game damaged
  cp "$saved" "$savefile"
  cut=$((n / 2))
  truncate -s $((1 + 2 * (n + 13) + 13 + cut)) "$savefile"
  rc=$(run --hidden 400 "${restore[@]}" --key 100:50:12 --key 120:1c:12 --key 200:39:12)
  [ "$rc" = 5 ] || fail "exit code $rc, expected 5"
  log_has "restore panel: slot 2 of GLOAM.SAV is damaged (its state holds $cut of $n bytes); the game ends" ||
    fail "no damaged-slot line"
  grep -q "^fatal error: " "$dir/brackwold.log" || fail "no 'fatal error: ...' line"
  log_has "game exit, code 0" || fail "no 'game exit, code 0'"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "missing code in the run"

  # 5. a save into a slot of a cut SaveFile, then the slot before it restored
  what=cut
  keyboard_game cut
  slot=$((n + 13))
  cut_file=$work/$kind-cut.sav
  { printf '\006'; dd if="$saved" bs=1 skip=1 count=$slot status=none
    dd if="$saved" bs=1 skip=$((1 + 2 * slot)) count=$slot status=none
    printf 'AB\040\040\040'; } >"$cut_file"
  [ "$(stat -c %s "$cut_file")" = $((1 + 2 * slot + 5)) ] || fail "the cut SaveFile is $(stat -c %s "$cut_file") bytes"
  cp "$cut_file" "$savefile"
  rc=$(run --hidden 420 "${new_game[@]}" "${save_ab[@]}")
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  clean_end 420
  log_has "save panel: slot 2 of GLOAM.SAV ends inside its name (5 of 13 bytes); it is named as a new slot" ||
    fail "no line for the slot the file ends inside"
  [ "$(stat -c %s "$savefile")" = $((1 + 3 * slot)) ] || fail "SaveFile of $(stat -c %s "$savefile") bytes"
  [ "$(byte_at "$savefile" 0)" = 6 ] || fail "byte 0 is $(byte_at "$savefile" 0), expected 6"
  cmp -s <(dd if="$savefile" bs=1 skip=$((1 + slot)) count=$slot status=none) \
    <(dd if="$cut_file" bs=1 skip=$((1 + slot)) count=$slot status=none) || fail "slot 1 changed"
  [ "$(dd if="$savefile" bs=1 skip=$((1 + 2 * slot)) count=13 status=none)" = "AB           " ] ||
    fail "slot 2's name is not \"AB\" and 11 spaces"
  cp "$savefile" "$work/$kind-cut-saved.sav"
  keyboard_game cut-restore
  cp "$work/$kind-cut-saved.sav" "$savefile"
  rc=$(run --hidden 300 --shots shots 10 "${restore[@]}" --key 120:1c:12)
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  clean_end 300
  ! grep -q "is damaged" "$dir/brackwold.log" || fail "slot 1 restored as damaged"
  restored_room 160 300 || fail "no dump from frame 160 to 300 shows slot 1's room with its figures in their colours"
  echo "game_save_panel ($kind): passed"
done
