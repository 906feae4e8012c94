// Private clipboard data that another program or a damaged copy left behind: Paste
// takes what it can understand, never more than the block holds, and nothing else.
#include <random>
#include <set>

#include "edit_fixture.h"

namespace {

// Gives Paste broken, foreign and randomly damaged records and checks what reaches the document.
// PutRecords lays the raw bytes on the in-memory clipboard, Choose runs Paste, and the tests
// compare the selection, which holds the pasted items, with the document's lists. The last test
// does this 300 times on one document and uses Listed and AttachmentsAgree to show that no
// reference names an item outside its list. The table rows share this record as the part that must
// still arrive.
const std::string kGoodBlob = "\"<Function>\",0,7,1,1,0,0,40,40,\"g\",\"Good\",\"\",\"\",0\n";

struct MalformedCase {
  const char* story;
  // A std::string and not a char pointer, because one row has a zero byte in the middle of its
  // data.
  std::string block;  // as it lies on the clipboard, no zero byte added
  std::size_t pasted;
};

class MalformedPaste : public EditTest, public ::testing::WithParamInterface<MalformedCase> {};

}  // namespace

TEST_P(MalformedPaste, PastesOnlyWhatItUnderstands) {
  PutRecords(GetParam().block);
  Choose(cmd::EditPaste);
  EXPECT_EQ(Selected().size(), GetParam().pasted);
  // The document starts empty, so the sum of the three lists is exactly what Paste added. Its
  // match with the selection's size means that nothing came in unselected.
  EXPECT_EQ(doc().FuncList.count() + doc().ProcList.count() + doc().EdgeList.count(), GetParam().pasted);
  // A whole Paste counts as one change, and one that adds nothing as none.
  EXPECT_EQ(doc().HasChanged, GetParam().pasted ? 1u : 0u);
  for (Object* item : Selected()) {
    // AsBlob gives null for an edge, so the row whose single item is an edge skips the name check.
    if (TBlob* b = AsBlob(item)) {
      EXPECT_EQ(b->Name(), "Good");
    }
  }
}

// A record cut short gives nothing, while an unknown or ignored record costs only itself and the
// good one after it still counts. The zero byte row holds the good record twice and expects 1, as
// reading stops between them. In HugeNumbers the identifier does not fit in 64 bits, yet the blob
// is still pasted.
INSTANTIATE_TEST_SUITE_P(
    Stories, MalformedPaste,
    ::testing::Values(
        MalformedCase{"EmptyBlock", "", 0},
        MalformedCase{"PlainText", "hello, world\n", 0},
        MalformedCase{"LoneQuote", "\"", 0},
        MalformedCase{"RecordCutInAField", "\"<Function>\",0,1,1,1,0,0,2", 0},
        MalformedCase{"RecordCutInAText", "\"<Function>\",0,1,1,1,0,0,20,20,\"k\",\"na", 0},
        MalformedCase{"BackslashAtTheVeryEnd", "\"<Function>\",0,1,1,1,0,0,20,20,\"\\", 0},
        // A record goes on on the next line, as in a file.
        MalformedCase{"RecordGoingOnOnTheNextLine", "\"<Function>\",0,7,1,1,\n0,0,40,40,\"g\",\"Good\",\"\",\"\",0\n", 1},
        MalformedCase{"UnknownTagBeforeAGoodRecord", "\"<Shape>\",\"x\",3\n" + kGoodBlob, 1},
        MalformedCase{"EmptyTagBeforeAGoodRecord", "\"\",1,2,3\n" + kGoodBlob, 1},
        MalformedCase{"BlankLinesAroundAGoodRecord", "\n\r\n" + kGoodBlob + "\n\n", 1},
        MalformedCase{"FontRecordIsIgnored", "\"<Font>\",-16,\"Arial\",34\n" + kGoodBlob, 1},
        MalformedCase{"BytesAfterTheZeroByteAreNotRead", kGoodBlob + std::string(1, '\0') + kGoodBlob, 1},
        MalformedCase{"BinaryBytes", std::string("\xff\xfe\x01\"\x80\"\"\x7f,,\n", 11), 0},
        MalformedCase{"HugeNumbers",
                      "\"<Function>\",0,99999999999999999999,1,1,0,0,40,40,\"g\",\"Good\",\"\",\"\",0\n", 1},
        MalformedCase{"EdgeNamingItemsThatDoNotExist",
                      "\"<Edge>\",999,1,777,9,3,5,0,0,50,0,20,0,20,0,\"\",\"\",\"\",\"\",0\n", 1}),
    [](const auto& info) { return std::string(info.param.story); });

TEST_F(EditTest, AnEdgeNamingItemsThatDoNotExistComesBackWithFreeEnds) {
  PutRecords("\"<Edge>\",999,1,777,9,3,5,0,0,50,0,20,0,20,0,\"\",\"\",\"\",\"\",0\n");
  Choose(cmd::EditPaste);
  ASSERT_EQ(doc().EdgeList.count(), 1u);
  // The record names 999 and 777, which are neither in the block nor in the document. Both ends
  // therefore read 0, the value of a free end.
  EXPECT_EQ(doc().EdgeList.at(0).StartId(), 0);
  EXPECT_EQ(doc().EdgeList.at(0).EndId(), 0);
}

TEST_F(EditTest, PasteIgnoresTextAndPicturesFromOtherPrograms) {
  clipboard().Open(nullptr);
  clipboard().Empty();
  clipboard().SetData(platform::CF_TEXT, {'B', 'l', 'o', 'b', 0});
  clipboard().SetData(platform::CF_METAFILEPICT, {'<', 's', 'v', 'g', '>'});
  clipboard().Close();
  Choose(cmd::EditPaste);
  EXPECT_TRUE(doc().FuncList.empty());
  EXPECT_EQ(doc().HasChanged, 0u);
}

namespace {

// Every reference between items names an item that is in its list and agrees with it.
testing::AssertionResult AttachmentsAgree(const Document& doc) {
  // Addresses of the listed edges. The checks below look a pointer up here before following it, so
  // one to a removed edge is reported without being read through.
  std::set<const TEdge*> edges;
  for (const TEdge& e : doc.EdgeList) edges.insert(&e);
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList}) {
    for (const TBlob& b : *list) {
      for (const auto& ref : b.StartingEdges())
        if (!edges.count(ref->Pointer) || ref->Pointer->StartId() != b.Id())
          return testing::AssertionFailure() << "blob " << b.Id() << " keeps a start that is not its own";
      for (const auto& ref : b.EndingEdges())
        if (!edges.count(ref->Pointer) || ref->Pointer->EndId() != b.Id())
          return testing::AssertionFailure() << "blob " << b.Id() << " keeps an end that is not its own";
    }
  }
  // Edges can be attached to edges as well. Here only membership in the list is checked, not
  // whether the identifiers agree.
  for (const TEdge& e : doc.EdgeList) {
    for (const auto& ref : e.StartingEdges())
      if (!edges.count(ref->Pointer)) return testing::AssertionFailure() << "edge " << e.Id() << " keeps a lost edge";
    for (const auto& ref : e.EndingEdges())
      if (!edges.count(ref->Pointer)) return testing::AssertionFailure() << "edge " << e.Id() << " keeps a lost edge";
  }
  return testing::AssertionSuccess();
}

// Compares addresses, not identifiers, so another item with the same number does not count as a
// match.
bool Listed(const Document& doc, Object* item) {
  if (TBlob* b = AsBlob(item)) {
    for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
      for (const TBlob& x : *list)
        if (&x == b) return true;
    return false;
  }
  for (const TEdge& e : doc.EdgeList)
    if (&e == item) return true;
  return false;
}

}  // namespace

TEST_F(EditTest, DamagedCopiesOfARealDiagramNeverLeaveAReferenceBehind) {
  // The second edge has an escaped backslash in one of its texts, so damage can strike an escape
  // sequence too.
  const std::string good = std::string(kTwoBlobsAndAnEdge) +
                           "\"<Edge>\",1,5,3,1,2,6,250,50,300,80,0,30,0,30,\"e2\",\"Branch\",\"a\\\\b\",\"\",0\r\n";
  Diagram(good);
  // The fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(2024);
  for (int round = 0; round < 300; ++round) {
    std::string block = good;
    const int damages = 1 + static_cast<int>(random() % 6);
    // The loop ends once the block is empty, because the remainder by a size of 0 is undefined.
    for (int d = 0; d < damages && !block.empty(); ++d) {
      const std::size_t at = random() % block.size();
      switch (random() % 3) {
        case 0: block[at] = static_cast<char>(random() % 256); break;
        // Removes one to eight bytes; near the end, erase stops at the last byte.
        case 1: block.erase(at, 1 + random() % 8); break;
        // Inserts a quote, comma, backslash, line feed or the digit 0, most of which shift where a
        // field or record ends.
        default: block.insert(at, 1, "\",\\\n0"[random() % 5]); break;
      }
    }
    PutRecords(block);
    Choose(cmd::EditPaste);
    for (Object* item : Selected()) ASSERT_TRUE(Listed(doc(), item)) << "round " << round;
    ASSERT_TRUE(AttachmentsAgree(doc())) << "round " << round << " pasting:\n" << block;
    // Rounds 0, 3, 6 and so on delete; in the others the copies stay, so later pastes meet a
    // fuller document.
    if (round % 3 == 0) Choose(cmd::EditDelete);  // the pasted items go again
    ASSERT_TRUE(AttachmentsAgree(doc())) << "round " << round << " after deleting";
  }
}
