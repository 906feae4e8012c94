// Gestures stay sound where the diagram or the user does something unusual.
#include "drawing_window_fixture.h"

namespace {

using GestureSafety = DrawingWindow;

// The first drag leaves a move by (100, 80) behind it, and the drawing drag covers the same
// distance. If the select tool took over the release, F could move a second time.
TEST_F(GestureSafety, ToolChosenDuringADragDoesNotTakeOverTheGesture) {
  NewBlob(PaletteTool::Function, SetRect(-300, -200, -200, -100));
  Click(-300, -180);
  Drag({-300, -180}, {-200, -100});  // a move: the select tool's pending action is 4
  palette.ChooseTool(PaletteTool::Function);
  Press(0, 0);
  MoveTo(50, 40);
  palette.ChooseTool(PaletteTool::Select);  // Space pressed while the button is held
  MoveTo(100, 80);
  Release(100, 80);
  ASSERT_EQ(doc.FuncList.count(), 2u) << "the Function tool made its blob";
  // One move only: -300 + 100 = -200 and -200 + 80 = -120.
  EXPECT_EQ(doc.FuncList.Find(1)->Rect(), SetRect(-200, -120, -100, -20)) << "the selection did not move again";
  EXPECT_TRUE(ScreenIsARepaint());
}

TEST_F(GestureSafety, DeepHierarchyTextKeepsItsInnermostKeys) {
  // Eleven nested blobs with five-character keys: 11 x 6 characters of ancestors.
  for (int i = 0; i < 11; ++i) {
    // Each blob is 10 units inside the one before; the last is (-200, -150, 200, 150), which still
    // encloses the blob drawn below.
    const int16 m = static_cast<int16>(10 * i);
    NewBlob(PaletteTool::Function, SetRect(-300 + m, -250 + m, 300 - m, 250 - m), "K" + std::to_string(1000 + i));
  }
  BlobDetailsRecord seen;
  // The record is copied out for the checks after the drag, and Cancel ends the dialog.
  blobDialog = [&](BlobDetailsRecord& d) {
    seen = d;
    return platform::IDCANCEL;
  };
  DragWith(PaletteTool::Function, {-50, -50}, {50, 50});
  // Eleven keys of five characters with ten dots between them make 65, more than the 60 kept, so
  // the outer keys give way to the dots in front.
  EXPECT_EQ(seen.Hierarchy.size(), 60u);
  EXPECT_EQ(seen.Hierarchy.str().substr(0, 3), "...");
  EXPECT_EQ(seen.Hierarchy.str().substr(60 - 11), "K1009.K1010");
}

TEST_F(GestureSafety, ProposedKeyTooLongForTheFieldIsCut) {
  NewBlob(PaletteTool::Function, SetRect(-300, -200, -200, -100), "99999");
  BlobDetailsRecord seen;
  blobDialog = [&](BlobDetailsRecord& d) {
    seen = d;
    return platform::IDCANCEL;
  };
  DragWith(PaletteTool::Function, {0, 0}, {50, 50});
  // The number after 99999 is 100000, six characters, of which the first five stay.
  EXPECT_EQ(seen.Key, "10000");
}

TEST_F(GestureSafety, DrawingWithNoIdentifierLeftRefusesANewEdge) {
  // These edges take every positive int16 value, leaving no identifier free.
  for (int id = 1; id <= 32767; ++id)
    doc.EdgeList.add(std::make_unique<TEdge>(doc, 0, 0, 0, 0, static_cast<int16>(id), style::SolidArrow,
                                             POINT{-390, -290}, POINT{-380, -290}, POINT{5, 0}, POINT{5, 0}, "",
                                             "", "", ""));
  doc.EdgeList.NextId = 1;
  doc.HasChanged = 0;
  // DragWith is used because NewEdge would expect to find a new edge afterwards.
  DragWith(PaletteTool::SolidEdge, {0, 0}, {100, 0});
  EXPECT_EQ(doc.EdgeList.count(), 32767u);
  ASSERT_FALSE(ui.messageBoxes.empty());
  EXPECT_EQ(ui.LastMessageBox().text, "No identifier is left for a new edge in this drawing.");
  EXPECT_EQ(doc.HasChanged, 1u);
}

TEST_F(GestureSafety, PressWithoutReleaseThenPressAgainStartsCleanly) {
  Press(0, 0);
  MoveTo(50, 50);
  Press(100, 100);  // the release of the first press never came
  Release(100, 100);
  EXPECT_FALSE(view.HasCapture());
  EXPECT_FALSE(view.InGesture());
  EXPECT_TRUE(ScreenIsARepaint());
}

TEST_F(GestureSafety, MoveWithoutGestureNeverDraws) {
  NewBlob(PaletteTool::Function, SetRect(-300, -200, -200, -100));
  Click(-300, -180);
  const auto before = Screen();
  for (int x = -350; x < 0; x += 7) MoveTo(x, -180);
  // The pixels are read directly, since Screen() would run pending paints first and could cover
  // what a move drew.
  EXPECT_TRUE(SamePicture(ui.Surface(view).Pixels(), before));
}

}  // namespace
