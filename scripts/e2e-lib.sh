# Sourced by the end-to-end scripts: reading what a run leaves behind (its log, frame dumps and
# WAV recordings), and the common set-up of the scripts that run the game both as the Windows
# program under Wine and as the native program under AddressSanitizer.
#
# Every run is on the steady clock (BRAK_STEADY=1): emulated time follows the game, not the
# host, so a run repeats exactly, frame for frame, however loaded the machine is, and input can
# be timed to the frame. Under Wine the X server has no GLX, so the presenter presents nothing
# (what the game drew is in the frame dumps all the same); a script that looks at presentation
# sets e2e_glx=1 before it sources this file. The one run on the real clock unsets BRAK_STEADY
# for its program alone. A run that enters the game logs the steady clock's line first
# (`steady_line`); a run that lost BRAK_STEADY would pass on an idle host and fail later on a
# busy one, so every check of a run's log checks that line too.
export BRAK_STEADY=1
steady_line="steady clock: emulated time moves with the game, not with the host's clock"
[ "${e2e_glx:-0}" = 1 ] || export BRAK_XVFB_GLX=0

# has_line FILE LINE: FILE holds LINE exactly (Windows line ends or not). grep reads the whole
# file: with -q it would stop at the first match, and tr, cut off, would fail the pipeline under
# pipefail, so that a line near the start of a long log would read as missing.
has_line() { tr -d '\r' <"$1" | grep -Fx -- "$2" >/dev/null; }

# on_steady_clock LOG: LOG is that of a run that entered the game on the steady clock.
on_steady_clock() { [ -f "$1" ] && has_line "$1" "$steady_line"; }

# le32 HEX: the number of 8 hex digits in little-endian order.
le32() { local h=$1; echo $((16#${h:6:2}${h:4:2}${h:2:2}${h:0:2})); }

# pixel DUMP X Y: the colour of pixel (X, Y) of a frame dump (24-bit, top row first, 54-byte
# header) as rrggbb.
pixel() {
  local b
  b=$(od -An -tx1 -v -j $((54 + $3 * 960 + $2 * 3)) -N3 "$1" | tr -d ' \n')
  echo "${b:4:2}${b:2:2}${b:0:2}"
}

# wav_problem FILE MIN_BYTES: prints why FILE is not a 49716 Hz mono 16-bit PCM WAV whose header
# sizes match the file and that holds more than MIN_BYTES, and returns 1; returns 0 when it is.
wav_problem() {
  local size hdr
  [ -f "$1" ] || { echo "no $1"; return 1; }
  size=$(stat -c %s "$1")
  hdr=$(od -An -tx1 -N44 "$1" | tr -d ' \n')
  [ "${hdr:0:8}" = 52494646 ] && [ "${hdr:16:32}" = 57415645666d74201000000001000100 ] ||
    { echo "not a PCM mono WAV header: $hdr"; return 1; }
  [ "${hdr:48:16}" = 34c2000068840100 ] || { echo "not 49716 Hz, 99432 bytes a second: ${hdr:48:16}"; return 1; }
  [ "$(le32 "${hdr:8:8}")" -eq $((size - 8)) ] || { echo "RIFF size does not match the file"; return 1; }
  [ "${hdr:72:8}" = 64617461 ] && [ "$(le32 "${hdr:80:8}")" -eq $((size - 44)) ] ||
    { echo "data size does not match the file"; return 1; }
  [ "$size" -gt "$2" ] || { echo "recording too short: $size bytes"; return 1; }
}

# scratch_folder: a folder $work that goes at exit, with the X server if one was started.
scratch_folder() {
  work=$(mktemp -d)
  trap 'kill ${BRAK_XVFB_PID:-} 2>/dev/null || true; rm -rf "$work"' EXIT
}

# wine_runs_setup ROOT: exe, the Windows program (it must be built), Wine's environment with an
# X server of its own, and the scratch folder $work.
wine_runs_setup() {
  exe=$1/build-win/brackwold.exe
  [ -f "$exe" ] || { echo "missing $exe" >&2; exit 1; }
  source "$1/scripts/wine-env.sh"
  start_xvfb
  scratch_folder
}

# game_runs_setup ROOT: win_exe, native_exe and make_game (each must be built), Wine's
# environment, AddressSanitizer's options and the scratch folder $work.
game_runs_setup() {
  win_exe=$1/build-win/brackwold.exe
  native_exe=$1/build-asan/brackwold
  make_game=$1/build-asan/make_game
  local f
  for f in "$win_exe" "$native_exe" "$make_game"; do [ -f "$f" ] || { echo "missing $f" >&2; exit 1; }; done
  source "$1/scripts/wine-env.sh"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
  scratch_folder
}

# The helpers most game scripts share (a script may define its own instead, after sourcing this
# file). They work on $kind (wine or native) and the run's program folder $dir.

# fail MESSAGE...: says what failed and for which program, shows the run's log, and ends the script.
fail() {
  echo "FAIL ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

# setup NAME [MAKE_GAME_OPTIONS...]: a fresh program folder $dir ($work/KIND-NAME, with shots/)
# holding the program of this kind and the game that make_game writes with those options. Each
# game is made once a script (making one takes over a second in the AddressSanitizer build) and
# copied into every folder that asks for it. Fails when make_game does.
setup() {
  dir=$work/$kind-$1
  shift
  mkdir -p "$dir/shots"
  if [ "$kind" = wine ]; then cp "$win_exe" "$dir/"; else cp "$native_exe" "$dir/"; fi
  local made
  made=$work/made/game$(printf '_%s' "$@" | tr -c 'A-Za-z0-9_\n-' '-')
  if [ ! -d "$made/game" ]; then
    mkdir -p "$made"
    "$make_game" "$made/game" "$@" >/dev/null 2>&1 || { rm -rf "$made"; return 1; }
  fi
  cp -r "$made/game" "$dir/"
}

# start_program ARGS...: the exit code of the program in $dir, stopped after $run_timeout
# seconds (300). The log of an earlier run in the folder goes first, so that what is read after
# the run is this run's.
start_program() {
  local rc=0
  rm -f "$dir/brackwold.log"
  if [ "$kind" = wine ]; then
    (cd "$dir" && timeout "${run_timeout:-300}" "$WINE64" ./brackwold.exe "$@") >/dev/null 2>&1 || rc=$?
  else
    (cd "$dir" && timeout "${run_timeout:-300}" ./brackwold "$@") >/dev/null 2>&1 || rc=$?
  fi
  echo "$rc"
}

# run ARGS...: the exit code of a run of the program in $dir that enters the game. Fails the
# script (rc=$(run ...) under set -e) when the run's log lacks the steady clock's line.
run() {
  local rc
  rc=$(start_program "$@")
  on_steady_clock "$dir/brackwold.log" || fail "the run is not on the steady clock: no '$steady_line' in its log"
  echo "$rc"
}

# run_no_game ARGS...: the exit code of a run that must end before it loads the game (an
# --import, a refused start): with BRAK_STEADY=1 given to it, its log must not have the steady
# clock's line, which a run that entered the game would have logged.
run_no_game() {
  local rc
  [ "${BRAK_STEADY:-}" = 1 ] || fail "BRAK_STEADY is not 1 for a run"
  rc=$(start_program "$@")
  ! on_steady_clock "$dir/brackwold.log" || fail "the run entered the game: '$steady_line' in its log"
  echo "$rc"
}
