#!/usr/bin/env bash
# Opens a diagram in the editor under Xvfb, presses F4 and reads the outline panel
# through the accessibility tree (the desktop's bus for assistive technologies): its
# entries must be the two hierarchies' top-level labels with the blobs under them.
# Then clicks the entry of one blob and copies: the clipboard must hold that blob
# alone, so the click selected it in the drawing. Exit 77 (skipped) when the tools are
# missing. F4 hides the panel and gives the keys back to the drawing: Down then moves
# nothing in the hidden tree, so Office alone is still selected. Then Delete in the
# outline deletes that blob, and typing in the find field (Ctrl+F) keeps the blobs
# found, with the blobs enclosing them.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
HERE=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool xclip dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$LAUNCHER" ] || { echo "skipped: at-spi2-core is not installed"; exit 77; }
/usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "skipped: python3-dbus is not installed"; exit 77; }
# A session bus of our own, so parallel runs do not meet.
if [ -z "${OUTLINE_E2E_BUS:-}" ]; then
  export OUTLINE_E2E_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

WORK=$(mktemp -d)
XVFB_PID=""
EDITOR_PID=""
BUS_PID=""
# Each process is waited for, so none still writes into WORK while it goes.
cleanup() {
  for pid in "$EDITOR_PID" "$BUS_PID" "$XVFB_PID"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

. "$HERE/xvfb.sh"
start_xvfb
"$LAUNCHER" --launch-immediately >"$WORK/bus.log" 2>&1 &
BUS_PID=$!

cp "$DIAGRAM" "$WORK/outline.tsy"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$EDITOR" "$WORK/outline.tsy" >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!

fail() {
  echo "FAIL: $*"
  cat "$WORK/editor.log"
  exit 1
}

WID=$(main_window_of "$EDITOR_PID")
[ -n "$WID" ] || fail "the editor's window did not appear"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$WID")"  # X, Y, WIDTH, HEIGHT

# Focus on the drawing (a click on empty space there), then F4.
xdotool mousemove $((X + WIDTH - 60)) $((Y + HEIGHT - 60)) click 1
sleep 0.3
xdotool key F4

# The entries of the tree, in the order shown.
entries() { /usr/bin/python3 "$HERE/a11y_tree.py" tessaly | awk -F '\t' '$1 ~ /^ *tree item$/ { print $2 }'; }
EXPECTED=$'Functions\n1 | Plant\n2 | Office\n3 | Depot\n4 | Estate\nProcesses\n1 | Order'
SHOWN=""
for _ in $(seq 50); do
  SHOWN=$(entries || true)
  [ "$SHOWN" = "$EXPECTED" ] && break
  sleep 0.2
done
[ "$SHOWN" = "$EXPECTED" ] || fail "the outline lists '$SHOWN', expected '$EXPECTED'"
echo "outline entries: $(echo "$SHOWN" | paste -sd ',')"

# A click on the entry of Office, then Copy.
BOX=$(/usr/bin/python3 "$HERE/a11y_tree.py" tessaly | awk -F '\t' '$1 ~ /^ *tree item$/ && $2 == "2 | Office" { print $3 }')
read -r BX BY BW BH <<<"$BOX"
[ "${BW:-0}" -gt 0 ] || fail "the entry of Office has no place on screen"
xdotool mousemove $((BX + BW / 2)) $((BY + BH / 2)) click 1
sleep 0.5
xdotool key ctrl+c
COPIED=""
for _ in $(seq 50); do
  COPIED=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ -n "$COPIED" ] && break
  sleep 0.2
done
echo "copied: $COPIED"
grep -q "Office" <<<"$COPIED" || fail "the click on the entry did not select Office in the drawing"
if grep -q -e "Plant" -e "Depot" -e "Order" <<<"$COPIED"; then fail "more than Office was selected"; fi

# The clipboard's text once it differs from $1.
copied_after() {
  local now=""
  for _ in $(seq 50); do
    now=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ "$now" != "$1" ] && break
    sleep 0.2
  done
  echo "$now"
}
xdotool key F4
sleep 0.5
xdotool key Down Down
sleep 0.3
echo "changed" | xclip -selection clipboard
xdotool key ctrl+c
COPIED=$(copied_after "changed")
grep -q "Office" <<<"$COPIED" || fail "Down after hiding the outline changed the selection: $COPIED"
if grep -q -e "Plant" -e "Depot" -e "Order" <<<"$COPIED"; then fail "Down after hiding the outline chose in it"; fi
xdotool key F4
sleep 0.5
xdotool mousemove $((BX + BW / 2)) $((BY + BH / 2)) click 1
sleep 0.3

# The entries until they are the expected ones, or a failure.
expect_entries() {
  local shown=""
  for _ in $(seq 50); do
    shown=$(entries || true)
    [ "$shown" = "$1" ] && return 0
    sleep 0.2
  done
  fail "$2: the outline lists '$shown', expected '$1'"
}
xdotool key Delete
expect_entries $'Functions\n1 | Plant\n3 | Depot\n4 | Estate\nProcesses\n1 | Order' "after Delete"
# "r" is also Redraw's key: the field keeps it.
xdotool key ctrl+f
sleep 0.3
xdotool type --delay 50 "or"
expect_entries $'Functions\n1 | Plant\n1.2 | Pumps\n1.2.1 | Motor\nProcesses\n1 | Order' "finding \"or\""
echo "PASS"
