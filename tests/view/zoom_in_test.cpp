// Zooming in on a dragged rectangle.
#include "drawing_window_fixture.h"

namespace {

using ZoomingIn = DrawingWindow;

// Drives the zoom-in tool through the window fixture and checks the view and the current tool
// afterwards. A drag's length decides whether WorldRect changes, while a click leaves the tool
// chosen. The last test draws with another tool to prove the new mapping.
TEST_F(ZoomingIn, DraggedRectangleBecomesTheViewAndSelectToolReturns) {
  const struct {
    const char* story;
    POINT from, to;
  } cases[] = {
      {"top-left to bottom-right", {-100, -100}, {100, 50}},
      {"bottom-right to top-left", {100, 50}, {-100, -100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    // The case before left the view zoomed and the select tool current, so each pass sets both
    // again.
    view.WorldRect = SetRect(-400, -300, 400, 300);
    palette.ChooseTool(PaletteTool::ZoomIn);
    Drag(c.from, c.to);
    EXPECT_EQ(view.WorldRect, SetRect(-100, -100, 100, 50));
    EXPECT_EQ(palette.CurrentTool, ToolNumber(PaletteTool::Select));
    EXPECT_EQ(doc.HasChanged, 0u);
    ui.PaintPending();
  }
}

TEST_F(ZoomingIn, ShortDragOnlyBringsBackTheSelectTool) {
  palette.ChooseTool(PaletteTool::ZoomIn);
  // The diagonal is 10 units: too short to zoom, yet still a drag, as a click would keep the tool.
  Drag({0, 0}, {6, 8});
  EXPECT_EQ(view.WorldRect, SetRect(-400, -300, 400, 300));
  EXPECT_EQ(palette.CurrentTool, ToolNumber(PaletteTool::Select));
  EXPECT_TRUE(ScreenIsARepaint()) << "the dashed rectangle is gone";
}

TEST_F(ZoomingIn, ClickKeepsTheZoomTool) {
  palette.ChooseTool(PaletteTool::ZoomIn);
  Click(0, 0);
  EXPECT_EQ(view.WorldRect, SetRect(-400, -300, 400, 300));
  EXPECT_EQ(palette.CurrentTool, ToolNumber(PaletteTool::ZoomIn));
}

TEST_F(ZoomingIn, GesturesAfterAZoomWorkInTheNewUnits) {
  palette.ChooseTool(PaletteTool::ZoomIn);
  Drag({-200, -150}, {200, 150});  // two pixels per world unit now
  ui.PaintPending();
  palette.ChooseTool(PaletteTool::Function);
  // Pixels (100, 100) to (300, 200) are world (-150, -100) to (-50, -50).
  ui.Drag(view, POINT{100, 100}, POINT{300, 200});
  ASSERT_EQ(doc.FuncList.count(), 1u);
  EXPECT_EQ(doc.FuncList.at(0).Rect(), SetRect(-150, -100, -50, -50));
  // Five pixels at half a unit each make 2.5 units, which the int16 holds as 2.
  EXPECT_EQ(view.HotSpotSize, 2) << "squares stay 5 pixels wide";
}

}  // namespace
