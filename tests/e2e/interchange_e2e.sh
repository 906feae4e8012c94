#!/usr/bin/env bash
# Interchange in the real editor under Xvfb: Export (Ctrl+E) writes a .drawio and a
# .graphml as `tessaly --export` does, and its kind "Diagram for other editors" gives a
# name typed without extension .drawio; File > Import List... reads a 3-level list into a
# new, unsaved drawing whose labels are the list's (read back through Copy), a list with
# a bad row shows the box naming the row, and Save asks for a name for the new drawing.
# Exit 77 when X tools are missing.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
. "$(dirname "$0")/xvfb.sh"
begin_check Xvfb xdotool xclip

start_xvfb

export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
export XDG_CONFIG_HOME="$WORK/config"
cp "$DIAGRAM" "$WORK/diagram.tsy"
start_editor "$EDITOR" "$WORK/diagram.tsy"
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
  # Gone before anything else is looked for: a box after it may have its caption.
  for _ in $(seq 100); do
    xdotool getwindowname "$dialog" >/dev/null 2>&1 || break
    xdotool search --all --onlyvisible --pid "$EDITOR_PID" --name "$1" 2>/dev/null | grep -qx "$dialog" || break
    sleep 0.1
  done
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

# A name typed without its extension, with "Diagram for other editors" chosen among the
# kinds (Tab to the kinds, D for its first letter): the name gets .drawio.
xdotool key ctrl+e
DIALOG=$(dialog_named '^Export$')
[ -n "$DIALOG" ] || fail "no Export dialog appeared"
sleep 0.5
xdotool key --window "$DIALOG" ctrl+a
xdotool type --delay 2 "$WORK/typed"
xdotool key Tab
sleep 0.3
xdotool type D
sleep 0.3
xdotool key Return
for _ in $(seq 100); do [ -s "$WORK/typed.drawio" ] && break; sleep 0.1; done
cmp -s "$WORK/typed.drawio" "$WORK/converted.drawio" || fail "the kind \"Diagram for other editors\" did not write the .drawio"
echo "the Export dialog's \"Diagram for other editors (*.drawio)\" wrote typed.drawio"

# The drawing's text table, through Select All and Copy, its rows sorted.
copied_rows() {
  echo "nothing yet" | xclip -selection clipboard
  xdotool key ctrl+a
  sleep 0.3
  xdotool key ctrl+c
  local now=""
  for _ in $(seq 50); do
    now=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ "$now" != "nothing yet" ] && break
    sleep 0.2
  done
  cut -f1,3,4 <<<"$now" | sort
}
# File > Import List... by the menu's keys, once the main window has the keyboard (a
# dialog that just closed may still hold it).
open_import() {
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
  sleep 0.5
  xdotool key alt+f
  sleep 0.5
  xdotool key i
}
import_list() {
  open_import
  choose_file '^Import List$' "$1"
}

printf 'Sales\n  Orders\n    Take\n    Check\n  Billing\nStock\n' >"$WORK/functions.txt"
import_list "$WORK/functions.txt"
CAPTION=""
for _ in $(seq 50); do
  CAPTION=$(xdotool getwindowname "$WID")
  [ "$CAPTION" = "Tessaly Drawing Tool- Untitled" ] && break
  sleep 0.2
done
[ "$CAPTION" = "Tessaly Drawing Tool- Untitled" ] || fail "the imported drawing is captioned '$CAPTION'"
ROWS=$(copied_rows)
EXPECTED=$(printf 'Blob (1)\t"%s"\t"%s"\n' 1 Sales 1.1 Orders 1.1.1 Take 1.1.2 Check 1.2 Billing 2 Stock | sort)
[ "$ROWS" = "$EXPECTED" ] || fail "the imported drawing holds '$ROWS', expected '$EXPECTED'"
echo "imported a 3-level list: $(echo "$ROWS" | cut -f2 | paste -sd ' ')"

# A list with a bad row: the box names it, the rest is in the drawing. The drawing
# before it is unsaved: the save question comes first, answered No.
printf 'label,name\n1,Make\n1.3.1,Lost\n1.1,Assemble\n' >"$WORK/bad.csv"
open_import
answer_box "$EDITOR_PID" '^Drawing has changed$' n
choose_file '^Import List$' "$WORK/bad.csv"
answer_box "$EDITOR_PID" '^Import List$' Return
ROWS=$(copied_rows)
EXPECTED=$(printf 'Blob (1)\t"%s"\t"%s"\n' 1 Make 1.1 Assemble | sort)
[ "$ROWS" = "$EXPECTED" ] || fail "after the bad row the drawing holds '$ROWS'"
echo "a bad row was told in a box and the rest imported"

# Save asks for the new drawing's name; what it writes is the imported diagram.
xdotool key ctrl+s
choose_file '^File Save As$' "$WORK/imported.tsy"
for _ in $(seq 100); do [ -s "$WORK/imported.tsy" ] && break; sleep 0.1; done
[ "$(grep -c '"<Function>"' "$WORK/imported.tsy" || true)" = 2 ] || fail "Save As did not write the imported diagram"
echo "Save As wrote the imported drawing"

xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$EDITOR_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$EDITOR_PID" 2>/dev/null && fail "the editor did not close"
EDITOR_PID=""
echo "PASS"
