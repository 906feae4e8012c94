# Sourced by the end-to-end checks: starts a virtual X server and exports DISPLAY. Uses
# the caller's WORK folder (begin_check makes it and cleans up) and sets XVFB_PID. The editor's
# settings, recent files and recovery copies stay in WORK, so a check never reads or
# writes the user's own.
#
# Other programs on the machine start X servers too, some from display 0 up, and a
# server that is stopping removes its socket after closing it: a display number taken
# from the low end can end up shared, and the check then talks to someone else's
# windows. So the number is drawn at random from a high range, taken only when the
# server we started is still running and answers there, and drawn again otherwise.
# The server never resets: a reset when its last client goes (an editor killed, each
# short xdotool call) refuses the clients that connect meanwhile.
# Starts a check: skips it (exit 77) unless every tool named is installed, makes its
# work folder WORK, and at exit stops the editor (EDITOR_PID) and the X server and
# removes WORK.
begin_check() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  WORK=$(mktemp -d)
  XVFB_PID=""
  EDITOR_PID=""
  trap end_check EXIT
}

end_check() {
  stop_process "$EDITOR_PID"
  stop_process "$XVFB_PID"
  rm -rf "$WORK"
}

start_xvfb() {
  export XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state"
  local n attempt
  for attempt in $(seq 20); do
    n=$((200 + RANDOM % 3800))
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    : >"$WORK/display"
    exec 3>"$WORK/display"
    Xvfb ":$n" -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 3>&-
    for _ in $(seq 300); do
      [ -s "$WORK/display" ] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$WORK/display" ] && kill -0 "$XVFB_PID" 2>/dev/null &&
      DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1 && kill -0 "$XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$n"
      return 0
    fi
    stop_process "$XVFB_PID"
    XVFB_PID=""
  done
  echo "FAIL: Xvfb did not start"
  cat "$WORK/xvfb.log"
  exit 1
}

# The first visible top-level window of process $1 whose name matches $2, or nothing.
window_of() {
  xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n1 || true
}

# As window_of, waiting up to thirty seconds for the window to show; nothing when it never does.
window_shown() {
  local wid=""
  for _ in $(seq 300); do
    wid=$(window_of "$1" "$2")
    [ -n "$wid" ] && break
    sleep 0.1
  done
  echo "$wid"
}

# Waits for a box of process $1 captioned $2, and answers it with key $3, given to the
# box with the pointer over it (a box that just showed may not have the keyboard yet);
# fails (with the caller's fail) when it does not show or does not close.
answer_box() {
  local box
  box=$(window_shown "$1" "$2")
  [ -n "$box" ] || fail "no box '$2' appeared"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$box")"  # X, Y, WIDTH, HEIGHT
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key "$3"
  for _ in $(seq 50); do
    [ -z "$(window_of "$1" "$2")" ] && return 0
    sleep 0.1
  done
  fail "the box '$2' did not close"
}

# The main window of the editor process $1 once it shows.
main_window_of() { window_shown "$1" '^Tessaly Drawing Tool- '; }

# Fails the check, showing what the editor printed (unless the check has its own fail).
declare -F fail >/dev/null || fail() {
  echo "FAIL: $*"
  cat "$WORK/editor.out" "$WORK/editor.err" 2>/dev/null
  exit 1
}

# Starts the editor by the command given (EDITOR_PID) on the display's back end, its
# output kept in WORK, and waits for its main window (WID).
start_editor() {
  QT_QPA_PLATFORM=xcb "$@" >"$WORK/editor.out" 2>"$WORK/editor.err" &
  EDITOR_PID=$!
  WID=$(main_window_of "$EDITOR_PID")
  [ -n "$WID" ] || fail "the editor's window did not appear"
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
