#!/usr/bin/env bash
# Interchange in the real editor under Xvfb: Export (Ctrl+E) writes a .drawio and a
# .graphml as `tessaly --export` does. Exit 77 when X tools are missing.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
. "$(dirname "$0")/xvfb.sh"
begin_check Xvfb xdotool

start_xvfb

export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
export XDG_CONFIG_HOME="$WORK/config"
cp "$DIAGRAM" "$WORK/diagram.tsy"
QT_QPA_PLATFORM=xcb "$EDITOR" "$WORK/diagram.tsy" >"$WORK/editor.out" 2>"$WORK/editor.err" &
EDITOR_PID=$!

fail() {
  echo "FAIL: $*"
  cat "$WORK/editor.out" "$WORK/editor.err"
  exit 1
}

WID=$(main_window_of "$EDITOR_PID")
[ -n "$WID" ] || fail "the editor's window did not appear"
sleep 1

# The dialog of the editor named $1 once it shows.
dialog_named() { window_shown "$EDITOR_PID" "$1"; }
# Types the path $2 into the file dialog named $1 and takes it.
choose_file() {
  local dialog
  dialog=$(dialog_named "$1")
  [ -n "$dialog" ] || fail "no $1 dialog appeared"
  sleep 0.5
  xdotool key --window "$dialog" ctrl+a
  xdotool type --delay 2 "$2"
  xdotool key Return
}

for ext in drawio graphml; do
  xdotool key ctrl+e
  choose_file '^Export$' "$WORK/exported.$ext"
  for _ in $(seq 100); do [ -s "$WORK/exported.$ext" ] && break; sleep 0.1; done
  [ -s "$WORK/exported.$ext" ] || fail "Export wrote no .$ext file"
  "$EDITOR" --export "$WORK/converted.$ext" "$WORK/diagram.tsy" 2>>"$WORK/editor.err"
  cmp -s "$WORK/exported.$ext" "$WORK/converted.$ext" || fail "the exported .$ext differs from the converter's"
  /usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$WORK/exported.$ext" ||
    fail "the exported .$ext is not XML"
  echo "exported .$ext as the converter writes it"
  sleep 0.3
done

xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$EDITOR_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$EDITOR_PID" 2>/dev/null && fail "the editor did not close"
EDITOR_PID=""
echo "PASS"
