#include "platform/qt/qt_painter_dc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <QImage>
#include <QPolygonF>
#include <array>

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_raw_lines.h"

namespace platform::qt {
namespace {

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

const QPen& TextPen() {
  static const QPen pen(Qt::black);
  return pen;
}

// Opaque text cells and label boxes: whole pixels on raster surfaces, whose `device`
// rectangle the cell is clipped to first.
void FillWhite(QPainter& p, const QRectF& r, bool raster, const QRectF& device) {
  if (raster) p.fillRect(r.intersected(device).toRect(), Qt::white);
  else p.fillRect(r, Qt::white);
}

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

namespace {

// Rows of the picture with a margin above and below, copied out to be drawn apart.
class BandHost : public PainterHost {
 public:
  // The whole picture's size and ratio stay as they are while its bands are drawn.
  BandHost(PainterHost& whole, QImage rows)
      : whole_(whole),
        image_(std::move(rows)),
        technology_(whole.Technology()),
        width_(whole.DeviceWidth()),
        height_(whole.DeviceHeight()),
        ratio_(whole.PixelRatio()) {}
  ~BandHost() override {
    if (painter_.isActive()) painter_.end();
  }
  QPainter* Acquire(PainterDC*) override {
    if (painter_.isActive()) return &painter_;
    if (!painter_.begin(&image_)) return nullptr;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    return &painter_;
  }
  void Release(PainterDC*) override {
    if (painter_.isActive()) painter_.end();
  }
  int Technology() const override { return technology_; }
  int DeviceWidth() const override { return width_; }
  int DeviceHeight() const override { return height_; }
  double PixelRatio() const override { return ratio_; }
  bool IsRaster() const override { return true; }
  QImage* PaintedImage() override { return &image_; }
  FigureStamps* Stamps() override { return whole_.Stamps(); }

 private:
  PainterHost& whole_;
  QImage image_;
  QPainter painter_;
  const int technology_, width_, height_;
  const double ratio_;
};

class Bands : public BandedDrawing {
 public:
  explicit Bands(QImage& picture) : picture_(picture) {}
  int Count() const override { return static_cast<int>(dcs_.size()); }
  DC& Band(int i) override { return *dcs_[static_cast<std::size_t>(i)]; }
  int Top(int i) const override { return bands_[static_cast<std::size_t>(i)].deviceTop; }
  int Bottom(int i) const override { return bands_[static_cast<std::size_t>(i)].deviceBottom; }
  void Finish() override {
    dcs_.clear();  // ends their painting
    auto* bits = const_cast<uchar*>(picture_.constBits());
    const qsizetype stride = picture_.bytesPerLine();
    for (const Band_& b : bands_) {
      const QImage& rows = *b.host->PaintedImage();
      for (int y = b.top; y < b.bottom; ++y)
        std::memcpy(bits + y * stride, rows.constScanLine(y - b.first), static_cast<std::size_t>(stride));
    }
    bands_.clear();
  }
  struct Band_ {
    std::unique_ptr<BandHost> host;
    int first, top, bottom;  // picture rows: the copy's first, and the band's own
    int deviceTop, deviceBottom;
  };
  std::vector<Band_> bands_;
  std::vector<std::unique_ptr<PainterDC>> dcs_;

 private:
  QImage& picture_;
};

}  // namespace

// Plain copy-pen drawing on the raster picture at an unmirrored scale: each band draws
// in a copy of its rows with `margin` rows either side, so that every figure reaching
// the band lies wholly in the copy and is drawn exactly as on the whole picture.
std::unique_ptr<BandedDrawing> PainterDC::SplitIntoBands(int count, int margin) {
  QImage* picture = host_.PaintedImage();
  const double ratio = host_.PixelRatio();
  if (!raster_ || !picture || rop_ != R2_COPYPEN || pen_.style != PS_SOLID || pen_.width > 1 || ratio != 1.0 ||
      mapping_.ScaleX() <= 0 || mapping_.ScaleY() != mapping_.ScaleX() || margin < 0)
    return nullptr;
  const int h = picture->height();
  count = std::min(count, h / std::max(1, 2 * margin + 8));
  if (count < 2) return nullptr;
  // Text is blended from glyphs, never laid out by Qt on the band threads; the drawing
  // font at its device size is made here.
  const MeasuredFont& f = *measured_;
  if (!f.raw.isValid()) return nullptr;
  DeviceFont(f.raw.pixelSize() * mapping_.ScaleX() * ratio * f.toLogical);
  host_.Release(this);
  auto bands = std::make_unique<Bands>(*picture);
  for (int i = 0; i < count; ++i) {
    const int top = h * i / count, bottom = h * (i + 1) / count;
    const int first = std::max(0, top - margin), last = std::min(h, bottom + margin);
    QImage rows = picture->copy(0, first, picture->width(), last - first);
    if (rows.isNull()) return nullptr;
    auto host = std::make_unique<BandHost>(host_, std::move(rows));
    bands->dcs_.push_back(std::make_unique<PainterDC>(*host, *this, first));
    bands->bands_.push_back({std::move(host), first, top, bottom, top, bottom});
  }
  return bands;
}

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

template <class Figure>
void PainterDC::Draw(const QRectF& bounds, const Figure& figure) {
  QPainter* p = host_.Acquire(this);
  if (!p) return;
  if (rop_ == R2_NOTXORPEN && host_.IsRaster()) {
    DrawInverting(bounds, figure, *p);
    return;
  }
  // Smooth figures may have left the painter antialiasing.
  if (raster_ && p->testRenderHint(QPainter::Antialiasing)) p->setRenderHint(QPainter::Antialiasing, false);
  figure(*p);
}

// Not-xor-pen: the figure is drawn once onto white and combined with the picture, so
// that every pixel it covers is changed exactly once, however often its parts overlap;
// white leaves a pixel as it is, and drawing the same figure again restores it.
template <class Figure>
void PainterDC::DrawFilled(const QRectF& bounds, const QPen& pen, const QBrush& brush, const Figure& figure) {
  Draw(bounds, [&](QPainter& p) {
    p.setPen(pen);
    p.setBrush(brush);
    figure(p);
    p.setBrush(noBrush_);
  });
}

template <class Figure>
void PainterDC::DrawInverting(const QRectF& bounds, const Figure& figure, QPainter& target) {
  const double ratio = host_.PixelRatio();
  const QRect device(0, 0, static_cast<int>(std::ceil(host_.DeviceWidth() * ratio)),
                     static_cast<int>(std::ceil(host_.DeviceHeight() * ratio)));
  const QRect box = bounds.intersected(DeviceBounds()).toAlignedRect().intersected(device);
  if (box.isEmpty()) return;
  QImage scratch(box.size(), QImage::Format_RGB32);
  if (scratch.isNull()) return;
  scratch.fill(Qt::white);
  {
    QPainter sp(&scratch);
    sp.setRenderHint(QPainter::Antialiasing, false);
    sp.translate(-box.topLeft());
    figure(sp);
  }
  target.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  target.drawImage(box.topLeft(), scratch);
  target.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Plain one-pixel lines on the back buffer go straight into its pixels.
std::optional<RawPixels> PainterDC::Raw() {
  if (rop_ == R2_NOTXORPEN || pen_.style != PS_SOLID || pen_.width > 1 || host_.PixelRatio() >= 1.5) return {};
  QImage* image = host_.PaintedImage();
  if (!image || !host_.Acquire(this)) return {};
  return RawPixels(*image, qRgb(pen_.color.r, pen_.color.g, pen_.color.b));
}

template <class Paint>
void PainterDC::InvertOnScratch(const QRect& bounds, const Paint& paint) {
  QPainter* p = host_.Acquire(this);
  if (!p) return;
  const double ratio = host_.PixelRatio();
  const QRect device(0, 0, static_cast<int>(std::ceil(host_.DeviceWidth() * ratio)),
                     static_cast<int>(std::ceil(host_.DeviceHeight() * ratio)));
  const QRect box = bounds.intersected(device);
  if (box.isEmpty()) return;
  QImage scratch(box.size(), QImage::Format_RGB32);
  if (scratch.isNull()) return;
  scratch.fill(Qt::white);
  paint(scratch, box.topLeft());
  p->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  p->drawImage(box.topLeft(), scratch);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Plain lines under not-xor-pen cover exactly the pixels Raw() gives them in copy mode,
// so that dragging an edge first erases the repainted edge without leaving a trail.
bool PainterDC::InvertPlainLines(const std::vector<QPoint>& points) {
  if (rop_ != R2_NOTXORPEN || !host_.IsRaster()) return false;
  if (pen_.style != PS_SOLID || pen_.width > 1 || host_.PixelRatio() >= 1.5) return false;
  if (points.size() < 2) return true;
  const QRect bounds = QPolygon(QList<QPoint>(points.begin(), points.end())).boundingRect();
  const QRgb color = qRgb(pen_.color.r, pen_.color.g, pen_.color.b);
  InvertOnScratch(bounds, [&](QImage& scratch, QPoint offset) {
    RawPixels raw(scratch, color);
    for (std::size_t i = 1; i < points.size(); ++i) raw.Line(points[i - 1] - offset, points[i] - offset);
  });
  return true;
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

void PainterDC::InvertRect(const RECT& rect) {
  if (!host_.IsRaster()) return;
  const QRectF r = MapRect(rect.left, rect.top, rect.right, rect.bottom);
  QPainter* p = host_.Acquire(this);
  if (!p || r.isEmpty()) return;
  // Black under not-xor-pen inverts; done through the same path as the figures.
  const int oldRop = rop_;
  rop_ = R2_NOTXORPEN;
  DrawInverting(r, [&](QPainter& sp) { sp.fillRect(r, Qt::black); }, *p);
  rop_ = oldRop;
}

void PainterDC::DrawText(int x, int y, const char* text, int count, bool fillCell) {
  if (count <= 0) return;
  const MeasuredFont& f = *measured_;
  const double h = f.LineHeight();
  const QPointF origin(X(x), Y(y));
  if (!fillCell && BlendGlyphs(origin, Y(y + h) - origin.y(), text, count)) return;
  const double w = f.Width(text, count);
  const QRectF cell = QRectF(origin, QPointF(X(x + w), Y(y + h))).normalized();
  if (DrawGlyphs(cell, origin, text, count, fillCell)) return;
  const double ratio = host_.PixelRatio();
  const double sx = mapping_.ScaleX() * ratio * f.toLogical, sy = mapping_.ScaleY() * ratio * f.toLogical;
  const QString s = BytesToQString(text, count);
  Draw(cell.adjusted(-3, -3, 3, 3), [&](QPainter& p) {
    if (fillCell) p.fillRect(cell, Qt::white);
    const QTransform saved = p.transform();
    p.translate(origin);
    p.scale(sx, sy);
    p.setFont(f.font);
    p.setPen(Qt::black);
    p.drawText(QPointF(0, f.ascent), s);
    p.setTransform(saved);
  });
}

SizedFont& PainterDC::DeviceFont(double pixelSize) {
  if (deviceFontOf_ == measured_ && deviceFontSize_ == pixelSize && deviceFont_) return *deviceFont_;
  deviceFont_ = measured_->AtSize(pixelSize);
  deviceFontOf_ = measured_;
  deviceFontSize_ = pixelSize;
  return *deviceFont_;
}

// Each byte's glyph and its pen, at the measured advances; returns the line's advance.
double PainterDC::PlaceGlyphs(double originX, const char* text, int count, double scale) {
  const MeasuredFont& f = *measured_;
  const auto n = static_cast<std::size_t>(count);
  glyphs_.resize(n);
  pens_.resize(n);
  double advance = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    glyphs_[i] = f.glyph[b];
    pens_[i] = originX + advance;
    advance += f.advance[b] * scale;
  }
  return advance;
}

// Plain text in copy mode on the raster picture: the glyphs go straight into its
// pixels, each clipped as it is blended, so no measured cell is needed. False where
// this is not the way the surface draws the line.
bool PainterDC::BlendGlyphs(QPointF origin, double cellHeight, const char* text, int count) {
  const MeasuredFont& f = *measured_;
  const double scale = mapping_.ScaleX() * host_.PixelRatio() * f.toLogical;
  if (rop_ == R2_NOTXORPEN || !raster_ || !f.raw.isValid() || scale <= 0 || mapping_.ScaleY() != mapping_.ScaleX())
    return false;
  QImage* image = host_.PaintedImage();
  if (!image) return false;
  SizedFont& font = DeviceFont(f.raw.pixelSize() * scale);
  const double advance = PlaceGlyphs(origin.x(), text, count, scale);
  // As in DrawGlyphs, with a pixel more: the advance stands in for the measured width.
  const double reach = 2 * std::ceil(cellHeight) + 4;
  const QRectF around(origin.x() - reach, origin.y() - reach, advance + 2 * reach, cellHeight + 2 * reach);
  if (!around.intersects(QRectF(image->rect()))) return true;
  const double baseline = std::round(origin.y() + f.ascent * scale);
  font.Blend(*image, reinterpret_cast<const unsigned char*>(text), glyphs_.data(), pens_.data(), count, baseline);
  return true;
}

// On raster surfaces each byte's glyph is placed at the measured advance, without
// shaping: the line looks exactly as wide as it measured, and a repaint of a large
// diagram stays fast. Pictures and pages keep real text, so that it can be searched.
bool PainterDC::DrawGlyphs(const QRectF& cell, QPointF origin, const char* text, int count, bool fillCell) {
  const MeasuredFont& f = *measured_;
  const double scale = mapping_.ScaleX() * host_.PixelRatio() * f.toLogical;  // device pixels per reference pixel
  if (!host_.IsRaster() || !f.raw.isValid() || scale <= 0 || mapping_.ScaleY() != mapping_.ScaleX()) return false;
  QImage* image = host_.PaintedImage();
  // A line none of whose glyphs can reach the picture leaves it as it is: each band of a
  // zoomed-out repaint passes over the titles lying in the others.
  const double reach = 2 * std::ceil(cell.height()) + 3;
  if (image && !cell.adjusted(-reach, -reach, reach, reach).intersects(QRectF(image->rect()))) return true;
  SizedFont& font = DeviceFont(f.raw.pixelSize() * scale);
  const auto n = static_cast<std::size_t>(count);
  PlaceGlyphs(origin.x(), text, count, scale);
  const double baseline = std::round(origin.y() + f.ascent * scale);
  if (rop_ != R2_NOTXORPEN && image) {
    if (fillCell && host_.Acquire(this)) {
      const QRect c = cell.intersected(DeviceBounds()).toRect();
      RawPixels(*image, qRgb(255, 255, 255)).Fill(QRect(c.topLeft(), QSize(c.width(), c.height())));
    }
    font.Blend(*image, reinterpret_cast<const unsigned char*>(text), glyphs_.data(), pens_.data(), count, baseline);
    return true;
  }
  if (rop_ == R2_NOTXORPEN && image) {
    // The same coverage as the plain text, so that inverting erases a repainted label.
    const double margin = std::max(3.0, std::ceil(cell.height()));
    const QRectF around = cell.adjusted(-margin, -margin, margin, margin);
    InvertOnScratch(around.intersected(DeviceBounds()).toAlignedRect(), [&](QImage& scratch, QPoint offset) {
      for (std::size_t i = 0; i < n; ++i) pens_[i] -= offset.x();
      font.Blend(scratch, reinterpret_cast<const unsigned char*>(text), glyphs_.data(), pens_.data(), count,
                 baseline - offset.y());
    });
    return true;
  }
  // One run for each face the line's glyphs come from.
  Draw(cell.adjusted(-3, -3, 3, 3), [&](QPainter& p) {
    if (fillCell) FillWhite(p, cell, true, DeviceBounds());
    p.setPen(TextPen());
    for (int face = 0; face < f.FaceCount(); ++face) {
      runGlyphs_.clear();
      positions_.clear();
      const auto* bytes = reinterpret_cast<const unsigned char*>(text);
      for (std::size_t i = 0; i < n; ++i) {
        if (f.faceOf[bytes[i]] != face) continue;
        if (runGlyphs_.empty()) run_.setRawFont(font.RawOf(bytes[i]));
        runGlyphs_.push_back(glyphs_[i]);
        positions_.emplace_back(pens_[i] - origin.x(), 0);
      }
      if (runGlyphs_.empty()) continue;
      run_.setRawData(runGlyphs_.data(), positions_.data(), static_cast<int>(runGlyphs_.size()));
      p.drawGlyphRun(QPointF(origin.x(), baseline), run_);
    }
  });
  return true;
}

void PainterDC::TextOut(int x, int y, const char* text, int count) { DrawText(x, y, text, count, bkMode_ == OPAQUE); }

void PainterDC::ExtTextOut(int x, int y, unsigned options, const RECT* box, const char* text, int count) {
  if ((options & ETO_OPAQUE) && box && Smooth() && SmoothBox(*box)) {
    DrawText(x, y, text, count, bkMode_ == OPAQUE);
    return;
  }
  if ((options & ETO_OPAQUE) && box) {
    const QRectF r = MapRect(box->left, box->top, box->right, box->bottom);
    // The painter would fill the same whole pixels.
    if (rop_ != R2_NOTXORPEN && raster_ && host_.Stamps() && host_.PaintedImage() && host_.Acquire(this)) {
      RawPixels(*host_.PaintedImage(), qRgb(255, 255, 255)).Fill(r.intersected(DeviceBounds()).toRect());
      DrawText(x, y, text, count, bkMode_ == OPAQUE);
      return;
    }
    Draw(r.adjusted(-1, -1, 1, 1), [&](QPainter& p) { FillWhite(p, r, host_.IsRaster(), DeviceBounds()); });
  }
  DrawText(x, y, text, count, bkMode_ == OPAQUE);
}

// In drawing units, rounded up so that a line measured to fit never spills over.
Size PainterDC::GetTextExtent(const char* text, int count) {
  const MeasuredFont& f = *measured_;
  const double w = count > 0 ? f.Width(text, count) : 0.0;
  return {static_cast<int>(std::ceil(w - 1e-6)), static_cast<int>(std::ceil(f.LineHeight() - 1e-6))};
}

// The sums grow in the order Width adds them up, so each equals the prefix's own measure.
void PainterDC::GetTextPrefixWidths(const char* text, int count, int* widths) {
  const MeasuredFont& f = *measured_;
  double sum = 0;
  for (int k = 0; k < count; ++k) {
    sum += f.advance[static_cast<unsigned char>(text[k])];
    widths[k] = static_cast<int>(std::ceil(sum * f.toLogical - 1e-6));
  }
}

bool PainterDC::Advance(double& sum, const char* text, int count) {
  const MeasuredFont& f = *measured_;
  for (int k = 0; k < count; ++k) sum += f.advance[static_cast<unsigned char>(text[k])];
  return true;
}

int PainterDC::WidthOfAdvance(double sum) {
  return static_cast<int>(std::ceil(sum * measured_->toLogical - 1e-6));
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
