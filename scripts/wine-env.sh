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
# look only at what the game drew (frame dumps, the log, WAV recordings). The server picks its
# display itself (-displayfd: it takes the first whose lock file it can create), so scripts
# that start servers at the same moment never share one, and a script never goes on with
# another's server, which would end with that script. A shell's own exit trap keeps running
# after the server's stop; a subshell (which lists its parent's trap but would not run it, and
# must not run the parent's clean-up) gets a trap of its own. Scripts start the server in their
# main shell, before any subshell runs Wine, so that all of them share it.
start_xvfb() {
  if [ -n "${BRAK_XVFB_PID:-}" ] && kill -0 "$BRAK_XVFB_PID" 2>/dev/null; then return 0; fi
  local glx=() number d=""
  [ "${BRAK_XVFB_GLX:-1}" != 0 ] || glx=(-extension GLX)
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 "${glx[@]}" 3>"$number" >/dev/null 2>&1 &
  BRAK_XVFB_PID=$!
  # The server writes its display's number once it takes connections (within a minute even
  # on a host kept busy by every core).
  local i
  for i in $(seq 600); do
    d=$(tr -dc 0-9 <"$number")
    [ -n "$d" ] && break
    kill -0 "$BRAK_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number"
  if [ -z "$d" ]; then
    kill "$BRAK_XVFB_PID" 2>/dev/null || true
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$d"
  if [ "${BASH_SUBSHELL:-0}" -gt 0 ]; then
    trap 'kill $BRAK_XVFB_PID 2>/dev/null || true' EXIT
  else
    BRAK_EXIT_BEFORE_XVFB=$(trap -p EXIT)
    trap 'kill $BRAK_XVFB_PID 2>/dev/null || true; eval "${BRAK_EXIT_BEFORE_XVFB:+$(eval "set -- $BRAK_EXIT_BEFORE_XVFB"; printf %s "$3")}"' EXIT
  fi
}

wine_run() {
  start_xvfb
  "$WINE64" "$@"
}
