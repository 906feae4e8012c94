// The drawing window's navigation: the wheel scrolls through the scroller or zooms
// about the pointer, the middle button drags the drawing, keys scroll by units and
// pages. Zooming changes WorldRect only, so SetView gives hotspots, fonts and hit
// tests their sizes as for any other view.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "view/draw_window.h"

namespace {

constexpr long kLeast = std::numeric_limits<int16>::min();
constexpr long kMost = std::numeric_limits<int16>::max();

// Whole notches of a turn; the rest waits for the next turn, as high-resolution wheels
// report parts of a notch.
int TakeNotches(int& rest, int delta) {
  rest += delta;
  const int notches = rest / platform::WHEEL_DELTA;
  rest -= notches * platform::WHEEL_DELTA;
  return notches;
}

int Extent(int16 from, int16 to) { return std::max(std::abs(to - from), 1); }

}  // namespace

double TDrawWindow::UnitsPerPixel() const {
  const RECT& world = WorldRect;
  const RECT client = GetClientRect();
  if (client.right <= 0 || client.bottom <= 0) return 1.0;
  return std::max(static_cast<double>(Extent(world.top, world.bottom)) / client.bottom,
                  static_cast<double>(Extent(world.left, world.right)) / client.right);
}

void TDrawWindow::WMMouseWheel(const platform::TMessage& msg) {
  if (InGesture() || panning_) return;
  if (msg.wParam & platform::MK_CONTROL) {
    const int notches = TakeNotches(wheelRest_[1], msg.delta);
    for (int i = 0; i < std::abs(notches); ++i)
      if (!ZoomAbout(msg.x, msg.y, notches > 0 ? kZoomStep : 1 / kZoomStep)) break;
    return;
  }
  // Forward scrolls up, or left with Shift; a tilt to the right scrolls right.
  const bool tilt = msg.message == platform::WM_MOUSEHWHEEL;
  const bool sideways = tilt || (msg.wParam & platform::MK_SHIFT);
  const int towardsEnd = tilt ? 1 : -1;
  if (msg.pixels != 0) {
    const int drawing = -towardsEnd * msg.pixels;
    if (sideways)
      DragDrawingBy(drawing, 0);
    else
      DragDrawingBy(0, drawing);
    return;
  }
  const int units = towardsEnd * kWheelUnits * TakeNotches(wheelRest_[0], msg.delta);
  if (sideways)
    ScrollBy(units, 0);
  else
    ScrollBy(0, units);
}

void TDrawWindow::ScrollBy(int unitsX, int unitsY) {
  if (InGesture() || panning_) return;
  platform::Scroller& s = scroller();
  const int x = s.x, y = s.y;
  SetScrollPos(x + unitsX, y + unitsY);
  if (s.x != x || s.y != y) InvalidateRect(true);
}

void TDrawWindow::ScrollByPages(int pages) {
  const int page = std::max(1, static_cast<int>(GetClientRect().bottom) / kScrollUnit);
  ScrollBy(0, pages * page);
}

bool TDrawWindow::ZoomAboutCentre(double factor) {
  const RECT client = GetClientRect();
  return ZoomAbout(client.right / 2, client.bottom / 2, factor);
}

bool TDrawWindow::ZoomAbout(int x, int y, double factor) {
  const RECT client = GetClientRect();
  if (InGesture() || panning_ || client.right <= 0 || client.bottom <= 0) return false;
  // A scroll not yet folded into WorldRect goes in first: the point is the one shown.
  if (auto dc = GetDC()) SetView(*dc);
  const RECT& world = WorldRect;
  const double scale = UnitsPerPixel();
  const double px = world.left + x * scale, py = world.top + y * scale;
  const long w = std::max(1L, std::lround(Extent(world.left, world.right) / factor));
  const long h = std::max(1L, std::lround(Extent(world.top, world.bottom) / factor));
  const double next = std::max(static_cast<double>(h) / client.bottom, static_cast<double>(w) / client.right);
  // The limits: a step that cannot change the scale any more is no step.
  if (factor > 1 ? next >= scale || next < 1 / kMostPixelsPerUnit : next <= scale) return false;
  const long left = std::lround(px - x * next), top = std::lround(py - y * next);
  // Nothing the window shows may lie beyond the plane's 16-bit coordinates.
  const long shownRight = left + std::max(w, std::lround(std::ceil(client.right * next)));
  const long shownBottom = top + std::max(h, std::lround(std::ceil(client.bottom * next)));
  const long right = factor > 1 ? left + w : shownRight;
  const long bottom = factor > 1 ? top + h : shownBottom;
  if (left < kLeast || top < kLeast || right > kMost || bottom > kMost) return false;
  ZoomTo(SetRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + w), static_cast<int>(top + h)));
  return true;
}

void TDrawWindow::DragDrawingBy(int dx, int dy) {
  if (InGesture() || (dx == 0 && dy == 0)) return;
  const RECT& world = WorldRect;
  const double scale = UnitsPerPixel();
  panRestX_ -= dx * scale;
  panRestY_ -= dy * scale;
  long mx = std::lround(std::trunc(panRestX_)), my = std::lround(std::trunc(panRestY_));
  panRestX_ -= static_cast<double>(mx);
  panRestY_ -= static_cast<double>(my);
  // The view stops at the edges of the plane instead of wrapping round.
  const long least = std::min(world.left, world.right), most = std::max(world.left, world.right);
  const long top = std::min(world.top, world.bottom), bottom = std::max(world.top, world.bottom);
  mx = std::clamp(mx, kLeast - least, kMost - most);
  my = std::clamp(my, kLeast - top, kMost - bottom);
  if (mx == 0 && my == 0) return;
  ZoomTo(OffsetRect(world, POINT{static_cast<int16>(mx), static_cast<int16>(my)}));
}

void TDrawWindow::WMMButtonDown(const platform::TMessage& msg) {
  if (InGesture() || panning_) return;
  panning_ = true;
  panLast_ = POINT{Wrap16(msg.x), Wrap16(msg.y)};
  panRestX_ = panRestY_ = 0;
  SetCapture();
}

bool TDrawWindow::PanWith(const platform::TMessage& msg) {
  if (!panning_) return false;
  const POINT p{Wrap16(msg.x), Wrap16(msg.y)};
  DragDrawingBy(p.x - panLast_.x, p.y - panLast_.y);
  panLast_ = p;
  return true;
}

void TDrawWindow::WMMButtonUp(const platform::TMessage&) { EndPan(); }

void TDrawWindow::EndPan() {
  if (!panning_) return;
  panning_ = false;
  ReleaseCapture();
}
