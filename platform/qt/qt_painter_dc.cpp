// The painter DC: its settings and mapping, and lines, polygons and rectangles, each by
// the quickest way that draws its pixels exactly: straight into the raster pixels, as a
// stamp of a shape drawn before, inverted through scratch pixels, or by the painter.
#include "platform/qt/qt_painter_dc.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <QImage>
#include <QPolygonF>
#include <array>

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_painter_inversion.h"
#include "platform/qt/qt_raw_lines.h"

namespace platform::qt {
namespace {

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

// Whole pixels stay within what int holds at any zoom.
int ToPixel(double d) { return static_cast<int>(std::clamp(d, -268435456.0, 268435456.0)); }

QRectF Grown(const QRectF& r, double margin) { return r.adjusted(-margin, -margin, margin, margin); }

QRectF BoundsOf(const QPolygonF& points, double margin) { return Grown(points.boundingRect(), margin); }

// The brush as a stamp's shape records it: 0 for none.
std::uint32_t StampFill(const QBrush& brush) {
  return brush.style() == Qt::NoBrush ? 0 : 0xFF000000u | brush.color().rgb();
}

}  // namespace

PainterDC::PainterDC(PainterHost& host) : host_(host), raster_(host.IsRaster()), measured_(&FontFor(font_)) {}

PainterDC::PainterDC(PainterHost& host, const PainterDC& like, int firstRow)
    : host_(host),
      raster_(host.IsRaster()),
      firstRow_(firstRow),
      mapping_(like.mapping_),
      rop_(like.rop_),
      smooth_(like.smooth_),
      bkMode_(like.bkMode_),
      pen_(like.pen_),
      brush_(like.brush_),
      font_(like.font_),
      measured_(like.measured_),
      current_(like.current_),
      deviceFont_(like.deviceFont_),
      deviceFontOf_(like.deviceFontOf_),
      deviceFontSize_(like.deviceFontSize_) {}

PainterDC::~PainterDC() { host_.Release(this); }

int PainterDC::SetROP2(int rop) {
  const int old = rop_;
  rop_ = rop;
  return old;
}

int PainterDC::SetBkMode(int mode) {
  const int old = bkMode_;
  bkMode_ = mode;
  return old;
}

Pen PainterDC::SelectPen(const Pen& pen) {
  const Pen old = pen_;
  pen_ = pen;
  return old;
}

int PainterDC::SelectBrush(int stockBrush) {
  const int old = brush_;
  brush_ = stockBrush;
  return old;
}

LogFont PainterDC::SelectFont(const LogFont& font) {
  LogFont old = font_;
  font_ = font;
  measured_ = &FontFor(font_);
  return old;
}

// The device's pixels with a margin, in painter units: shapes are clipped to it before
// they become whole pixels, so that no text size or zoom overflows or allocates more.
QRectF PainterDC::DeviceBounds() const {
  const double ratio = host_.PixelRatio();
  return QRectF(-4, -4, std::ceil(host_.DeviceWidth() * ratio) + 8, std::ceil(host_.DeviceHeight() * ratio) + 8);
}

QRectF PainterDC::MapRect(int left, int top, int right, int bottom) const {
  return QRectF(QPointF(X(left), Y(top)), QPointF(X(right), Y(bottom))).normalized();
}

QPen PainterDC::QtPen() const {
  const double ratio = host_.PixelRatio();
  const double scale = mapping_.Scale() * ratio;
  if (qtPenScale_ == scale && qtPenOf_ == pen_) return qtPen_;
  double width = 0;  // cosmetic: one painter pixel
  if (host_.IsRaster()) {
    if (pen_.width > 1) width = std::max(1.0, std::round(pen_.width * scale));
    else if (ratio >= 1.5) width = std::round(ratio);
  } else {
    width = std::max(1, pen_.width) * scale;
  }
  QPen p(ToQColor(pen_.color), width);
  p.setCapStyle(Qt::FlatCap);
  p.setJoinStyle(Qt::MiterJoin);
  if (pen_.style == PS_DOT) p.setDashPattern({2, 2});
  if (pen_.style == PS_DASH) p.setDashPattern({6, 3});
  qtPen_ = p;
  qtPenOf_ = pen_;
  qtPenScale_ = scale;
  return p;
}

// Brushes of the DC's own, so that drawing on several threads shares no brush data.
const QBrush& PainterDC::QtBrush() const {
  if (brush_ == BLACK_BRUSH) return blackBrush_;
  if (brush_ == WHITE_BRUSH) return whiteBrush_;
  return noBrush_;
}

// A solid pen one pixel wide, at a pixel ratio that keeps it one pixel on the device:
// its lines are runs of whole pixels.
bool PainterDC::PlainPen() const { return pen_.style == PS_SOLID && pen_.width <= 1 && host_.PixelRatio() < 1.5; }

// Plain one-pixel lines on the back buffer go straight into its pixels.
std::optional<RawPixels> PainterDC::Raw() {
  if (rop_ == R2_NOTXORPEN || !PlainPen()) return {};
  QImage* image = host_.PaintedImage();
  if (!image || !host_.Acquire(this)) return {};
  return RawPixels(*image, qRgb(pen_.color.r, pen_.color.g, pen_.color.b));
}

QPoint PainterDC::Pixel(int x, int y) const {
  if (!raster_) return QPoint(ToPixel(X(x)), ToPixel(Y(y)));
  const PixelMapping m = Pixels();
  return QPoint(ToPixel(m.X(x)), ToPixel(m.Y(y)));
}

void PainterDC::MoveTo(int x, int y) { current_ = {Wrap16(x), Wrap16(y)}; }

void PainterDC::LineTo(int x, int y) {
  if (Smooth()) {
    const POINT line[2] = {current_, {Wrap16(x), Wrap16(y)}};
    if (SmoothLines(line, 2)) {
      current_ = line[1];
      return;
    }
  }
  if (auto raw = Raw()) {
    raw->Line(Pixel(current_.x, current_.y), Pixel(x, y));
    current_ = {Wrap16(x), Wrap16(y)};
    return;
  }
  const QPointF a = Map(current_.x, current_.y), b = Map(x, y);
  const POINT from = current_;
  current_ = {Wrap16(x), Wrap16(y)};
  if (InvertPlainLines({Pixel(from.x, from.y), Pixel(x, y)})) return;
  const QPen pen = QtPen();
  Draw(Grown(QRectF(a, b).normalized(), 2 + pen.widthF()), [&](QPainter& p) {
    p.setPen(pen);
    p.drawLine(a, b);
  });
}

void PainterDC::Polyline(const POINT* points, int count) {
  if (count < 2) return;
  if (Smooth() && SmoothLines(points, count)) return;
  if (auto raw = Raw()) {
    const PixelMapping m = Pixels();
    const auto pixel = [&](const POINT& p) { return QPoint(ToPixel(m.X(p.x)), ToPixel(m.Y(p.y))); };
    QPoint from = pixel(points[0]);
    for (int i = 1; i < count; ++i) {
      const QPoint to = pixel(points[i]);
      if (to != from) raw->Line(from, to);
      from = to;
    }
    return;
  }
  std::vector<QPoint> pixels;
  pixels.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pixels.push_back(Pixel(points[i].x, points[i].y));
  if (InvertPlainLines(pixels)) return;
  QPolygonF poly;
  poly.reserve(count);
  for (int i = 0; i < count; ++i) poly << Map(points[i].x, points[i].y);
  const QPen pen = QtPen();
  Draw(BoundsOf(poly, 2 + pen.widthF()), [&](QPainter& p) {
    p.setPen(pen);
    p.drawPolyline(poly);
  });
}

void PainterDC::Polygon(const POINT* points, int count) {
  if (count < 2) return;
  if (Smooth() && SmoothPolygon(points, count)) return;
  QPolygonF poly;
  poly.reserve(count);
  for (int i = 0; i < count; ++i) poly << Map(points[i].x, points[i].y);
  const QPen pen = QtPen();
  const QBrush& brush = QtBrush();
  if (StampPolygon(poly, pen, brush)) return;
  DrawFilled(BoundsOf(poly, 2 + pen.widthF()), pen, brush, [&](QPainter& p) { p.drawPolygon(poly, Qt::OddEvenFill); });
}

// Arrowheads and other small polygons in plain copy-pen drawing are drawn by the
// painter once per shape, onto scratch pixels as on the picture, then copied.
bool PainterDC::StampPolygon(const QPolygonF& poly, const QPen& pen, const QBrush& brush) {
  FigureStamps* stamps = host_.Stamps();
  if (!stamps || !Raw()) return false;
  std::array<QPoint, FigureStamps::kMostCorners> corners;
  if (poly.size() > static_cast<qsizetype>(corners.size())) return false;
  for (qsizetype i = 0; i < poly.size(); ++i) {
    const QPointF c = poly[i];
    if (std::abs(c.x()) > 1e6 || std::abs(c.y()) > 1e6) return false;
    corners[static_cast<std::size_t>(i)] = QPoint(static_cast<int>(c.x()), static_cast<int>(c.y()));
  }
  const int count = static_cast<int>(poly.size());
  FigureStamps::Shape shape;
  if (!FigureStamps::ShapeOf(corners.data(), count, pen.color().rgb(), StampFill(brush), shape)) return false;
  return PutStamp(*stamps, shape, poly.boundingRect().toAlignedRect(), corners[0], pen, brush,
                  [&](QPainter& p, QPoint first) { p.drawPolygon(poly.translated(QPointF(first - corners[0])), Qt::OddEvenFill); });
}

bool PainterDC::PutStamp(FigureStamps& stamps, const FigureStamps::Shape& shape, const QRect& box, QPoint at,
                         const QPen& pen, const QBrush& brush, const std::function<void(QPainter&, QPoint)>& figure) {
  // Nothing is copied near the picture's edge, where the painter clips.
  QImage& image = *host_.PaintedImage();
  if (!QRect(0, 0, image.width(), image.height()).contains(box.adjusted(-4, -4, 4, 4))) return false;
  const FigureStamps::Stamp* stamp = stamps.Find(shape, [&](QImage& scratch, QPoint first) {
    QPainter p(&scratch);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.setBrush(brush);
    figure(p, first);
  });
  return stamp && FigureStamps::Put(image, *stamp, at);
}

// The outline runs along the inside of (left, top, right, bottom): the right and bottom
// borders lie outside, as for every rectangle of the drawing plane.
void PainterDC::Rectangle(int left, int top, int right, int bottom) {
  if (Smooth() && SmoothRectangle(left, top, right, bottom)) return;
  const QRectF r = MapRect(left, top, right, bottom);
  if (auto raw = Raw()) {
    const QPoint tl(ToPixel(r.left()), ToPixel(r.top()));
    const QPoint br(std::max(tl.x(), ToPixel(r.right()) - 1), std::max(tl.y(), ToPixel(r.bottom()) - 1));
    if (brush_ == BLACK_BRUSH || brush_ == WHITE_BRUSH)
      RawPixels(*host_.PaintedImage(), brush_ == BLACK_BRUSH ? qRgb(0, 0, 0) : qRgb(255, 255, 255)).Fill(QRect(tl, br));
    raw->Outline(tl, br);
    return;
  }
  const QRectF outline = OutlineOf(r);
  const QPen pen = QtPen();
  DrawFilled(Grown(r, 2 + pen.widthF()), pen, QtBrush(), [&](QPainter& p) { p.drawRect(outline); });
}

// A raster outline is drawn along the inside of the rectangle's right and bottom edges.
QRectF PainterDC::OutlineOf(const QRectF& r) const {
  const double inset = host_.IsRaster() ? 1.0 : 0.0;
  return {r.topLeft(), QSizeF(std::max(0.0, r.width() - inset), std::max(0.0, r.height() - inset))};
}

void PainterDC::RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
  if (Smooth() && SmoothRoundRect(left, top, right, bottom, ellipseW, ellipseH)) return;
  const QRectF r = MapRect(left, top, right, bottom);
  const QRectF outline = OutlineOf(r);
  const double scale = mapping_.Scale() * host_.PixelRatio();
  const double rx = std::min(std::abs(ellipseW) * scale / 2, outline.width() / 2);
  const double ry = std::min(std::abs(ellipseH) * scale / 2, outline.height() / 2);
  const QPen pen = QtPen();
  const QBrush& brush = QtBrush();
  if (StampRoundRect(outline, rx, ry, pen, brush)) return;
  DrawFilled(Grown(r, 2 + pen.widthF()), pen, brush,
             [&](QPainter& p) { p.drawRoundedRect(outline, rx, ry, Qt::AbsoluteSize); });
}

// Small rounded outlines, as Process blobs are zoomed out, recur in few sizes: each is
// drawn by the painter once, as the polygons are.
bool PainterDC::StampRoundRect(const QRectF& outline, double rx, double ry, const QPen& pen, const QBrush& brush) {
  FigureStamps* stamps = host_.Stamps();
  if (!stamps || !Raw()) return false;
  if (std::abs(outline.left()) > 1e6 || std::abs(outline.top()) > 1e6) return false;
  const QPoint tl(static_cast<int>(outline.left()), static_cast<int>(outline.top()));
  const QPoint br(static_cast<int>(outline.right()), static_cast<int>(outline.bottom()));
  // Whole pixels only: a shape moved by whole pixels covers the same pixels.
  if (tl.x() != outline.left() || tl.y() != outline.top() || br.x() != outline.right() || br.y() != outline.bottom())
    return false;
  FigureStamps::Shape shape;
  if (!FigureStamps::RoundedShapeOf(tl, br, rx, ry, pen.color().rgb(), StampFill(brush), shape)) return false;
  return PutStamp(*stamps, shape, QRect(tl, br), tl, pen, brush, [&](QPainter& p, QPoint first) {
    p.drawRoundedRect(QRectF(QPointF(first), outline.size()), rx, ry, Qt::AbsoluteSize);
  });
}

int PainterDC::GetDeviceCaps(int index) const {
  switch (index) {
    case TECHNOLOGY:
      return host_.Technology();
    case HORZRES:
      return host_.DeviceWidth();
    case VERTRES:
      return host_.DeviceHeight();
    default:
      return 0;
  }
}

}  // namespace platform::qt
