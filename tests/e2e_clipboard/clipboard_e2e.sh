#!/usr/bin/env bash
# Under Xvfb: a program copies a small diagram's items; other programs then find the
# picture, the text table and the private records on the clipboard, read the table as
# text, and a second program pastes the items. The copying program is first a small
# peer using the editor's copy command, then the editor itself, driven with the mouse
# and the keyboard. Exit 77 (skipped) without Xvfb.
set -euo pipefail
PEER=$1
EDITOR=${2:-}
DIAGRAM=${3:-}
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }

WORK=$(mktemp -d)
XVFB_PID=""
COPIER_PID=""
cleanup() {
  stop_process "$COPIER_PID"
  stop_process "$XVFB_PID"
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in "$WORK"/*.log; do echo "--- $log"; cat "$log"; done
  exit 1
}

. "$(dirname "$0")/../e2e/xvfb.sh"
start_xvfb
# Recovery copies of the user's own editors are not this check's to offer or make.
export XDG_STATE_HOME="$WORK/state"
export QT_QPA_PLATFORM=xcb

# The text table as other programs read it, in the order the items were selected:
# UTF-8 text of the Windows-1252 bytes.
printf 'Blob (1)\t1\t"2"\t"Beta"\t""\t""\nBlob (1)\t1\t"1"\t"Caf\xc3\xa9 \xe2\x82\xac"\t""\t""\nEdge (5)\te1\t"1 -> 2"\t"Flow"\t""\t""\n' \
  >"$WORK/expected.txt"

# What another program finds on the clipboard, then a paste in a second program.
check_clipboard_and_paste() {
  local who=$1
  if command -v xclip >/dev/null; then
    xclip -o -selection clipboard -t TARGETS >"$WORK/targets.txt" 2>"$WORK/xclip.log" ||
      fail "$who: xclip cannot list the formats"
    for target in text/plain image/svg+xml image/png application/x-tessal-records; do
      grep -qx "$target" "$WORK/targets.txt" ||
        fail "$who: the clipboard offers no $target: $(tr '\n' ' ' <"$WORK/targets.txt")"
    done
    xclip -o -selection clipboard -t UTF8_STRING >"$WORK/table.txt" 2>>"$WORK/xclip.log" ||
      fail "$who: xclip cannot read the text"
    xclip -o -selection clipboard -t image/png >"$WORK/picture.png" 2>>"$WORK/xclip.log" ||
      fail "$who: xclip cannot read the bitmap"
    [ "$(head -c 4 "$WORK/picture.png" | tail -c 3)" = "PNG" ] || fail "$who: the bitmap is no PNG"
    xclip -o -selection clipboard -t image/svg+xml >"$WORK/picture.svg" 2>>"$WORK/xclip.log" ||
      fail "$who: xclip cannot read the picture"
    grep -q '<svg' "$WORK/picture.svg" || fail "$who: the picture is no SVG"
  else
    "$PEER" text >"$WORK/table.txt" 2>"$WORK/reader.log" || fail "$who: the reading program failed"
  fi
  cmp -s "$WORK/expected.txt" "$WORK/table.txt" || fail "$who: the text table reads $(od -c "$WORK/table.txt" | head -20)"
  echo "$who: the text table reads as expected"
  "$PEER" paste >"$WORK/paster.log" 2>&1 || fail "$who: the pasting program did not paste the items"
  echo "$who: $(tail -n1 "$WORK/paster.log")"
}

"$PEER" copy 60 >"$WORK/copier.log" 2>&1 &
COPIER_PID=$!
for _ in $(seq 600); do grep -q '^copied' "$WORK/copier.log" && break; sleep 0.1; done
grep -q '^copied 3 items' "$WORK/copier.log" || fail "the copying program did not copy"
check_clipboard_and_paste "copied by the peer"
kill "$COPIER_PID"
COPIER_PID=""

# The editor: band-select the whole diagram with the select tool, then Ctrl+Insert.
if [ -z "$EDITOR" ] || ! command -v xdotool >/dev/null; then
  echo "the editor's own copy was not tried: no editor or no xdotool"
  exit 0
fi
"$EDITOR" "$DIAGRAM" >"$WORK/editor.log" 2>&1 &
COPIER_PID=$!
WID=$(main_window_of "$COPIER_PID")
[ -n "$WID" ] || fail "the editor's window did not appear"
sleep 3  # let it read the diagram and paint, also on a busy machine
eval "$(xdotool getwindowgeometry --shell "$WID")"  # X, Y, WIDTH, HEIGHT
xdotool mousemove $((X + 45)) $((Y + 40)) mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove $((X + 45 + step * (WIDTH - 90) / 5)) $((Y + 40 + step * (HEIGHT - 80) / 5))
  sleep 0.1
done
xdotool mouseup 1
sleep 0.3
xdotool key ctrl+Insert
for _ in $(seq 200); do
  command -v xclip >/dev/null || { sleep 1; break; }
  xclip -o -selection clipboard -t TARGETS >"$WORK/targets.txt" 2>/dev/null || true
  grep -qx application/x-tessal-records "$WORK/targets.txt" && break
  sleep 0.1
done
check_clipboard_and_paste "copied by the editor"
