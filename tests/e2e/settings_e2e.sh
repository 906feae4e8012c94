#!/usr/bin/env bash
# The settings file is readable text: the real editor under Xvfb opens where a
# hand-written place says, reads the recent diagrams of an earlier version's file (kept
# as binary variants), and on closing writes the place, the recent diagrams and the
# file printed to as plain text. Exit 77 when X tools are missing.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
. "$(dirname "$0")/xvfb.sh"
begin_check Xvfb xdotool

start_xvfb
# A sanitizer build's statistics at exit are not the program's words.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
CONF="$WORK/config/Tessaly/tessaly.conf"
mkdir -p "$(dirname "$CONF")"
cp "$DIAGRAM" "$WORK/small diagram.tsy"
# An earlier version's file: the printed-to file as a binary variant, the recent
# diagrams as byte arrays.
cat >"$CONF" <<CONF
[General]
recentFiles=@ByteArray($WORK/older.tsy), @ByteArray($WORK/oldest.tsy)

[print]
outputFile=@Variant(\0\0\0\t\0\0\0\x1\0\0\0\f\0\0\0\f/tmp/out.pdf)

[window]
placement=640x480+60+50
CONF
touch "$WORK/older.tsy" "$WORK/oldest.tsy"

fail() {
  echo "FAIL: $*"
  cat "$WORK/editor.err" 2>/dev/null || true
  [ -f "$CONF" ] && cat "$CONF"
  exit 1
}

QT_QPA_PLATFORM=xcb "$EDITOR" "$WORK/small diagram.tsy" >"$WORK/editor.out" 2>"$WORK/editor.err" &
EDITOR_PID=$!
WID=$(main_window_of "$EDITOR_PID")
[ -n "$WID" ] || fail "the editor's window did not appear"
eval "$(xdotool getwindowgeometry --shell "$WID")"  # X, Y, WIDTH, HEIGHT
[ "$WIDTH x $HEIGHT + $X + $Y" = "640 x 480 + 60 + 50" ] ||
  fail "the window is ${WIDTH}x${HEIGHT}+${X}+${Y}, not where its settings put it (640x480+60+50)"
echo "the window opened where the settings said"

# Moved and resized, then closed: the new place is kept as it is, in words.
xdotool windowsize "$WID" 720 500
xdotool windowmove "$WID" 100 90
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  [ "$WIDTH x $HEIGHT" = "720 x 500" ] && break
  sleep 0.1
done
xdotool windowactivate --sync "$WID" 2>/dev/null || xdotool windowfocus --sync "$WID"
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$EDITOR_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$EDITOR_PID" 2>/dev/null && fail "the editor did not close"
EDITOR_PID=""

if grep -q '@Variant\|@ByteArray' "$CONF"; then fail "the settings still hold binary values"; fi
grep -qx 'placement=720x500+100+90' "$CONF" || fail "the window's place is not kept as 720x500+100+90"
grep -qx "recentFiles=$WORK/small diagram.tsy, $WORK/older.tsy, $WORK/oldest.tsy" "$CONF" ||
  fail "the recent diagrams are not the opened one and the two of the earlier file, as plain text"
grep -qx 'outputFile=/tmp/out.pdf' "$CONF" || fail "the file printed to is not kept as plain text"
[ ! -s "$WORK/editor.err" ] || fail "standard error is not empty"
echo "PASS"
