// The selection overlay on screen is always what a repaint draws: marks toggled in
// not-xor-pen must each be drawn an even number of times when they go away.
#include "drawing_window_fixture.h"

namespace {

// Two Function blobs, a Process blob and two edges, one slanting, one level.
class Overlay : public DrawingWindow {
 protected:
  Overlay() {
    NewBlob(PaletteTool::Function, SetRect(-300, -200, -200, -100));
    NewBlob(PaletteTool::Function, SetRect(-150, -200, -50, -100));
    NewBlob(PaletteTool::Process, SetRect(0, -200, 100, -100));
    // Its y changes by 50 over 200 units of x, so at x = -250 it passes y = 112.5; the steps press
    // it at (-250, 112).
    NewEdge({-300, 100}, {-100, 150});
    NewEdge({0, 100}, {200, 100});
  }
};

// The steps run on one window and build on each other: each starts from the selection the one
// before left, so leaving one out or moving it changes what the later ones test.
TEST_F(Overlay, EverySelectionStepLeavesWhatARepaintDraws) {
  const struct {
    const char* story;
    std::function<void(DrawingWindow&)> step;
  } steps[] = {
      {"click a blob", [](DrawingWindow& t) { t.Click(-300, -180); }},
      {"click another blob", [](DrawingWindow& t) { t.Click(-150, -180); }},
      {"band adds the Process blob", [](DrawingWindow& t) { t.Drag({-20, -250}, {150, -50}); }},
      {"click a selected blob off", [](DrawingWindow& t) { t.Click(-150, -180); }},
      {"click the slanting edge alone", [](DrawingWindow& t) { t.Click(-250, 112); }},
      {"band adds a blob to the lone edge", [](DrawingWindow& t) { t.Drag({-350, -250}, {-190, -50}); }},
      {"click the blob off, the edge is alone again", [](DrawingWindow& t) { t.Click(-300, -180); }},
      {"band adds the level edge", [](DrawingWindow& t) { t.Drag({-20, 50}, {250, 150}); }},
      {"move both edges", [](DrawingWindow& t) { t.Drag({-250, 112}, {-240, 130}); }},
      {"click empty space with Shift", [](DrawingWindow& t) { t.Click(300, 250, platform::MK_SHIFT); }},
      {"click empty space", [](DrawingWindow& t) { t.Click(300, 250); }},
      {"band around everything", [](DrawingWindow& t) { t.Drag({-350, -250}, {250, 200}); }},
      {"move everything", [](DrawingWindow& t) { t.Drag({-300, -180}, {-280, -170}); }},
      {"resize by the bottom-right square", [](DrawingWindow& t) {
         // Read when the step runs, because the moves before it have shifted the bounds.
         const RECT b = t.doc.SelectList.Bounds;
         t.Drag({b.right, b.bottom}, {static_cast<int16>(b.right + 30), static_cast<int16>(b.bottom + 20)});
       }},
      {"press and release on a blob without moving", [](DrawingWindow& t) { t.Click(-280, -160); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.story);
    s.step(*this);
    // Checked after each step, since a mark left over from one step could be cancelled by a second
    // stray toggle in a later one.
    EXPECT_TRUE(ScreenIsARepaint());
  }
}

TEST_F(Overlay, DeselectingRestoresThePictureBeforeTheSelection) {
  // Saved pixels, not a repaint, are the measure here, taken with nothing selected yet.
  const auto before = Screen();
  Click(-300, -180);
  Drag({-20, -250}, {150, -50});
  // Without this check the last one would also pass if selecting drew nothing at all.
  EXPECT_FALSE(SamePicture(Screen(), before)) << "marks and squares are shown";
  Click(300, 250);
  EXPECT_TRUE(SamePicture(Screen(), before));
}

}  // namespace
