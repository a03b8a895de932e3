#!/usr/bin/env bash
# The title music of the synthetic game (tools/make_game --no-config, so the program writes its
# default GLOAM.CFG: AdLib music, Sound Blaster effects), recorded by a --hidden --wav run of the
# Windows program under Wine and of the native program under AddressSanitizer.
#
# The Windows program's run is the one scripted run on the real clock: its emulated time follows
# the host's performance counter, and it presents every frame through Mesa's software OpenGL
# renderer (the X server has GLX), which takes longer than a frame period. What it checks holds
# however loaded the host: the recording is made in the game's time, a frame's samples after
# each frame, so a slow or stalled frame service stretches the run, not the song. The native
# program's run is on the steady clock, as every other scripted run.
#
# Pass condition, for both programs, of --hidden 1000 --wav title.wav:
#   1. exit code 0, "test run done: 1000 frames" and "timer set to 70.29 Hz" in the log, no
#      "MISSING CODE"; GLOAM.CFG holds the default 8 zero bytes and 02 03 01 01; the log shows the
#      Sound Blaster probe's one-byte transfer ("sb dma 1 bytes at 1f410 rate 8000").
#   2. title.wav is a 49716 Hz mono 16-bit WAV whose header sizes match the file, at least 13 s.
#   3. it is not silent: at least 90 % of its 2048-sample windows have an RMS above 500.
#   4. its notes follow the song (`make_game --melody`: each melody note's frequency and length):
#      the frequency with the most power among the melody's frequencies (Goertzel) is taken for
#      each window where it holds at least 90 % of their power; runs of one frequency shorter than
#      three windows are dropped. The runs' sequence must be the melody's, from some note of it
#      on and repeating with it, for at least 24 notes, and every run but the first and the last
#      must last its note's length within two windows (a note equal to the one before it plays
#      on as one run).
set -euo pipefail
root=$1
e2e_glx=1
source "$root/scripts/e2e-lib.sh"
game_runs_setup "$root"

fail() {
  echo "FAIL sound_game_title ($kind): $*" >&2
  [ -f "$dir/brackwold.log" ] && sed 's/^/  log: /' "$dir/brackwold.log" >&2
  exit 1
}

"$make_game" --melody >"$work/melody.txt"
freqs=$(awk '{print $2}' "$work/melody.txt" | sort -un | tr '\n' ' ')

# Per window of 2048 samples: its RMS, the melody frequency with the most power and that
# frequency's share of the power at all of them.
windows() {
  od -An -v -td2 -j44 "$1" | awk -v rate=49716 -v win=2048 -v freqs="$freqs" '
    BEGIN {
      n = split(freqs, F, " ")
      for (k = 1; k <= n; k++) { C[k] = 2 * cos(2 * 3.141592653589793 * F[k] / rate); s1[k] = 0; s2[k] = 0 }
    }
    {
      for (i = 1; i <= NF; i++) {
        x = $i
        for (k = 1; k <= n; k++) { s = x + C[k] * s1[k] - s2[k]; s2[k] = s1[k]; s1[k] = s }
        e += x * x
        if (++cnt == win) {
          best = 1; tot = 0
          for (k = 1; k <= n; k++) {
            p[k] = s1[k] * s1[k] + s2[k] * s2[k] - C[k] * s1[k] * s2[k]; tot += p[k]
            if (p[k] > p[best]) best = k
            s1[k] = 0; s2[k] = 0
          }
          printf "%.1f %s %.3f\n", sqrt(e / cnt), F[best], (tot > 0 ? p[best] / tot : 0)
          cnt = 0; e = 0
        }
      }
    }'
}

# Checks the windows against the melody; prints what it found, fails with the reason.
check_notes() { # check_notes MELODY WINDOWS
  awk -v window_s=$(awk 'BEGIN { printf "%.6f", 2048 / 49716 }') '
    BEGIN { m = 0; r = 0; cur = ""; run = 0; loud = 0; total = 0 }
    FNR == NR { len[m] = $1; hz[m] = sprintf("%.2f", $2); m++; next }
    $1 > 500 { loud++ }
    { total++ }
    $3 >= 0.9 {
      if (cur != "" && $2 == cur) { run++; next }
      if (cur != "" && run >= 3) { rhz[r] = cur; rlen[r] = run; r++ }
      cur = $2; run = 1
    }
    END {
      if (cur != "" && run >= 3) { rhz[r] = cur; rlen[r] = run; r++ }
      if (loud < 0.9 * total) { printf "only %d of %d windows are loud\n", loud, total; exit 1 }
      # Runs of equal neighbours merged, a note that repeats the one before it lengthens its run.
      for (i = 1; i < r; i++) if (rhz[i] == rhz[i - 1]) { printf "two runs of %s in a row\n", rhz[i]; exit 1 }
      # The melody note the first run is, found by the whole sequence of runs.
      for (start = 0; start < m; start++) {
        j = start; ok = 1
        for (i = 0; i < r && ok; i++) {
          if (sprintf("%.2f", rhz[i]) != hz[j % m]) ok = 0
          for (j++; hz[j % m] == hz[(j - 1) % m]; j++) {}
        }
        if (ok) break
      }
      if (!ok) {
        printf "the notes do not follow the melody:"
        for (i = 0; i < r && i < 40; i++) printf " %s", rhz[i]
        printf "\n"; exit 1
      }
      # Each run but the first and the last lasts its note (with the notes equal to it after it).
      j = start
      for (i = 0; i < r; i++) {
        want = len[j % m]
        for (j++; hz[j % m] == hz[(j - 1) % m]; j++) want += len[j % m]
        d = rlen[i] - want / window_s
        if (i > 0 && i < r - 1 && (d > 2 || d < -2)) {
          printf "note %d (%s Hz) lasts %d windows, the song %.1f\n", i + 1, rhz[i], rlen[i], want / window_s
          exit 1
        }
      }
      if (r < 24) { printf "only %d notes\n", r; exit 1 }
      printf "%d notes of the melody from its note %d, %d of %d windows loud\n", r, start + 1, loud, total
    }' "$1" "$2"
}

start_xvfb
for kind in native wine; do
  dir=$work/$kind
  mkdir -p "$dir"
  "$make_game" "$dir/game" --no-config >/dev/null
  rc=0
  if [ "$kind" = wine ]; then
    cp "$win_exe" "$dir/"
    (cd "$dir" && env -u BRAK_STEADY timeout 900 "$WINE64" ./brackwold.exe --hidden 1000 --wav title.wav) \
      >/dev/null 2>&1 || rc=$?
  else
    cp "$native_exe" "$dir/"
    (cd "$dir" && timeout 180 ./brackwold --hidden 1000 --wav title.wav) >/dev/null 2>&1 || rc=$?
  fi
  [ "$rc" = 0 ] || fail "exit code $rc, expected 0"
  log=$dir/brackwold.log
  [ -f "$log" ] || fail "no brackwold.log"
  if [ "$kind" = wine ]; then
    ! grep -q "steady clock" "$log" || fail "the run is not on the real clock"
  else
    on_steady_clock "$log" || fail "the run is not on the steady clock: no '$steady_line'"
  fi
  has_line "$log" "test run done: 1000 frames" || fail "no 'test run done: 1000 frames'"
  has_line "$log" "timer set to 70.29 Hz" || fail "the timer was not set to 70.29 Hz"
  has_line "$log" "sb dma 1 bytes at 1f410 rate 8000" || fail "no Sound Blaster probe in the log"
  ! grep -q "MISSING CODE" "$log" || fail "missing code"
  [ "$(od -An -tx1 "$dir/game/GLOAM.CFG" | tr -d ' \n')" = 000000000000000002030101 ] ||
    fail "GLOAM.CFG is not the default: $(od -An -tx1 "$dir/game/GLOAM.CFG")"

  wav=$dir/title.wav
  problem=$(wav_problem "$wav" $((44 + 13 * 99432))) || fail "$problem"

  windows "$wav" >"$dir/windows.txt"
  found=$(check_notes "$work/melody.txt" "$dir/windows.txt") || fail "$found"
  echo "sound_game_title ($kind): $found"
done
