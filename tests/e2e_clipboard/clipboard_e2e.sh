#!/usr/bin/env bash
# Under Xvfb: one program copies a small diagram's items; other programs then find the
# picture, the text table and the private records on the clipboard, read the table as
# text, and a second program pastes the items. Exit 77 (skipped) without Xvfb.
set -euo pipefail
PEER=$1
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }

WORK=$(mktemp -d)
XVFB_PID=""
COPIER_PID=""
cleanup() {
  [ -n "$COPIER_PID" ] && kill "$COPIER_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in "$WORK"/*.log; do echo "--- $log"; cat "$log"; done
  exit 1
}

# A free display number, told by the server itself.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$WORK/display")"
export QT_QPA_PLATFORM=xcb

"$PEER" copy 60 >"$WORK/copier.log" 2>&1 &
COPIER_PID=$!
for _ in $(seq 100); do grep -q '^copied' "$WORK/copier.log" && break; sleep 0.1; done
grep -q '^copied 3 items' "$WORK/copier.log" || fail "the copying program did not copy"

# The text table as other programs read it, in the order the items were selected:
# UTF-8 text of the Windows-1252 bytes.
printf 'Blob (1)\t1\t"2"\t"Beta"\t""\t""\nBlob (1)\t1\t"1"\t"Caf\xc3\xa9 \xe2\x82\xac"\t""\t""\nEdge (5)\te1\t"1 -> 2"\t"Flow"\t""\t""\n' \
  >"$WORK/expected.txt"
if command -v xclip >/dev/null; then
  xclip -o -selection clipboard -t TARGETS >"$WORK/targets.txt" 2>"$WORK/xclip.log" || fail "xclip cannot list the formats"
  for target in text/plain image/svg+xml image/png application/x-tessal-records; do
    grep -qx "$target" "$WORK/targets.txt" || fail "the clipboard offers no $target: $(tr '\n' ' ' <"$WORK/targets.txt")"
  done
  xclip -o -selection clipboard -t UTF8_STRING >"$WORK/table.txt" 2>>"$WORK/xclip.log" || fail "xclip cannot read the text"
  xclip -o -selection clipboard -t image/png >"$WORK/picture.png" 2>>"$WORK/xclip.log" || fail "xclip cannot read the bitmap"
  [ "$(head -c 4 "$WORK/picture.png" | tail -c 3)" = "PNG" ] || fail "the bitmap is no PNG"
  xclip -o -selection clipboard -t image/svg+xml >"$WORK/picture.svg" 2>>"$WORK/xclip.log" || fail "xclip cannot read the picture"
  grep -q '<svg' "$WORK/picture.svg" || fail "the picture is no SVG"
else
  "$PEER" text >"$WORK/table.txt" 2>"$WORK/reader.log" || fail "the reading program failed"
fi
cmp -s "$WORK/expected.txt" "$WORK/table.txt" || fail "the text table reads $(od -c "$WORK/table.txt" | head -20)"
echo "text table: as expected"

"$PEER" paste >"$WORK/paster.log" 2>&1 || fail "the pasting program did not paste the items"
cat "$WORK/paster.log"
