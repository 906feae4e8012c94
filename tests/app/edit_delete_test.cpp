// Deleting the selection, and which edit commands count as changes of the drawing.
#include "edit_fixture.h"

TEST_F(EditTest, DeletingABlobThatEnclosesOthersMovesThemUpAndFreesItsEdges) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(1)});
  Choose(cmd::EditDelete);

  EXPECT_EQ(doc().FuncList.Find(1), nullptr);
  const TBlob& inner = Function(2);
  EXPECT_EQ(inner.Level, 1);
  EXPECT_EQ(inner.ParentId, 0);
  EXPECT_TRUE(inner.Parentage.empty());
  EXPECT_EQ(inner.HierarchyLabel(), "1");
  ASSERT_EQ(doc().EdgeList.count(), 1u);
  EXPECT_EQ(Edge(1).StartId, 0);
  EXPECT_EQ(Edge(1).EndId, 3);
  EXPECT_TRUE(doc().SelectList.empty());
  EXPECT_EQ(doc().LastObject, nullptr);
  EXPECT_EQ(doc().HasChanged, 1u);
}

TEST_F(EditTest, DeletingBlobsTogetherWithTheirEdgeLeavesNothingBehind) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Edge(1), &Function(1), &Function(3)});
  Choose(cmd::EditDelete);

  EXPECT_TRUE(doc().EdgeList.empty());
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_TRUE(Function(2).StartingEdges.empty());
  EXPECT_TRUE(doc().SelectList.empty());
  EXPECT_EQ(doc().LastObject, nullptr);
}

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
  if (GetParam().fillClipboard) PutRecords("\"<Function>\",0,3,1,1,300,0,400,100,\"2\",\"Beta\",\"\",\"\",0\n");
  if (GetParam().selectBeta) Select({&Function(3)});
  Choose(GetParam().command);
  EXPECT_EQ(doc().HasChanged, GetParam().changes);
}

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
  clipboard().refuseOpen = true;
  Choose(cmd::EditCut);

  EXPECT_NE(doc().FuncList.Find(3), nullptr);
  EXPECT_EQ(Selected(), (std::vector<Object*>{&Function(3)}));
  EXPECT_EQ(doc().HasChanged, 0u);
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.LastMessageBox().text, "The clipboard is in use by another program.");
}

TEST_F(EditTest, DeletingABlobReadFromARecordOfTheOtherKindStillRemovesIt) {
  Diagram("\"<Function>\",0,1,1,2,0,0,100,100,\"1\",\"Odd\",\"\",\"\",0\r\n");
  Select({&Function(1)});
  Choose(cmd::EditDelete);
  EXPECT_TRUE(doc().FuncList.empty());
}
