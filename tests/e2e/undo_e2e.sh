#!/usr/bin/env bash
# Undo and redo on the real window under Xvfb. A diagram is opened, band-selected whole
# and deleted; Ctrl+Z brings it back and Save As writes exactly what the converter
# writes for the file opened. Then a blob drawn with the mouse and named in its dialog
# is taken back with Ctrl+Z, made again with Ctrl+Y and saved: the file holds it.
# Last, after the Edit menu opened with Alt+E and closed with Escape, Escape in the
# middle of dragging a blob by its side cancels the move: the file saved is the same.
# Exit 77 (skipped) when the X tools are missing.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
. "$(dirname "$0")/xvfb.sh"
begin_check Xvfb xdotool import convert

fail() {
  echo "FAIL: $*"
  cat "$WORK/editor.log"
  exit 1
}

start_xvfb

cp "$DIAGRAM" "$WORK/opened.tsy"
"$EDITOR" --export "$WORK/expected.tsy" "$WORK/opened.tsy" >"$WORK/export.log" 2>&1 || fail "the converter failed"
QT_QPA_PLATFORM=xcb "$EDITOR" "$WORK/opened.tsy" >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!

WID=$(main_window_of "$EDITOR_PID")
[ -n "$WID" ] || fail "the editor's window did not appear"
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
# The share of dark pixels in the drawing area right of the palette.
ink() {
  convert "$WORK/$1.png" -crop "$((WIDTH - 60))x$((HEIGHT - (TOP - Y) - 40))+$((X + 40))+$((TOP + 4))" \
    -colorspace Gray -threshold 50% -negate -format "%[fx:mean]" info:
}
# Some lines on a white drawing: not a window still black before its first paint.
some_ink() { awk -v ink="$(ink "$1")" 'BEGIN { exit !(ink > 0.002 && ink < 0.5) }'; }
# Runs a command until it succeeds, for at most $1 seconds: a loaded machine (or a
# sanitizer build) may take many seconds to repaint or to show a dialog.
wait_until() {
  local limit=$(($1 + SECONDS))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$limit" ] || return 1
    sleep 0.2
  done
}
# The drawing area as it is now shows ink (want=1) or none (want=0).
ink_now() {
  shot now
  if [ "$1" = 1 ]; then some_ink now; else ! some_ink now; fi
}
wait_for_ink() { wait_until 60 ink_now "$1"; }
has_window() { [ -n "$(window_of "$EDITOR_PID" "$1")" ]; }
wait_for_window() { wait_until 60 has_window "$1"; }
no_window() { ! has_window "$1"; }
wait_for_no_window() { wait_until 60 no_window "$1"; }
# Typed keys go to a dialog only once it has the focus.
focus() { xdotool windowfocus --sync "$(window_of "$EDITOR_PID" "$1")" 2>/dev/null || true; }
wait_for_file() { wait_until 60 test -s "$1"; }
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  for step in 1 2 3 4 5; do
    xdotool mousemove $(($1 + step * ($3 - $1) / 5)) $(($2 + step * ($4 - $2) / 5))
    sleep 0.2
  done
  xdotool mouseup 1
  sleep 0.3
}

# The first paint can take many seconds on a busy machine.
painted() {
  shot before
  find_palette before
  [ -n "$TOP" ] && some_ink before
}
TOP=""
wait_until 60 painted || true
[ -n "$TOP" ] || fail "no palette found"
some_ink before || fail "the diagram is not drawn"
# The view fits the diagram after the first paint: wait until two looks half a second
# apart show the same picture.
pixels() { shot "$1"; convert "$WORK/$1.png" -format '%#' info:; }
settled() {
  local first
  first=$(pixels look)
  sleep 0.5
  [ "$first" = "$(pixels look)" ]
}
wait_until 60 settled || fail "the drawing never settled"

# Band-select everything, Delete, Ctrl+Z, Save As.
drag $((X + 45)) $((TOP + 10)) $((X + WIDTH - 15)) $((Y + HEIGHT - 15))
xdotool key Delete
wait_for_ink 0 || fail "Delete left the drawing on screen"
xdotool key ctrl+z
wait_for_ink 1 || fail "Ctrl+Z did not bring the drawing back"
xdotool key ctrl+shift+s
wait_for_window "File Save As" || fail "Save As shows no file dialog"
focus "File Save As"
sleep 0.5
xdotool type --delay 20 "$WORK/saved.tsy"
xdotool key Return
wait_for_file "$WORK/saved.tsy" || fail "Save As wrote no file"
sleep 0.5
cmp -s "$WORK/expected.tsy" "$WORK/saved.tsy" ||
  fail "the saved file differs from the one opened: $(diff "$WORK/expected.tsy" "$WORK/saved.tsy" || true)"
echo "delete, undo, save as: the file equals the one opened"

# A Function blob drawn with the mouse in a corner of the drawing, OK in its dialog.
xdotool mousemove $((X + 17)) $((TOP + 1 + 3 * 32 + 16)) click 1
sleep 0.3
BLOBS_BEFORE=$(grep -c '^"<Function>"' "$WORK/saved.tsy" || true)
drag $((X + 50)) $((Y + HEIGHT - 90)) $((X + 130)) $((Y + HEIGHT - 30))
wait_for_window '^Blob Details$' || fail "the new blob shows no details dialog"
focus '^Blob Details$'
xdotool key Return
wait_for_no_window '^Blob Details$' || fail "Return did not close the details dialog"
xdotool key ctrl+z
sleep 0.5
xdotool key ctrl+y
sleep 0.5
rm -f "$WORK/saved.tsy"
xdotool key ctrl+s
wait_for_file "$WORK/saved.tsy" || fail "Save wrote no file"
sleep 0.5
BLOBS_AFTER=$(grep -c '^"<Function>"' "$WORK/saved.tsy" || true)
[ "$BLOBS_AFTER" = $((BLOBS_BEFORE + 1)) ] ||
  fail "the saved file holds $BLOBS_AFTER Function blobs, expected $((BLOBS_BEFORE + 1)): $(cat "$WORK/saved.tsy")"
echo "draw, undo, redo, save: the blob is there"

# The first dark pixel of row $2 of shot $1 right of the palette: Plan's left side.
first_ink_in_row() {
  convert "$WORK/$1.png" -crop "$((WIDTH - 60))x1+$((X + 40))+$2" +repage -colorspace Gray -threshold 50% txt:- |
    awk -F '[,:]' '!found && /#000000|black/ { print $1 + X0; found = 1 }' X0=$((X + 40))
}
shot moved
ROW=$((TOP + 150))
SIDE=$(first_ink_in_row moved "$ROW")
[ -n "$SIDE" ] || fail "no blob side found in row $ROW"
xdotool mousemove $((X + 17)) $((TOP + 16)) click 1  # the select tool
sleep 0.3
xdotool key alt+e
sleep 0.5
xdotool key Escape
sleep 0.5
xdotool mousemove "$SIDE" "$ROW" mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove $((SIDE + step * 16)) $((ROW + step * 16))
  sleep 0.2
done
xdotool key Escape
sleep 0.2
xdotool mouseup 1
sleep 0.5
cp "$WORK/saved.tsy" "$WORK/before_escape.tsy"
rm -f "$WORK/saved.tsy"
xdotool key ctrl+s
wait_for_file "$WORK/saved.tsy" || fail "Save wrote no file"
sleep 0.5
cmp -s "$WORK/before_escape.tsy" "$WORK/saved.tsy" ||
  fail "Escape after a menu did not cancel the move: $(diff "$WORK/before_escape.tsy" "$WORK/saved.tsy" || true)"
echo "Escape after a menu: the gesture is cancelled"
echo "PASS"
