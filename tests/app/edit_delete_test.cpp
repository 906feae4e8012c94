// Deleting the selection, and which edit commands count as changes of the drawing.
#include "edit_fixture.h"

// Runs the Edit menu's commands on small diagrams and checks which blobs and edges are left, what
// stays selected and whether the edit was counted. Each test loads records with Diagram, picks
// items with Select where it needs a selection, sends the command through Choose and then reads
// the document back; loading must come first, since items are picked from the lists it fills.
// DeleteExactly and EditChanges are driven by tables, and each row becomes a test named by its
// story. HasChanged is how an edit is counted: 0 after a command that changed nothing, 1 after one
// that did.
TEST_F(EditTest, DeletingABlobThatEnclosesOthersMovesThemUpAndFreesItsEdges) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(1)});
  Choose(cmd::EditDelete);

  EXPECT_EQ(doc().FuncList.Find(1), nullptr);
  // Inner's record gives it identifier 2, parent 1 and level 2. With Alpha gone it moves to level
  // 1 under no parent, and its label is its own "1" alone.
  const TBlob& inner = Function(2);
  EXPECT_EQ(inner.Level(), 1);
  EXPECT_EQ(inner.ParentId(), 0);
  EXPECT_TRUE(inner.Parentage().empty());
  EXPECT_EQ(inner.HierarchyLabel(), "1");
  // Edge 1 ran from Alpha (1) to Beta (3). Only the end on the deleted blob is freed, which reads
  // as 0; the edge itself stays.
  ASSERT_EQ(doc().EdgeList.count(), 1u);
  EXPECT_EQ(Edge(1).StartId(), 0);
  EXPECT_EQ(Edge(1).EndId(), 3);
  EXPECT_TRUE(doc().SelectList.empty());
  // LastObject has to be cleared together with the selection, or it would go on naming a blob that
  // is gone.
  EXPECT_EQ(doc().LastObject, nullptr);
  EXPECT_EQ(doc().HasChanged, 1u);
}

TEST_F(EditTest, DeletingBlobsTogetherWithTheirEdgeLeavesNothingBehind) {
  Diagram(kTwoBlobsAndAnEdge);
  // The edge is picked together with both blobs it joins, so the items being removed refer to one
  // another.
  Select({&Edge(1), &Function(1), &Function(3)});
  Choose(cmd::EditDelete);

  EXPECT_TRUE(doc().EdgeList.empty());
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_TRUE(Function(2).StartingEdges().empty());
  EXPECT_TRUE(doc().SelectList.empty());
  EXPECT_EQ(doc().LastObject, nullptr);
}

// Delete removes exactly the selected blob, whatever its kind number says and whichever
// blob comes first with its identifier; the blobs it enclosed move up one level.
struct DeleteExactlyCase {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores and
  // must differ between rows.
  const char* story;
  const char* records;
  const char* selected;                 // the name of the blob deleted
  std::vector<std::string> remaining;   // the Process list's names, in list order
  // Levels match the names in remaining position by position.
  std::vector<int> levels;
};

inline void PrintTo(const DeleteExactlyCase& c, std::ostream* os) { *os << c.story; }

class DeleteExactly : public EditTest, public ::testing::WithParamInterface<DeleteExactlyCase> {};

TEST_P(DeleteExactly, RemovesTheSelectedBlob) {
  const DeleteExactlyCase& c = GetParam();
  Diagram(c.records);
  TBlob* chosen = nullptr;
  // The blob is looked up by name because rows repeat identifiers. The loop runs by reference, so
  // chosen points at the blob in the list itself, which is what Select needs.
  for (TBlob& b : doc().ProcList)
    if (b.Name() == c.selected) chosen = &b;
  ASSERT_NE(chosen, nullptr);
  Select({chosen});
  Choose(cmd::EditDelete);

  std::vector<std::string> names;
  std::vector<int> levels;
  for (const TBlob& b : doc().ProcList) names.push_back(b.Name().str()), levels.push_back(b.Level());
  EXPECT_EQ(names, c.remaining);
  EXPECT_EQ(levels, c.levels);
  // F is in each row the one Function, so a count of 1 shows that the deletion did not reach into
  // the other list.
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_TRUE(doc().SelectList.empty());
}

// After the tag come parent, identifier, level and kind. X is a Process record with kind 1, the
// number the Function records carry. X and Y share identifier 16000, and so do Outer and Twin.
// Inner has parent 16000 and level 2, so deleting Outer lifts it to level 1 and puts it before
// Twin, although its record comes later.
INSTANTIATE_TEST_SUITE_P(
    Stories, DeleteExactly,
    ::testing::Values(
        DeleteExactlyCase{"KindSaysFunction",
                          "\"<Function>\",0,1,1,1,-300,-200,100,200,\"1\",\"F\",\"\",\"\",0\r\n"
                          "\"<Process>\",0,16000,1,1,50,-50,250,50,\"9\",\"X\",\"\",\"\",0\r\n",
                          "X", {}, {}},
        DeleteExactlyCase{"KindSaysFunctionAndTheIdentifierRepeats",
                          "\"<Function>\",0,1,1,1,-300,-200,100,200,\"1\",\"F\",\"\",\"\",0\r\n"
                          "\"<Process>\",0,16000,1,1,50,-50,250,50,\"9\",\"X\",\"\",\"\",0\r\n"
                          "\"<Process>\",0,16000,1,2,-250,-150,-200,-100,\"7\",\"Y\",\"\",\"\",0\r\n",
                          "X", {"Y"}, {1}},
        DeleteExactlyCase{"AnEnclosingBlobWhoseIdentifierRepeats",
                          "\"<Function>\",0,1,1,1,-300,-200,100,200,\"1\",\"F\",\"\",\"\",0\r\n"
                          "\"<Process>\",0,16000,1,2,0,0,100,100,\"1\",\"Outer\",\"\",\"\",0\r\n"
                          "\"<Process>\",0,16000,1,2,300,0,400,100,\"2\",\"Twin\",\"\",\"\",0\r\n"
                          "\"<Process>\",16000,16001,2,2,10,10,50,50,\"1\",\"Inner\",\"\",\"\",0\r\n",
                          "Outer", {"Inner", "Twin"}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.story); });

// An edit that leaves the drawing as it was must not make closing ask to save; one that
// changed it must.
struct ChangeCase {
  const char* story;
  bool selectBeta;
  bool fillClipboard;  // a copy of Beta is on the clipboard before the command
  int command;
  unsigned changes;
};

class EditChanges : public EditTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(EditChanges, CountOnlyWhenTheDrawingChanged) {
  Diagram(kTwoBlobsAndAnEdge);
  // The clipboard is filled directly and not by Copy, so the Paste row depends on Paste alone.
  if (GetParam().fillClipboard) PutRecords("\"<Function>\",0,3,1,1,300,0,400,100,\"2\",\"Beta\",\"\",\"\",0\n");
  if (GetParam().selectBeta) Select({&Function(3)});
  Choose(GetParam().command);
  EXPECT_EQ(doc().HasChanged, GetParam().changes);
}

// Delete and Cut appear with and without Beta selected, giving 1 and 0. Copy gives 0 even when it
// has something to copy.
INSTANTIATE_TEST_SUITE_P(
    Stories, EditChanges,
    ::testing::Values(ChangeCase{"CopyNeverChangesTheDrawing", true, false, cmd::EditCopy, 0},
                      ChangeCase{"CopyWithNothingSelected", false, false, cmd::EditCopy, 0},
                      ChangeCase{"DeleteWithNothingSelected", false, false, cmd::EditDelete, 0},
                      ChangeCase{"CutWithNothingSelected", false, false, cmd::EditCut, 0},
                      ChangeCase{"PasteWithAnEmptyClipboard", false, false, cmd::EditPaste, 0},
                      ChangeCase{"Delete", true, false, cmd::EditDelete, 1},
                      ChangeCase{"Cut", true, false, cmd::EditCut, 1},
                      ChangeCase{"Paste", false, true, cmd::EditPaste, 1}),
    [](const auto& info) { return std::string(info.param.story); });

TEST_F(EditTest, ClosingAfterADeleteAsksWhetherToSave) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(3)});
  Choose(cmd::EditDelete);
  // The answer must be queued before CanClose, since the box opens inside that call.
  ui.AnswerMessageBox(platform::ID_CANCEL);
  EXPECT_FALSE(main().CanClose());
  EXPECT_EQ(ui.LastMessageBox().text, "Do you want to save?");
}

TEST_F(EditTest, CopyCopiesNothingWhenNothingIsSelected) {
  Diagram(kTwoBlobsAndAnEdge);
  Choose(cmd::EditCopy);
  EXPECT_TRUE(clipboard().Formats().empty());
}

TEST_F(EditTest, CutKeepsTheItemsWhenAnotherProgramHoldsTheClipboard) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(3)});
  // Cut must not delete before the copy has reached the clipboard. With opening refused, Beta
  // stays listed and selected and no change is counted.
  clipboard().refuseOpen = true;
  Choose(cmd::EditCut);

  EXPECT_NE(doc().FuncList.Find(3), nullptr);
  EXPECT_EQ(Selected(), (std::vector<Object*>{&Function(3)}));
  EXPECT_EQ(doc().HasChanged, 0u);
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.LastMessageBox().text, "The clipboard is in use by another program.");
}

TEST_F(EditTest, DeletingABlobReadFromARecordOfTheOtherKindStillRemovesIt) {
  // A Function record with kind 2, the number Process records carry. The blob is kept in FuncList,
  // so Delete must remove it from there whatever its kind says.
  Diagram("\"<Function>\",0,1,1,2,0,0,100,100,\"1\",\"Odd\",\"\",\"\",0\r\n");
  Select({&Function(1)});
  Choose(cmd::EditDelete);
  EXPECT_TRUE(doc().FuncList.empty());
}
