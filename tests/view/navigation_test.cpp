// Moving the view with the wheel, the middle button and zoom steps: what the window
// shows afterwards, and that the diagram itself never changes.
#include <cmath>
#include <cstdlib>

#include "drawing_window_fixture.h"

class Navigation : public DrawingWindow {
 public:
  // The world point shown at client pixel (x, y) now.
  POINT WorldAt(int x, int y) {
    // SetView has to put the window's mapping on this device context before DPtoLP uses it. The
    // result is in whole world units, so zoomed views lose fractions.
    auto dc = view.GetDC();
    view.SetView(*dc);
    POINT p{static_cast<int16>(x), static_cast<int16>(y)};
    dc->DPtoLP(&p, 1);
    return p;
  }
  // Takes client pixels, unlike Press and the other fixture actions, which take world points.
  void Wheel(int x, int y, int delta, std::uint16_t keys = 0) { ui.Wheel(view, x, y, delta, keys); }
  const platform::Scroller& Scroller() { return view.scroller(); }
};

// Three scroller units move the view by 90 world units, 30 for each: a notch towards the user
// takes y from 25 to 28 and the top from -300 to -210. Two half notches must add up to the same. A
// touchpad's pixels shift WorldRect directly, here one world unit per pixel, and leave the
// scroller at 25.
TEST_F(Navigation, AWheelNotchScrollsThreeUnitsThroughTheScroller) {
  using platform::WHEEL_DELTA;
  struct Case {
    const char* turn;
    bool tilt;
    int delta, pixels, times;
    std::uint16_t keys;
    int scrollX, scrollY;
    RECT world;
  };
  const Case cases[] = {
      {"a notch towards the user", false, -WHEEL_DELTA, 0, 1, 0, 25, 28, {-400, -210, 400, 390}},
      {"a notch forward", false, WHEEL_DELTA, 0, 1, 0, 25, 22, {-400, -390, 400, 210}},
      {"two half notches", false, -WHEEL_DELTA / 2, 0, 2, 0, 25, 28, {-400, -210, 400, 390}},
      {"Shift and a notch forward", false, WHEEL_DELTA, 0, 1, platform::MK_SHIFT, 22, 25, {-490, -300, 310, 300}},
      {"a tilt to the right", true, WHEEL_DELTA, 0, 1, 0, 28, 25, {-310, -300, 490, 300}},
      {"a touchpad's 45 pixels up", false, 40, 45, 1, 0, 25, 25, {-400, -345, 400, 255}},
      {"a touchpad's 20 pixels left", true, -30, -20, 1, 0, 25, 25, {-420, -300, 380, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turn);
    view.WorldRect = SetRect(-400, -300, 400, 300);
    view.SetScrollPos(25, 25);
    // 750 is 25 positions of 30 units, in step with the scroller position just set.
    view.LastScrollX = view.LastScrollY = 750;
    // Counted after SetScrollPos, so that the reset is not taken for the wheel's work.
    const int barsBefore = ui.Peer(view).scrollerChanges;
    for (int i = 0; i < c.times; ++i) ui.Wheel(view, 300, 200, c.delta, c.keys, c.tilt, c.pixels);
    ui.PaintPending();
    EXPECT_EQ(Scroller().x, c.scrollX);
    EXPECT_EQ(Scroller().y, c.scrollY);
    EXPECT_EQ(view.WorldRect, c.world);
    // The scroll bars follow the scroller; a touchpad moves the drawing by itself.
    EXPECT_EQ(ui.Peer(view).scrollerChanges > barsBefore, c.pixels == 0);
  }
}

TEST_F(Navigation, CtrlWheelZoomsAboutThePointUnderThePointer) {
  TBlob& blob = NewBlob(PaletteTool::Function, SetRect(-100, -50, 100, 50));
  const RECT blobRect = blob.Rect();
  const auto changes = doc.HasChanged;
  struct Step {
    int x, y, notches;
    int width;  // of WorldRect afterwards
  };
  // In, in again elsewhere, out, two notches in at once, near a corner.
  const Step steps[] = {{200, 150, 1, 640}, {700, 500, 1, 512}, {100, 550, -1, 640}, {400, 300, 2, 410}, {5, 595, -1, 513}};
  // The steps build on one another, as WorldRect is not reset between them. A notch divides or
  // multiplies the width by 1.25: 800, 640, 512, 640. Two notches then give 409.6, rounded to 410,
  // and the way out gives 512.5, rounded to 513.
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "pointer at " << s.x << ", " << s.y << ", " << s.notches << " notches");
    const POINT before = WorldAt(s.x, s.y);
    Wheel(s.x, s.y, s.notches * platform::WHEEL_DELTA, platform::MK_CONTROL);
    ui.PaintPending();
    const POINT after = WorldAt(s.x, s.y);
    // One unit of difference is allowed because both the view and the points read from it are
    // whole numbers.
    EXPECT_LE(std::abs(after.x - before.x), 1);
    EXPECT_LE(std::abs(after.y - before.y), 1);
    // The hotspot size below follows from this width: 640 gives 4 units, while 512 gives 3.2,
    // rounded to 3.
    EXPECT_EQ(view.WorldRect.right - view.WorldRect.left, s.width);
    // Hotspots stay five pixels wide at every zoom.
    EXPECT_EQ(view.HotSpotSize, static_cast<int16>(std::lround(5.0 * s.width / 800)));
  }
  EXPECT_EQ(blob.Rect(), blobRect);
  EXPECT_EQ(doc.HasChanged, changes);
}

TEST_F(Navigation, AtAZoomLimitFurtherStepsDoNothing) {
  struct Case {
    const char* way;
    double factor;
  };
  // A factor above 1 zooms in, and its reciprocal zooms out.
  for (const Case c : {Case{"in", TDrawWindow::kZoomStep}, Case{"out", 1 / TDrawWindow::kZoomStep}}) {
    SCOPED_TRACE(c.way);
    view.WorldRect = SetRect(-400, -300, 400, 300);
    // The count stops the test with a failure if ZoomAbout keeps succeeding and no limit is
    // reached.
    int steps = 0;
    while (view.ZoomAbout(600, 100, c.factor)) ASSERT_LT(++steps, 200);
    const RECT limit = view.WorldRect;
    EXPECT_FALSE(view.ZoomAbout(600, 100, c.factor));
    // The wheel must stop at the same limit as the direct call.
    Wheel(600, 100, (c.factor > 1 ? 1 : -1) * platform::WHEEL_DELTA, platform::MK_CONTROL);
    EXPECT_EQ(view.WorldRect, limit);
    // No extent of nothing, and every point shown lies on the plane without wrapping.
    EXPECT_GT(limit.right, limit.left);
    EXPECT_GT(limit.bottom, limit.top);
    EXPECT_GE(view.UnitsPerPixel(), 1.0 / 64);
    // Pixel (799, 599) is the last one shown. A coordinate that wrapped past the int16 range would
    // make it come out before the top left.
    const POINT topLeft = WorldAt(0, 0), bottomRight = WorldAt(799, 599);
    EXPECT_LT(topLeft.x, bottomRight.x);
    EXPECT_LT(topLeft.y, bottomRight.y);
    EXPECT_GE(view.UnitsPerPixel() * 800 + topLeft.x, 0.0);
    // The sum is in floating point, so it cannot wrap itself. The far edge may equal 32768, one
    // past the largest coordinate, because it lies just beyond the last pixel.
    EXPECT_LE(topLeft.x + view.UnitsPerPixel() * 800, 32768.0);
    EXPECT_LE(topLeft.y + view.UnitsPerPixel() * 600, 32768.0);
    // The way back is open.
    EXPECT_TRUE(view.ZoomAboutCentre(1 / c.factor));
  }
}

TEST_F(Navigation, AMiddleButtonDragCarriesTheDrawingWithThePointer) {
  TBlob& blob = NewBlob(PaletteTool::Function, SetRect(-100, -50, 100, 50));
  const RECT blobRect = blob.Rect();
  const auto changes = doc.HasChanged;
  // With the default view this is world point (-300, -200).
  const POINT grabbed = WorldAt(100, 100);
  ui.MiddlePress(view, 100, 100);
  EXPECT_TRUE(ui.Peer(view).captured);
  ui.Move(view, 130, 110);
  ui.Move(view, 160, 130);
  ui.MiddleRelease(view, 160, 130);
  ui.PaintPending();
  EXPECT_EQ(WorldAt(160, 130), grabbed);
  // The pointer went (60, 30) pixels right and down, so the view goes as far the other way: -400 -
  // 60 = -460 and -300 - 30 = -330.
  EXPECT_EQ(view.WorldRect, SetRect(-460, -330, 340, 270));
  EXPECT_FALSE(ui.Peer(view).captured);
  EXPECT_FALSE(view.InGesture());
  EXPECT_EQ(blob.Rect(), blobRect);
  EXPECT_EQ(doc.HasChanged, changes);
  // The one dialog is NewBlob's own; the middle button opened none.
  EXPECT_EQ(blobDialogs, 1);
}

// Scrolling, zooming, a middle drag and a direct zoom call are each tried with the left button
// down. A view that moved then would put the pressed world point under another pixel.
TEST_F(Navigation, TheViewStaysStillWhileAGestureIsHeld) {
  const RECT world = view.WorldRect;
  Press(-100, -100);
  MoveTo(-50, -50);
  Wheel(300, 300, -platform::WHEEL_DELTA);
  Wheel(300, 300, platform::WHEEL_DELTA, platform::MK_CONTROL);
  ui.MiddlePress(view, 300, 300);
  ui.Move(view, 350, 350);
  ui.MiddleRelease(view, 350, 350);
  EXPECT_FALSE(view.ZoomAboutCentre(TDrawWindow::kZoomStep));
  Release(-50, -50);
  ui.PaintPending();
  // Checked after the release, so a scroll or zoom merely put off until then would show as well.
  EXPECT_EQ(view.WorldRect, world);
  EXPECT_EQ(Scroller().y, 25);
}
