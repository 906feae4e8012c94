#!/usr/bin/env bash
# The drawing window of the real editor under Xvfb, as a user and as an assistive
# technology meet it: the accessibility tree names the palette's nine tools (with the
# key of the select tool), the drawing area and the outline; the right button on a blob
# opens the context menu, whose Delete deletes it; Ctrl+2 zooms to the selection;
# Option > Smooth Drawing is on at the first start, changes the picture when turned off
# and the settings keep that. Exit 77 (skipped) when the tools are missing.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
HERE=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool import convert dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$LAUNCHER" ] || { echo "skipped: at-spi2-core is not installed"; exit 77; }
/usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "skipped: python3-dbus is not installed"; exit 77; }
# A session bus of our own, so parallel runs do not meet.
if [ -z "${WINDOW_E2E_BUS:-}" ]; then
  export WINDOW_E2E_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

. "$HERE/xvfb.sh"
begin_check
BUS_PID=""
trap 'stop_process "$BUS_PID"; end_check' EXIT
start_xvfb
"$LAUNCHER" --launch-immediately >"$WORK/bus.log" 2>&1 &
BUS_PID=$!
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
cp "$DIAGRAM" "$WORK/plan.tsy"

fail() {
  echo "FAIL: $*"
  cat "$WORK/editor.log"
  exit 1
}

start_editor() {
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$EDITOR" "$WORK/plan.tsy" >"$WORK/editor.log" 2>&1 &
  EDITOR_PID=$!
  WID=$(main_window_of "$EDITOR_PID")
  [ -n "$WID" ] || fail "the editor's window did not appear"
}

tree() { /usr/bin/python3 "$HERE/a11y_tree.py" tessaly || true; }
# The lines "role<TAB>name" of the accessibility tree, waiting until `pattern` shows.
wait_tree() {
  local shown=""
  for _ in $(seq 50); do
    shown=$(tree | sed 's/^ *//' | cut -f1,2)
    grep -q -- "$1" <<<"$shown" && { echo "$shown"; return 0; }
    sleep 0.2
  done
  echo "$shown"
}
# The screen box "x y w h" of the first object of role $1 named $2.
box_of() { tree | awk -F '\t' -v role="$1" -v name="$2" '$1 ~ "^ *" role "$" && $2 == name { print $3; exit }'; }

start_editor
SHOWN=$(wait_tree $'radio button\tCrow')
EXPECTED=$'tool bar\tTools
radio button\tSelect tool (Space)
radio button\tZoom-in tool
radio button\tZoom-out tool
radio button\tFunction tool
radio button\tProcess tool
radio button\tSolid-arrow edge tool
radio button\tDouble-arrow edge tool
radio button\tBroad-arrow edge tool
radio button\tCrow\'s-foot edge tool'
PALETTE=$(grep -E $'^(tool bar|radio button)\t' <<<"$SHOWN" || true)
[ "$PALETTE" = "$EXPECTED" ] || fail "the palette reads '$PALETTE'"
grep -q $'^canvas\tDrawing$' <<<"$SHOWN" || fail "no canvas named Drawing"
echo "palette and drawing named"

read -r DX DY DW DH <<<"$(box_of canvas Drawing)"
[ "${DW:-0}" -gt 0 ] || fail "the drawing has no place on screen"
xdotool mousemove $((DX + DW - 20)) $((DY + DH - 20)) click 1
sleep 0.3
xdotool key F4
SHOWN=$(wait_tree $'tree\tOutline')
grep -q $'^tree\tOutline$' <<<"$SHOWN" || fail "the outline's tree is not named"
grep -q $'^frame\tOutline$' <<<"$SHOWN" || fail "the outline's panel is not named"
xdotool key F4
echo "outline named"

shot() { import -window root -crop "${DW}x${DH}+${DX}+${DY}" +repage "$WORK/$1.png"; }
# The drawing area's ink box "w h x y" (relative to the area).
ink_box() {
  convert "$WORK/$1.png" -colorspace Gray -threshold 50% -bordercolor white -border 1 -trim \
    -format "%w %h %X %Y" info: | tr -d '+' | awk '{ print $1, $2, $3 - 1, $4 - 1 }'
}
# Pixels neither white nor black: antialiased edges (and text, which is always smooth).
greys() { convert "$WORK/$1.png" -colorspace Gray -fx 'p > 0.04 && p < 0.96 ? 1 : 0' -format "%[fx:mean*w*h]" info:; }
# Waits until the drawing differs from shot $1 and holds still; the new shot is $2.
changed() {
  local last=""
  for _ in $(seq 60); do
    sleep 0.25
    shot "$2"
    if ! compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>/dev/null; then
      [ -n "$last" ] && compare -metric AE "$WORK/$last.png" "$WORK/$2.png" null: 2>/dev/null && return 0
      cp "$WORK/$2.png" "$WORK/$2.last.png"
      last="$2.last"
    fi
  done
  fail "the drawing did not change after $3"
}

# Smooth drawing is on: turning it off changes the picture and leaves fewer greys.
sleep 0.5
shot smooth
xdotool key alt+o
sleep 0.5
xdotool key s
changed smooth plain "turning Smooth Drawing off"
SMOOTH_GREYS=$(greys smooth)
PLAIN_GREYS=$(greys plain)
awk -v s="$SMOOTH_GREYS" -v p="$PLAIN_GREYS" 'BEGIN { exit !(s > p + 50) }' ||
  fail "smooth drawing shows $SMOOTH_GREYS grey pixels, plain drawing $PLAIN_GREYS"
echo "smooth drawing: $SMOOTH_GREYS grey pixels, plain: $PLAIN_GREYS"

# The right button on Plan's left side (the ink's left edge) opens the menu; its
# Delete (De&lete) deletes Plan alone.
# The menu over an item holds six items, over empty space three: it shows as a window
# of the editor's at the pointer, taller than three items are.
read -r IW IH IX IY <<<"$(ink_box plain)"
xdotool mousemove $((DX + IX)) $((DY + IY + IH / 4)) click 3
MENU_HEIGHT=0
for _ in $(seq 50); do
  for w in $(xdotool search --all --onlyvisible --pid "$EDITOR_PID" 2>/dev/null); do
    [ "$w" = "$WID" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    MENU_HEIGHT=$HEIGHT
  done
  [ "$MENU_HEIGHT" -gt 0 ] && break
  sleep 0.2
done
[ "$MENU_HEIGHT" -gt 0 ] || fail "the right button opened no context menu"
[ "$MENU_HEIGHT" -gt 100 ] || fail "the context menu is $MENU_HEIGHT pixels high: not the menu of an item"
xdotool key l
sleep 0.5
xdotool key ctrl+s
for _ in $(seq 50); do
  grep -q '"Plan"' "$WORK/plan.tsy" || break
  sleep 0.2
done
grep -q '"Plan"' "$WORK/plan.tsy" && fail "the context menu's Delete did not delete Plan"
grep -q '"Build"' "$WORK/plan.tsy" || fail "Build went with Plan"
echo "the context menu deleted the blob pressed"

# Ctrl+A, Ctrl+2: what is left fills the window.
shot before_zoom
xdotool key ctrl+a ctrl+2
changed before_zoom zoomed "Ctrl+2"
read -r ZW ZH ZX ZY <<<"$(ink_box zoomed)"
awk -v w="$ZW" -v h="$ZH" -v dw="$DW" -v dh="$DH" 'BEGIN { exit !(w > 0.7 * dw || h > 0.7 * dh) }' ||
  fail "after Ctrl+2 the drawing's ink is ${ZW}x${ZH} in a ${DW}x${DH} window"
echo "Ctrl+2 filled the window: ${ZW}x${ZH} of ${DW}x${DH}"

# The choice is kept in the settings for the next start.
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$EDITOR_PID" 2>/dev/null || break; sleep 0.1; done
grep -q '^smooth=off' "$XDG_CONFIG_HOME/Tessaly/tessaly.conf" || fail "the settings do not keep smooth=off"
echo "PASS"
