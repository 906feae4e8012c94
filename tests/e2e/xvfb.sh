# Sourced by the end-to-end checks: starts a virtual X server on a free display (the
# server tells its number itself) and exports DISPLAY. Uses the caller's WORK folder
# and sets XVFB_PID for the caller's cleanup. The editor's settings, recent files and
# recovery copies stay in WORK, so a check never reads or writes the user's own.
start_xvfb() {
  export XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state"
  exec 3>"$WORK/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 300); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  if [ ! -s "$WORK/display" ]; then
    echo "FAIL: Xvfb did not start"
    cat "$WORK/xvfb.log"
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$WORK/display")"
}
