// The editor showing a diagram whose font is far larger than any screen, at several
// zooms: every repaint finishes, and the window shows what a repaint draws.
#include "drawing_window_fixture.h"

namespace {

using LargeFont = DrawingWindow;

TEST_F(LargeFont, EveryRepaintFinishesAndShowsWhatARepaintDraws) {
  doc.EdgeList.add(std::make_unique<TEdge>(doc, 0, kind::None, 0, kind::None, int16{1}, style::SolidArrow,
                                           POINT{0, 0}, POINT{1, 1}, POINT{0, 0}, POINT{0, 0}, "E1", "flows", "", ""));
  for (int height : {-32768, -16600, -1000, 32767}) {
    for (const RECT& world : {SetRect(-2, -2, 2, 2), SetRect(-40, -30, 40, 30), SetRect(-400, -300, 400, 300),
                              SetRect(-30000, -30000, 30000, 30000)}) {
      SCOPED_TRACE(std::to_string(height) + " in a world " + std::to_string(world.right - world.left) + " wide");
      doc.LogFont.lfHeight = static_cast<int16>(height);
      view.WorldRect = world;
      Repainted();
      Click(350, 250);  // beside everything: nothing selected, nothing moves
      EXPECT_TRUE(ScreenIsARepaint());
    }
  }
  EXPECT_EQ(doc.HasChanged, 0u);
}

}  // namespace
