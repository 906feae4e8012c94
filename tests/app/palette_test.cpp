// Choosing tools in the palette: the current tool's cell alone is inverted.
#include "app_fixture.h"
#include "app/commands.h"
#include "platform/surfaces.h"

namespace {

// Clicks go in at window coordinates and the result is read back from painted pixels, so both hit
// testing and drawing are checked.
class PaletteTest : public EditorTest {
 protected:
  // The tools whose cell shows inverted (black ground), after the screen caught up.
  std::vector<PaletteTool> InvertedCells() {
    // A tool change may leave the repaint pending; without this the pixels could still show the
    // earlier tool.
    ui.PaintPending();
    std::vector<PaletteTool> cells;
    for (const PaletteCell& cell : kPaletteCells) {
      // A corner of the cell that no icon covers.
      if (ui.Pixel(palette(), 1, Top(cell.tool) + 1) == platform::kBlack) cells.push_back(cell.tool);
    }
    return cells;
  }
  // Tool numbers start at 1 and cells are 32 pixels high: tool 1 begins at y 0, tool 4 at y 96.
  static int Top(PaletteTool tool) { return (ToolNumber(tool) - 1) * 32; }
  void ClickCell(PaletteTool tool) { ui.Click(palette(), 16, Top(tool) + 10); }
};

TEST_F(PaletteTest, ClickingACellMakesItsToolCurrentAndInvertsOnlyThatCell) {
  Start();
  EXPECT_EQ(InvertedCells(), std::vector{PaletteTool::Select});
  // No tool follows itself, starting from Select, so each click is a real change and PreviousTool
  // must take the tool just left.
  for (PaletteTool tool : {PaletteTool::Function, PaletteTool::CrowsFoot, PaletteTool::ZoomIn, PaletteTool::SolidEdge,
                           PaletteTool::Select, PaletteTool::Process}) {
    const int before = palette().CurrentTool;
    ClickCell(tool);
    EXPECT_EQ(palette().CurrentTool, ToolNumber(tool));
    EXPECT_EQ(palette().PreviousTool, before);
    EXPECT_EQ(InvertedCells(), std::vector{tool});
  }
}

TEST_F(PaletteTest, ThePaletteShowsTheNineToolIcons) {
  Start();
  ui.PaintPending();
  const auto& icons = ui.Peer(palette()).icons;
  // Stops here if there are too few icons, since the loop indexes up to icons[8].
  ASSERT_GE(icons.size(), 9u);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(icons[k - 1].name, "ICON_" + std::to_string(k));
    EXPECT_EQ(icons[k - 1].y, (k - 1) * 32);
  }
}

TEST_F(PaletteTest, PressesOutsideTheCellsOrOnTheCurrentToolChangeNothing) {
  Start();
  ClickCell(PaletteTool::Process);
  struct Press {
    int x, y;
  };
  // Nine cells of 32 end at y 288, the first row below them; x 33 and -1 miss sideways at a valid
  // height; y 131 falls in the fifth cell, the current tool's.
  for (const Press p : {Press{16, 288}, Press{16, 400}, Press{33, 40}, Press{-1, 40}, Press{16, 4 * 32 + 3}}) {
    ui.Click(palette(), p.x, p.y);
    EXPECT_EQ(palette().CurrentTool, ToolNumber(PaletteTool::Process)) << p.x << "," << p.y;
    // Taking the press on the current tool as a change would put Process here.
    EXPECT_EQ(palette().PreviousTool, ToolNumber(PaletteTool::Select));
  }
  EXPECT_EQ(InvertedCells(), std::vector{PaletteTool::Process});
}

TEST_F(PaletteTest, SpaceBringsBackTheSelectTool) {
  Start();
  ClickCell(PaletteTool::Function);
  EXPECT_EQ(ui.Key(platform::VK_SPACE), cmd::SelectButton);
  EXPECT_EQ(palette().CurrentTool, ToolNumber(PaletteTool::Select));
  EXPECT_EQ(InvertedCells(), std::vector{PaletteTool::Select});
}

TEST_F(PaletteTest, TheZoomOutToolZoomsOutAtOnceAndGivesBackTheSelectTool) {
  Start();
  AddFunctionBlob(SetRect(100, 100, 200, 150));
  // With Function current first, a return to Select differs from a return to the tool used before.
  ClickCell(PaletteTool::Function);
  ClickCell(PaletteTool::ZoomOut);
  EXPECT_EQ(palette().CurrentTool, ToolNumber(PaletteTool::Select));
  EXPECT_EQ(palette().PreviousTool, ToolNumber(PaletteTool::ZoomOut));
  // The diagram's bound includes the origin, so it is (0, 0, 200, 150); a fifth of each extent, 40
  // and 30, is added on every side.
  EXPECT_EQ(drawing().WorldRect, SetRect(-40, -30, 240, 180));
  EXPECT_EQ(InvertedCells(), std::vector{PaletteTool::Select});
}
}  // namespace
