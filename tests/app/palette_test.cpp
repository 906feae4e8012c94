// Choosing tools in the palette: the current tool's cell alone is inverted.
#include "app_fixture.h"
#include "app/commands.h"
#include "platform/surfaces.h"

namespace {

class PaletteTest : public EditorTest {
 protected:
  // The cells whose middle shows inverted (black ground), after the screen caught up.
  std::vector<int> InvertedCells() {
    ui.PaintPending();
    std::vector<int> cells;
    for (int tool = 1; tool <= 9; ++tool) {
      // A corner of the cell that no icon covers.
      if (ui.Pixel(palette(), 1, (tool - 1) * 32 + 1) == platform::kBlack) cells.push_back(tool);
    }
    return cells;
  }
  void ClickCell(int tool) { ui.Click(palette(), 16, (tool - 1) * 32 + 10); }
};

TEST_F(PaletteTest, ClickingACellMakesItsToolCurrentAndInvertsOnlyThatCell) {
  Start();
  EXPECT_EQ(InvertedCells(), std::vector<int>{1});
  for (int tool : {4, 9, 2, 6, 1, 5}) {
    const int before = doc().CurrentTool;
    ClickCell(tool);
    EXPECT_EQ(doc().CurrentTool, tool);
    EXPECT_EQ(doc().PreviousTool, before);
    EXPECT_EQ(InvertedCells(), std::vector<int>{tool});
  }
}

TEST_F(PaletteTest, ThePaletteShowsTheNineToolIcons) {
  Start();
  ui.PaintPending();
  const auto& icons = ui.Peer(palette()).icons;
  ASSERT_GE(icons.size(), 9u);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(icons[k - 1].name, "ICON_" + std::to_string(k));
    EXPECT_EQ(icons[k - 1].y, (k - 1) * 32);
  }
}

TEST_F(PaletteTest, PressesOutsideTheCellsOrOnTheCurrentToolChangeNothing) {
  Start();
  ClickCell(5);
  struct Press {
    int x, y;
  };
  for (const Press p : {Press{16, 288}, Press{16, 400}, Press{33, 40}, Press{-1, 40}, Press{16, 4 * 32 + 3}}) {
    ui.Click(palette(), p.x, p.y);
    EXPECT_EQ(doc().CurrentTool, 5) << p.x << "," << p.y;
    EXPECT_EQ(doc().PreviousTool, 1);
  }
  EXPECT_EQ(InvertedCells(), std::vector<int>{5});
}

TEST_F(PaletteTest, SpaceBringsBackTheSelectTool) {
  Start();
  ClickCell(4);
  EXPECT_EQ(ui.Key(platform::VK_SPACE), cmd::SelectButton);
  EXPECT_EQ(doc().CurrentTool, 1);
  EXPECT_EQ(InvertedCells(), std::vector<int>{1});
}

TEST_F(PaletteTest, TheZoomOutToolZoomsOutAtOnceAndGivesBackTheSelectTool) {
  Start();
  AddFunctionBlob(SetRect(100, 100, 200, 150));
  ClickCell(4);
  ClickCell(3);
  EXPECT_EQ(doc().CurrentTool, 1);
  EXPECT_EQ(doc().PreviousTool, 3);
  EXPECT_EQ(doc().WorldRect, SetRect(-40, -30, 240, 180));
  EXPECT_EQ(InvertedCells(), std::vector<int>{1});
}
}  // namespace
