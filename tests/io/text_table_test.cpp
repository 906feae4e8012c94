// The text table other programs get for blobs and edges.
#include <gtest/gtest.h>

#include "io/diagram_file.h"
#include "io/text_table.h"

namespace {

TEST(TextTable, CarriageReturnsGoAsTheDrawingRemovesThem) {
  struct Case {
    std::string text, stripped;
  } cases[] = {
      {"a\r\nb", "a\nb"},
      {"a\r\r\nb", "a\r\nb"},  // of two in a row only the first goes
      {"end\r", "end\r"},      // nor one in the last place
      {"a\r\n\r\nb", "a\n\nb"},  // a blank line keeps no carriage return
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    io::Strip13(s);
    EXPECT_EQ(s, c.stripped);
  }
}

TEST(TextTable, ANestedBlobShowsItsLevelAndHierarchyLabel) {
  Document doc;
  io::ReadRecords(doc,
                  "\"<Process>\",0,16000,1,2,0,0,500,500,\"7\",\"Make\",\"\",\"\",0\r\n"
                  "\"<Process>\",0,16001,1,2,10,10,100,100,\"2\",\"Cut\",\"a \\\"b\\\"\\nc\",\"x\",0\r\n");
  EXPECT_EQ(io::BlobTableLine(*doc.ProcList.Find(16001)), "Blob (2)\t2\t\"7.2\"\t\"Cut\"\t\"a \"b\"\nc\"\t\"x\"");
}

TEST(TextTable, AnEdgeWithBothEndsFreeNamesNoItems) {
  Document doc;
  io::ReadRecords(doc, "\"<Edge>\",0,0,0,0,3,7,0,0,50,50,25,25,25,25,\"k3\",\"n\",\"d\",\"c\",0\r\n");
  EXPECT_EQ(io::EdgeTableLine(doc.EdgeList.at(0)), "Edge (7)\tk3\t\"<none> -> <none>\"\t\"n\"\t\"d\"\t\"c\"");
}

}  // namespace
