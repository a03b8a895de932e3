#!/usr/bin/env bash
# The OpenGL presenter on a real context under Wine (Mesa on an Xvfb display of our own):
# every filter, grabbed and compared with the picture computed on the CPU, into a hidden
# window (the grab goes through the off-screen target) and a shown one (the back buffer);
# then the fallback to plain texture filtering on a driver that offers no shaders (Mesa
# told to report OpenGL 1.4, so the shader entry points are not there), and the crt
# filter's fallback on a driver without glUniform1f (the presenter's test seam).
# Then the frame service's own presentation (host_frame_test.exe): an hd folder whose picture
# matches the frame, the smooth pointer asked for by the game, a grab through --glshot: the grab
# shows the HD picture's colour and the pointer at scale 2 on the 640 x 400 frame.
# Pass: gl_present_test.exe exits 0 in all four runs ("all pictures match") and
# host_frame_test.exe exits 0 ("HD frame and pointer presented").
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
exe="$root/build-win/gl_present_test.exe"
[ -f "$exe" ] || { echo "missing $exe (build the Windows version first)" >&2; exit 1; }
source "$root/scripts/wine-env.sh"
start_xvfb  # in this shell: every run shares it, and it ends with the script

run() {
    echo "--- gl_present_test $*"
    local out rc=0
    out=$(wine_run "$exe" "$@" 2>&1) || rc=$?
    if [ $rc -ne 0 ]; then
        printf '%s\n' "$out"
        echo "gl_present_test $* failed: exit code $rc" >&2
        exit 1
    fi
    printf '%s\n' "$out" | grep -E "FAIL|match" || true
    printf '%s\n' "$out" | grep -q "all pictures match"
}

run
run --shown
MESA_GL_VERSION_OVERRIDE=1.4 run --expect-fallback
run --no-uniform1f

frame_exe="$root/build-win/host_frame_test.exe"
[ -f "$frame_exe" ] || { echo "missing $frame_exe (build the Windows version first)" >&2; exit 1; }
echo "--- host_frame_test"
if ! out=$(wine_run "$frame_exe" 2>&1); then
    printf '%s\n' "$out"
    echo "host_frame_test failed" >&2
    exit 1
fi
printf '%s\n' "$out" | grep -q "HD frame and pointer presented"
echo "display_gl: presenter checks passed"
