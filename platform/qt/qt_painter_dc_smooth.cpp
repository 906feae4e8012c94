// Smooth drawing on the raster picture: the figures of copy-pen drawing antialiased at
// their exact places between pixels. Kept apart from the plain drawing, whose figures
// are snapped to whole pixels. One-pixel outlines and lines are blended straight into
// the picture (the painter's antialiasing took two and a half times as long as the
// plain repaint of a large diagram zoomed out); filled figures and wide pens go through
// the painter. Text is blended from antialiased glyphs either way.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <QPolygonF>

#include "platform/qt/qt_painter_dc.h"
#include "platform/qt/qt_smooth_pixels.h"

namespace platform::qt {
namespace {

// Figures smaller than this many device pixels either way look the same drawn plainly,
// which costs less: a zoomed-out repaint of a large diagram draws thousands.
constexpr double kSmallestSmoothFigure = 2.0;

bool TooSmallToSmooth(const QRectF& box) {
  return box.width() < kSmallestSmoothFigure && box.height() < kSmallestSmoothFigure;
}

bool TooSmallToSmooth(const std::vector<QPointF>& points) {
  double l = points[0].x(), r = l, t = points[0].y(), b = t;
  for (const QPointF& p : points) {
    l = std::min(l, p.x()), r = std::max(r, p.x());
    t = std::min(t, p.y()), b = std::max(b, p.y());
  }
  return r - l < kSmallestSmoothFigure && b - t < kSmallestSmoothFigure;
}

void Antialiased(QPainter& p) {
  if (!p.testRenderHint(QPainter::Antialiasing)) p.setRenderHint(QPainter::Antialiasing, true);
}

QRgb Rgb(Color c) { return qRgb(c.r, c.g, c.b); }

// A quarter of an ellipse from angle `from` (radians, y downwards) in steps short enough
// that no chord strays a fifth of a pixel from the curve.
// The curve is turned a step at a time from the angle `from`, each turn a rotation.
void Arc(std::vector<QPointF>& out, QPointF centre, double rx, double ry, double from) {
  const double r = std::max(rx, ry);
  const double most = r > 0.2 ? 2 * std::acos(std::max(0.0, 1 - 0.2 / r)) : std::numbers::pi / 2;
  const int steps = std::clamp(static_cast<int>(std::ceil(std::numbers::pi / 2 / most)), 1, 64);
  const double step = std::numbers::pi / 2 / steps, cs = std::cos(step), sn = std::sin(step);
  double c = std::cos(from), s = std::sin(from);
  for (int i = 0; i <= steps; ++i) {
    out.emplace_back(centre.x() + rx * c, centre.y() + ry * s);
    const double next = c * cs - s * sn;
    s = s * cs + c * sn;
    c = next;
  }
}

// The points of a line in pixels, each kept only where it lies a pixel and a half or
// more from the last one kept (the last always stays): a curve of edge points, seen
// small, is drawn in few pieces, whose chords stray from it by a fraction of a pixel.
void Thinned(std::vector<QPointF>& points) {
  constexpr double kApart = 1.5;
  std::size_t kept = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const QPointF d = points[i] - points[kept];
    if (std::abs(d.x()) < kApart && std::abs(d.y()) < kApart && i + 1 < points.size()) continue;
    points[++kept] = points[i];
  }
  points.resize(std::min(points.size(), kept + 1));
}

}  // namespace

bool PainterDC::Smooth() const { return smooth_ && raster_ && rop_ == R2_COPYPEN; }

// A point on the centre of the pixel that plain drawing puts it in, and between pixels
// where the mapping puts it there.
QPointF PainterDC::SmoothPoint(int x, int y) const {
  const double ratio = host_.PixelRatio();
  return {mapping_.ToDeviceX(x) * ratio + 0.5, mapping_.ToDeviceY(y) * ratio - firstRow_ + 0.5};
}

void PainterDC::SmoothPoints(const POINT* points, int count) {
  const double ratio = host_.PixelRatio();
  std::vector<QPointF>& out = smoothPoints_;
  out.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    out[static_cast<std::size_t>(i)] = {mapping_.ToDeviceX(points[i].x) * ratio + 0.5,
                                        mapping_.ToDeviceY(points[i].y) * ratio - firstRow_ + 0.5};
}

QPainter* PainterDC::SmoothPainter() {
  QPainter* p = host_.Acquire(this);
  if (p) Antialiased(*p);
  return p;
}

// The picture to blend one-pixel figures of the selected pen into; none where the pen
// is wider (or the screen's pixels denser) and the painter draws them.
QImage* PainterDC::SmoothImage() {
  if (pen_.style != PS_SOLID || pen_.width > 1 || host_.PixelRatio() >= 1.5 || host_.SmoothByPainter()) return nullptr;
  QImage* image = host_.PaintedImage();
  return image && host_.Acquire(this) ? image : nullptr;
}

bool PainterDC::SmoothLines(const POINT* points, int count) {
  if (count < 2) return true;
  SmoothPoints(points, count);
  std::vector<QPointF>& line = smoothPoints_;
  if (TooSmallToSmooth(line)) return false;
  if (QImage* image = SmoothImage()) {
    Thinned(line);
    SmoothPixels(*image, Rgb(pen_.color)).Lines(line.data(), static_cast<int>(line.size()), false);
    return true;
  }
  QPainter* p = SmoothPainter();
  if (!p) return true;
  p->setPen(QtPen());
  p->setBrush(noBrush_);
  p->drawPolyline(line.data(), count);
  return true;
}

bool PainterDC::SmoothPolygon(const POINT* points, int count) {
  if (count < 1) return false;
  SmoothPoints(points, count);
  std::vector<QPointF>& shape = smoothPoints_;
  if (TooSmallToSmooth(shape)) return false;
  if (brush_ == NULL_BRUSH) {
    if (QImage* image = SmoothImage()) {
      SmoothPixels(*image, Rgb(pen_.color)).Lines(shape.data(), count, true);
      return true;
    }
  }
  QPainter* p = SmoothPainter();
  if (!p) return true;
  p->setPen(QtPen());
  p->setBrush(QtBrush());
  p->drawPolygon(shape.data(), count, Qt::OddEvenFill);
  p->setBrush(noBrush_);
  return true;
}

// The outline runs through the centres of the pixels plain drawing outlines (the right
// and bottom borders outside), a fill covers what it covers.
QRectF PainterDC::SmoothOutline(int left, int top, int right, int bottom, double reach) const {
  const QRectF r = QRectF(SmoothPoint(left, top), SmoothPoint(right, bottom)).normalized();
  QRectF outline(r.topLeft(), QSizeF(std::max(0.0, r.width() - 1), std::max(0.0, r.height() - 1)));
  // Far outside the picture the sides are cut back, so that no pixel coordinate grows
  // beyond what the painter and the pixel loops take; what is cut lies out of sight.
  const QRectF near = DeviceBounds().adjusted(-reach - 4, -reach - 4, reach + 4, reach + 4);
  if (!near.contains(outline)) {
    outline = QRectF(QPointF(std::max(outline.left(), near.left()), std::max(outline.top(), near.top())),
                     QPointF(std::min(outline.right(), near.right()), std::min(outline.bottom(), near.bottom())));
  }
  return outline;
}

bool PainterDC::SmoothRectangle(int left, int top, int right, int bottom) {
  const QRectF outline = SmoothOutline(left, top, right, bottom, 0);
  if (outline.width() < 0 || outline.height() < 0 || TooSmallToSmooth(outline)) return false;
  if (QImage* image = SmoothImage()) {
    if (brush_ == BLACK_BRUSH || brush_ == WHITE_BRUSH)
      SmoothPixels(*image, brush_ == BLACK_BRUSH ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
          .Fill(outline.adjusted(-0.5, -0.5, 0.5, 0.5));
    SmoothPixels(*image, Rgb(pen_.color)).BoxOutline(outline);
    return true;
  }
  QPainter* p = SmoothPainter();
  if (!p) return true;
  p->setPen(QtPen());
  p->setBrush(QtBrush());
  p->drawRect(outline);
  p->setBrush(noBrush_);
  return true;
}

bool PainterDC::SmoothRoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
  const double scale = mapping_.Scale() * host_.PixelRatio();
  const double reach = std::max(std::abs(ellipseW), std::abs(ellipseH)) * scale;
  const QRectF outline = SmoothOutline(left, top, right, bottom, reach);
  if (outline.width() < 0 || outline.height() < 0 || TooSmallToSmooth(outline)) return false;
  const double rx = std::min(std::abs(ellipseW) * scale / 2, outline.width() / 2);
  const double ry = std::min(std::abs(ellipseH) * scale / 2, outline.height() / 2);
  if (brush_ == NULL_BRUSH) {
    if (QImage* image = SmoothImage()) {
      // The sides, and a quarter ellipse at each corner, clockwise from the top.
      std::vector<QPointF>& round = smoothPoints_;
      round.clear();
      const double l = outline.left(), t = outline.top(), r = outline.right(), b = outline.bottom();
      constexpr double kQuarter = std::numbers::pi / 2;
      Arc(round, {r - rx, t + ry}, rx, ry, -kQuarter);
      Arc(round, {r - rx, b - ry}, rx, ry, 0);
      Arc(round, {l + rx, b - ry}, rx, ry, kQuarter);
      Arc(round, {l + rx, t + ry}, rx, ry, 2 * kQuarter);
      SmoothPixels(*image, Rgb(pen_.color)).Lines(round.data(), static_cast<int>(round.size()), true);
      return true;
    }
  }
  QPainter* p = SmoothPainter();
  if (!p) return true;
  p->setPen(QtPen());
  p->setBrush(QtBrush());
  p->drawRoundedRect(outline, rx, ry, Qt::AbsoluteSize);
  p->setBrush(noBrush_);
  return true;
}

// The label's box covers its part of the pixels at its edges.
bool PainterDC::SmoothBox(const RECT& box) {
  const double ratio = host_.PixelRatio();
  const QRectF r = QRectF(QPointF(mapping_.ToDeviceX(box.left) * ratio, mapping_.ToDeviceY(box.top) * ratio - firstRow_),
                          QPointF(mapping_.ToDeviceX(box.right) * ratio, mapping_.ToDeviceY(box.bottom) * ratio - firstRow_))
                       .normalized()
                       .intersected(DeviceBounds());
  if (TooSmallToSmooth(r)) return false;
  if (host_.SmoothByPainter()) {
    if (QPainter* p = SmoothPainter()) p->fillRect(r, whiteBrush_);
    return true;
  }
  QImage* image = host_.PaintedImage();
  if (!image || !host_.Acquire(this)) return true;
  SmoothPixels(*image, qRgb(255, 255, 255)).Fill(r);
  return true;
}

}  // namespace platform::qt
