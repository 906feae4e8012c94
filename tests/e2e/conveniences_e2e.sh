#!/usr/bin/env bash
# The everyday conveniences in the real editor under Xvfb: a wheel notch scrolls the
# drawing, Ctrl+wheel zooms about the pointer, Export writes each format as
# `tessaly --export` does, Select All then Delete empties the diagram, and nothing
# appears on standard error (without XDG_RUNTIME_DIR). Exit 77 when X tools are missing.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
. "$(dirname "$0")/xvfb.sh"
begin_check Xvfb xdotool import convert

start_xvfb

# A sanitizer build's statistics at exit are not the program's words.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
# Settings of this run stay in the work folder.
export XDG_CONFIG_HOME="$WORK/config"
cp "$DIAGRAM" "$WORK/small diagram.tsy"
start_editor env -u XDG_RUNTIME_DIR "$EDITOR" "$WORK/small diagram.tsy"
eval "$(xdotool getwindowgeometry --shell "$WID")"  # X, Y, WIDTH, HEIGHT

shot() { import -window root "$WORK/$1.png"; }
dark() { convert "$WORK/$1.png" -format "%[fx:p{$2,$3}.intensity < 0.5 ? 1 : 0]" info:; }
# The palette's top: the first dark pixel down its left column, below the menu bar.
find_palette() {
  TOP=""
  for ((y = Y; y < Y + 120; y++)); do
    if [ "$(dark "$1" $((X + 3)) "$y")" = 1 ]; then TOP=$y; return; fi
  done
}
# The box round the ink in the drawing area, relative to the area: "w h x y", or
# "0 0 0 0" when the area is blank.
ink_box() {
  convert "$WORK/$1.png" -crop "${AREA_W}x${AREA_H}+${AREA_X}+${AREA_Y}" +repage -colorspace Gray -threshold 50% \
    -bordercolor white -border 1 -trim -format "%w %h %X %Y %[fx:mean]" info: 2>/dev/null |
    awk '{ if ($5 > 0.9999) print "0 0 0 0"; else print $1, $2, $3 - 1, $4 - 1 }' | tr -d '+'
}
# The first paints can take a while on a busy machine: the drawing counts as shown once
# two screenshots in a row give one box that is not the whole area.
INK=(0 0 0 0)
LAST=""
for _ in $(seq 80); do
  shot start
  find_palette start
  if [ -n "$TOP" ]; then
    AREA_X=$((X + 40)); AREA_Y=$((TOP + 4)); AREA_W=$((WIDTH - 60)); AREA_H=$((HEIGHT - (TOP - Y) - 40))
    read -r -a INK <<<"$(ink_box start)"
    if [ "${INK[0]}" -gt 0 ] && [ "${INK[0]}" -lt "$AREA_W" ] && [ "${INK[*]}" = "$LAST" ]; then break; fi
    LAST="${INK[*]}"
  fi
  sleep 0.5
done
[ -n "$TOP" ] || fail "no palette found"
[ "${INK[0]}" -gt 0 ] || fail "the diagram is not drawn"
echo "window ${WIDTH}x${HEIGHT}; ink at start: ${INK[*]}"

# Waits until the drawing's ink box differs from $1 and holds still, then sets BOX.
settle() {
  local last=""
  for _ in $(seq 80); do
    sleep 0.25
    shot now
    read -r -a BOX <<<"$(ink_box now)"
    [ "${BOX[*]}" != "$1" ] && [ "${BOX[*]}" = "$last" ] && return
    last="${BOX[*]}"
  done
}

# A wheel notch towards the user scrolls three units of 30 pixels down: the drawing
# goes up by 90 pixels.
xdotool mousemove $((AREA_X + INK[2] + INK[0] / 2)) $((AREA_Y + INK[3] + INK[1] / 2))
sleep 0.2
xdotool click 5
settle "${INK[*]}"
BOTTOM_BEFORE=$((INK[3] + INK[1])); BOTTOM_AFTER=$((BOX[3] + BOX[1]))
echo "after a wheel notch: ${BOX[*]}"
SHIFT=$((BOTTOM_BEFORE - BOTTOM_AFTER))
[ "$SHIFT" -ge 80 ] && [ "$SHIFT" -le 100 ] || fail "a wheel notch moved the drawing by $SHIFT pixels, not 90"

# Ctrl+wheel forward zooms in by 1.25 about the pointer, put on the middle of the ink.
INK=("${BOX[@]}")
CX=$((AREA_X + INK[2] + INK[0] / 2)); CY=$((AREA_Y + INK[3] + INK[1] / 2))
xdotool mousemove "$CX" "$CY"
sleep 0.2
xdotool keydown ctrl click 4 keyup ctrl
settle "${INK[*]}"
echo "after Ctrl+wheel: ${BOX[*]}"
awk -v a="${INK[0]}" -v b="${BOX[0]}" 'BEGIN { r = b / a; exit !(r > 1.18 && r < 1.32) }' ||
  fail "Ctrl+wheel scaled the drawing from ${INK[0]} to ${BOX[0]} pixels wide, not by 1.25"
# The ink's middle stayed under the pointer, within the rounding of a few pixels.
NX=$((AREA_X + BOX[2] + BOX[0] / 2))
[ $((NX - CX)) -le 4 ] && [ $((CX - NX)) -le 4 ] || fail "the zoom moved the point under the pointer from $CX to $NX"

# Export each kind through the file dialog; each file is what the converter writes
# (with --smooth, as the editor starts with Smooth Drawing on).
timeless() { sed -e 's/\/CreationDate ([^)]*)/\/CreationDate ()/' "$1"; }
for ext in png svg pdf tsv; do
  OUT="$WORK/exported.$ext"
  xdotool key ctrl+e
  DIALOG=""
  for _ in $(seq 100); do
    DIALOG=$(window_of "$EDITOR_PID" '^Export$')
    [ -n "$DIALOG" ] && break
    sleep 0.1
  done
  [ -n "$DIALOG" ] || fail "Ctrl+E showed no Export dialog"
  sleep 0.5
  xdotool key --window "$DIALOG" ctrl+a
  xdotool type --delay 2 "$OUT"
  xdotool key Return
  for _ in $(seq 100); do [ -s "$OUT" ] && break; sleep 0.1; done
  [ -s "$OUT" ] || fail "Export wrote no $ext file"
  env -u XDG_RUNTIME_DIR "$EDITOR" --export "$WORK/converted.$ext" "$WORK/small diagram.tsy" --smooth 2>>"$WORK/editor.err"
  cmp -s <(timeless "$OUT") <(timeless "$WORK/converted.$ext") || fail "the exported $ext differs from the converter's"
  echo "exported $ext as the converter writes it"
  sleep 0.3
done

# Select All, then Delete: the drawing is blank, and the saved diagram holds no item.
xdotool key ctrl+a
sleep 0.3
xdotool key Delete
for _ in $(seq 40); do
  sleep 0.25
  shot deleted
  read -r -a BOX <<<"$(ink_box deleted)"
  [ "${BOX[0]}" = 0 ] && break
done
[ "${BOX[0]}" = 0 ] || fail "ink is left after Select All and Delete: ${BOX[*]}"
xdotool key ctrl+s
for _ in $(seq 40); do
  grep -q '<Function>\|<Process>\|<Edge>' "$WORK/small diagram.tsy" || break
  sleep 0.25
done
if grep -q '<Function>\|<Process>\|<Edge>' "$WORK/small diagram.tsy"; then fail "the saved diagram still holds items"; fi
echo "Select All and Delete emptied the diagram"

# Closing keeps the window's place and the recent diagram for the next start.
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$EDITOR_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$EDITOR_PID" 2>/dev/null && fail "the editor did not close"
EDITOR_PID=""
grep -q 'placement' "$WORK/config/Tessaly/tessaly.conf" || fail "the window's place was not kept"
grep -q 'small diagram.tsy' "$WORK/config/Tessaly/tessaly.conf" || fail "the diagram is not among the recent files"
[ ! -s "$WORK/editor.err" ] || fail "standard error is not empty: $(cat "$WORK/editor.err")"
echo "PASS"
