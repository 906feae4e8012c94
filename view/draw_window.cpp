// The drawing window's view: construction, the mapping of WorldRect onto the client
// area with scrolling folded in, and the repaint of the whole diagram.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "render/diagram_drawing.h"
#include "render/selection_mark.h"
#include "render/text_layout.h"
#include "view/draw_window.h"
#include "view/selection.h"
#include "view/selection_overlay.h"
#include "view/tools/tool_set.h"

TDrawWindow::TDrawWindow(platform::Backend& backend, platform::Window* parent, Document& doc)
    : platform::Window(backend, parent, ""), doc_(&doc), tools_(std::make_unique<ToolSet>()) {
  Attr.child = true;
  Attr.visible = true;
  Attr.border = true;
  Attr.hscroll = true;
  Attr.vscroll = true;
  Attr.doubleClicks = true;
  Attr.accessibleName = "Drawing";
  Attr.accessibleRole = platform::WindowAttr::Role::Canvas;
  platform::Scroller& s = scroller();
  s.unitX = s.unitY = kScrollUnit;
  s.rangeX = s.rangeY = kScrollRange;
  s.x = s.y = kScrollRange / 2;
  LastScrollX = LastScrollY = static_cast<int16>(kScrollUnit * (kScrollRange / 2));
  doc.LogFont = LogFont{};
  // Whatever the user does here changes the diagram in steps only, and every step, undo,
  // redo and new diagram is drawn afresh (the window layer repaints whole windows).
  doc.History.RequireSteps();
  historyListener_ = doc.History.Listen([this](const TEditReport& step) { FollowStep(step); });
}

// The selection's squares follow what a step did to its items, so that no command
// places them by hand. The select tool's own gestures place them as they define it
// (moved with the blobs, or round the rectangle dragged), and keep that.
void TDrawWindow::FollowStep(const TEditReport& step) {
  if (!closingGesture_ && selection::StepTouches(doc_->SelectList, step)) {
    if (auto dc = GetDC()) {
      SetView(*dc);
      selection::Rebound(*doc_, *dc);
    }
  }
  InvalidateRect(true);
}

TDrawWindow::~TDrawWindow() { doc_->History.Unlisten(historyListener_); }

void TDrawWindow::SetView(platform::DC& dc) {
  Document& doc = *doc_;
  RECT& world = WorldRect;
  // A world rectangle of no width or height is shown as one unit wide or high.
  const int h = std::max(std::abs(world.bottom - world.top), 1);
  const int w = std::max(std::abs(world.right - world.left), 1);
  const platform::Scroller& s = scroller();
  // Scroll positions are 16-bit pixel offsets.
  const int16 sx = Wrap16(s.unitX * s.x);
  const int16 sy = Wrap16(s.unitY * s.y);
  const RECT client = GetClientRect();
  const int ch = std::abs(client.bottom - client.top);
  const int cw = std::abs(client.right - client.left);
  // A minimised window has nothing to map onto: the view stays as it was.
  if (ch == 0 || cw == 0) return;

  const long double byHeight = static_cast<long double>(h) / ch;
  const long double byWidth = static_cast<long double>(w) / cw;
  // World units per pixel, kept in single precision.
  const float scale = static_cast<float>(byHeight > byWidth ? byHeight : byWidth);
  // The scroll distance in world units, rounded up after taking 0.8 pixel off: a step
  // of 30 pixels at scale 1 moves 30 units either way (ceil(29.2) and ceil(-30.8)).
  const int dx = static_cast<int>(std::ceil(((sx - LastScrollX) - 0.8) * scale));
  const int dy = static_cast<int>(std::ceil(((sy - LastScrollY) - 0.8) * scale));
  if (LastScrollX != sx) {
    world.left = Wrap16(world.left + dx);
    world.right = Wrap16(world.right + dx);
    LastScrollX = sx;
  }
  if (LastScrollY != sy) {
    world.top = Wrap16(world.top + dy);
    world.bottom = Wrap16(world.bottom + dy);
    LastScrollY = sy;
  }

  dc.SetMapMode(platform::MM_ISOTROPIC);
  dc.SetWindowExt(w, h);
  dc.SetWindowOrg(world.left, world.top);
  dc.SetViewportExt(client.right, client.bottom);
  dc.SelectFont(doc.LogFont);
  dc.SelectBrush(platform::NULL_BRUSH);

  HotSpotSize = render::HotSpotSizeOn(dc);
}

void TDrawWindow::MeasureFont(platform::DC& dc) { render::MeasureCharacters(dc, *doc_); }

// In full integers and clamped to the plane: the margins of a diagram wider than about
// 46,800 units would otherwise wrap round into a mirrored sliver of it.
void TDrawWindow::ZoomToFit(RECT area) {
  const auto inPlane = [](long v) { return static_cast<int16>(std::clamp<long>(v, INT16_MIN, INT16_MAX)); };
  const long mx = (long{area.right} - area.left) / 5;
  const long my = (long{area.bottom} - area.top) / 5;
  WorldRect = RECT{inPlane(area.left - mx), inPlane(area.top - my), inPlane(area.right + mx),
                         inPlane(area.bottom + my)};
  ScrollToMiddle();
}

void TDrawWindow::ZoomTo(RECT area) {
  WorldRect = area;
  InvalidateRect(true);
}

void TDrawWindow::ScrollToMiddle() {
  const int middle = kScrollRange / 2;
  SetScrollPos(middle, middle);
  LastScrollX = LastScrollY = static_cast<int16>(kScrollUnit * middle);
}

// Every Function blob, every Process blob, then every edge, in list order; items that
// cannot reach the window are passed over, which leaves the picture the same.
void TDrawWindow::DrawItems(platform::DC& dc) {
  render::DrawingLook look = render::DrawingLook::Of(*doc_);
  look.plainEdge = plainEdge_;
  const bool wasSmooth = dc.SetSmooth(smooth_);
  render::DrawVisibleDiagram(dc, look, *doc_, repaintCache_);
  dc.SetSmooth(wasSmooth);
}

void TDrawWindow::SetSmoothDrawing(bool on) {
  if (smooth_ == on) return;
  smooth_ = on;
  InvalidateRect(true);
}

void TDrawWindow::Paint(platform::DC& dc) {
  const RECT client = GetClientRect();
  if (IsRectEmpty(client)) return;
  SetView(dc);
  MeasureFont(dc);
  const int savedRop = dc.SetROP2(platform::R2_COPYPEN);
  DrawItems(dc);
  dc.SetROP2(savedRop);
  PaintSelectionOverlay(dc, *doc_);
}

void TDrawWindow::WMScroll() { InvalidateRect(true); }

// As SetView maps it, in full integers and clamped to the plane: a view of the whole
// plane reaches past its rim, where 16-bit points would wrap.
RECT TDrawWindow::VisibleArea() {
  auto dc = GetDC();
  const RECT client = GetClientRect();
  if (!dc || IsRectEmpty(client)) return WorldRect;
  SetView(*dc);  // folds the scroll position in
  const RECT& world = WorldRect;
  const long w = std::max(std::abs(long{world.right} - world.left), 1L);
  const long h = std::max(std::abs(long{world.bottom} - world.top), 1L);
  const long cw = std::abs(long{client.right} - client.left), ch = std::abs(long{client.bottom} - client.top);
  const double scale = std::max(static_cast<double>(w) / cw, static_cast<double>(h) / ch);
  const auto inPlane = [](double v) { return static_cast<int16>(std::clamp<double>(v, INT16_MIN, INT16_MAX)); };
  return RECT{world.left, world.top, inPlane(world.left + cw * scale), inPlane(world.top + ch * scale)};
}

void TDrawWindow::ShowArea(RECT area) {
  // An inverted rectangle from a hand-edited file lies where its corners span.
  const long left = std::min(area.left, area.right), right = std::max(area.left, area.right);
  const long top = std::min(area.top, area.bottom), bottom = std::max(area.top, area.bottom);
  const RECT seen = VisibleArea();
  if (left >= seen.left && right <= seen.right && top >= seen.top && bottom <= seen.bottom) return;
  if (right - left > long{seen.right} - seen.left || bottom - top > long{seen.bottom} - seen.top) {
    ZoomToFit(RECT{static_cast<int16>(left), static_cast<int16>(top), static_cast<int16>(right),
                   static_cast<int16>(bottom)});
    InvalidateRect(true);
    return;
  }
  // Centred on the area, in full integers and kept on the plane so that nothing wraps.
  const auto shift = [](long lo, long hi, long seenLo, long seenHi, long worldLo, long worldHi) {
    long d = (lo + hi) / 2 - (seenLo + seenHi) / 2;
    d = std::max(d, long{INT16_MIN} - std::min(worldLo, seenLo));
    return std::min(d, long{INT16_MAX} - std::max(worldHi, seenHi));
  };
  const RECT& w = WorldRect;
  const long dx = shift(left, right, seen.left, seen.right, w.left, w.right);
  const long dy = shift(top, bottom, seen.top, seen.bottom, w.top, w.bottom);
  ZoomTo(RECT{static_cast<int16>(w.left + dx), static_cast<int16>(w.top + dy), static_cast<int16>(w.right + dx),
              static_cast<int16>(w.bottom + dy)});
}

namespace {

// The view's corner on the plane for a view `span` units across centred on `centre`:
// pushed back inside the plane's 16-bit coordinates where it would reach past them.
long CornerOnPlane(double centre, double span) {
  const double least = INT16_MIN, most = INT16_MAX - std::ceil(span);
  return std::lround(std::clamp(centre - span / 2, least, std::max(least, most)));
}

}  // namespace

void TDrawWindow::ZoomToFill(RECT area) {
  const RECT client = GetClientRect();
  if (client.right <= 0 || client.bottom <= 0) return;
  const long left = std::min(area.left, area.right), right = std::max(area.left, area.right);
  const long top = std::min(area.top, area.bottom), bottom = std::max(area.top, area.bottom);
  constexpr double kMargin = 0.1;
  const double w = std::max(right - left, 1L) * (1 + 2 * kMargin), h = std::max(bottom - top, 1L) * (1 + 2 * kMargin);
  double perPixel = std::max(w / client.right, h / client.bottom);
  perPixel = std::max(perPixel, 1.0 / kMostPixelsPerUnit);
  // The whole plane at most: 65,535 units along the window's longer side.
  perPixel = std::min(perPixel, (INT16_MAX - INT16_MIN) / static_cast<double>(std::max(client.right, client.bottom)));
  const double viewW = std::floor(perPixel * client.right), viewH = std::floor(perPixel * client.bottom);
  const long x = CornerOnPlane((left + right) / 2.0, viewW), y = CornerOnPlane((top + bottom) / 2.0, viewH);
  WorldRect = RECT{static_cast<int16>(x), static_cast<int16>(y), static_cast<int16>(x + std::max(viewW, 1.0)),
                         static_cast<int16>(y + std::max(viewH, 1.0))};
  ScrollToMiddle();
  InvalidateRect(true);
}

TDrawWindow::Centre TDrawWindow::ViewCentre() {
  VisibleArea();  // folds the scroll position in
  const RECT& world = WorldRect;
  const RECT client = GetClientRect();
  const double perPixel = UnitsPerPixel();
  return {world.left + client.right * perPixel / 2, world.top + client.bottom * perPixel / 2, perPixel, client, world};
}

// The scale is the one the view had, to within the rounding to whole units; a side of
// the window that kept its size keeps its extent. The extent that sets the scale stays
// whole, the view kept on the plane; the other one may end at the plane's edge, the
// window showing beyond it as before.
void TDrawWindow::CentreOn(const Centre& centre) {
  const RECT client = GetClientRect();
  if (client.right <= 0 || client.bottom <= 0 || centre.client.right <= 0 || centre.client.bottom <= 0) return;
  // The side that set the scale before sets it again; the other may not outgrow it.
  const RECT& was = centre.world;
  const bool widthSets = std::abs(long{was.right} - was.left) * static_cast<double>(centre.client.bottom) >=
                         std::abs(long{was.bottom} - was.top) * static_cast<double>(centre.client.right);
  const double setting = widthSets ? client.right : client.bottom, other = widthSets ? client.bottom : client.right;
  const double settingExtent = std::max(1.0, std::round(centre.unitsPerPixel * setting));
  const double otherExtent =
      std::max(1.0, std::min(std::round(centre.unitsPerPixel * other), std::floor(settingExtent / setting * other)));
  const double viewW = widthSets ? settingExtent : otherExtent, viewH = widthSets ? otherExtent : settingExtent;
  const auto place = [](double middle, double extent, bool sets) {
    if (sets) {
      const long lo = CornerOnPlane(middle, extent);
      return std::pair<long, long>{lo, lo + static_cast<long>(extent)};
    }
    const long lo = std::clamp<long>(std::lround(middle - extent / 2), INT16_MIN, INT16_MAX - 1);
    return std::pair<long, long>{lo, std::min<long>(lo + static_cast<long>(extent), INT16_MAX)};
  };
  const auto [left, right] = place(centre.x, viewW, widthSets);
  const auto [top, bottom] = place(centre.y, viewH, !widthSets);
  WorldRect = RECT{static_cast<int16>(left), static_cast<int16>(top), static_cast<int16>(right),
                         static_cast<int16>(bottom)};
  ScrollToMiddle();
  InvalidateRect(true);
}

void TDrawWindow::KeepCentreThroughResize() { keepCentre_ = ViewCentre(); }

void TDrawWindow::WMSize(int, int) {
  const RECT client = GetClientRect();
  if (!keepCentre_ || client == keepCentre_->client || IsRectEmpty(client)) return;
  const Centre kept = *std::exchange(keepCentre_, std::nullopt);
  if (recentred_ && recentred_->world == WorldRect && recentred_->before.client == client) {
    WorldRect = recentred_->before.world;
    ScrollToMiddle();
    InvalidateRect(true);
  } else {
    CentreOn(kept);
  }
  recentred_ = Recentred{kept, WorldRect};
}

void TDrawWindow::ShowReadably(RECT area) {
  ShowArea(area);
  const RECT client = GetClientRect();
  if (client.right <= 0 || client.bottom <= 0) return;
  const double titleHeight = doc_->GCharH > 0 ? doc_->GCharH : std::abs(doc_->LogFont.lfHeight) + 1;
  if (titleHeight / UnitsPerPixel() >= kReadablePixels) return;
  const long left = std::min(area.left, area.right), right = std::max(area.left, area.right);
  const long top = std::min(area.top, area.bottom), bottom = std::max(area.top, area.bottom);
  const double w = std::max(right - left, 1L), h = std::max(bottom - top, 1L);
  // World units a pixel: the area a third of the window, or a readable title if closer
  // (with a little to spare, which whole world units may round away).
  double perPixel = std::max(3 * w / client.right, 3 * h / client.bottom);
  perPixel = std::min(perPixel, titleHeight / (kReadablePixels + 1));
  perPixel = std::max(perPixel, 1.0 / kMostPixelsPerUnit);
  const double viewW = perPixel * client.right, viewH = perPixel * client.bottom;
  const double cx = viewW >= w ? (left + right) / 2.0 : left + viewW * 0.45;
  const double cy = viewH >= h ? (top + bottom) / 2.0 : top + viewH * 0.45;
  const auto inPlane = [](double v) { return static_cast<int16>(std::clamp<double>(std::lround(v), INT16_MIN, INT16_MAX)); };
  WorldRect = RECT{inPlane(cx - viewW / 2), inPlane(cy - viewH / 2), inPlane(cx + viewW / 2),
                         inPlane(cy + viewH / 2)};
  ScrollToMiddle();
  InvalidateRect(true);
}

bool TDrawWindow::Undo() {
  if (InGesture()) return false;
  const TEdit* step = doc().History.Undo();
  if (step) ShowStep(*step);
  return step != nullptr;
}

bool TDrawWindow::Redo() {
  if (InGesture()) return false;
  const TEdit* step = doc().History.Redo();
  if (step) ShowStep(*step);
  return step != nullptr;
}

void TDrawWindow::ShowStep(const TEdit& step) {
  Document& d = doc();
  d.SelectList.flush();  // the step's repaint draws the new overlay whole
  d.LastObject = nullptr;
  if (auto dc = GetDC()) {
    SetView(*dc);
    selection::Join(d, step.Present(), *dc);
  }
}
