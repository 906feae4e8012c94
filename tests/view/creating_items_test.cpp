// Drawing new blobs and edges: proposed keys and hierarchy, nesting, snapping, and the
// change counter.
#include "drawing_window_fixture.h"

namespace {

using CreatingItems = DrawingWindow;

TEST_F(CreatingItems, NestedFunctionBlobsGetProposedKeysAndHierarchy) {
  std::vector<BlobDetailsRecord> proposals;
  std::string typedKey;
  // The record is copied before its key is overwritten, so proposals holds what the program
  // offered and not what was typed. typedKey is read anew at each call, so setting it between two
  // drags changes only the answers that follow; while it is empty the offered key stands.
  blobDialog = [&](BlobDetailsRecord& d) {
    proposals.push_back(d);
    if (!typedKey.empty()) d.Key = typedKey;
    return platform::IDOK;
  };
  // A first blob, then a larger one drawn around it, then one inside the first.
  DragWith(PaletteTool::Function, {-100, -100}, {0, 0});
  typedKey = "7";
  DragWith(PaletteTool::Function, {100, 100}, {-200, -200});  // drawn from bottom-right
  typedKey = "";
  DragWith(PaletteTool::Function, {-80, -80}, {-20, -20});

  ASSERT_EQ(proposals.size(), 3u);
  EXPECT_EQ(proposals[0].Hierarchy, "");
  EXPECT_EQ(proposals[0].Key, "1");
  EXPECT_EQ(proposals[1].Hierarchy, "");
  EXPECT_EQ(proposals[1].Key, "1") << "the enclosed blob is no sibling";
  EXPECT_EQ(proposals[2].Hierarchy, "7.1");
  EXPECT_EQ(proposals[2].Key, "1");

  // Identifiers follow the order of drawing, not the nesting: 1 is the middle blob, 2 the one
  // drawn around it, 3 the innermost. Blob 1 started at the top and must have been moved down a
  // level when 2 enclosed it, which is why the third proposal already read 7.1.
  TBlob* a = doc.FuncList.Find(1);
  TBlob* p = doc.FuncList.Find(2);
  TBlob* d = doc.FuncList.Find(3);
  ASSERT_TRUE(a && p && d);
  EXPECT_EQ(p->Rect(), SetRect(-200, -200, 100, 100)) << "the rectangle is normalised";
  EXPECT_EQ(p->Level(), 1);
  EXPECT_EQ(a->Level(), 2);
  EXPECT_EQ(a->ParentId(), p->Id());
  EXPECT_EQ(a->HierarchyLabel(), "7.1");
  EXPECT_EQ(d->Level(), 3);
  EXPECT_EQ(d->ParentId(), a->Id());
  EXPECT_EQ(d->HierarchyLabel(), "7.1.1");
  EXPECT_EQ(doc.HasChanged, 3u);
}

// Of the keys 3, 10 and x2 inside blob 7, the largest number is 10, so 11 is offered. Comparing
// the keys as text would put 3 above 10 and offer 4, and x2 must not count as a number. The dialog
// is cancelled because only the offer matters here.
TEST_F(CreatingItems, SiblingKeyIsOneAboveTheLargestNumericSibling) {
  NewBlob(PaletteTool::Function, SetRect(-300, -250, 300, 250), "7");
  NewBlob(PaletteTool::Function, SetRect(-280, -200, -200, -120), "3");
  NewBlob(PaletteTool::Function, SetRect(-180, -200, -100, -120), "10");
  NewBlob(PaletteTool::Function, SetRect(-80, -200, 0, -120), "x2");
  BlobDetailsRecord seen;
  blobDialog = [&](BlobDetailsRecord& d) {
    seen = d;
    return platform::IDCANCEL;
  };
  DragWith(PaletteTool::Function, {20, 20}, {100, 100});
  EXPECT_EQ(seen.Hierarchy, "7");
  EXPECT_EQ(seen.Key, "11");
}

// A Process never takes the Function blob around it as parent: its hierarchy is empty and its
// level 1. Its key is also proposed apart from Function keys, so 1 is offered although the
// enclosing blob has that key. Process identifiers start at 16000.
TEST_F(CreatingItems, ProcessBlobInsideFunctionBlobStaysTopLevel) {
  NewBlob(PaletteTool::Function, SetRect(-200, -200, 200, 200), "1");
  BlobDetailsRecord seen;
  blobDialog = [&](BlobDetailsRecord& d) {
    seen = d;
    return platform::IDOK;
  };
  DragWith(PaletteTool::Process, {-50, -50}, {50, 50});
  TBlob* proc = doc.ProcList.Find(16000);
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(proc->Kind(), kind::Process);
  EXPECT_EQ(proc->Level(), 1);
  EXPECT_EQ(seen.Hierarchy, "");
  EXPECT_EQ(seen.Key, "1");
}

TEST_F(CreatingItems, ShortOrCancelledBlobDragsCreateNothingAndLeaveNoOutline) {
  struct Case {
    const char* story;
    PaletteTool tool;
    POINT to;
    int answer;
    int dialogs;
    std::uint32_t changes;
  };
  // The offsets (6, 8) and (-8, 6) are both exactly 10 long, since 36 + 64 = 100, and that is
  // still too short: no dialog opens and no change is counted. The longer drags reach the dialog,
  // and cancelling there still counts one change although no blob is made.
  const Case cases[] = {
      {"a Function drag of exactly 10 units", PaletteTool::Function, {6, 8}, platform::IDOK, 0, 0},
      {"a Process drag of exactly 10 units", PaletteTool::Process, {-8, 6}, platform::IDOK, 0, 0},
      {"a Function drag cancelled in the dialog", PaletteTool::Function, {80, 60}, platform::IDCANCEL, 1, 1},
      {"a Process drag cancelled in the dialog", PaletteTool::Process, {-80, 60}, platform::IDCANCEL, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    // The cases share one document and one dialog counter, so each is judged by the difference
    // from these values. Comparing NextId as well shows that a cancelled blob uses up no
    // identifier.
    const std::uint32_t before = doc.HasChanged;
    const int dialogsBefore = blobDialogs;
    const int16 nextFunction = doc.FuncList.NextId, nextProcess = doc.ProcList.NextId;
    blobDialog = [&](BlobDetailsRecord&) { return c.answer; };
    DragWith(c.tool, {0, 0}, c.to);
    EXPECT_TRUE(doc.FuncList.empty());
    EXPECT_TRUE(doc.ProcList.empty());
    EXPECT_EQ(doc.FuncList.NextId, nextFunction);
    EXPECT_EQ(doc.ProcList.NextId, nextProcess);
    EXPECT_EQ(blobDialogs - dialogsBefore, c.dialogs);
    EXPECT_EQ(doc.HasChanged - before, c.changes);
    EXPECT_TRUE(ScreenIsARepaint()) << "the rubber outline is gone";
  }
}

TEST_F(CreatingItems, ClickWithBlobToolDoesNothing) {
  palette.ChooseTool(PaletteTool::Function);
  Click(10, 10);
  EXPECT_EQ(blobDialogs, 0);
  EXPECT_EQ(doc.HasChanged, 0u);
}

// Two child blobs inside a parent with key 1: keys 2 and 3, 100 units apart.
class EdgeBetweenBlobs : public DrawingWindow {
 protected:
  // Building the diagram raises the change counter, so it is zeroed last and the tests count only
  // their own actions.
  EdgeBetweenBlobs() {
    parent = &NewBlob(PaletteTool::Function, SetRect(-300, -250, 300, 250), "1");
    left = &NewBlob(PaletteTool::Function, SetRect(-200, -100, -100, 0), "2");
    right = &NewBlob(PaletteTool::Function, SetRect(0, -100, 100, 0), "3");
    doc.HasChanged = 0;
  }
  TBlob* parent;
  TBlob* left;
  TBlob* right;
};

// Both ends move 2 units to the left: -98 to -100, the right side of the start blob, and 2 to 0,
// the left side of the end blob. The tangents have no y part because both of those sides are
// vertical.
TEST_F(EdgeBetweenBlobs, EndsSnapOntoOutlinesAndLeaveAtRightAngles) {
  EdgeDetailsRecord seen;
  edgeDialog = [&](EdgeDetailsRecord& d) {
    seen = d;
    return platform::IDOK;
  };
  // Dropped 2 units inside each outline: 100 units long, so len is 10.
  TEdge& e = NewEdge({-98, -50}, {2, -50});
  EXPECT_EQ(seen.StartItem, "1.2");
  EXPECT_EQ(seen.EndItem, "1.3");
  EXPECT_EQ(seen.Key, "1") << "the next edge identifier itself";
  EXPECT_EQ(e.Start(), (POINT{-100, -50}));
  EXPECT_EQ(e.End(), (POINT{0, -50}));
  EXPECT_EQ(e.StartTangent(), (POINT{70, 0}));
  EXPECT_EQ(e.EndTangent(), (POINT{70, 0})) << "pointing into the end blob";
  EXPECT_EQ(e.StartKind(), kind::Function);
  EXPECT_EQ(e.StartId(), left->Id());
  EXPECT_EQ(e.EndId(), right->Id());
  EXPECT_EQ(e.Style(), style::SolidArrow);
  // An edge is reachable from both of its blobs as well as from the document: the start blob lists
  // it among its starting edges, the end blob among its ending edges. The whole gesture counts as
  // one change.
  ASSERT_EQ(left->StartingEdges().count(), 1u);
  EXPECT_EQ(left->StartingEdges()[0].Pointer, &e);
  ASSERT_EQ(right->EndingEdges().count(), 1u);
  EXPECT_EQ(doc.HasChanged, 1u);
  EXPECT_TRUE(ScreenIsARepaint()) << "the new edge is drawn at once, as a repaint draws it";
}

// Both ends lie inside the parent, yet stay free: being within a blob is not enough, and the start
// is 10 units from the parent's left side, too far to snap. The edge spans (200, 20), and each
// tangent is half of that, (100, 10), which makes it straight.
TEST_F(EdgeBetweenBlobs, EdgeAwayFromBlobsIsStraightWithFreeEnds) {
  TEdge& e = NewEdge({-290, 200}, {-90, 220});
  EXPECT_EQ(e.StartId(), 0);
  EXPECT_EQ(e.EndId(), 0);
  EXPECT_EQ(e.Start(), (POINT{-290, 200}));
  EXPECT_EQ(e.StartTangent(), (POINT{100, 10}));
  EXPECT_EQ(e.EndTangent(), (POINT{100, 10}));
}

TEST_F(EdgeBetweenBlobs, EveryReleaseWithAnEdgeToolCounts) {
  struct Case {
    const char* story;
    POINT to;
    int answer;
    bool made;
  };
  // The first offset is (9, 12), whose length is 15, and the second (16, 0), whose length is 16,
  // so the limit lies between them.
  const Case cases[] = {
      {"15 units long: too short", {-191, 212}, platform::IDOK, false},
      {"16 units long: long enough", {-184, 200}, platform::IDOK, true},
      {"long enough but cancelled", {-100, 200}, platform::IDCANCEL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    const std::size_t edges = doc.EdgeList.count();
    const std::uint32_t before = doc.HasChanged;
    edgeDialog = [&](EdgeDetailsRecord&) { return c.answer; };
    DragWith(PaletteTool::SolidEdge, {-200, 200}, c.to);
    EXPECT_EQ(doc.EdgeList.count() - edges, c.made ? 1u : 0u);
    EXPECT_EQ(doc.HasChanged - before, 1u);
    EXPECT_TRUE(ScreenIsARepaint());
  }
  // The three drags above counted one each, and this click of no length makes four. A click with a
  // blob tool, in contrast, counts nothing.
  palette.ChooseTool(PaletteTool::CrowsFoot);
  Click(-200, 200);
  EXPECT_EQ(doc.HasChanged, 4u) << "even a click counts";
}

TEST_F(EdgeBetweenBlobs, EachEdgeToolMakesItsStyle) {
  const std::pair<PaletteTool, int16> tools[] = {{PaletteTool::SolidEdge, style::SolidArrow},
                                         {PaletteTool::DoubleEdge, style::DoubleArrow},
                                         {PaletteTool::BroadEdge, style::BroadArrow},
                                         {PaletteTool::CrowsFoot, style::CrowsFoot}};
  int16 y = 150;
  for (auto [t, s] : tools) {
    EdgeDetailsRecord seen;
    edgeDialog = [&](EdgeDetailsRecord& d) {
      seen = d;
      return platform::IDOK;
    };
    // Read before drawing, because making the edge moves NextId on.
    const int16 expectedKey = doc.EdgeList.NextId;
    TEdge& e = NewEdge({-280, y}, {-180, y}, t);
    EXPECT_EQ(e.Style(), s);
    EXPECT_EQ(seen.Key, std::to_string(expectedKey));
    y = static_cast<int16>(y + 20);
  }
  EXPECT_TRUE(ScreenIsARepaint());
}

}  // namespace

namespace {

TEST_F(CreatingItems, EdgeTakingAFreeLowIdentifierShowsUnderTheEdgesAfterIt) {
  TEdge& first = NewEdge({-300, 200}, {-200, 200});
  NewEdge({-200, 150}, {0, 250});  // its label sits at (-100, 200)
  {
    // Destroying the first edge and setting NextId back makes the next edge take identifier 1,
    // below that of the edge already there. The reference first is dead from here on.
    THistory::Building fixture(doc.History);  // a diagram as no edit leaves it
    doc.EdgeList.destroy(first);
    doc.EdgeList.NextId = 1;
  }
  // Brings the screen up to date without the destroyed edge, so that the final comparison tests
  // only how the new edge was drawn.
  view.InvalidateRect(true);
  ui.PaintPending();
  // Drawn last but lowest in identifier order, this edge must appear beneath the other's label at
  // (-100, 200), as a repaint would show it.
  TEdge& low = NewEdge({-150, 200}, {-50, 200});  // through the other edge's label
  EXPECT_EQ(low.Id(), 1);
  EXPECT_TRUE(ScreenIsARepaint());
}

}  // namespace
