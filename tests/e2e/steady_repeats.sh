#!/usr/bin/env bash
# A scripted run on the steady clock repeats exactly, however busy the host: one road through the
# synthetic game (tools/make_game --input 0 --music 2 --effects 3: the keyboard, AdLib music and
# Sound Blaster effects) made twice by the Windows program under Wine and twice by the native
# program under AddressSanitizer, the second run of each with every core of the machine kept busy
# by this script (one busy loop a core, each ended after 300 s at most and all of them when the
# run ends).
#
# The road, --hidden 1500 --shots DIR 5 --wav run.wav: Space at frame 100 ends the first title,
# Enter at 300 starts a new game, Enter at 400 skips the intro, Right held 40 frames from 600
# walks the player, Esc at 800 opens the panel, F6 at 860 and Enter at 900 choose save, Down at
# 960 and 1000 and Enter at 1040 slot 2, A at 1100, B at 1140 and Enter at 1180 name it; every
# key held 12 frames.
#
# Pass condition: every run ends with exit code 0 and "test run done: 1500 frames"; its WAV
# recording is a 49716 Hz mono WAV of 21 s or more that is not silent; its SaveFile
# marks slot 2 alone (byte 0 is 04h) and names it "AB"; a dump of the run shows the second title
# (`make_game --probes 2`) and a later one the first room (`make_game --probes room`). Both runs
# of a program (in the same folder, one after the other) give the same 300 frame dumps byte for
# byte, the same WAV recording, SaveFile and log; and the Windows program's dumps, recording,
# SaveFile and log are those of the native program, the log once its Windows line ends and its
# form of the program folder's path (Z:\tmp\...\wine-run\game\...) are made the native
# program's.
set -euo pipefail
root=$1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

busy_pids=()
stop_busy() {
  local p
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  busy_pids=()
}
trap 'stop_busy; kill ${BRAK_XVFB_PID:-} 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL steady_repeats ($kind, $what): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" | tail -20 >&2
  exit 1
}

road=(--hidden 1500 --shots shots 5 --wav run.wav
  --key 100:39:12 --key 300:1c:12 --key 400:1c:12 --key 600:4d:40
  --key 800:01:12 --key 860:40:12 --key 900:1c:12
  --key 960:50:12 --key 1000:50:12 --key 1040:1c:12
  --key 1100:1e:12 --key 1140:30:12 --key 1180:1c:12)

second_title=$("$make_game" --probes 2)
room=$("$make_game" --probes room)
shows() { # shows DUMP PROBES: every probe point has its colour
  local x y want
  while read -r x y want; do
    [ "$(pixel "$1" "$x" "$y")" = "$want" ] || return 1
  done <<<"$2"
}

# one_run NAME: the road in a fresh folder $work/KIND-run, checked for what it must have done,
# then kept as $work/KIND-NAME. Both runs of a program run in the same folder, so that the paths
# in their logs are the same.
one_run() {
  what=$1
  dir=$work/$kind-run
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  "$make_game" "$dir/game" --input 0 --music 2 --effects 3 >/dev/null
  local rc f title_at=0 room_at=0
  rc=$(run "${road[@]}")
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  has_line "$dir/brackwold.log" "test run done: 1500 frames" || fail "no 'test run done: 1500 frames'"
  [ "$(ls "$dir/shots" | wc -l)" = 300 ] || fail "$(ls "$dir/shots" | wc -l) frame dumps, expected 300"
  local problem
  problem=$(wav_problem "$dir/run.wav" $((44 + 21 * 99432))) || fail "$problem"
  [ "$(tail -c +45 "$dir/run.wav" | tr -d '\0' | wc -c)" -gt 100000 ] || fail "the recording is silent"
  [ "$(od -An -tx1 -N1 "$dir/game/DATA/GLOAM.SAV" | tr -d ' ')" = 04 ] || fail "the SaveFile does not mark slot 2 alone"
  local state name
  state=$(od -An -tu2 -j $((64 + 0x0F31 * 16 + 0x53B1)) -N2 "$dir/game/GLOAM.EXE" | tr -d ' ')
  name=$(dd if="$dir/game/DATA/GLOAM.SAV" bs=1 skip=$((1 + 2 * (13 + state))) count=13 2>/dev/null)
  [ "$name" = "AB           " ] || fail "slot 2 is named '$name', expected 'AB' and 11 spaces"
  for f in "$dir"/shots/f*.bmp; do
    if [ $title_at = 0 ]; then
      shows "$f" "$second_title" && title_at=$f
    elif shows "$f" "$room"; then
      room_at=$f
      break
    fi
  done
  [ "$title_at" != 0 ] || fail "no dump shows the second title"
  [ "$room_at" != 0 ] || fail "no dump after the second title shows the first room"
  mv "$dir" "$work/$kind-$1"
}

# log_alike KIND LOG: LOG with its line ends and the paths under the run's program folder (as
# KIND names it) in one form: LF, FOLDER/NAME/...
log_alike() {
  local folder=$work/$1-run
  [ "$1" != wine ] || folder=Z:${folder//\//\\}
  tr -d '\r' <"$2" | F=$folder awk '{
    f = ENVIRON["F"]
    while ((i = index($0, f)) > 0) {
      rest = substr($0, i + length(f))
      match(rest, /^[^ ]*/)
      p = substr(rest, 1, RLENGTH)
      gsub(/\\/, "/", p)
      $0 = substr($0, 1, i - 1) "FOLDER" p substr(rest, RLENGTH + 1)
    }
    print
  }'
}

# same A B WHAT: the two runs' folders hold the same dumps and recording, and the same log when
# WHAT is log, or logs alike when it is alike (A native, B wine).
same() {
  local a=$work/$1 b=$work/$2 f
  for f in "$a"/shots/f*.bmp; do
    cmp -s "$f" "$b/shots/${f##*/}" || fail "$(basename "$f") of $2 differs from that of $1"
  done
  cmp -s "$a/run.wav" "$b/run.wav" || fail "the WAV recording of $2 differs from that of $1"
  cmp -s "$a/game/DATA/GLOAM.SAV" "$b/game/DATA/GLOAM.SAV" || fail "the SaveFile of $2 differs from that of $1"
  [ "$3" != log ] || cmp -s "$a/brackwold.log" "$b/brackwold.log" ||
    fail "the log of $2 differs from that of $1: $(diff "$a/brackwold.log" "$b/brackwold.log" | head -5)"
  [ "$3" != alike ] || cmp -s <(log_alike native "$a/brackwold.log") <(log_alike wine "$b/brackwold.log") ||
    fail "the log of $2 differs from that of $1: $(diff <(log_alike native "$a/brackwold.log") <(log_alike wine "$b/brackwold.log") | head -5)"
}

start_xvfb
cores=$(nproc 2>/dev/null || echo 8)
for kind in native wine; do
  one_run idle
  for _ in $(seq "$cores"); do
    timeout 300 sh -c 'while :; do :; done' &
    busy_pids+=($!)
  done
  one_run busy
  stop_busy
  what=comparison
  same "$kind-idle" "$kind-busy" log
  echo "steady_repeats ($kind): the run on a busy host gives the same 300 dumps, WAV, SaveFile and log"
done
kind=both what=comparison
same native-idle wine-idle alike
echo "steady_repeats: the Windows program's dumps, WAV, SaveFile and log are the native program's"
