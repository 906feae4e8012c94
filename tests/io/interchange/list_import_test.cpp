// Diagrams made from lists: the hierarchy the rows give, the layout that makes
// containment give exactly it, the rows told and left out, and the text table's round
// trip. Boxes are measured with the fonts the window draws with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "io/list_import.h"
#include "io/text_table.h"
#include "model/box_layout.h"
#include "platform/surfaces.h"
#include "tests/io/interchange/interchange_fixture.h"

namespace {

// Keeps the list beside the document it filled, so that a test can ask for its problems, notes or
// refusal as well as look at the blobs. The pointer lets the struct be returned without moving the
// Document itself.
struct Imported {
  io::ImportedList list;
  std::unique_ptr<Document> doc = std::make_unique<Document>();
};

Imported Import(const std::string& text, const LogFont& font = LogFont{}) {
  // The braces set only the list; the document comes from the member's own initializer. Fill is
  // called even when the list was refused, so a test can check that nothing was put in.
  Imported r{io::ImportedList::Read(text, font, &platform::MeasureFont)};
  r.list.Fill(*r.doc);
  return r;
}

// The text table's rows, sorted: the same for diagrams with the same blobs and edges
// whatever their order in the lists. A row ends where the next one starts: a text's
// line breaks are line feeds inside it.
std::vector<std::string> SortedTable(const Document& doc) {
  const std::string table = io::DiagramTable(doc);
  std::vector<std::string> rows;
  std::size_t start = 0;
  // A line feed ends a row if it is the table's last character or if "Blob (" or "Edge (", six
  // characters each, comes next. The line feed in "Takes them\nand checks them" is followed by
  // neither, so the text stays whole. Texts used with this helper must therefore not have a line
  // that begins like a row.
  for (std::size_t at = 0; at < table.size(); ++at) {
    const bool last = at + 1 == table.size();
    if (table[at] != '\n' || (!last && table.compare(at + 1, 6, "Blob (") != 0 && table.compare(at + 1, 6, "Edge (") != 0))
      continue;
    rows.push_back(table.substr(start, at - start));
    start = at + 1;
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Joins the rows so that a failed comparison prints readable lines instead of one long vector.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// A 3-level list of Function and Process blobs in every form a list can take.
TEST(ListImport, EveryFormOfAListGivesTheSameHierarchy) {
  // The first form is the text table itself: kind, level, label and then name, definition and
  // comments. Kind 1 is Function and kind 2 is Process, and the definition of Orders runs over a
  // line break inside its quotes.
  const std::string table =
      "Blob (1)\t1\t\"1\"\t\"Sales\"\t\"\"\t\"\"\n"
      "Blob (1)\t2\t\"1.1\"\t\"Orders\"\t\"Takes them\nand checks them\"\t\"Ann\"\n"
      "Blob (1)\t3\t\"1.1.1\"\t\"Take\"\t\"\"\t\"\"\n"
      "Blob (1)\t3\t\"1.1.2\"\t\"Check\"\t\"\"\t\"\"\n"
      "Blob (1)\t2\t\"1.2\"\t\"Billing\"\t\"\"\t\"\"\n"
      "Blob (2)\t1\t\"1\"\t\"Make\"\t\"\"\t\"\"\n"
      "Blob (2)\t2\t\"1.1\"\t\"Assemble\"\t\"\"\t\"\"\n"
      "Blob (2)\t3\t\"1.1.1\"\t\"Fit\"\t\"\"\t\"\"\n";
  // The expected rows come from an import as well, so the count and the sought Orders row below
  // tie them to the text above. Otherwise, all forms could be wrong in the same way and still
  // agree.
  const std::vector<std::string> expected = SortedTable(*Import(table).doc);
  ASSERT_EQ(expected.size(), 8u);
  EXPECT_NE(Lines(expected).find("Blob (1)\t2\t\"1.1\"\t\"Orders\"\t\"Takes them\nand checks them\"\t\"Ann\""),
            std::string::npos)
      << Lines(expected);
  // The first form puts rows before their parents and gives the kind as a word in either case, as
  // 2, or as nothing, which means Function. The second starts with a byte order mark that must not
  // become part of the header's "label", and its CR LF inside a quoted text has to come out as one
  // line feed.
  const struct {
    const char* form;
    std::string text;
  } forms[] = {
      {"tab-separated, in another order, with a header in capitals",
       "Kind\tLabel\tName\tDefinition\tComments\n"
       "process\t1.1.1\tFit\t\t\nfunction\t1.1.2\tCheck\t\t\nfunction\t1\tSales\t\t\n"
       "Function\t1.1\tOrders\t\"Takes them\nand checks them\"\tAnn\n"
       "\t1.2\tBilling\t\t\n\t1.1.1\tTake\t\t\nProcess\t1\tMake\t\t\n2\t1.1\tAssemble\t\t\n"},
      {"comma-separated with quotes, CR LF line ends and a mark of UTF-8",
       "\xEF\xBB\xBFlabel,kind,name,definition,comments\r\n"
       "1,,Sales,,\r\n1.1,,Orders,\"Takes them\r\nand checks them\",Ann\r\n1.1.1,,Take,,\r\n1.1.2,,\"Check\",,\r\n"
       "1.2,,Billing,,\r\n1,process,Make,,\r\n1.1,process,Assemble,,\r\n1.1.1,process,Fit,,\r\n"},
  };
  for (const auto& f : forms) {
    const Imported r = Import(f.text);
    EXPECT_EQ(r.list.Problems(), std::vector<std::string>{}) << f.form;
    EXPECT_EQ(Lines(SortedTable(*r.doc)), Lines(expected)) << f.form;
  }
}

// The Function blobs of the same list, indented or numbered: keys from the numbers, or
// the numbers the siblings leave free.
TEST(ListImport, IndentedAndNumberedListsGiveTheSameHierarchy) {
  // Depth comes from spaces, from tabs or from dotted numbers. In the third list the numbers are
  // partial: Check follows a sibling numbered 1 and gets 2, and so does Stock after Sales. In the
  // last, the dotted numbers decide and the uneven indentation counts for nothing.
  const char* lists[] = {
      "Sales\n  Orders\n    Take\n    Check\n  Billing\nStock\n",
      "Sales\n\tOrders\n\t\tTake\n\t\tCheck\n\tBilling\nStock\n",
      "1. Sales\n  1) Orders\n    1 Take\n    Check\n  2 Billing\nStock\n",
      "1 Sales\n1.1 Orders\n1.1.1 Take\n1.1.2 Check\n1.2 Billing\n2 Stock\n",
      "\t1 Sales\n\n1.1 Orders\n   1.1.1 Take\n 1.1.2 Check\n1.2 Billing\r\n2 Stock",
  };
  std::vector<std::string> first;
  for (const char* list : lists) {
    const Imported r = Import(list);
    EXPECT_EQ(r.list.Problems(), std::vector<std::string>{}) << list;
    const auto table = SortedTable(*r.doc);
    if (first.empty()) first = table;
    EXPECT_EQ(Lines(table), Lines(first)) << list;
  }
  // The loop only shows that the lists agree with the first one. Spelling the table out here shows
  // that what they agree on is right.
  EXPECT_EQ(Lines(first),
            "Blob (1)\t1\t\"1\"\t\"Sales\"\t\"\"\t\"\"\nBlob (1)\t1\t\"2\"\t\"Stock\"\t\"\"\t\"\"\n"
            "Blob (1)\t2\t\"1.1\"\t\"Orders\"\t\"\"\t\"\"\nBlob (1)\t2\t\"1.2\"\t\"Billing\"\t\"\"\t\"\"\n"
            "Blob (1)\t3\t\"1.1.1\"\t\"Take\"\t\"\"\t\"\"\nBlob (1)\t3\t\"1.1.2\"\t\"Check\"\t\"\"\t\"\"\n");
}

// --- The layout. ---

struct Row {
  std::string label, name;
  int16 kind;
};

// A list of four levels of varied fan-out, names of every length, both kinds.
std::vector<Row> RandomList(unsigned seed, int tops) {
  // std::mt19937 gives the same numbers for a seed on every platform, and they are used through a
  // plain remainder, so the rows are the same everywhere. Only the shuffled order may differ
  // between standard libraries.
  std::mt19937 random(seed);
  std::vector<Row> rows;
  const std::string letters = "Wide words and narrow ones iiii MMMM";
  // A std::function and not a plain lambda, because the body calls itself by name.
  std::function<void(const std::string&, int, int16)> grow = [&](const std::string& label, int depth, int16 k) {
    // Names run from 1 to 32 characters, and 32 is the longest a blob keeps, so none is cut and no
    // problem is reported. The source text has 36 characters, enough for the longest.
    rows.push_back({label, letters.substr(0, random() % 32 + 1), k});
    if (depth == 4) return;
    // From 0 to 6 children, so branches end at different depths and the keys below the top stay
    // single digits.
    const int children = static_cast<int>(random() % 7);
    for (int c = 1; c <= children; ++c) grow(label + "." + std::to_string(c), depth + 1, k);
  };
  // Tops 3, 6, 9 and so on are Process blobs and the rest Function blobs. A whole branch takes its
  // top's kind, since a blob can be held only by one of its own kind. The shuffle then puts many
  // rows ahead of their parents.
  for (int t = 1; t <= tops; ++t) grow(std::to_string(t), 1, t % 3 ? kind::Function : kind::Process);
  std::shuffle(rows.begin(), rows.end(), random);
  return rows;
}

std::string AsTable(const std::vector<Row>& rows) {
  std::string text = "label\tname\tkind\n";
  for (const Row& r : rows) text += r.label + "\t" + r.name + "\t" + (r.kind == kind::Process ? "process" : "") + "\n";
  return text;
}

// True if at least one side leaves the gap free; the other direction may overlap. With a gap of 6,
// a right side at 100 and a left side at 106 are apart, while 105 is too close unless the boxes
// are clear above or below.
bool Apart(const RECT& a, const RECT& b, int gap) {
  return a.right + gap <= b.left || b.right + gap <= a.left || a.bottom + gap <= b.top || b.bottom + gap <= a.top;
}

TEST(ListImport, ContainmentGivesExactlyTheHierarchyAndEveryTitleFitsOnALine) {
  const std::vector<Row> rows = RandomList(7, 12);
  // Guards the test's own input: with too few rows the checks below would say little about a
  // crowded layout.
  ASSERT_GT(rows.size(), 300u);
  const Imported r = Import(AsTable(rows));
  ASSERT_EQ(r.list.Problems(), std::vector<std::string>{});
  const Document& doc = *r.doc;
  ASSERT_EQ(doc.FuncList.count() + doc.ProcList.count(), rows.size());
  std::map<std::pair<int16, std::string>, std::string> names;
  for (const Row& row : rows) names[{row.kind, row.label}] = row.name;
  const platform::TextMetrics& m = platform::MeasureFont(doc.LogFont);
  const int lineHeight = static_cast<int>(std::ceil(m.LineHeight()));
  // The least space expected between boxes: 0.6 of a line rounded up, but not under 6. A line of
  // 16 gives 10, and a line of 8 would give 5 and so takes 6.
  const int margin = std::max(6, static_cast<int>(std::ceil(0.6 * lineHeight)));
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList}) {
    std::map<int16, std::vector<const TBlob*>> siblings;  // by parent
    for (const TBlob& b : *list) {
      // The hierarchy the geometry gives, as Open would read it, is the list's.
      const auto named = names.find({b.Kind(), b.HierarchyLabel()});
      // Fatal because the iterator is used on the next line. Together with the equal counts above,
      // it shows that the rows were neither lost nor moved to another parent.
      ASSERT_NE(named, names.end()) << b.HierarchyLabel();
      EXPECT_EQ(b.Name(), named->second);
      siblings[b.ParentId()].push_back(&b);
      const RECT& rect = b.Rect();
      // Keeps the layout well inside the range of a 16-bit number, whose limit is 32767.
      EXPECT_TRUE(rect.left > -32000 && rect.top > -32000 && rect.right < 32000 && rect.bottom < 32000);
      // The title shows on one line: narrower than its area, whose height takes a line.
      const std::string title = interchange::Title(b);
      const int w = rect.right - rect.left, h = rect.bottom - rect.top;
      const int inset = TitleInset(b.Kind() == kind::Process, w, h);
      // The title must fit between the insets on both sides, with 2 more units to spare. The inset
      // depends on the kind and size of the box.
      EXPECT_LT(m.Width(title.data(), static_cast<int>(title.size())), w - 2 * inset - 2) << title;
      // The title's area is nine tenths of the height, cut to a whole number, less 2. With a line
      // of 16, a box 22 high passes, as 19 - 2 is 17, but one of 21 does not, as 18 - 2 is just
      // 16.
      EXPECT_GT(static_cast<int>(h * 0.9f) - 2, lineHeight) << title;
      if (const TBlob* parent = b.ParentId() ? list->Find(b.ParentId()) : nullptr) {
        // Children start below the parent's title box, which is a line and 4 units high, and then
        // a margin: with a line of 16 and a margin of 10, at least 30 below the parent's top.
        EXPECT_GE(rect.top, parent->Rect().top + lineHeight + 4 + margin) << "below the title box of " << title;
        // Clear of a rounded parent's corners.
        const RECT& p = parent->Rect();
        const int corner = TitleInset(parent->Kind() == kind::Process, p.right - p.left, p.bottom - p.top);
        if (parent->Kind() == kind::Process) {
          // A quarter circle of radius r comes no nearer to the square corner than r(1 - 1/√2),
          // about 0.29 r, on both axes at its middle. A corner of 20 thus asks for 5.8 units on
          // the left, so that the child's own corner stays inside the rounding.
          EXPECT_GE(rect.left - p.left, 0.29 * corner);
        }
      }
    }
    // Pairs are compared within one parent only. Blobs under different parents are kept apart by
    // their parents, which are themselves siblings further up. Blobs with no parent form the group
    // of parent 0.
    for (auto& [parent, group] : siblings) {
      for (std::size_t i = 0; i < group.size(); ++i)
        for (std::size_t j = i + 1; j < group.size(); ++j)
          EXPECT_TRUE(Apart(group[i]->Rect(), group[j]->Rect(), margin))
              << group[i]->HierarchyLabel() << " and " << group[j]->HierarchyLabel();
      // Read row by row, the siblings come in the order of their labels.
      if (parent == 0) continue;
      // Blobs with no parent are passed over before this, so no order is asked of them. Sorting by
      // top and then left reads the rows correctly only if the boxes of one row share the same
      // top, so this also relies on the layout aligning them.
      std::vector<const TBlob*> reading = group;
      std::sort(reading.begin(), reading.end(), [](const TBlob* a, const TBlob* b) {
        return std::make_pair(a->Rect().top, a->Rect().left) < std::make_pair(b->Rect().top, b->Rect().left);
      });
      // Keys are compared as numbers, because as text "10" would come before "9".
      for (std::size_t i = 1; i < reading.size(); ++i)
        EXPECT_LT(std::stoi(reading[i - 1]->Key().str()), std::stoi(reading[i]->Key().str()))
            << reading[i]->HierarchyLabel();
    }
  }
}

// Many children of one parent, and many blobs with no parent, stand in a block about
// as high as it is wide.
TEST(ListImport, ManySiblingsMakeANearlySquareBlock) {
  for (const int count : {5, 100, 4000}) {
    std::string text = "Parent\n";
    for (int i = 0; i < count; ++i) text += "  Child number " + std::to_string(i) + "\n";
    const Imported r = Import(text);
    ASSERT_EQ(r.doc->FuncList.count(), static_cast<std::size_t>(count + 1));
    // The parent is the first row of the list and the first Function blob made, hence identifier
    // 1.
    const TBlob& parent = *r.doc->FuncList.Find(1);
    const double w = parent.Rect().right - parent.Rect().left, h = parent.Rect().bottom - parent.Rect().top;
    // The longer side over the shorter, so too wide and too high count alike: 290 by 200 is 1.45
    // and passes, 300 by 200 does not. Five boxes cannot be arranged as evenly as a hundred, so
    // they are allowed up to 3.
    EXPECT_LT(std::max(w, h) / std::min(w, h), count <= 5 ? 3.0 : 1.5) << count;
  }
}

// --- Bad rows. ---

TEST(ListImport, BadRowsAreToldOneLineEachAndTheRestIsImported) {
  // Row numbers count from 1 and include the header if there is one, so the first data row of a
  // list with a header is row 2. The messages are compared whole and in order, so a change of
  // wording has to be made here as well.
  const struct {
    const char* story;
    std::string list;
    std::vector<std::string> problems;
    std::vector<std::string> labels;  // of the blobs made, sorted
  } cases[] = {
      {"columns the header does not know or names twice",
       "label,Owner,name,NAME,kind\n1,Ann,Sales,Again,\n1.1,Bob,Orders,,\n",
       {"row 1: unknown column \"Owner\": its cells are not imported",
        "row 1: column \"NAME\" repeats column 3: its cells are not imported"},
       {"1", "1.1"}},
      {"a label whose parent is missing, and the rows under it",
       "label\tname\n1\tSales\n1.3.1\tLost\n1.3.1.1\tLost too\n2.1\tNo 2\n1.1\tOrders\n",
       {"row 3: 1.3.1: no blob 1.3 holds it: left out", "row 4: 1.3.1.1: left out with 1.3.1 (row 3), which would hold it",
        "row 5: 2.1: no blob 2 holds it: left out"},
       {"1", "1.1"}},
      {"a parent of the other kind",
       "label,kind,name\n1,function,Sales\n1.1,process,Make\n",
       {"row 3: 1.1: no Process blob 1 holds it (1 is a Function blob, and blobs nest within their kind): left out"},
       {"1"}},
      {"a repeated label, the first kept",
       "label\tname\n1\tSales\n1.1\tOrders\n1.1\tOrders again\n1.1.1\tTake\n",
       {"row 4: 1.1: repeats row 3: left out"},
       {"1", "1.1", "1.1.1"}},
      {"rows too long: more cells than the header, texts longer than a blob keeps, a key of six",
       "label,name\n1,Sales,spare,more\n2," + std::string(40, 'n') + "\n123456,Long key\n",
       {"row 2: 4 cells where the header names 2 columns: the cells past them are not imported",
        "row 3: the name is 40 characters long, and an item keeps 32: cut",
        "row 4: 123456: the key 123456 is longer than 5 characters: left out"},
       {"1", "2"}},
      {"an unknown kind",
       "label,kind,name\n1,procedure,Sales\n",
       {"row 2: unknown kind \"procedure\": taken as a Function blob"},
       {"1"}},
      {"text table rows broken, and edges naming blobs that are not there",
       "Blob (1)\t1\t\"1\"\t\"Sales\"\t\"\"\t\"\"\n"
       "Blob (1)\t1\t\"2\"\n"
       "Blob (1)\t2\t\"1.1\"\t\"Orders\"\t\"\"\t\"\"\t\"spare\"\n"
       "Edge (5)\t7\t\"1 -> 9\"\t\"flow\"\t\"\"\t\"\"\n"
       "Edge (6)\t8\t\"1 to 1.1\"\t\"\"\t\"\"\t\"\"\n",
       {"row 2: not a blob row of the text table (\"Blob (kind)\", the level and four texts in quotes): left out",
        "row 3: 7 cells where a blob row has 6: the cells past them are not imported",
        "row 4: edge 7: no blob 9 to end at: the end is left free",
        "row 5: edge 8: its ends \"1 to 1.1\" are not \"start -> end\": both ends are left free"},
       {"1", "1.1"}},
      {"characters of UTF-8 that no Windows-1252 byte shows",
       "label,name\n1,Caf\xC3\xA9\n2,Arrow \xE2\x86\x92\n",
       {"row 3: characters that no Windows-1252 byte shows became \"?\""},
       {"1", "2"}},
  };
  for (const auto& c : cases) {
    const Imported r = Import(c.list);
    EXPECT_EQ(r.list.Problems(), c.problems) << c.story;
    // The labels show which rows survived. A row under a repeated label stays, held by the first
    // one, while a row under one left out goes with it.
    std::vector<std::string> labels;
    for (const TBlob& b : r.doc->FuncList) labels.push_back(b.HierarchyLabel());
    for (const TBlob& b : r.doc->ProcList) labels.push_back(b.HierarchyLabel());
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, c.labels) << c.story;
  }
  // The bytes C3 A9 are é in UTF-8, which Windows-1252 holds as the single byte E9. The arrow has
  // no such byte and becomes a question mark, and only its row is reported.
  const Imported cafe = Import("label,name\n1,Caf\xC3\xA9\n2,Arrow \xE2\x86\x92\n");
  EXPECT_EQ(cafe.doc->FuncList.Find(1)->Name(), "Caf\xE9");
  EXPECT_EQ(cafe.doc->FuncList.Find(2)->Name(), "Arrow ?");
}

TEST(ListImport, WhatCannotBeImportedAtAllIsRefusedWhole) {
  std::string chain;
  // Each line is indented two spaces more than the one before, so every row is the child of the
  // last: 1500 levels from 1500 rows.
  for (int depth = 0; depth < 1500; ++depth) chain += std::string(2 * depth, ' ') + "Deeper\n";
  std::string flat;
  // All 32800 rows are at the top level, so it is the number of blobs that goes over the limit of
  // 32767, not the depth.
  for (int i = 0; i < 32800; ++i) flat += "x\n";
  // Two nests as deep as the plane is high, each with titles wider than half the plane.
  std::string twoNests;
  for (int nest = 0; nest < 2; ++nest)
    for (int depth = 0; depth < 1400; ++depth) twoNests += std::string(depth, '\t') + "Deeper\n";
  const struct {
    const char* story;
    std::string list;
    std::string refusal;
  } cases[] = {
      {"nested deeper than the plane is high", chain,
       "the list does not fit the drawing plane: it nests 1500 levels deep, and the plane holds at most"},
      {"larger than the plane once laid out", twoNests, "the list does not fit the drawing plane: laid out, it needs"},
      {"more blobs of a kind than a diagram holds", flat,
       "the list has 32800 Function blobs, and a diagram holds at most 32767 of each kind"},
      {"nothing but blank lines", "\n \r\n\t\n", "the list holds no rows to import"},
      {"a diagram file", "\"<Function>\",0,1,1,1,0,0,9,9,\"1\",\"A\",\"\",\"\",0\r\n", "a diagram file, not a list: open it instead"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a text list: it holds zero bytes"},
  };
  for (const auto& c : cases) {
    const Imported r = Import(c.list);
    // Only the beginning is compared, since some refusals go on with sizes that depend on the
    // measured font.
    EXPECT_EQ(r.list.Refusal().substr(0, c.refusal.size()), c.refusal) << c.story;
    EXPECT_TRUE(r.doc->FuncList.empty() && r.doc->EdgeList.empty()) << c.story;
  }
}

// --- The round trip. ---

TEST(ListImport, TheTextTableOfADiagramImportsBackAsTheSameDiagram) {
  // Two hierarchies whose labels differ, edges of every style between blobs at every
  // depth, free and on an edge, texts with quotes, tabs and line breaks.
  Document original;
  // The Function labels are 1, 1.1, 1.1.4 and 2, the Process labels P and P.1. As no label occurs
  // in both kinds, the ends in the table name one blob each and no note is due. The key 4 on an
  // only child checks that keys are kept and not numbered afresh.
  io::ReadRecords(original,
                  "\"<Function>\",0,1,1,1,-400,-300,100,200,\"1\",\"Sales \\\"east\\\"\",\"Takes\\nand\tchecks\",\"c\",0\n"
                  "\"<Function>\",1,2,2,1,-380,-240,40,150,\"1\",\"Orders\",\"\",\"two\\nlines\",0\n"
                  "\"<Function>\",2,3,3,1,-360,-180,0,0,\"4\",\"Take\",\"\",\"\",0\n"
                  "\"<Function>\",0,4,1,1,200,-300,320,-200,\"2\",\"Stock\",\"\",\"\",0\n"
                  "\"<Process>\",0,16000,1,2,-400,250,100,450,\"P\",\"Make\",\"\",\"\",0\n"
                  "\"<Process>\",16000,16001,2,2,-350,300,0,400,\"1\",\"Assemble\",\"\",\"\",0\n"
                  "\"<Edge>\",3,1,16001,2,1,5,0,-90,-350,350,60,0,0,70,\"E1\",\"orders\",\"made\",\"\",0\n"
                  "\"<Edge>\",1,1,4,1,2,6,100,-25,200,-250,70,0,70,0,\"E2\",\"stock\",\"\",\"\",0\n"
                  "\"<Edge>\",0,0,0,0,3,7,200,0,300,80,50,40,50,40,\"E3\",\"broad\",\"\",\"\",0\n"
                  "\"<Edge>\",4,1,0,0,4,8,320,-250,420,-250,50,0,50,0,\"E4\",\"many\",\"\",\"\",0\n"
                  "\"<Edge>\",0,0,1,7,5,5,150,300,-175,-60,-80,0,-80,0,\"E5\",\"on an edge\",\"\",\"\",0\n"
                  "\"<Edge>\",16001,2,16001,2,6,5,0,350,-100,300,30,0,-30,0,\"E6\",\"itself\",\"\",\"\",0\n");
  const Imported r = Import(io::DiagramTable(original));
  EXPECT_EQ(r.list.Problems(), std::vector<std::string>{});
  EXPECT_EQ(r.list.Notes(), std::vector<std::string>{});
  // Compares kinds, levels, labels, texts and the edges' ends. The table holds no rectangles, so
  // the imported diagram has a layout of its own and positions are not compared.
  EXPECT_EQ(Lines(SortedTable(*r.doc)), Lines(SortedTable(original)));
  // The same edges between the same blobs: their kinds too, which the table's lines
  // do not show.
  const auto ends = [](const Document& doc) {
    // Blobs are named by kind and label, because identifiers may differ after the import. A
    // multiset ignores the order of the edges but still counts equal ones.
    std::multiset<std::string> out;
    for (const TEdge& e : doc.EdgeList) {
      const auto at = [&](int16 k, int16 id) -> std::string {
        // An end lying on another edge reads as free, just like a loose one: neither names a blob,
        // so the two are not told apart here.
        const TBlob* b = kind::IsBlob(k) && id ? doc.BlobsOfKind(k).Find(id) : nullptr;
        return b ? std::to_string(k) + ":" + b->HierarchyLabel() : "free";
      };
      out.insert(e.Key().str() + " " + std::to_string(e.Style()) + " " + at(e.StartKind(), e.StartId()) + " -> " +
                 at(e.EndKind(), e.EndId()));
    }
    return out;
  };
  EXPECT_EQ(ends(*r.doc), ends(original));
}

// A label both kinds carry names the blob whose kind the other end has; failing that
// the Function blob, and a note says so.
TEST(ListImport, AnEndBothKindsCouldBeIsTakenByTheOtherEndsKind) {
  // Label 1 belongs to both kinds, 2 to a Function blob and 3 to a Process blob. Edge a starts at
  // 3, so its end 1 is taken as Process. Edge b has 1 at both ends, so neither end can settle the
  // other and both become Function.
  const Imported r = Import(
      "Blob (1)\t1\t\"1\"\t\"F\"\t\"\"\t\"\"\nBlob (1)\t1\t\"2\"\t\"G\"\t\"\"\t\"\"\n"
      "Blob (2)\t1\t\"1\"\t\"P\"\t\"\"\t\"\"\nBlob (2)\t1\t\"3\"\t\"Q\"\t\"\"\t\"\"\n"
      "Edge (5)\ta\t\"3 -> 1\"\t\"\"\t\"\"\t\"\"\nEdge (5)\tb\t\"1 -> 1\"\t\"\"\t\"\"\t\"\"\n");
  EXPECT_EQ(r.list.Problems(), std::vector<std::string>{});
  // These are notes and not problems, as nothing was left out or cut. Edge b gets one for each
  // end.
  EXPECT_EQ(r.list.Notes(), (std::vector<std::string>{
                                "row 5: edge a: its end 1 names a Function and a Process blob: taken as the Process blob",
                                "row 6: edge b: its start 1 names a Function and a Process blob: taken as the Function blob",
                                "row 6: edge b: its end 1 names a Function and a Process blob: taken as the Function blob"}));
  std::map<std::string, std::pair<int16, int16>> kinds;
  for (const TEdge& e : r.doc->EdgeList) kinds[e.Key().str()] = {e.StartKind(), e.EndKind()};
  // The notes only tell what was chosen; the kinds stored in the edges show that the choice was
  // carried out.
  EXPECT_EQ(kinds["a"], std::make_pair(kind::Process, kind::Process));
  EXPECT_EQ(kinds["b"], std::make_pair(kind::Function, kind::Function));
}

}  // namespace
