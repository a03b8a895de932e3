# Sourced by the scripts that run Windows programs: a private Wine prefix, no Wine debug
# output, and an X server of our own for anything that opens a window.
WINE64=${WINE64:-/usr/lib/wine/wine64}
[ -x "$WINE64" ] || WINE64=$(command -v wine64 || command -v wine)
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/brackwold-wine-$(id -u)}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

start_xvfb() {
  [ -n "${BRAK_XVFB_PID:-}" ] && return 0
  local d
  for d in $(seq 90 140); do
    [ -e "/tmp/.X$d-lock" ] && continue
    Xvfb ":$d" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    BRAK_XVFB_PID=$!
    sleep 1
    if kill -0 "$BRAK_XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$d"
      # A script's own exit trap (which also stops the server) stays in place.
      [ -n "$(trap -p EXIT)" ] || trap 'kill $BRAK_XVFB_PID 2>/dev/null || true' EXIT
      return 0
    fi
  done
  echo "no free display for Xvfb" >&2
  return 1
}

wine_run() {
  start_xvfb
  "$WINE64" "$@"
}
