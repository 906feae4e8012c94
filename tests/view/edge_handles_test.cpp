// Reshaping the one selected edge by its four handles and re-attaching its ends.
#include "drawing_window_fixture.h"

namespace {

// An edge from the right side of Function blob F to the left side of Function blob G,
// 100 units long (tangents 70), a Process blob P below, selected alone.
class EdgeHandles : public DrawingWindow {
 protected:
  EdgeHandles() { Build(); }
  void Build() {
    doc.Clear();
    f = &NewBlob(PaletteTool::Function, SetRect(-200, -100, -100, 0));
    g = &NewBlob(PaletteTool::Function, SetRect(0, -100, 100, 0));
    p = &NewBlob(PaletteTool::Process, SetRect(0, 100, 100, 200));
    e = &NewEdge({-100, -50}, {0, -50});
    Click(-50, -50);
    doc.HasChanged = 0;
  }
  TBlob* f;
  TBlob* g;
  TBlob* p;
  TEdge* e;
};

TEST_F(EdgeHandles, SelectedEdgeShowsItsFourHandles) {
  ASSERT_EQ(Selected(), std::vector<Object*>{e});
  const auto& hs = doc.SelectList.HotSpots;
  EXPECT_EQ(hs[0], SetRect(-105, -55, -95, -45));  // start
  EXPECT_EQ(hs[1], SetRect(-35, -55, -25, -45));   // start + start tangent
  EXPECT_EQ(hs[2], SetRect(-5, -55, 5, -45));      // end
  EXPECT_EQ(hs[3], SetRect(-75, -55, -65, -45));   // end - end tangent
}

TEST_F(EdgeHandles, EachHandleReshapesTheEdge) {
  struct Case {
    const char* handle;
    POINT grab, drop;
    POINT start, end, startTangent, endTangent;
  };
  const Case cases[] = {
      {"start point to empty space", {-100, -50}, {-150, 50}, {-150, 50}, {0, -50}, {70, 0}, {70, 0}},
      {"start handle", {-30, -50}, {-30, -20}, {-100, -50}, {0, -50}, {70, 30}, {70, 0}},
      {"end point onto the Process blob", {0, -50}, {50, 101}, {-100, -50}, {50, 101}, {70, 0}, {70, 0}},
      {"end handle", {-70, -50}, {-70, -80}, {-100, -50}, {0, -50}, {70, 0}, {70, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    Drag(c.grab, c.drop);
    EXPECT_EQ(e->Start(), c.start);
    EXPECT_EQ(e->End(), c.end);
    EXPECT_EQ(e->StartTangent(), c.startTangent);
    EXPECT_EQ(e->EndTangent(), c.endTangent);
    EXPECT_EQ(doc.HasChanged, 1u);
    EXPECT_TRUE(ScreenIsARepaint());
    Build();
  }
}

TEST_F(EdgeHandles, DroppedStartOnEmptySpaceBecomesFree) {
  Drag({-100, -50}, {-150, 50});
  EXPECT_EQ(e->StartId(), 0);
  EXPECT_EQ(e->StartKind(), kind::None);
  EXPECT_EQ(f->StartingEdges().count(), 0u);
  EXPECT_EQ(e->EndId(), g->Id()) << "the other end stays attached";
}

TEST_F(EdgeHandles, DroppedEndOnAProcessOutlineAttachesThere) {
  Drag({0, -50}, {50, 101});
  EXPECT_EQ(e->EndKind(), kind::Process);
  EXPECT_EQ(e->EndId(), p->Id());
  EXPECT_EQ(e->End(), (POINT{50, 101})) << "not snapped onto the outline";
  EXPECT_EQ(g->EndingEdges().count(), 0u);
  ASSERT_EQ(p->EndingEdges().count(), 1u);
  EXPECT_EQ(p->EndingEdges()[0].Pointer, e);
}

TEST_F(EdgeHandles, DroppedEndBackOnItsBlobStaysRegisteredOnce) {
  Drag({0, -50}, {1, -40});
  EXPECT_EQ(e->EndId(), g->Id());
  EXPECT_EQ(g->EndingEdges().count(), 1u);
}

TEST_F(EdgeHandles, TangentHandleKeepsBothAttachments) {
  Drag({-30, -50}, {-30, 30});
  EXPECT_EQ(e->StartId(), f->Id());
  EXPECT_EQ(e->EndId(), g->Id());
  EXPECT_EQ(f->StartingEdges().count(), 1u);
  EXPECT_EQ(g->EndingEdges().count(), 1u);
}

TEST_F(EdgeHandles, HandleWinsOverABlobOutlineUnderIt) {
  // The start handle lies on F's right side: the handle is dragged, F is not picked.
  Drag({-100, -50}, {-100, -30});
  EXPECT_EQ(Selected(), std::vector<Object*>{e});
  EXPECT_EQ(f->Rect(), SetRect(-200, -100, -100, 0));
  EXPECT_EQ(e->Start(), (POINT{-100, -30}));
  EXPECT_EQ(e->StartId(), f->Id()) << "re-attached to F where it was dropped";
}

}  // namespace
