// Picking items with the select tool: clicks, Shift, bands, and what the overlay shows.
#include "drawing_window_fixture.h"

namespace {

// A Function blob A, a Process blob B and a slanting edge E below them, all free.
class Selecting : public DrawingWindow {
 protected:
  Selecting() {
    // The tests below repeat these coordinates as literal clicks, bands and handle squares, so
    // moving an item here means reworking them too.
    a = &NewBlob(PaletteTool::Function, SetRect(-300, -200, -200, -100), "1");
    b = &NewBlob(PaletteTool::Process, SetRect(0, -200, 100, -100), "1");
    e = &NewEdge({-300, 100}, {-100, 150});
    // Creating the items may count as an edit; starting from 0 lets the tests show that picking
    // alone leaves the count untouched.
    doc.HasChanged = 0;
  }
  TBlob* a;
  TBlob* b;
  TEdge* e;
};

TEST_F(Selecting, ClickOnAnOutlinePicksThatItemAlone) {
  Click(-300, -180);  // A's left side
  EXPECT_EQ(Selected(), std::vector<Object*>{a});
  EXPECT_EQ(view.SelectAction(), 1);
  EXPECT_EQ(doc.SelectList.Bounds, a->Rect());
  Click(0, -150);  // B's left side
  EXPECT_EQ(Selected(), std::vector<Object*>{b});
  // Halfway along E: from (-300, 100) to (-100, 150) the line passes y = 125 at x = -200.
  Click(-200, 125);  // on the edge
  EXPECT_EQ(Selected(), std::vector<Object*>{e});
  EXPECT_TRUE(TSelList::IsBoundsEmpty(doc.SelectList.Bounds)) << "a lone edge shows handles, no squares";
  // Five units each way round E's start (-300, 100).
  EXPECT_EQ(doc.SelectList.HotSpots[0], SetRect(-305, 95, -295, 105)) << "the start handle";
  EXPECT_EQ(doc.SelectList.HotSpots[4], RECT{});
  EXPECT_TRUE(ScreenIsARepaint());
  EXPECT_EQ(doc.HasChanged, 0u);
}

TEST_F(Selecting, ClickInsideABlobAwayFromItsOutlineSelectsNothing) {
  // The middle of A, 50 units from each of its sides.
  Click(-250, -150);
  EXPECT_TRUE(doc.SelectList.empty());
  EXPECT_EQ(view.SelectAction(), 6);
}

TEST_F(Selecting, ClickOnTheSelectedItemDeselectsIt) {
  Click(-300, -180);
  // The same point again without Shift: the second click takes A back out instead of picking it
  // anew.
  Click(-300, -180);
  EXPECT_TRUE(doc.SelectList.empty());
  EXPECT_EQ(view.SelectAction(), 5);
  EXPECT_EQ(doc.LastObject, nullptr);
  EXPECT_TRUE(TSelList::IsBoundsEmpty(doc.SelectList.Bounds));
  EXPECT_EQ(doc.SelectList.HotSpots[0], RECT{}) << "no stale square is left to press";
  EXPECT_TRUE(ScreenIsARepaint());
}

TEST_F(Selecting, ClickOnEmptySpaceClearsUnlessShiftIsHeld) {
  // The band ends at y = -50, above E, which starts at y = 100, so two items are picked and not
  // three.
  Drag({-350, -250}, {150, -50});  // band around both blobs
  ASSERT_EQ(doc.SelectList.count(), 2u);
  Click(200, 200, platform::MK_SHIFT);
  EXPECT_EQ(doc.SelectList.count(), 2u);
  Click(200, 200);
  EXPECT_TRUE(doc.SelectList.empty());
  EXPECT_TRUE(ScreenIsARepaint());
  EXPECT_EQ(doc.HasChanged, 0u);
}

TEST_F(Selecting, BandSelectsTheSameItemsWhicheverWayItIsDrawn) {
  struct Case {
    const char* story;
    POINT from, to;
    std::vector<Object*> expected;
  };
  // An item has to lie strictly inside the band: B's right side at 100 on a band side at 100
  // leaves B out, and so does E's end at y = 150 on a bottom side at 150. The expected lists are
  // compared in order as well.
  const std::vector<Case> cases = {
      {"top-left to bottom-right around everything", {-350, -250}, {150, 200}, {a, b, e}},
      {"bottom-right to top-left around everything", {150, 200}, {-350, -250}, {a, b, e}},
      {"band right side on B's right side", {-350, -250}, {100, 200}, {a, e}},
      {"band bottom side on the edge's end", {-350, -250}, {150, 150}, {a, b}},
      {"band over half of A", {-250, -250}, {150, -50}, {b}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    // A band adds to what is selected, so without this click on empty space the picks of one case
    // would carry over into the next.
    Click(250, 250);  // start from nothing
    Drag(c.from, c.to);
    EXPECT_EQ(Selected(), c.expected);
    // A band leaves 0 even when it picks a single item, as in the last case, where a click on an
    // item leaves 1.
    EXPECT_EQ(view.SelectAction(), 0);
    EXPECT_TRUE(ScreenIsARepaint()) << "the band is gone and the marks match";
  }
}

TEST_F(Selecting, BandAddsToTheSelection) {
  Click(-200, 125);  // the edge alone
  Drag({-50, -250}, {150, -50});  // band around B
  EXPECT_EQ(Selected(), (std::vector<Object*>{e, b}));
  // The union of B (0, -200, 100, -100) and E's ends (-300, 100) and (-100, 150).
  EXPECT_EQ(doc.SelectList.Bounds, SetRect(-300, -200, 100, 150)) << "B and the edge's end points";
  EXPECT_TRUE(ScreenIsARepaint()) << "the edge's handles gave way to its mark";
}

TEST_F(Selecting, BlobOutlinesWinOverEdgesAndFunctionOverProcess) {
  // With the same rectangle as A, both outlines lie under the click.
  NewBlob(PaletteTool::Process, SetRect(-300, -200, -200, -100));  // on A exactly
  TEdge& across = NewEdge({-350, -150}, {-250, -150});         // crossing A's left side
  (void)across;
  Click(-300, -180);
  EXPECT_EQ(Selected(), std::vector<Object*>{a});
}

TEST_F(Selecting, HoverCursorShowsWhatIsUnderThePointer) {
  const struct {
    const char* story;
    POINT at;
    platform::Cursor cursor;
  } cases[] = {
      {"over a Function blob outline", {-300, -180}, platform::Cursor::Cross},
      {"over a Process blob outline", {100, -150}, platform::Cursor::Cross},
      {"over an edge", {-200, 126}, platform::Cursor::Cross},
      {"inside a blob", {-250, -150}, platform::Cursor::Arrow},
      {"over empty space", {200, 200}, platform::Cursor::Arrow},
  };
  // The edge case points at y = 126 where the line passes y = 125, so one unit off must still
  // count as over it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    MoveTo(c.at.x, c.at.y);
    EXPECT_EQ(view.GetCursor(), c.cursor);
  }
  EXPECT_TRUE(ScreenIsARepaint()) << "hovering never draws";
}

TEST_F(Selecting, WhileDraggingOnlyBlobOutlinesShowTheCrossHair) {
  // Starts on empty space, so the moves that follow belong to an open gesture and are not
  // hovering.
  Press(200, 200);
  MoveTo(-200, 125);  // over the edge
  EXPECT_EQ(view.GetCursor(), platform::Cursor::Arrow);
  MoveTo(-300, -180);  // over A's outline
  EXPECT_EQ(view.GetCursor(), platform::Cursor::Cross);
  Release(-300, -180);
}

TEST_F(Selecting, ReleaseWithoutPressIsIgnored) {
  Click(-300, -180);
  // A has just been picked by a full click; were this lone release taken as another click, it
  // would deselect A.
  Release(-300, -180);
  EXPECT_EQ(Selected(), std::vector<Object*>{a});
  EXPECT_FALSE(view.HasCapture());
  EXPECT_FALSE(view.InGesture());
}

}  // namespace
