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

# Stops a process of the check and waits until it has gone: an editor told to stop
# still writes its recovery copy into WORK, which must not be removed under it.
stop_process() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null || echo gone)" = Z ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  # Still running after five seconds: it would never go by itself.
  [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null || echo Z)" = Z ] || kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
