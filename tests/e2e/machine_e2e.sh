#!/usr/bin/env bash
# The real editor under Xvfb at the edges of the machine:
#  - a pipe named on the command line is refused at once and the window shows;
#  - a save in place killed half-way is put right at the next start, with a box;
#  - a diagram too large for the memory left to it keeps the drawing;
#  - a second editor saving over the first one's work asks first, and the first one,
#    coming back, offers to read the file again;
#  - recovery copies that cannot be written are told, and SIGTERM keeps the drawing in
#    the fallback folder, offered at the next start;
#  - control bytes show as the same boxes in the window as in the converter's PNG;
#  - (as an unprivileged user) Save refuses a file the user may not write.
# Exit 77 (skipped) when the X tools are missing.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
. "$(dirname "$0")/xvfb.sh"
begin_check Xvfb xdotool python3 import convert
OTHER_PID=""
trap 'stop_process "$OTHER_PID"; end_check' EXIT
start_xvfb
export HOME="$WORK/home" TMPDIR="$WORK/tmp" TESSALY_AUTOSAVE_SECONDS=2
mkdir -p "$HOME" "$TMPDIR"
chmod 755 "$WORK"

fail() {
  echo "FAIL: $*"
  if [ -n "$EDITOR_PID" ]; then
    echo "--- the editor's windows"
    for wid in $(xdotool search --all --onlyvisible --pid "$EDITOR_PID" --name . 2>/dev/null); do xdotool getwindowname "$wid"; done
    grep -E '^(VmSize|VmPeak|Threads)' "/proc/$EDITOR_PID/status" 2>/dev/null || true
  fi
  for log in "$WORK"/*.log; do echo "--- $log"; cat "$log"; done
  exit 1
}
items() { grep -c -e '"<Function>"' -e '"<Process>"' -e '"<Edge>"' "$1" || true; }
# Runs the command until it succeeds, for at most a minute: what the editor does takes
# its time on a busy machine.
eventually() {
  local until=$((SECONDS + 60))
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}
# Whether file $1's inode and modification time are no longer $2.
stamp_differs() { [ "$(stat -c '%i %Y' "$1")" != "$2" ]; }
# Starts the editor on the given words; EDITOR_PID and WID (its main window) are set.
start_editor() {
  local log=$1
  shift
  QT_QPA_PLATFORM=xcb "$EDITOR" "$@" >"$WORK/$log.log" 2>&1 &
  EDITOR_PID=$!
}
main_window() {
  WID=$(window_shown "$EDITOR_PID" '^Tessaly Drawing Tool- ')
  [ -n "$WID" ] || fail "the editor's window did not appear"
}
# No box of process $1 captioned $2 shows within two seconds.
no_box() {
  for _ in $(seq 20); do
    [ -z "$(window_of "$1" "$2")" ] || fail "a box '$2' appeared"
    sleep 0.1
  done
}
activate() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true
  sleep 0.3
}
keys_to() {
  activate "$1"
  shift
  xdotool key "$@"
}
stop_editor() {
  stop_process "$EDITOR_PID"
  EDITOR_PID=""
}

# --- A pipe on the command line: refused at once, the window shows.
mkfifo "$WORK/pipe.tsy"
start_editor pipe "$WORK/pipe.tsy"
answer_box "$EDITOR_PID" '^File Open Error$' Return
main_window
echo "a pipe on the command line is refused"
stop_editor

# --- A save in place killed half-way: the next start puts the previous content back.
python3 - "$WORK/plan.tsy" "$WORK/newer.tsy" <<'EOF'
import sys
def diagram(n, letter):
    rows = ['"<Font>",-12,"Serif",18\r\n']
    for i in range(n):
        x, y = (i % 50) * 120 - 3000, (i // 50) * 120 - 3000
        rows.append('"<Function>",0,%d,1,1,%d,%d,%d,%d,"%d","n","%s",""\r\n' % (i + 1, x, y, x + 100, y + 100, i % 9 + 1, letter * 1000))
    return ''.join(rows)
open(sys.argv[1], 'w').write(diagram(2000, 'p'))
open(sys.argv[2], 'w').write(diagram(2100, 'q'))
EOF
cp "$WORK/plan.tsy" "$WORK/previous.tsy"
ln "$WORK/plan.tsy" "$WORK/alias.tsy"
STATUS=$({ TESSALY_SAVE_FAULT=rewrite@1000000 "$EDITOR" --export "$WORK/plan.tsy" "$WORK/newer.tsy" && echo 0 || echo $?; } 2>/dev/null)
[ "$STATUS" = 137 ] || fail "the save was not killed ($STATUS)"
cmp -s "$WORK/plan.tsy" "$WORK/previous.tsy" && fail "the killed save changed nothing: no test"
start_editor repair
answer_box "$EDITOR_PID" '^Tessaly Interrupted Save$' Return
main_window
cmp -s "$WORK/plan.tsy" "$WORK/previous.tsy" || fail "the torn file was not put back"
cmp -s "$WORK/alias.tsy" "$WORK/previous.tsy" || fail "the other link does not see the previous content"
echo "a killed save in place is put right at the next start"
stop_editor
rm "$WORK/alias.tsy"

# --- Too large for the memory left: Open says so and keeps the drawing.
python3 - "$WORK/big.tsy" <<'EOF'
import sys
texts = '"%s","%s","%s",0\r\n' % ('n' * 32, 'd' * 1000, 'c' * 1000)
with open(sys.argv[1], 'w') as out:
    out.write('"<Font>",-12,"Serif",18\r\n')
    for i in range(64000):
        x, y = (i % 250) * 120 - 15000, (i // 250) * 120 - 15000
        out.write('"<Function>",0,%d,1,1,%d,%d,%d,%d,"9",%s' % (i + 1, x, y, x + 100, y + 100, texts))
EOF
cp "$DIAGRAM" "$WORK/small.tsy"
# An address space limit counts what the C library reserves for each thread's own heap
# (64 MB and more each, whether used or not): with one heap for all, the limit measures
# what the editor uses, and a thread the file dialog starts costs only its stack.
MALLOC_ARENA_MAX=1 start_editor memory "$WORK/small.tsy"
main_window
# The address space it holds once it has settled: idle (no processor time used, nothing
# mapped or unmapped) for two seconds, however long a busy machine takes it to get
# there. Then 150 MB more: the file dialog takes some 15 MB; reading the big diagram
# beside the drawing takes over 250 MB. A sanitized editor holds terabytes it never
# uses, and no limit can be set on that.
vm_size() { awk '/^VmSize/ {print $2}' "/proc/$EDITOR_PID/status"; }
# Its address space and the processor time it has used.
editor_state() { echo "$(vm_size) $(sed 's/.*) //' "/proc/$EDITOR_PID/stat" | cut -d' ' -f12,13)"; }
STATE=$(editor_state) STILL=0
for _ in $(seq 300); do
  sleep 0.2
  NOW=$(editor_state)
  if [ "$NOW" = "$STATE" ]; then STILL=$((STILL + 1)); else STILL=0 STATE=$NOW; fi
  [ "$STILL" -ge 10 ] && break
done
[ "$STILL" -ge 10 ] || fail "the editor never settled"
SIZE_KB=$(vm_size)
if [ "$SIZE_KB" -gt $((1024 * 1024 * 1024)) ]; then
  echo "skipped: too little memory for a sanitized editor"
else
  SIZE=$((SIZE_KB * 1024))
  prlimit --pid "$EDITOR_PID" --as=$((SIZE + 150 * 1024 * 1024)):unlimited
  keys_to "$WID" ctrl+o
  DIALOG=$(window_shown "$EDITOR_PID" '^File Open$')
  [ -n "$DIALOG" ] || fail "Ctrl+O showed no file dialog"
  activate "$DIALOG"
  xdotool key --window "$DIALOG" ctrl+a
  xdotool type --delay 2 "$WORK/big.tsy"
  xdotool key Return
  answer_box "$EDITOR_PID" '^File Open Error$' Return
  [ "$(xdotool getwindowname "$WID")" = "Tessaly Drawing Tool- $WORK/small.tsy" ] ||
    fail "the caption changed: $(xdotool getwindowname "$WID")"
  kill -0 "$EDITOR_PID" || fail "the editor ended"
  # Save writes the small diagram where it came from, not over the big one.
  BIG=$(stat -c '%i %Y %s' "$WORK/big.tsy")
  SMALL=$(stat -c '%i %Y' "$WORK/small.tsy")
  sleep 1.1
  keys_to "$WID" ctrl+s
  eventually stamp_differs "$WORK/small.tsy" "$SMALL" || fail "Save did not write the small diagram"
  [ "$(items "$WORK/small.tsy")" = "$(items "$DIAGRAM")" ] || fail "the drawing kept is not the small diagram"
  [ "$(stat -c '%i %Y %s' "$WORK/big.tsy")" = "$BIG" ] || fail "Save wrote over the big diagram"
  echo "a diagram too large for the memory keeps the drawing"
fi
stop_editor

# --- Two editors on one file: each deletes everything; the first saves, then the
# second, which asks first.
cp "$DIAGRAM" "$WORK/shared.tsy"
stamp() { stat -c '%i %Y %s' "$WORK/shared.tsy"; }
start_editor first "$WORK/shared.tsy"
main_window
FIRST=$EDITOR_PID FIRST_WID=$WID
OTHER_PID=$FIRST
start_editor second "$WORK/shared.tsy"
main_window
SECOND=$EDITOR_PID SECOND_WID=$WID
sleep 2
for wid in "$SECOND_WID" "$FIRST_WID"; do
  keys_to "$wid" ctrl+a
  sleep 0.3
  xdotool key Delete
  sleep 0.3
done
xdotool key ctrl+s
holds_nothing() { [ "$(items "$1")" = 0 ]; }
eventually holds_nothing "$WORK/shared.tsy" || fail "the first editor did not save"
sleep 1.1  # a later save has a later time
FIRSTS=$(stamp)
keys_to "$SECOND_WID" ctrl+s
answer_box "$SECOND" '^ Tessaly File Save$' Escape
[ "$(stamp)" = "$FIRSTS" ] || fail "No wrote over the first editor's work"
keys_to "$SECOND_WID" ctrl+s
answer_box "$SECOND" '^ Tessaly File Save$' Return
shared_changed() { [ "$(stamp)" != "$FIRSTS" ]; }
eventually shared_changed || fail "Yes did not save the second editor's drawing"
echo "a second editor asks before saving over the first one's work"
# Back in the first one, which has nothing unsaved: it offers to read the file again,
# after which its Save asks nothing.
activate "$FIRST_WID"
answer_box "$FIRST" '^File Changed$' Return
keys_to "$FIRST_WID" ctrl+s
no_box "$FIRST" '^ Tessaly File Save$'
echo "coming back, the first editor reads the changed file again"
stop_process "$FIRST"
OTHER_PID=""
stop_editor

# --- Recovery copies that cannot be written: told once; SIGTERM keeps the drawing
# under $TMPDIR, and the next start offers it.
export XDG_STATE_HOME="$WORK/broken-state"
mkdir -p "$XDG_STATE_HOME"
echo "not a folder" >"$XDG_STATE_HOME/tessaly"
cp "$DIAGRAM" "$WORK/unsaved.tsy"
start_editor copies "$WORK/unsaved.tsy"
main_window
sleep 1
keys_to "$WID" ctrl+a
sleep 0.3
xdotool key Delete
answer_box "$EDITOR_PID" '^Recovery Copy Not Written$' Return
no_box "$EDITOR_PID" '^Recovery Copy Not Written$'
kill "$EDITOR_PID"
STATUS=0
wait "$EDITOR_PID" || STATUS=$?
EDITOR_PID=""
[ "$STATUS" = 143 ] || fail "the editor ended with $STATUS after SIGTERM"
KEPT=$(sed -n 's/^tessaly: the unsaved drawing is kept in //p' "$WORK/copies.log")
[ -n "$KEPT" ] && [ -f "$KEPT" ] || fail "standard error does not say where the drawing went: $(cat "$WORK/copies.log")"
case "$KEPT" in "$TMPDIR"/*) ;; *) fail "the drawing went to $KEPT, not under TMPDIR" ;; esac
[ "$(items "$KEPT")" = 0 ] || fail "the kept drawing is not the unsaved one"
start_editor offered
answer_box "$EDITOR_PID" '^Tessaly Recovery$' Return
WID=$(window_shown "$EDITOR_PID" "^Tessaly Drawing Tool- $WORK/unsaved.tsy\$")
[ -n "$WID" ] || fail "the kept drawing is not shown under its own name"
echo "a drawing whose copies cannot be written is kept under TMPDIR at SIGTERM and offered again"
stop_editor
unset XDG_STATE_HOME

# --- Control bytes in the window look as the converter's PNG draws them: each an empty
# box, so a row through the text crosses as many strokes in both.
python3 - "$WORK/control.tsy" <<'END'
import sys
name = 'A' + ''.join(chr(b) for b in range(1, 32) if chr(b) not in '\t\n\r,"') + 'B'
with open(sys.argv[1], 'w', encoding='latin-1') as out:
    out.write('"<Font>",-16,"Liberation Sans",34\r\n"<Function>",0,1,1,1,0,0,560,40,"","%s","","",0\r\n' % name)
END
# The most strokes a row of the picture $1 (cropped to $2 when given) crosses.
strokes() {
  convert "$1" ${2:+-crop "$2" +repage} -colorspace Gray -threshold 50% pbm:- | python3 "$(dirname "$0")/row_strokes.py"
}
"$EDITOR" --export "$WORK/control.png" "$WORK/control.tsy" --show name --size 1200
# Folders of its own: the earlier stories' kept drawings would be offered in a box.
mkdir -p "$WORK/control-tmp"
TMPDIR="$WORK/control-tmp" XDG_STATE_HOME="$WORK/control-state" start_editor control "$WORK/control.tsy"
main_window
DRAWN=$(strokes "$WORK/control.png")
[ "$DRAWN" -ge 58 ] || fail "the PNG does not draw a box for each control byte ($DRAWN strokes)"
# The window as shown, until its drawing matches (it may not be drawn yet).
shown_as_drawn() {
  eval "$(xdotool getwindowgeometry --shell "$WID")"  # X, Y, WIDTH, HEIGHT
  import -window root "$WORK/window.png"
  # The drawing area: right of the palette, below the menu bar, inside the scroll bars.
  SHOWN=$(strokes "$WORK/window.png" "$((WIDTH - 80))x$((HEIGHT - 60))+$((X + 45))+$((Y + 24))")
  [ $((SHOWN - DRAWN)) -le 3 ] && [ $((DRAWN - SHOWN)) -le 3 ]
}
eventually shown_as_drawn || fail "the window crosses $SHOWN strokes where the PNG crosses $DRAWN"
echo "control bytes look the same in the window and the PNG ($SHOWN and $DRAWN strokes)"
stop_editor

# --- Save refuses a file of the user's own that the user may not write.
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "PASS (the read-only story needs setpriv)"; exit 0; }
  AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  mkdir -p "$WORK/nobody"
  chown 65534:65534 "$WORK/nobody"
else
  AS_USER=()
  mkdir -p "$WORK/nobody"
fi
cp "$DIAGRAM" "$WORK/nobody/readonly.tsy"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$WORK/nobody/readonly.tsy"
chmod 444 "$WORK/nobody/readonly.tsy"
HOME="$WORK/nobody" XDG_CONFIG_HOME="$WORK/nobody/config" XDG_STATE_HOME="$WORK/nobody/state" TMPDIR="$WORK/nobody" \
  QT_QPA_PLATFORM=xcb "${AS_USER[@]}" "$EDITOR" "$WORK/nobody/readonly.tsy" >"$WORK/readonly.log" 2>&1 &
EDITOR_PID=$!
main_window
sleep 1
keys_to "$WID" ctrl+a
sleep 0.3
xdotool key Delete
xdotool key ctrl+s
answer_box "$EDITOR_PID" '^File Open Error$' Return
[ "$(items "$WORK/nobody/readonly.tsy")" = "$(items "$DIAGRAM")" ] || fail "the read-only file was written"
[ "$(stat -c %a "$WORK/nobody/readonly.tsy")" = 444 ] || fail "the read-only file's mode changed"
echo "Save refuses a file the user may not write"
echo "PASS"
