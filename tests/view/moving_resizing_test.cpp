// Moving the selection and resizing it by its hotspots.
#include "drawing_window_fixture.h"
#include "io/diagram_file.h"

namespace {

using Moving = DrawingWindow;

TEST_F(Moving, SelectionMovesWithItsAttachedEdgesAndTheFreeEdgeStays) {
  TBlob& left = NewBlob(PaletteTool::Function, SetRect(-300, -100, -200, 0));
  TBlob& right = NewBlob(PaletteTool::Function, SetRect(0, -100, 100, 0));
  TEdge& joined = NewEdge({-200, -50}, {0, -50});
  TEdge& loose = NewEdge({-300, 100}, {-100, 150});
  Drag({-350, -150}, {150, 200});  // band around everything
  ASSERT_EQ(doc.SelectList.count(), 4u);
  const RECT bounds = doc.SelectList.Bounds;
  doc.HasChanged = 0;

  Drag({-300, -50}, {-250, -20});  // left blob's outline, by (50, 30)
  EXPECT_EQ(left.Rect(), SetRect(-250, -70, -150, 30));
  EXPECT_EQ(right.Rect(), SetRect(50, -70, 150, 30));
  EXPECT_EQ(joined.Start(), (POINT{-150, -20}));
  EXPECT_EQ(joined.End(), (POINT{50, -20}));
  EXPECT_EQ(loose.Start(), (POINT{-300, 100})) << "an edge of the selection is not moved by itself";
  EXPECT_EQ(doc.SelectList.Bounds, OffsetRect(bounds, POINT{50, 30}));
  EXPECT_EQ(doc.SelectList.count(), 4u);
  EXPECT_EQ(doc.HasChanged, 1u);
  EXPECT_TRUE(ScreenIsARepaint());
}

TEST_F(Moving, MoveThresholdIsThreeUnits) {
  struct Case {
    const char* story;
    POINT to;
    bool moved;
  };
  const Case cases[] = {
      {"a drag of 3 units deselects", {-297, -180}, false},
      {"a drag of (3, 1) moves", {-297, -179}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    doc.Clear();
    TBlob& a = NewBlob(PaletteTool::Function, SetRect(-300, -200, -200, -100));
    Click(-300, -180);
    doc.HasChanged = 0;
    Drag({-300, -180}, c.to);
    EXPECT_EQ(a.Rect().left != -300, c.moved);
    EXPECT_EQ(doc.SelectList.empty(), !c.moved);
    EXPECT_EQ(doc.HasChanged, c.moved ? 1u : 0u);
    EXPECT_TRUE(ScreenIsARepaint());
  }
}

TEST_F(Moving, PressingAnUnselectedItemAndDraggingMovesJustIt) {
  TBlob& a = NewBlob(PaletteTool::Function, SetRect(-300, -200, -200, -100));
  TBlob& b = NewBlob(PaletteTool::Function, SetRect(0, -200, 100, -100));
  Click(-300, -180);
  Drag({0, -150}, {20, -150});
  EXPECT_EQ(a.Rect().left, -300);
  EXPECT_EQ(b.Rect().left, 20);
  EXPECT_EQ(Selected(), std::vector<Object*>{&b});
}

TEST_F(Moving, LoneEdgeHasAnOutlineOfNoSizeAndDoesNotMove) {
  TEdge& e = NewEdge({-300, 100}, {-100, 150});
  Click(-200, 125);
  doc.HasChanged = 0;
  Drag({-250, 112}, {-200, 162});  // its body, away from the handles
  EXPECT_EQ(e.Start(), (POINT{-300, 100}));
  EXPECT_TRUE(TSelList::IsBoundsEmpty(doc.SelectList.Bounds));
  EXPECT_EQ(doc.HasChanged, 1u);
  EXPECT_TRUE(ScreenIsARepaint());
}

TEST_F(Moving, TwoEdgesAloneMoveOnlyTheirBounds) {
  TEdge& e1 = NewEdge({-300, 100}, {-100, 150});
  TEdge& e2 = NewEdge({-300, 200}, {-100, 250});
  Drag({-350, 50}, {0, 280});
  ASSERT_EQ(doc.SelectList.count(), 2u);
  doc.HasChanged = 0;
  Drag({-200, 125}, {-180, 135});
  EXPECT_EQ(e1.Start(), (POINT{-300, 100}));
  EXPECT_EQ(e2.Start(), (POINT{-300, 200}));
  EXPECT_EQ(doc.SelectList.Bounds, SetRect(-280, 110, -80, 260));
  EXPECT_EQ(doc.HasChanged, 1u) << "a move counts even when no item changed";
}

// A hand-edited file: a "<Process>" record whose kind number says Function sits in the
// Process list beside a Process blob of the same identifier, over a big Function blob.
// Moved or resized into the Function blob, it still takes its hierarchy from the Process
// list only.
struct KindMismatchCase {
  const char* story;
  // Resizing needs the blob selected beforehand, because only then can its hotspots be grabbed; a
  // move selects the blob by its own press.
  bool selectFirst;
  POINT grab, to;
  RECT expected;
};

// GoogleTest finds this overload by the argument's type and prints the story in place of the raw
// bytes of the struct.
inline void PrintTo(const KindMismatchCase& c, std::ostream* os) { *os << c.story; }

class KindMismatch : public DrawingWindow, public ::testing::WithParamInterface<KindMismatchCase> {};

TEST_P(KindMismatch, KeepsItsHierarchyInTheListHoldingIt) {
  const KindMismatchCase& c = GetParam();
  io::ReadRecords(doc, "\"<Function>\",0,1,1,1,-300,-200,100,200,\"1\",\"F\",\"\",\"\",0\r\n"
                       "\"<Process>\",0,16000,1,1,50,-50,250,50,\"9\",\"X\",\"\",\"\",0\r\n"
                       "\"<Process>\",0,16000,1,2,-250,-150,-200,-100,\"7\",\"Y\",\"\",\"\",0\r\n");
  ASSERT_EQ(doc.ProcList.count(), 2u);
  TBlob& x = doc.ProcList.at(1);
  ASSERT_EQ(x.Name(), "X");
  if (c.selectFirst) Click(250, -30);
  Drag(c.grab, c.to);

  EXPECT_EQ(x.Rect(), c.expected);
  EXPECT_EQ(x.Level(), 1);
  EXPECT_EQ(x.ParentId(), 0);
  EXPECT_EQ(x.HierarchyLabel(), "9");
  EXPECT_EQ(doc.FuncList.at(0).Level(), 1);
  EXPECT_EQ(doc.ProcList.count(), 2u);
  EXPECT_TRUE(ScreenIsARepaint());
}

// The story becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Stories, KindMismatch,
                         ::testing::Values(KindMismatchCase{"Moved", false, {250, -30}, {50, -30}, SetRect(-150, -50, 50, 50)},
                                           KindMismatchCase{"Resized", true, {250, 0}, {90, 0}, SetRect(50, -50, 90, 50)}),
                         [](const auto& info) { return std::string(info.param.story); });

using Resizing = DrawingWindow;

TEST_F(Resizing, EachHotspotMovesItsSides) {
  struct Case {
    const char* hotspot;
    POINT grab;
    RECT expected;
  };
  // The blob (0, 0, 100, 100) is dragged by (+20, +10) at each hotspot.
  const Case cases[] = {
      {"top-left", {0, 0}, SetRect(20, 10, 100, 100)},      {"top-centre", {50, 0}, SetRect(0, 10, 100, 100)},
      {"top-right", {100, 0}, SetRect(0, 10, 120, 100)},    {"right-centre", {100, 50}, SetRect(0, 0, 120, 100)},
      {"bottom-right", {100, 100}, SetRect(0, 0, 120, 110)}, {"bottom-centre", {50, 100}, SetRect(0, 0, 100, 110)},
      {"bottom-left", {0, 100}, SetRect(20, 0, 100, 110)},  {"left-centre", {0, 50}, SetRect(20, 0, 100, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hotspot);
    doc.Clear();
    TBlob& blob = NewBlob(PaletteTool::Function, SetRect(0, 0, 100, 100));
    Click(0, 30);
    doc.HasChanged = 0;
    Drag(c.grab, POINT{static_cast<int16>(c.grab.x + 20), static_cast<int16>(c.grab.y + 10)});
    EXPECT_EQ(blob.Rect(), c.expected);
    EXPECT_EQ(doc.SelectList.Bounds, c.expected);
    EXPECT_EQ(doc.HasChanged, 1u);
    EXPECT_TRUE(ScreenIsARepaint());
  }
}

TEST_F(Resizing, BlobsScaleInProportionAndEdgeEndsFollow) {
  TBlob& a = NewBlob(PaletteTool::Function, SetRect(-200, -200, -100, -100));
  TBlob& b = NewBlob(PaletteTool::Function, SetRect(-100, -100, 0, 0));
  TEdge& e = NewEdge({-100, -150}, {-50, -100});  // from a's right side to b's top side
  ASSERT_EQ(e.StartId(), a.Id());
  ASSERT_EQ(e.EndId(), b.Id());
  Drag({-250, -250}, {50, 50});
  Drag({0, 0}, {200, 100});  // bottom-right hotspot
  EXPECT_EQ(a.Rect(), SetRect(-200, -200, 0, -50));
  EXPECT_EQ(b.Rect(), SetRect(0, -50, 200, 100));
  EXPECT_EQ(e.Start(), (POINT{0, -125}));
  EXPECT_EQ(e.End(), (POINT{100, -50}));
}

TEST_F(Resizing, DraggingTheLeftHotspotPastTheRightSideTurnsTheBlobOver) {
  TBlob& blob = NewBlob(PaletteTool::Function, SetRect(0, 0, 100, 100));
  Click(0, 30);
  Drag({0, 50}, {150, 50});
  EXPECT_EQ(blob.Rect(), SetRect(150, 0, 100, 100)) << "left beyond right, as dragged";
  EXPECT_TRUE(ScreenIsARepaint());
}

TEST_F(Resizing, BlobWithoutWidthStretchesOnlyInHeight) {
  // A vertical drag makes a blob of no width; its bounds then have no width either.
  TBlob& thin = NewBlob(PaletteTool::Function, SetRect(0, 0, 0, 40));
  Click(0, 20);
  ASSERT_EQ(doc.SelectList.Bounds, SetRect(0, 0, 0, 40));
  Drag({0, 40}, {30, 80});  // the bottom hotspots coincide: bottom-right is found first
  EXPECT_EQ(thin.Rect(), SetRect(0, 0, 0, 80));
  EXPECT_TRUE(ScreenIsARepaint());
}

// A command moves selected items inside its step and leaves the selection alone, as a
// new command (say, aligning blobs) would: the squares follow the items, in the step,
// its undo and its redo, where a press then finds them.
using FollowingSteps = DrawingWindow;

RECT SquareAt(int x, int y) { return SetRect(x - 5, y - 5, x + 5, y + 5); }

TEST_F(FollowingSteps, SquaresGoWhereACommandMovedTheSelectedBlobs) {
  TBlob& a = NewBlob(PaletteTool::Function, SetRect(-300, -200, -200, -100));
  TBlob& b = NewBlob(PaletteTool::Function, SetRect(0, 0, 100, 100));
  Drag({-350, -250}, {150, 150});  // band round both
  ASSERT_EQ(doc.SelectList.count(), 2u);
  {
    TStep step(doc.History, "Align Left");
    b.MoveBy(POINT{-300, 0});
  }
  const TSelList& sel = doc.SelectList;
  EXPECT_EQ(sel.Bounds, SetRect(-300, -200, -200, 100));
  EXPECT_EQ(sel.HotSpots[0], SquareAt(-300, -200));
  EXPECT_EQ(sel.HotSpots[4], SquareAt(-200, 100));
  EXPECT_TRUE(ScreenIsARepaint());

  ASSERT_TRUE(view.Undo());
  EXPECT_EQ(b.Rect(), SetRect(0, 0, 100, 100));
  ASSERT_EQ(Selected(), std::vector<Object*>{&b}) << "the step's items are selected";
  EXPECT_EQ(sel.Bounds, b.Rect());
  EXPECT_EQ(sel.HotSpots[4], SquareAt(100, 100));
  EXPECT_TRUE(ScreenIsARepaint());

  ASSERT_TRUE(view.Redo());
  EXPECT_EQ(sel.Bounds, SetRect(-300, 0, -200, 100));
  EXPECT_EQ(sel.HotSpots[4], SquareAt(-200, 100));
  EXPECT_TRUE(ScreenIsARepaint());

  // The square where the blob now ends resizes it; where it ended before, nothing is.
  Drag({100, 100}, {120, 120});
  EXPECT_EQ(b.Rect(), SetRect(-300, 0, -200, 100)) << "no square is left where the blob was";
  Drag({-200, 100}, {-150, 150});
  EXPECT_EQ(b.Rect(), SetRect(-300, 0, -150, 150));
  EXPECT_EQ(a.Rect(), SetRect(-300, -200, -200, -100));
}

TEST_F(FollowingSteps, ALoneEdgesHandlesFollowTheBlobItIsAttachedTo) {
  TBlob& a = NewBlob(PaletteTool::Function, SetRect(-300, -200, -200, -100));
  TEdge& e = NewEdge({-200, -150}, {100, 150});
  Click(100, 150);  // its end
  ASSERT_EQ(Selected(), std::vector<Object*>{&e});
  {
    TStep step(doc.History, "Nudge");
    a.MoveBy(POINT{0, 50});
  }
  ASSERT_EQ(e.Start(), (POINT{-200, -100}));
  EXPECT_TRUE(TSelList::IsBoundsEmpty(doc.SelectList.Bounds));
  EXPECT_EQ(doc.SelectList.HotSpots[0], SquareAt(-200, -100)) << "the start handle";
  EXPECT_EQ(doc.SelectList.HotSpots[2], SquareAt(e.End().x, e.End().y)) << "the end handle";
  EXPECT_TRUE(ScreenIsARepaint());
}

// Level edges span no area: a selection of only them has no bounds and no square to
// press, also when an undo selects them again.
TEST_F(FollowingSteps, ASelectionWithoutBoundsKeepsNoSquaresAfterAnUndo) {
  TEdge& first = NewEdge({-300, 0}, {-100, 0}, PaletteTool::SolidEdge);
  TEdge& second = NewEdge({0, 100}, {200, 100}, PaletteTool::SolidEdge);
  {
    TStep step(doc.History, "Nudge");
    first.MoveBy(POINT{10, 0});
    second.MoveBy(POINT{10, 0});
  }
  ASSERT_TRUE(view.Undo());
  ASSERT_EQ(doc.SelectList.count(), 2u);
  EXPECT_TRUE(TSelList::IsBoundsEmpty(doc.SelectList.Bounds));
  for (const RECT& square : doc.SelectList.HotSpots) EXPECT_EQ(square, RECT{});
  EXPECT_TRUE(ScreenIsARepaint());
}

}  // namespace
