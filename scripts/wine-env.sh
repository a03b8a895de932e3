# Sourced by the scripts that run Windows programs: a private Wine prefix, no Wine debug
# output, and an X server of our own for anything that opens a window.
WINE64=${WINE64:-/usr/lib/wine/wine64}
[ -x "$WINE64" ] || WINE64=$(command -v wine64 || command -v wine)
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/brackwold-wine-$(id -u)}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Xvfb has no GPU: Mesa's llvmpipe draws the presenter's frames, by default with a thread per
# core, which several scripted runs at once would fight over. Two threads each are plenty for
# a 320 x 200 picture.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

# start_xvfb: an X server for this shell, which ends with the shell. With BRAK_XVFB_GLX=0 the
# server has no GLX: the program's OpenGL presenter then finds no pixel format and presents
# nothing, which spares the software renderer's 65 ms of processor time a frame in runs that
# look only at what the game drew (frame dumps, the log, WAV recordings). A shell's own exit trap
# keeps running after the server's stop; a subshell (which lists its parent's trap but would not
# run it, and must not run the parent's clean-up) gets a trap of its own. Scripts start the
# server in their main shell, before any subshell runs Wine, so that all of them share it.
start_xvfb() {
  if [ -n "${BRAK_XVFB_PID:-}" ] && kill -0 "$BRAK_XVFB_PID" 2>/dev/null; then return 0; fi
  local d
  for d in $(seq 90 140); do
    [ -e "/tmp/.X$d-lock" ] && continue
    local glx=()
    [ "${BRAK_XVFB_GLX:-1}" != 0 ] || glx=(-extension GLX)
    Xvfb ":$d" -screen 0 1280x1024x24 "${glx[@]}" >/dev/null 2>&1 &
    BRAK_XVFB_PID=$!
    sleep 1
    if kill -0 "$BRAK_XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$d"
      if [ "${BASH_SUBSHELL:-0}" -gt 0 ]; then
        trap 'kill $BRAK_XVFB_PID 2>/dev/null || true' EXIT
      else
        BRAK_EXIT_BEFORE_XVFB=$(trap -p EXIT)
        trap 'kill $BRAK_XVFB_PID 2>/dev/null || true; eval "${BRAK_EXIT_BEFORE_XVFB:+$(eval "set -- $BRAK_EXIT_BEFORE_XVFB"; printf %s "$3")}"' EXIT
      fi
      return 0
    fi
    kill "$BRAK_XVFB_PID" 2>/dev/null || true
  done
  echo "no free display for Xvfb" >&2
  return 1
}

wine_run() {
  start_xvfb
  "$WINE64" "$@"
}
