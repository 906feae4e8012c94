#!/usr/bin/env bash
# The interchange stories on the real converter: a diagram exported for draw.io and for
# GraphML readers and read back by Python's XML parser and by networkx; lists imported
# (a 3-level list as a table of both kinds of blob and as an indented list, a list with
# every kind of bad row, one on standard input, one too large); and the round trip of a
# diagram's text table.
# usage: interchange_stories.sh TESSALY PYTHON3 DATA_FOLDER
set -euo pipefail
TESSALY=$1 PYTHON=$2 DATA=$3
HERE=$(cd "$(dirname "$0")" && pwd)
"$PYTHON" -c "import networkx" 2>/dev/null || { echo "skipped: $PYTHON has no networkx"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
fail() {
  echo "FAIL: $*"
  exit 1
}

# Exports, read back.
cp "$DATA/interchange.tsy" diagram.tsy
"$TESSALY" --export diagram.drawio diagram.tsy || fail "--export .drawio failed"
"$TESSALY" --export diagram.graphml diagram.tsy || fail "--export .graphml failed"
"$TESSALY" --export - --format drawio diagram.tsy >stdout.drawio
cmp -s diagram.drawio stdout.drawio || fail "--format drawio to standard output differs from the file"
"$TESSALY" --export - --format GraphML diagram.tsy | cmp -s diagram.graphml - || fail "--format GraphML differs"
"$PYTHON" - <<'PY' || fail "the .drawio is not the diagram"
import xml.etree.ElementTree as ET
root = ET.parse("diagram.drawio").getroot()
assert root.tag == "mxfile", root.tag
cells = root.find("diagram/mxGraphModel/root")
vertices = [o for o in cells.findall("UserObject") if o.find("mxCell").get("vertex") == "1"]
edges = [o for o in cells.findall("UserObject") if o.find("mxCell").get("edge") == "1"]
assert len(vertices) == 7 and len(edges) == 6, (len(vertices), len(edges))
take = next(o for o in vertices if o.get("name") == "Take")
assert take.get("label") == "1.1.1 | Take", take.get("label")
assert take.find("mxCell").get("parent") == "f2"
print("drawio: 7 vertices and 6 edges read back by Python's XML parser")
PY
"$PYTHON" "$HERE/graphml_networkx_check.py" diagram.tsy diagram.graphml || fail "networkx does not read the diagram back"

# A 3-level list of Function and Process blobs as a spreadsheet table, and the Function
# blobs as an indented list: the diagrams' text tables.
printf 'Label\tKind\tName\tDefinition\n1\tFunction\tSales\tWhat we sell\n1.1\t\tOrders\t\n1.1.1\t\tTake\t\n1.1.2\t\tCheck\t\n1.2\t\tBilling\t\n1\tProcess\tMake\t\n1.1\tProcess\tAssemble\t\n1.1.1\tProcess\tFit\t\n' >table.tsv
"$TESSALY" --import table.tsy table.tsv 2>err.txt || fail "the table did not import: $(cat err.txt)"
[ ! -s err.txt ] || fail "the table's import told: $(cat err.txt)"
"$TESSALY" --export - --format tsv table.tsy | sort >table.rows
printf '%s\n' 'Blob (1)	1	"1"	"Sales"	"What we sell"	""' 'Blob (1)	2	"1.1"	"Orders"	""	""' \
  'Blob (1)	2	"1.2"	"Billing"	""	""' 'Blob (1)	3	"1.1.1"	"Take"	""	""' 'Blob (1)	3	"1.1.2"	"Check"	""	""' \
  'Blob (2)	1	"1"	"Make"	""	""' 'Blob (2)	2	"1.1"	"Assemble"	""	""' 'Blob (2)	3	"1.1.1"	"Fit"	""	""' | sort >expected.rows
diff expected.rows table.rows || fail "the table's diagram is not its hierarchy"
printf 'Sales\n  Orders\n    Take\n    Check\n  Billing\n' >list.txt
"$TESSALY" --import list.tsy list.txt || fail "the indented list did not import"
"$TESSALY" --export - --format tsv list.tsy | sort >list.rows
grep -F 'Blob (1)' expected.rows | sed 's/"What we sell"/""/' | diff - list.rows || fail "the indented list's diagram is not its hierarchy"
echo "import: a 3-level table of both kinds and an indented list give their hierarchies"

# Every kind of bad row: one line each naming the row, status 3, the rest imported.
printf 'label,name,owner\n1,Sales,Ann\n1.1,Orders\n1.1,Orders again\n1.3.1,No 1.3\n1.3.1.1,Under it\n2,%s\n123456,Long key\n1.2,Billing,Bob,spare\n' \
  "$(printf 'n%.0s' $(seq 40))" >bad.csv
status=0
"$TESSALY" --import bad.tsy bad.csv 2>err.txt || status=$?
[ "$status" = 3 ] || fail "a list with bad rows ended with status $status, not 3"
cat >expected.err <<'ERR'
tessaly: bad.csv: row 1: unknown column "owner": its cells are not imported
tessaly: bad.csv: row 4: 1.1: repeats row 3: left out
tessaly: bad.csv: row 5: 1.3.1: no blob 1.3 holds it: left out
tessaly: bad.csv: row 6: 1.3.1.1: left out with 1.3.1 (row 5), which would hold it
tessaly: bad.csv: row 7: the name is 40 characters long, and an item keeps 32: cut
tessaly: bad.csv: row 8: 123456: the key 123456 is longer than 5 characters: left out
tessaly: bad.csv: row 9: 4 cells where the header names 3 columns: the cells past them are not imported
ERR
diff expected.err err.txt || fail "the bad rows were not told as they should be"
[ "$("$TESSALY" --export - --format tsv bad.tsy | cut -f3 | sort | tr '\n' ' ')" = '"1" "1.1" "1.2" "2" ' ] ||
  fail "the sound rows of the bad list were not all imported"
echo "import: every kind of bad row told in a line naming it, status 3, the rest imported"

# Standard input, and a list too large for the drawing plane.
printf 'A\n\tB\n' | "$TESSALY" --import piped.tsy - || fail "a list on standard input did not import"
[ "$(grep -c '"<Function>"' piped.tsy)" = 2 ] || fail "the piped list is not two blobs"
for depth in $(seq 0 1499); do printf "%$((2 * depth))sDeeper\n" ''; done >deep.txt
status=0
"$TESSALY" --import deep.tsy deep.txt 2>err.txt || status=$?
[ "$status" = 1 ] && [ ! -e deep.tsy ] || fail "a list too large for the plane was not refused (status $status)"
grep -q '^tessaly: cannot import deep.txt: the list does not fit the drawing plane' err.txt || fail "the refusal: $(cat err.txt)"
echo "import: standard input read, a list too large for the plane refused in one line"

# The round trip: the diagram's text table imports back as the same diagram.
"$TESSALY" --export diagram.tsv diagram.tsy
"$TESSALY" --import back.tsy diagram.tsv 2>err.txt || fail "the text table did not import: $(cat err.txt)"
"$TESSALY" --export back.tsv back.tsy
"$PYTHON" - <<'PY' || fail "the round trip changed the diagram"
import re
def rows(path):
    text = open(path, "rb").read()
    return sorted(re.split(rb"\n(?=Blob \(|Edge \()", text.rstrip(b"\n")))
a, b = rows("diagram.tsv"), rows("back.tsv")
assert a == b, [r for r in a if r not in b] + [r for r in b if r not in a]
PY
echo "round trip: the text table imports back as the same blobs and edges"
