#!/usr/bin/env bash
# Crash recovery of the real editor under Xvfb: open a copy of a diagram, delete
# everything (band-select, then Delete), wait for the recovery copy, kill -9 the
# editor, start it again on no file: the recovery question appears; Yes, then Ctrl+S:
# the saved file holds no items, and the file was untouched until that Save. The first
# editor is given the diagram's name relative to its folder and the second starts in
# another folder: the Save still goes to the diagram's own file. Then
# SIGTERM: an editor with unsaved changes writes its copy at once, keeps it and ends.
# The recovery copy is asked for after 2 s instead of 30 (TESSALY_AUTOSAVE_SECONDS);
# HOME and XDG_STATE_HOME are private to the check. Exit 77 (skipped) when the X
# tools are missing.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
. "$(dirname "$0")/xvfb.sh"
begin_check Xvfb xdotool

start_xvfb

export HOME="$WORK/home" XDG_STATE_HOME="$WORK/state" TESSALY_AUTOSAVE_SECONDS=2
mkdir -p "$HOME"
RECOVERY="$XDG_STATE_HOME/tessaly/recovery"
PLAN="$WORK/plan.tsy"
cp "$DIAGRAM" "$PLAN"
cp "$DIAGRAM" "$WORK/original.tsy"

fail() {
  echo "FAIL: $*"
  cat "$WORK"/editor*.log 2>/dev/null || true
  exit 1
}
# The first window of the editor whose name matches, waited for.
window() { window_shown "$EDITOR_PID" "$1"; }
items() { grep -c -e '"<Function>"' -e '"<Process>"' -e '"<Edge>"' "$1" || true; }
untouched() { cmp -s "$PLAN" "$WORK/original.tsy" || fail "the diagram file changed before Save ($1)"; }

# Band-selects the whole drawing of window $WID with the select tool, then Delete.
delete_everything() {
  eval "$(xdotool getwindowgeometry --shell "$WID")"  # X, Y, WIDTH, HEIGHT
  xdotool mousemove $((X + 45)) $((Y + 40)) mousedown 1
  for step in 1 2 3 4 5; do
    xdotool mousemove $((X + 45 + step * (WIDTH - 90) / 5)) $((Y + 40 + step * (HEIGHT - 80) / 5))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 0.3
  xdotool key Delete
}

ELSEWHERE="$WORK/elsewhere"
mkdir -p "$ELSEWHERE"
cd "$WORK"
QT_QPA_PLATFORM=xcb "$EDITOR" plan.tsy >"$WORK/editor1.log" 2>&1 &
EDITOR_PID=$!
cd "$ELSEWHERE"
WID=$(window '^Tessaly Drawing Tool- ')
[ -n "$WID" ] || fail "the editor's window did not appear"
sleep 3  # let it read the diagram and paint, also on a busy machine
delete_everything

COPY=""
for _ in $(seq 200); do
  COPY=$(ls "$RECOVERY"/copy-*.tsy 2>/dev/null | head -n1 || true)
  [ -n "$COPY" ] && [ "$(items "$COPY")" = 0 ] && break
  sleep 0.1
done
[ -n "$COPY" ] || fail "no recovery copy was written"
[ "$(items "$COPY")" = 0 ] || fail "the recovery copy still holds items: $(cat "$COPY")"
echo "recovery copy: $COPY"
untouched "after the copy"

kill -9 "$EDITOR_PID"
wait "$EDITOR_PID" 2>/dev/null || true
EDITOR_PID=""
untouched "after the kill"

QT_QPA_PLATFORM=xcb "$EDITOR" >"$WORK/editor2.log" 2>&1 &
EDITOR_PID=$!
BOX=$(window '^Tessaly Recovery$')
[ -n "$BOX" ] || fail "the recovery question did not appear"
echo "question: $(xdotool getwindowname "$BOX")"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$BOX")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool windowfocus --sync "$BOX" 2>/dev/null || true
xdotool key Return  # Yes is the box's default button

WID=$(window "^Tessaly Drawing Tool- $PLAN\$")
[ -n "$WID" ] || fail "the recovered drawing is not shown under its own name: $(xdotool search --all --onlyvisible --pid "$EDITOR_PID" --name . getwindowname %@ 2>&1)"
echo "caption: $(xdotool getwindowname "$WID")"
untouched "after recovering"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$WID")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key ctrl+s
for _ in $(seq 100); do
  cmp -s "$PLAN" "$WORK/original.tsy" || break
  sleep 0.1
done
cmp -s "$PLAN" "$WORK/original.tsy" && fail "Ctrl+S did not save the recovered drawing"
[ "$(items "$PLAN")" = 0 ] || fail "the saved file still holds items: $(cat "$PLAN")"
[ -e "$ELSEWHERE/plan.tsy" ] && fail "the recovered drawing was saved into the folder the editor started in"
grep -q '"<Font>"' "$PLAN" || fail "the saved file is no diagram: $(cat "$PLAN")"
for _ in $(seq 50); do
  [ -z "$(ls "$RECOVERY"/copy-* 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(ls "$RECOVERY"/copy-* 2>/dev/null)" ] || fail "recovery files are left after Save: $(ls "$RECOVERY")"
# Nothing unsaved: SIGTERM leaves no copy.
kill "$EDITOR_PID"
STATUS=0
wait "$EDITOR_PID" || STATUS=$?
EDITOR_PID=""
[ "$STATUS" = 143 ] || fail "the editor ended with $STATUS after SIGTERM"
[ -z "$(ls "$RECOVERY"/copy-* 2>/dev/null)" ] || fail "SIGTERM left a copy of nothing: $(ls "$RECOVERY")"

cp "$WORK/original.tsy" "$PLAN"
TESSALY_AUTOSAVE_SECONDS=3600 QT_QPA_PLATFORM=xcb "$EDITOR" "$PLAN" >"$WORK/editor3.log" 2>&1 &
EDITOR_PID=$!
WID=$(window '^Tessaly Drawing Tool- ')
[ -n "$WID" ] || fail "the third editor's window did not appear"
sleep 3
delete_everything
sleep 1
kill "$EDITOR_PID"
STATUS=0
wait "$EDITOR_PID" || STATUS=$?
EDITOR_PID=""
[ "$STATUS" = 143 ] || fail "the editor with changes ended with $STATUS after SIGTERM"
COPY=$(ls "$RECOVERY"/copy-*.tsy 2>/dev/null | head -n1 || true)
[ -n "$COPY" ] || fail "SIGTERM did not write the recovery copy"
[ "$(items "$COPY")" = 0 ] || fail "the copy written at SIGTERM holds items: $(cat "$COPY")"
grep -q "^path=$PLAN\$" "${COPY%.tsy}.txt" || fail "the copy's description does not name the diagram"
untouched "after SIGTERM"
echo "PASS"
