// Escape: in the middle of a gesture it cancels it, leaving the diagram and the window
// exactly as they were before the press; outside a gesture it clears the selection.
#include <optional>

#include "drawing_window_fixture.h"
#include "io/diagram_file.h"

namespace {

// Function blobs F and G joined by an edge, and the select tool current.
class Escape : public DrawingWindow {
 protected:
  // Clearing first lets each case start from the same diagram. The edge's ends lie on F's right
  // side and G's left side, so it is attached at both.
  void Build() {
    doc.Clear();
    NewBlob(PaletteTool::Function, SetRect(-200, -100, -100, 0));
    NewBlob(PaletteTool::Function, SetRect(0, -100, 100, 0));
    NewEdge({-100, -50}, {0, -50});
  }
};

TEST_F(Escape, CancelsEachKindOfGestureAndTheRestOfItIsIgnored) {
  struct Case {
    const char* story;
    PaletteTool tool;
    std::optional<POINT> selectFirst;
    POINT from, to;
  };
  // Grab points follow from Build: (-200, -50) is on F's left side and (-100, 0) is its
  // bottom-right corner. Clicking (-50, -50) selects the edge, whose tangent handle is then at
  // -100 + 70 = -30.
  const Case cases[] = {
      {"band select", PaletteTool::Select, std::nullopt, {-350, -250}, {150, 50}},
      {"moving a selected blob", PaletteTool::Select, POINT{-200, -50}, {-200, -50}, {-120, 0}},
      {"resizing by a corner hotspot", PaletteTool::Select, POINT{-200, -50}, {-100, 0}, {-40, 60}},
      {"dragging an edge's start handle", PaletteTool::Select, POINT{-50, -50}, {-100, -50}, {-100, 100}},
      {"dragging an edge's tangent handle", PaletteTool::Select, POINT{-50, -50}, {-30, -50}, {40, 80}},
      {"drawing a blob", PaletteTool::Process, std::nullopt, {150, 100}, {300, 200}},
      {"drawing an edge from a blob", PaletteTool::SolidEdge, std::nullopt, {-150, 0}, {150, 200}},
      {"a zoom-in band", PaletteTool::ZoomIn, std::nullopt, {-300, -250}, {300, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Build();
    if (c.selectFirst) Click(c.selectFirst->x, c.selectFirst->y);
    palette.ChooseTool(c.tool);
    // Starting from 3 rather than 0 exposes both an added change and a counter reset to zero.
    doc.HasChanged = 3;
    // Build itself ran the dialogs while drawing, so the counts restart here.
    blobDialogs = edgeDialogs = 0;
    const std::string text = io::DiagramText(doc);
    const RECT world = view.WorldRect;
    const std::vector<Object*> selected = Selected();
    const RECT bounds = doc.SelectList.Bounds;
    const auto hotSpots = doc.SelectList.HotSpots;
    const auto before = Screen();

    Press(c.from.x, c.from.y);
    // Multiplying before dividing makes the fourth move land exactly on `to`: the band's x goes
    // -225, -100, 25, 150.
    for (int i = 1; i <= 4; ++i)
      MoveTo(c.from.x + (c.to.x - c.from.x) * i / 4, c.from.y + (c.to.y - c.from.y) * i / 4);
    view.CancelOrDeselect();
    EXPECT_FALSE(view.InGesture());
    EXPECT_FALSE(view.HasCapture());
    // The button is still down after Escape, so its remaining move and release arrive too. They
    // must not complete the cancelled gesture.
    MoveTo(c.to.x + 20, c.to.y + 20);
    Release(c.to.x + 20, c.to.y + 20);

    EXPECT_EQ(io::DiagramText(doc), text);
    EXPECT_EQ(view.WorldRect, world);
    EXPECT_EQ(doc.HasChanged, 3u);
    EXPECT_EQ(Selected(), selected);
    EXPECT_EQ(doc.SelectList.Bounds, bounds);
    EXPECT_EQ(doc.SelectList.HotSpots, hotSpots);
    // A finished drawing goes back to the select tool; a cancelled one keeps its tool.
    EXPECT_EQ(palette.CurrentTool, ToolNumber(c.tool));
    EXPECT_EQ(blobDialogs + edgeDialogs, 0);
    // This comparison has to come first: ScreenIsARepaint repaints the whole window and would wipe
    // away a leftover outline.
    EXPECT_TRUE(SamePicture(Screen(), before));
    EXPECT_TRUE(ScreenIsARepaint());
  }
}

TEST_F(Escape, RightAfterThePressCancelsAsWell) {
  Build();
  // Selecting F by its left side gives it the hotspots that the next press needs.
  Click(-200, -50);
  const auto before = Screen();
  Press(-100, 0);  // the resize hotspot: its outline shows at once
  view.CancelOrDeselect();
  Release(-100, 0);
  EXPECT_TRUE(SamePicture(Screen(), before));
  EXPECT_EQ(doc.SelectList.count(), 1u);
}

TEST_F(Escape, OutsideAGestureClearsTheSelectionAndChangesNothingElse) {
  Build();
  Drag({-350, -250}, {150, 50});  // band around everything
  ASSERT_EQ(doc.SelectList.count(), 3u);
  doc.HasChanged = 0;
  const std::string text = io::DiagramText(doc);
  view.CancelOrDeselect();
  EXPECT_TRUE(doc.SelectList.empty());
  // Besides the list itself, the pointer to the last object must be dropped.
  EXPECT_EQ(doc.LastObject, nullptr);
  EXPECT_EQ(io::DiagramText(doc), text);
  EXPECT_EQ(doc.HasChanged, 0u);
  EXPECT_TRUE(ScreenIsARepaint());
  view.CancelOrDeselect();  // nothing left to clear
  EXPECT_TRUE(ScreenIsARepaint());
}

}  // namespace
