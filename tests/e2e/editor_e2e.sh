#!/usr/bin/env bash
# Starts the editor on a small diagram under Xvfb, checks the caption, clicks the
# Function tool's palette cell and checks from screenshots that the cell shows
# inverted and the diagram is drawn; then drags a blob outline, presses Escape before
# releasing, and checks that no dialog came and the drawing is as before. Exit 77
# (skipped) when the X tools are missing.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
. "$(dirname "$0")/xvfb.sh"
begin_check Xvfb xdotool import convert

start_xvfb
# Recovery copies of the user's own editors are not this check's to offer or make.
export XDG_STATE_HOME="$WORK/state"

cp "$DIAGRAM" "$WORK/small diagram.tsy"
QT_QPA_PLATFORM=xcb "$EDITOR" "$WORK/small diagram.tsy" >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!

fail() {
  echo "FAIL: $*"
  cat "$WORK/editor.log"
  exit 1
}

WID=$(main_window_of "$EDITOR_PID")
[ -n "$WID" ] || fail "the editor's window did not appear"
sleep 1  # let it paint

CAPTION=$(xdotool getwindowname "$WID")
EXPECTED="Tessaly Drawing Tool- $WORK/small diagram.tsy"
[ "$CAPTION" = "$EXPECTED" ] || fail "caption is '$CAPTION', expected '$EXPECTED'"
echo "caption: $CAPTION"

eval "$(xdotool getwindowgeometry --shell "$WID")"  # X, Y, WIDTH, HEIGHT

shot() { import -window root "$WORK/$1.png"; }
# 1 when the screen pixel is dark.
dark() {
  local v
  v=$(convert "$WORK/$1.png" -format "%[fx:p{$2,$3}.intensity < 0.5 ? 1 : 0]" info:)
  echo "$v"
}

# The first paint can take a while on a busy machine: look again until it is there.
# The palette's frame: the first dark pixel going down its left column, below the menu bar.
find_palette() {
  TOP=""
  for ((y = Y; y < Y + 120; y++)); do
    if [ "$(dark before $((X + 3)) "$y")" = 1 ]; then TOP=$y; return; fi
  done
}
ink() {
  convert "$WORK/$1.png" -crop "${AREA_W}x${AREA_H}+$((X + 40))+$((TOP + 4))" -colorspace Gray \
    -threshold 50% -negate -format "%[fx:mean]" info:
}
AREA_W=$((WIDTH - 60))
INK=0
for _ in $(seq 40); do
  shot before
  find_palette
  if [ -n "$TOP" ]; then
    AREA_H=$((HEIGHT - (TOP - Y) - 40))
    INK=$(ink before)
    awk -v ink="$INK" 'BEGIN { exit !(ink > 0.002) }' && break
  fi
  sleep 0.5
done
[ -n "$TOP" ] || fail "no palette found"
# A corner of cell k that no icon covers, in screen pixels (inside the one-pixel border).
cell_x=$((X + 3))
cell_y() { echo $((TOP + 1 + ($1 - 1) * 32 + 2)); }

[ "$(dark before $cell_x "$(cell_y 1)")" = 1 ] || fail "the select tool's cell is not inverted at start"
[ "$(dark before $cell_x "$(cell_y 4)")" = 0 ] || fail "the Function tool's cell is inverted at start"

# The diagram is drawn: the drawing area right of the palette holds dark lines.
echo "ink in the drawing: $INK"
awk -v ink="$INK" 'BEGIN { exit !(ink > 0.002) }' || fail "the diagram is not drawn"

xdotool mousemove $((X + 17)) $((TOP + 1 + 3 * 32 + 16)) click 1
for _ in $(seq 40); do
  sleep 0.25
  shot after
  [ "$(dark after $cell_x "$(cell_y 4)")" = 1 ] && break
done
[ "$(dark after $cell_x "$(cell_y 4)")" = 1 ] || fail "the Function tool's cell is not inverted after the click"
[ "$(dark after $cell_x "$(cell_y 1)")" = 0 ] || fail "the select tool's cell is still inverted after the click"

# Escape during a blob drag: the outline goes, no dialog comes, nothing is made.
INK_BEFORE=$(ink after)
FROM_X=$((X + WIDTH / 2)) FROM_Y=$((TOP + 60))
xdotool mousemove $FROM_X $FROM_Y mousedown 1
for step in 1 2 3 4 5; do xdotool mousemove $((FROM_X + step * 25)) $((FROM_Y + step * 20)); sleep 0.05; done
INK_DRAG=$INK_BEFORE
for _ in $(seq 20); do
  sleep 0.25
  shot dragging
  INK_DRAG=$(ink dragging)
  [ "$INK_DRAG" != "$INK_BEFORE" ] && break
done
[ "$INK_DRAG" != "$INK_BEFORE" ] || fail "no blob outline follows the drag"
xdotool key Escape
sleep 0.25
xdotool mouseup 1
sleep 1
if [ -n "$(window_of "$EDITOR_PID" '^Blob Details$')" ]; then fail "Escape let the blob dialog open"; fi
shot escaped
INK_AFTER=$(ink escaped)
[ "$INK_AFTER" = "$INK_BEFORE" ] || fail "the drawing changed after Escape ($INK_BEFORE before, $INK_AFTER after)"
echo "Escape during a blob drag: no dialog, drawing as before"
echo "PASS"
