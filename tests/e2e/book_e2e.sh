#!/usr/bin/env bash
# The model book from the real editor under Xvfb: File > Export Model Book... writes web
# pages into a folder and one PDF, each as `tessaly --export OUT --book IN` writes them;
# asked about an earlier book, No leaves it. Exit 77 when X tools are missing.
set -euo pipefail
EDITOR=$1
DIAGRAM=$2
CHECKER=$3
. "$(dirname "$0")/xvfb.sh"
begin_check Xvfb xdotool

start_xvfb

export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
cp "$DIAGRAM" "$WORK/model.tsy"
start_editor "$EDITOR" "$WORK/model.tsy"
sleep 1

# File > Export Model Book... by the menu's keys; the form by its key (p or w), the place
# typed into its field, Export.
export_book() {
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
  sleep 0.5
  xdotool key alt+f
  sleep 0.5
  xdotool key m
  local dialog
  dialog=$(window_shown "$EDITOR_PID" '^Export Model Book$')
  [ -n "$dialog" ] || fail "no Export Model Book dialog appeared"
  sleep 0.5
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key "alt+$1"
  sleep 0.2
  xdotool key alt+f
  sleep 0.2
  xdotool key ctrl+a
  xdotool type --delay 2 "$2"
  sleep 0.2
  xdotool key Return
}
wait_for() {
  for _ in $(seq 150); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

export_book w "$WORK/pages"
wait_for "$WORK/pages/glossary.html" || fail "the web pages were not written"
"$EDITOR" --export "$WORK/converted" --book "$WORK/model.tsy" 2>>"$WORK/editor.err"
diff -r "$WORK/pages" "$WORK/converted" >"$WORK/diff.txt" || fail "the web pages differ from the converter's: $(head -5 "$WORK/diff.txt")"
/usr/bin/python3 "$CHECKER" "$WORK/pages" || fail "a link of the web pages leads nowhere"
echo "web pages as the converter writes them, every link resolving"

export_book p "$WORK/model-book.pdf"
wait_for "$WORK/model-book.pdf" || fail "the PDF was not written"
sleep 0.5
"$EDITOR" --export "$WORK/converted.pdf" --book "$WORK/model.tsy" 2>>"$WORK/editor.err"
cmp -s "$WORK/model-book.pdf" "$WORK/converted.pdf" || fail "the PDF differs from the converter's"
echo "one PDF as the converter writes it"

# An earlier book: the question, answered No, leaves it.
printf 'earlier' >"$WORK/model-book.pdf"
export_book p "$WORK/model-book.pdf"
answer_box "$EDITOR_PID" '^Export Model Book$' n
sleep 1
[ "$(cat "$WORK/model-book.pdf")" = earlier ] || fail "No replaced the earlier book"
echo "No to the question kept the earlier book"

xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$EDITOR_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$EDITOR_PID" 2>/dev/null && fail "the editor did not close"
EDITOR_PID=""
echo "PASS"
