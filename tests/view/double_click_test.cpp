// Editing an item's texts by double-clicking.
#include "drawing_window_fixture.h"

namespace {

// Function blob P (key 3) holding C (key 1), which holds D; an edge from C's right side
// to empty space.
class DoubleClicking : public DrawingWindow {
 protected:
  // The edge starts on C's right side at x = 0 and ends at x = 150, inside P but away from any
  // side, so that end stays free. The counters are zeroed last because the setup itself raises
  // them.
  DoubleClicking() {
    p = &NewBlob(PaletteTool::Function, SetRect(-300, -250, 300, 250), "3");
    c = &NewBlob(PaletteTool::Function, SetRect(-200, -200, 0, 0), "1");
    d = &NewBlob(PaletteTool::Function, SetRect(-150, -150, -50, -50), "1");
    e = &NewEdge({0, -100}, {150, -100});
    doc.HasChanged = 0;
    blobDialogs = edgeDialogs = 0;
  }
  TBlob* p;
  TBlob* c;
  TBlob* d;
  TEdge* e;
};

TEST_F(DoubleClicking, UnselectedBlobIsSelectedThenEdited) {
  BlobDetailsRecord seen;
  blobDialog = [&](BlobDetailsRecord& r) {
    seen = r;
    r.Name = "Order intake";
    r.Hierarchy = "ignored";
    return platform::IDOK;
  };
  DoubleClick(-200, -170);  // C's left side
  EXPECT_EQ(blobDialogs, 1);
  EXPECT_EQ(seen.Hierarchy, "3.") << "the parentage text, ending in a point";
  EXPECT_EQ(seen.Key, "1");
  EXPECT_EQ(c->Name(), "Order intake");
  EXPECT_EQ(doc.HasChanged, 1u);
}

// The new key must reach two levels down, through C to D, not just P's direct child.
TEST_F(DoubleClicking, ChangedKeyIsCarriedIntoTheBlobsInside) {
  blobDialog = [&](BlobDetailsRecord& r) {
    r.Key = "9";
    return platform::IDOK;
  };
  DoubleClick(-300, 0);  // P's left side
  EXPECT_EQ(p->Key(), "9");
  EXPECT_EQ(c->HierarchyLabel(), "9.1");
  EXPECT_EQ(d->HierarchyLabel(), "9.1.1");
}

TEST_F(DoubleClicking, TheOneSelectedItemOpensNothing) {
  Click(-200, -170);
  DoubleClick(-200, -170);  // the first click deselects it
  EXPECT_EQ(blobDialogs, 0);
  EXPECT_TRUE(doc.SelectList.empty());
}

TEST_F(DoubleClicking, EmptySpaceOpensTheSelectedItemOnlyWithShift) {
  Click(-200, -170);
  DoubleClick(100, 100);
  EXPECT_EQ(blobDialogs, 0) << "the first click cleared the selection";
  Click(-200, -170);
  DoubleClick(100, 100, platform::MK_SHIFT);
  EXPECT_EQ(blobDialogs, 1);
}

// With a blob tool the clicks are drags of no length: they neither draw nor clear the selection,
// so C is still selected and opens without Shift.
TEST_F(DoubleClicking, ActsWhateverToolIsCurrent) {
  Click(-200, -170);
  palette.ChooseTool(PaletteTool::Function);
  DoubleClick(100, 100);
  EXPECT_EQ(blobDialogs, 1);
  EXPECT_TRUE(doc.FuncList.count() == 3u) << "the clicks drew no blob";
}

TEST_F(DoubleClicking, EdgeShowsTheItemsAtItsEnds) {
  EdgeDetailsRecord seen;
  edgeDialog = [&](EdgeDetailsRecord& r) {
    seen = r;
    r.Key = "E1";
    return platform::IDOK;
  };
  DoubleClick(75, -100);
  EXPECT_EQ(edgeDialogs, 1);
  EXPECT_EQ(seen.StartItem, "3.1");
  EXPECT_EQ(seen.EndItem, "<none>");
  EXPECT_EQ(e->Key(), "E1");
  EXPECT_EQ(doc.HasChanged, 1u);
}

// The dialog edits a record that is dropped on cancel, so the 8 never reaches the blob. Unlike
// cancelling a new blob, this counts no change.
TEST_F(DoubleClicking, CancelChangesNothing) {
  blobDialog = [&](BlobDetailsRecord& r) {
    r.Key = "8";
    return platform::IDCANCEL;
  };
  DoubleClick(-200, -170);
  EXPECT_EQ(c->Key(), "1");
  EXPECT_EQ(doc.HasChanged, 0u);
}

TEST_F(DoubleClicking, TwoSelectedItemsOpenNothingUntilOneIsPicked) {
  // P reaches left to -300 and the edge right to 150, so neither fits in the band.
  Drag({-250, -220}, {10, 10});  // band around C and D
  ASSERT_EQ(doc.SelectList.count(), 2u);
  // Shift keeps both blobs selected, and with two there is no single item to open.
  DoubleClick(100, 100, platform::MK_SHIFT);
  EXPECT_EQ(blobDialogs, 0);
  DoubleClick(75, -100);  // the edge, not selected: picked alone, then edited
  EXPECT_EQ(edgeDialogs, 1);
}

}  // namespace
