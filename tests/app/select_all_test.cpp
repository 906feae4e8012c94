// Edit > Select All: every item selected and marked as a band round them all marks them.
#include "edit_fixture.h"
#include "platform/surfaces.h"

namespace {

class SelectAllTest : public EditTest {
 protected:
  std::vector<std::uint32_t> Screen() { return ui.Surface(drawing()).Pixels(); }
  // The select tool's band dragged over the whole drawing window.
  void BandOverEverything() {
    const RECT client = drawing().GetClientRect();
    palette().CurrentTool = 1;
    ui.Drag(drawing(), POINT{1, 1}, POINT{static_cast<int16>(client.right - 2), static_cast<int16>(client.bottom - 2)});
  }
};

}  // namespace

TEST_F(SelectAllTest, CtrlASelectsEveryItemAndMarksThemAsABandWould) {
  struct Case {
    const char* diagram;
    std::string_view records;
  };
  const Case cases[] = {
      {"blobs and an edge", kTwoBlobsAndAnEdge},
      {"a lone edge, shown with its handles", "\"<Edge>\",0,0,0,0,1,5,-100,-20,100,20,30,0,30,0,\"e\",\"Alone\",\"\",\"\",0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diagram);
    main().SendCommand(cmd::FileNew);
    Diagram(c.records);
    Choose(cmd::ZoomOut);  // the whole diagram in view, with its margin
    ui.PaintPending();
    BandOverEverything();
    ui.PaintPending();
    const std::vector<Object*> banded = Selected();
    const auto bandScreen = Screen();
    ASSERT_FALSE(banded.empty());

    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    selection::flushnShow(doc(), *dc);
    dc.reset();
    EXPECT_EQ(ui.Key('A', false, true), cmd::EditSelectAll);
    ui.PaintPending();
    EXPECT_EQ(Selected(), banded);
    EXPECT_TRUE(Screen() == bandScreen);
    // What the window shows is what a repaint draws.
    drawing().InvalidateRect(true);
    ui.PaintPending();
    EXPECT_TRUE(Screen() == bandScreen);
  }
  EXPECT_EQ(doc().HasChanged, 0u);
}

TEST_F(SelectAllTest, SelectAllThenDeleteEmptiesTheDiagram) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(3)});
  Choose(cmd::EditSelectAll);
  EXPECT_EQ(Selected().size(), 4u);
  ui.Key(platform::VK_DELETE);
  EXPECT_TRUE(doc().FuncList.empty());
  EXPECT_TRUE(doc().EdgeList.empty());
  EXPECT_TRUE(doc().SelectList.empty());
  // On an empty diagram it selects nothing and draws nothing.
  ui.PaintPending();
  const auto empty = Screen();
  Choose(cmd::EditSelectAll);
  EXPECT_TRUE(doc().SelectList.empty());
  EXPECT_TRUE(Screen() == empty);
}
