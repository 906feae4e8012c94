// The text table Copy hands to other programs: one tab-separated line per selected item.
#include "edit_fixture.h"

namespace {

// An Edge record carries no identifier of its own. The tests find the three as Edge(4), Edge(5)
// and Edge(6), in the order of the text, so moving or adding a record shifts the numbers used
// below.
constexpr std::string_view kTableDiagram =
    "\"<Function>\",0,1,1,1,0,0,200,100,\"1\",\"Alpha\",\"a\\nb\",\"say \\\"hi\\\"\",0\r\n"
    "\"<Function>\",1,2,2,1,20,40,80,90,\"3\",\"Inner\",\"\",\"\",0\r\n"
    "\"<Process>\",0,16000,1,2,300,0,400,100,\"P\",\"Work\",\"\",\"x\\ny\\nz\",0\r\n"
    "\"<Edge>\",0,0,0,0,4,6,10,200,90,200,20,0,20,0,\"k\",\"Free\",\"Def\",\"Com\",0\r\n"
    "\"<Edge>\",2,1,16000,2,5,5,80,60,300,60,30,0,30,0,\"e5\",\"Flow\",\"\",\"\",0\r\n"
    "\"<Edge>\",4,7,0,0,6,8,50,200,50,300,0,30,0,30,\"\",\"\",\"\",\"\",0\r\n";

// The id picks the item and need not appear in the line: the number in an edge's brackets is the
// record's sixth number, so Edge(4), with 4,6 in its record, reads "Edge (6)".
struct LineCase {
  const char* story;
  bool edge;
  int16 id;
  const char* line;
};

class TextTableLine : public EditTest, public ::testing::WithParamInterface<LineCase> {};

}  // namespace

TEST_P(TextTableLine, ReadsAsOtherProgramsGetIt) {
  Diagram(kTableDiagram);
  const LineCase& c = GetParam();
  // Identifiers from 16000 on belong to processes, lower ones to functions. The casts give both
  // arms of each choice the common type Object*.
  Object* item = c.edge ? static_cast<Object*>(&Edge(c.id))
                        : static_cast<Object*>(c.id >= 16000 ? &Process(c.id) : &Function(c.id));
  Select({item});
  Choose(cmd::EditCopy);
  EXPECT_EQ(Table(), std::string(c.line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Stories, TextTableLine,
    ::testing::Values(
        LineCase{"EdgeWithBothEndsFree", true, 4, "Edge (6)\tk\t\"<none> -> <none>\"\t\"Free\"\t\"Def\"\t\"Com\""},
        LineCase{"EdgeBetweenBlobsNamesTheirHierarchy", true, 5, "Edge (5)\te5\t\"1.3 -> P\"\t\"Flow\"\t\"\"\t\"\""},
        LineCase{"EdgeLyingOnAnEdge", true, 6, "Edge (8)\t\t\"<none> -> <none>\"\t\"\"\t\"\"\t\"\""},
        LineCase{"LineBreaksBecomeLineFeedsAndQuotesStayAsTheyAre", false, 1,
                 "Blob (1)\t1\t\"1\"\t\"Alpha\"\t\"a\nb\"\t\"say \"hi\"\""},
        LineCase{"NestedBlobShowsItsHierarchyLabel", false, 2, "Blob (1)\t2\t\"1.3\"\t\"Inner\"\t\"\"\t\"\""},
        LineCase{"ProcessBlob", false, 16000, "Blob (2)\t1\t\"P\"\t\"Work\"\t\"\"\t\"x\ny\nz\""}),
    [](const auto& info) { return std::string(info.param.story); });

// The selection runs against the order of the text above, so output that followed the file instead
// would fail.
TEST_F(EditTest, TheTableAndTheRecordsFollowTheSelectionOrder) {
  Diagram(kTableDiagram);
  Select({&Edge(4), &Process(16000), &Function(1)});
  Choose(cmd::EditCopy);
  const std::string table = Table();
  EXPECT_EQ(table.find("Edge (6)"), 0u);
  EXPECT_LT(table.find("Blob (2)"), table.find("Blob (1)"));
  const std::string records = Records();
  EXPECT_EQ(records.find("\"<Edge>\""), 0u);
  EXPECT_LT(records.find("\"<Process>\""), records.find("\"<Function>\""));
  EXPECT_EQ(records.find("<Font>"), std::string::npos);
  EXPECT_EQ(records.find('\r'), std::string::npos);
  // Three line feeds for three items also prove that the breaks inside "a\nb" and "x\ny\nz" stay
  // escaped in the records, while the table shows them as real line feeds.
  EXPECT_EQ(Count(records, "\n"), 3u);
}
