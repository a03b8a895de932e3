#!/usr/bin/env bash
# The program where the start cannot go on: no game in a hidden run (which must not wait for a
# person), a GLOAM.EXE whose header points outside the load buffers, the synthetic game's
# GLOAM.EXE cut short, --import with nothing to import, the synthetic game without its DATA
# folder or without DATA\SPRITES.PAL, and, in a visible run, a damaged GLOAM.EXE of each kind
# and the game folder without either. Runs twice: the Windows program under Wine and the native program
# under AddressSanitizer (whose message box is a line in the log; the Windows boxes are
# answered in build-win/test_host_dialogs.exe).
#
# Pass condition, for both programs:
#   1. no game\GLOAM.EXE, --hidden 10: exit code 1 within the time limit (a message box
#      would wait); brackwold.log is the one line "game\GLOAM.EXE not found."; no GLOAM.CFG.
#   2. a relocation entry at 4000:0000: exit code 1; the log line
#      "game\GLOAM.EXE refused: relocation 0 at 4000:0000 lies outside the 200000-byte image";
#      no GLOAM.CFG.
#   3. make_game's GLOAM.EXE cut to 5000 bytes, --hidden 10: exit code 1; the log line
#      "game\GLOAM.EXE refused: it is cut short: its header gives a load module that ends at
#      byte N, the file holds 5000 bytes" with N the size make_game wrote; no "MISSING CODE", no
#      misses.txt, no GLOAM.CFG.
#   4. --wav w.wav --import nothing.img --hidden 10: exit code 1; the log line
#      "import: nothing.img not found"; w.wav is its 44-byte header; no GLOAM.CFG.
#   5. make_game's game without DATA, and without DATA\SPRITES.PAL, --hidden 10: exit code 1;
#      the log is the one line "game folder refused: P is missing", P the full path of DATA or
#      of DATA\SPRITES.PAL (as the program names it: Z:\... under Wine); no GLOAM.CFG. With
#      its DATA and SPRITES.PAL named in lower case the game runs: exit code 0, "test run done:
#      10 frames".
#   Natively, visible runs (no options):
#   6. the cut GLOAM.EXE, a text file as GLOAM.EXE and a header longer than its file: exit code
#      1; the refusal's line, then "message box: The game copy in DIR/game is damaged: ..."
#      saying how to build it again; no GLOAM.CFG.
#   7. the game without DATA, and without DATA\SPRITES.PAL: exit code 1; the refusal's line,
#      then "message box: The game copy in DIR/game is damaged: P is missing. ..." saying how
#      to build it again; no GLOAM.CFG.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

run_timeout=120 # a run that waits for a person is stopped by then

prepare() { # prepare NAME: a fresh program folder $dir with the program of this kind
  dir=$work/$kind-$1
  mkdir -p "$dir"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
}
no_cfg() { [ ! -e "$dir/game/GLOAM.CFG" ] || fail "$1: GLOAM.CFG written: the game was started"; }
# host_name PATH: PATH as the program of this kind names it.
host_name() { if [ "$kind" = wine ]; then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi; }
# made_game NAME PART: a fresh program folder with make_game's game (made once), without its
# GLOAM.CFG and without PART (DATA or DATA/SPRITES.PAL; none: the whole game).
made_game() {
  prepare "$1"
  [ -d "$work/made/game" ] || "$make_game" "$work/made/game" >/dev/null
  cp -r "$work/made/game" "$dir/"
  rm -rf "$dir/game/GLOAM.CFG" ${2:+"$dir/game/$2"}
}

start_xvfb
for kind in native wine; do
  prepare missing
  rc=$(run_no_game --hidden 10)
  [ "$rc" = 1 ] || fail "missing game: exit code $rc, expected 1"
  [ "$(tr -d '\r' <"$dir/brackwold.log")" = 'game\GLOAM.EXE not found.' ] || fail "missing game: log"
  no_cfg "missing game"

  prepare lying
  mkdir -p "$dir/game"
  {
    printf 'MZ\x60\x00\x01\x00\x01\x00\x02\x00\x00\x01\xff\xff\x31\x1f\x00\x04'
    printf '\x00\x00\x1a\x00\x00\x00\x1c\x00\x00\x00\x00\x00\x00\x40'
    head -c 64 /dev/zero
  } >"$dir/game/GLOAM.EXE"
  rc=$(run_no_game --hidden 10)
  [ "$rc" = 1 ] || fail "lying header: exit code $rc, expected 1"
  has_line "$dir/brackwold.log" 'game\GLOAM.EXE refused: relocation 0 at 4000:0000 lies outside the 200000-byte image' ||
    fail "lying header: no refusal line"
  no_cfg "lying header"

  prepare cut
  "$make_game" "$dir/game" >/dev/null
  whole=$(stat -c %s "$dir/game/GLOAM.EXE")
  rm -f "$dir/game/GLOAM.CFG"
  truncate -s 5000 "$dir/game/GLOAM.EXE"
  rc=$(run_no_game --hidden 10)
  [ "$rc" = 1 ] || fail "cut GLOAM.EXE: exit code $rc, expected 1"
  has_line "$dir/brackwold.log" "game\\GLOAM.EXE refused: it is cut short: its header gives a load module that ends at byte $whole, the file holds 5000 bytes" ||
    fail "cut GLOAM.EXE: no refusal line naming $whole and 5000 bytes"
  ! grep -q "MISSING CODE" "$dir/brackwold.log" || fail "cut GLOAM.EXE: the game ran into missing code"
  [ ! -e "$dir/misses.txt" ] || fail "cut GLOAM.EXE: misses.txt written"
  no_cfg "cut GLOAM.EXE"

  prepare import
  rc=$(run_no_game --wav w.wav --import nothing.img --hidden 10)
  [ "$rc" = 1 ] || fail "import: exit code $rc, expected 1"
  has_line "$dir/brackwold.log" "import: nothing.img not found" || fail "import: no importer line"
  [ "$(stat -c %s "$dir/w.wav")" = 44 ] || fail "import: w.wav is not a 44-byte header"
  no_cfg "import"

  for part in DATA DATA/SPRITES.PAL; do
    made_game "no-${part//\//-}" "$part"
    rc=$(run_no_game --hidden 10)
    [ "$rc" = 1 ] || fail "no $part: exit code $rc, expected 1"
    line="game folder refused: $(host_name "$dir/game/$part") is missing"
    [ "$(tr -d '\r' <"$dir/brackwold.log")" = "$line" ] || fail "no $part: the log is not the line \"$line\""
    no_cfg "no $part"
  done
  made_game lower-case
  mv "$dir/game/DATA" "$dir/game/data"
  mv "$dir/game/data/SPRITES.PAL" "$dir/game/data/sprites.pal"
  rc=$(run --hidden 10)
  [ "$rc" = 0 ] || fail "lower-case data: exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: 10 frames" || fail "lower-case data: the game did not run"

  if [ "$kind" = native ]; then
    for part in DATA DATA/SPRITES.PAL; do
      made_game "visible-no-${part//\//-}" "$part"
      rc=$(run_no_game)
      [ "$rc" = 1 ] || fail "visible, no $part: exit code $rc, expected 1"
      box="message box: The game copy in $dir/game is damaged: $dir/game/$part is missing.  To build the copy"
      box+=" again, delete the folder game (copy your saved games out of it first) and start Gloam of Brackwold:"
      box+=" it asks for your disk images or installed copy."
      [ "$(tr -d '\r' <"$dir/brackwold.log")" = "game folder refused: $dir/game/$part is missing
$box" ] || fail "visible, no $part: not the refusal's line and the box"
      no_cfg "visible, no $part"
    done
    for damage in cut text header; do
      prepare "visible-$damage"
      mkdir -p "$dir/game"
      case $damage in
        cut)
          head -c 5000 "$work/native-cut/game/GLOAM.EXE" >"$dir/game/GLOAM.EXE"
          line="game\\GLOAM.EXE refused: it is cut short: its header gives a load module that ends at byte $whole, the file holds 5000 bytes"
          ;;
        text)
          printf 'not a game.\r\n' >"$dir/game/GLOAM.EXE"
          line='game\GLOAM.EXE refused: it is no DOS executable (13 bytes, no MZ signature)'
          ;;
        header) # a header of 0x40 paragraphs in a file of 64 bytes
          { printf 'MZ\x40\x00\x01\x00\x00\x00\x40\x00'; head -c 54 /dev/zero; } >"$dir/game/GLOAM.EXE"
          line='game\GLOAM.EXE refused: its 64 bytes are shorter than its header'
          ;;
      esac
      rc=$(run_no_game)
      [ "$rc" = 1 ] || fail "visible, $damage: exit code $rc, expected 1"
      has_line "$dir/brackwold.log" "$line" || fail "visible, $damage: no refusal line"
      box="message box: The game copy in $dir/game is damaged: its GLOAM.EXE cannot be loaded. See brackwold.log"
      box+=" for what is wrong with it.  To build the copy again, delete the folder game (copy your saved games out"
      box+=" of it first) and start Gloam of Brackwold: it asks for your disk images or installed copy."
      has_line "$dir/brackwold.log" "$box" || fail "visible, $damage: no box saying the copy is damaged"
      no_cfg "visible, $damage"
    done
  fi
  echo "host_refusals ($kind): passed"
done
