// The drawing window's view of the world plane: mapping, scrolling and zoom-out.
#include "app_fixture.h"
#include "app/commands.h"
#include "platform/headless/recording_dc.h"
#include "platform/surfaces.h"

namespace {

class DrawingViewTest : public EditorTest {
 protected:
  // Sets the view on a fresh context, as a paint or a press does.
  std::unique_ptr<platform::DC> View() {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    return dc;
  }
  POINT ToWorld(platform::DC& dc, int x, int y) {
    POINT p{static_cast<int16>(x), static_cast<int16>(y)};
    dc.DPtoLP(&p, 1);
    return p;
  }
  void SetDrawingClient(int w, int h) { ui.SetClientSize(drawing(), w, h); }
};

TEST_F(DrawingViewTest, AFreshWindowShowsTheWorldFromItsTopLeftCorner) {
  Start();
  EXPECT_EQ(drawing().HotSpotSize, 5);
  SetDrawingClient(800, 500);  // wider than the world's 4 : 3, so the height limits
  auto dc = View();
  EXPECT_EQ(drawing().WorldRect, SetRect(-400, -300, 400, 300));
  EXPECT_EQ(ToWorld(*dc, 0, 0), (POINT{-400, -300}));
  EXPECT_EQ(ToWorld(*dc, 0, 500).y, 300);
  EXPECT_GT(ToWorld(*dc, 800, 0).x, 400);  // more than WorldRect shows at the right
  EXPECT_EQ(drawing().scroller().x, 25);
  EXPECT_EQ(drawing().LastScrollX, 750);
}

// One scroll step is 30 pixels; the world moves by the ceiling of (30 - 0.8) pixels
// times the world units per pixel.
TEST_F(DrawingViewTest, AScrollStepMovesTheWorldByTheScaledStep) {
  struct Case {
    RECT world;
    int step;
    int moved;
  };
  const Case cases[] = {
      {SetRect(-400, -300, 400, 300), +1, 30},   // 1 unit per pixel: ceiling of 29.2
      {SetRect(-400, -300, 400, 300), -1, -30},  // ceiling of -30.8
      {SetRect(-200, -150, 200, 150), +1, 15},   // 0.5 units per pixel: ceiling of 14.6
  };
  for (const Case& c : cases) {
    Start();
    SetDrawingClient(800, 600);
    drawing().WorldRect = c.world;
    drawing().SetScrollPos(25 + c.step, 25 + c.step);
    View();
    EXPECT_EQ(drawing().WorldRect, OffsetRect(c.world, POINT{static_cast<int16>(c.moved), static_cast<int16>(c.moved)}));
    EXPECT_EQ(drawing().LastScrollX, 30 * (25 + c.step));
    View();  // nothing more to fold in
    EXPECT_EQ(drawing().WorldRect.left, c.world.left + c.moved);
  }
}

TEST_F(DrawingViewTest, HotspotsStayFivePixelsWhateverTheZoom) {
  struct Case {
    RECT world;
    int hotSpot;
  };
  for (const Case c : {Case{SetRect(-400, -300, 400, 300), 5}, Case{SetRect(-800, -600, 800, 600), 10}}) {
    Start();
    SetDrawingClient(800, 600);
    drawing().WorldRect = c.world;
    View();
    EXPECT_EQ(drawing().HotSpotSize, c.hotSpot);
  }
}

TEST_F(DrawingViewTest, AWindowWithNoClientAreaLeavesTheViewAlone) {
  Start();
  SetDrawingClient(0, 300);
  drawing().SetScrollPos(30, 30);
  View();
  ui.PaintPending();
  EXPECT_EQ(drawing().WorldRect, SetRect(-400, -300, 400, 300));
  EXPECT_EQ(drawing().LastScrollX, 750);
}

TEST_F(DrawingViewTest, PaintingMeasuresTheDrawingFont) {
  Start();
  ui.PaintPending();
  EXPECT_GT(doc().GCharH, 1);
  EXPECT_GT(doc().GCharW['W'], doc().GCharW['i']);
  EXPECT_EQ(doc().GCharW[31], 0);
}

TEST_F(DrawingViewTest, ScrollingRepaintsTheDrawing) {
  Start();
  SetDrawingClient(800, 600);
  ui.PaintPending();
  const int before = ui.Peer(drawing()).invalidations;
  drawing().scroller().x = 26;
  drawing().WMScroll();
  EXPECT_GT(ui.Peer(drawing()).invalidations, before);
  ui.PaintPending();
  EXPECT_EQ(drawing().WorldRect.left, -400 + 30);
}

TEST_F(DrawingViewTest, ABlobIsDrawnWhereTheWorldPutsIt) {
  Start();
  SetDrawingClient(800, 600);
  AddFunctionBlob(SetRect(0, 0, 100, 100));
  ui.PaintPending();
  // World (0, 0) is the pixel (400, 300) at one unit per pixel.
  EXPECT_EQ(ui.Pixel(drawing(), 400, 350), platform::kBlack);
  EXPECT_EQ(ui.Pixel(drawing(), 490, 390), (platform::Color{255, 255, 255}));
}

TEST_F(DrawingViewTest, ARightClickChangesNothing) {
  Start();
  TBlob& blob = AddFunctionBlob(SetRect(0, 0, 100, 100));
  ui.PaintPending();
  const int paints = ui.Peer(drawing()).paints;
  ui.RightPress(drawing(), 400, 350);
  EXPECT_TRUE(doc().SelectList.empty());
  EXPECT_EQ(blob.Rect(), SetRect(0, 0, 100, 100));
  EXPECT_EQ(doc().HasChanged, 0u);
  EXPECT_EQ(ui.PaintPending(), 0);
  EXPECT_EQ(ui.Peer(drawing()).paints, paints);
}

// Zoom-out shows the diagram with a fifth of margin, from the middle of the scroll range.
TEST_F(DrawingViewTest, ZoomOutShowsTheWholeDiagramWithAMargin) {
  struct Case {
    const char* story;
    std::vector<RECT> blobs;
    RECT world;
  };
  const Case cases[] = {
      {"an empty diagram", {}, SetRect(0, 0, 1, 1)},
      {"one blob away from the origin", {SetRect(100, 100, 200, 150)}, SetRect(-40, -30, 240, 180)},
      {"blobs spanning (-100, -50, 300, 150)", {SetRect(-100, -50, 0, 0), SetRect(200, 100, 300, 150)},
       SetRect(-180, -90, 380, 190)},
      // The margins would pass the ends of the plane: the view stops there.
      {"blobs spanning -32,000 to 32,000", {SetRect(-32000, -100, -31900, 0), SetRect(31900, 0, 32000, 100)},
       RECT{-32768, -140, 32767, 140}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Start();
    for (const RECT& r : c.blobs) AddFunctionBlob(r);
    drawing().SetScrollPos(40, 10);
    View();  // the scroll is folded in before the zoom
    palette().ChooseToolAt(4 * 32);
    main().SendCommand(cmd::ZoomOut);
    EXPECT_EQ(drawing().WorldRect, c.world);
    EXPECT_EQ(palette().CurrentTool, ToolNumber(PaletteTool::Select));
    EXPECT_EQ(drawing().scroller().x, 25);
    EXPECT_EQ(drawing().scroller().y, 25);
    View();  // and nothing of it is folded in again afterwards
    EXPECT_EQ(drawing().WorldRect, c.world);
  }
}

// The widest diagram zoomed out shows whole, the right way round, and its repaint draws
// both ends and passes over nothing of it.
TEST_F(DrawingViewTest, TheWidestDiagramZoomedOutShowsWhole) {
  Start();
  AddFunctionBlob(SetRect(-32000, -100, -31900, 0), "W");
  AddFunctionBlob(SetRect(31900, 0, 32000, 100), "E");
  main().SendCommand(cmd::ZoomOut);
  auto dc = View();
  EXPECT_EQ(ToWorld(*dc, 0, 0), (POINT{-32768, -140}));
  const RECT client = drawing().GetClientRect();
  EXPECT_GE(ToWorld(*dc, client.right - 1, 0).x, 32000) << "not a mirrored sliver";
  platform::RecordingDC::Options size;
  size.deviceWidth = client.right;
  size.deviceHeight = client.bottom;
  platform::RecordingDC recorded(size);
  drawing().Paint(recorded);
  std::string drawn;
  for (const auto& call : recorded.Drawn()) drawn += call + "\n";
  EXPECT_NE(drawn.find("Rectangle -32000 -100 -31900 0"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("Rectangle 31900 0 32000 100"), std::string::npos) << drawn;
}

}  // namespace
