#!/usr/bin/env bash
# The sound road on Windows: the Windows build's audio_wav.exe starts the audio output under Wine,
# which has no sound device, so it must log exactly one line about that and run silent; it records
# the busy sound stream into a WAV file through the port dispatch and audio_capture. Pass: that
# file is a valid 49716 Hz mono 16-bit WAV and equals, byte for byte, the recording of the same
# stream made natively (test_sound's Wav test writes it).
set -euo pipefail
root=$1
native=$root/build-asan/test_sound
win=$root/build-win/audio_wav.exe
[ -x "$native" ] || { echo "missing $native (build the native tests first)" >&2; exit 1; }
[ -f "$win" ] || { echo "missing $win (build the Windows version first)" >&2; exit 1; }

source "$root/scripts/wine-env.sh"
source "$root/scripts/e2e-lib.sh"
start_xvfb
work=$(mktemp -d)
trap 'kill ${BRAK_XVFB_PID:-} 2>/dev/null || true; rm -rf "$work"' EXIT

BRAK_SOUND_WAV=$work/native.wav "$native" --gtest_filter='Wav.*' --gtest_brief=1 >"$work/native.out" ||
  { cat "$work/native.out"; echo "native recording failed" >&2; exit 1; }
(cd "$work" && "$WINE64" "$win" win.wav >win.out 2>win.err) ||
  { cat "$work/win.out" "$work/win.err"; echo "audio_wav.exe failed" >&2; exit 1; }

fail() { echo "sound_wav: $*" >&2; exit 1; }
tr -d '\r' <"$work/brackwold.log" >"$work/log.txt"
audio_lines=$(grep -c '^audio: ' "$work/log.txt" || true)
[ "$audio_lines" -eq 1 ] || fail "expected one audio line in the log, found $audio_lines"
grep -qx 'audio: cannot open the sound output (error [0-9-]*), running silent' "$work/log.txt" ||
  fail "unexpected audio line: $(grep '^audio: ' "$work/log.txt")"

problem=$(wav_problem "$work/win.wav" 300000) || fail "$problem"
size=$(stat -c %s "$work/win.wav")

cmp "$work/native.wav" "$work/win.wav" || fail "the Windows recording differs from the native one"
echo "sound_wav: $size bytes, identical to the native recording; log: $(grep '^audio: ' "$work/log.txt")"
