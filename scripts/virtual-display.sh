# Sourced by the scripts that need a virtual X display. start_virtual_display FIRST LAST starts
# Xvfb (1280x800) on the first free display number from FIRST to LAST, exports DISPLAY, leaves
# the server's process id in xvfb and waits until it answers; it returns 1 when no number is free.
start_virtual_display() {
  local n
  xvfb=
  for n in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb=$!
      export DISPLAY=":$n"
      break
    fi
  done
  [ -n "$xvfb" ] || return 1
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done
}
