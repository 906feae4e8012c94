#pragma once
// A device context that paints through a QPainter: the one implementation behind the
// raster and printer surfaces. Coordinates are mapped to device units here,
// so the painter itself always works untransformed.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QRectF>

#include "platform/dc.h"
#include "platform/isotropic_mapping.h"
#include "platform/qt/qt_figure_stamps.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_raw_lines.h"

namespace platform::qt {

class PainterDC;

// What a PainterDC paints on. Raster hosts let several DCs take turns on one image.
class PainterHost {
 public:
  virtual ~PainterHost() = default;
  // The painter to draw with for `dc`, begun on the device; null when it cannot paint.
  virtual QPainter* Acquire(PainterDC* dc) = 0;
  // `dc` is going away.
  virtual void Release(PainterDC* dc) = 0;
  virtual int Technology() const = 0;
  virtual int DeviceWidth() const = 0;   // HORZRES
  virtual int DeviceHeight() const = 0;  // VERTRES
  // Painter units per device unit (image pixels per window pixel on dense screens).
  virtual double PixelRatio() const { return 1.0; }
  // Raster hosts snap to whole pixels and support the inverting raster operations.
  virtual bool IsRaster() const = 0;
  // The image a raster host paints on, for drawing text glyphs straight into it.
  virtual QImage* PaintedImage() { return nullptr; }
  // Where small filled figures drawn once are kept for copying; none where figures and
  // label boxes are always painted.
  virtual FigureStamps* Stamps() { return nullptr; }
  // Smooth figures drawn by the painter's own antialiasing, all of them, for comparing.
  virtual bool SmoothByPainter() const { return false; }
  // Printed pages; answers as StartDoc and friends.
  virtual int StartDoc(const std::string&) { return 1; }
  virtual int StartPage() { return 1; }
  virtual int EndPage() { return 1; }
  virtual int EndDoc() { return 1; }
};

class PainterDC : public DC {
 public:
  explicit PainterDC(PainterHost& host);
  // A DC with the settings of `like` drawing on `host`, whose pixel rows begin at row
  // `firstRow` of the picture `like` draws on.
  PainterDC(PainterHost& host, const PainterDC& like, int firstRow);
  ~PainterDC() override;

  int SetMapMode(int mode) override { return mapping_.SetMapMode(mode); }
  POINT SetWindowOrg(int x, int y) override { return mapping_.SetWindowOrg(x, y); }
  Size SetWindowExt(int cx, int cy) override { return mapping_.SetWindowExt(cx, cy); }
  Size SetViewportExt(int cx, int cy) override { return mapping_.SetViewportExt(cx, cy); }
  void DPtoLP(POINT* points, int count) const override { mapping_.DPtoLP(points, count); }
  void LPtoDP(POINT* points, int count) const override { mapping_.LPtoDP(points, count); }
  const IsotropicMapping* PlaneMapping() const override { return &mapping_; }

  int SetROP2(int rop) override;
  int GetROP2() const override { return rop_; }
  bool SetSmooth(bool on) override {
    const bool old = smooth_;
    smooth_ = on;
    return old;
  }
  int SetBkMode(int mode) override;

  Pen SelectPen(const Pen& pen) override;
  int SelectBrush(int stockBrush) override;
  LogFont SelectFont(const LogFont& font) override;

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(const POINT* points, int count) override;
  void Polygon(const POINT* points, int count) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) override;
  void InvertRect(const RECT& r) override;

  void TextOut(int x, int y, const char* text, int count) override;
  void ExtTextOut(int x, int y, unsigned options, const RECT* box, const char* text, int count) override;
  Size GetTextExtent(const char* text, int count) override;
  void GetTextPrefixWidths(const char* text, int count, int* widths) override;
  bool Advance(double& sum, const char* text, int count) override;
  int WidthOfAdvance(double sum) override;

  std::uint64_t MeasuringId() const override { return measured_->serial; }
  int GetDeviceCaps(int index) const override;
  std::unique_ptr<BandedDrawing> SplitIntoBands(int count, int margin) override;

  int StartDoc(const std::string& name) override { return host_.StartDoc(name); }
  int StartPage() override { return host_.StartPage(); }
  int EndPage() override { return host_.EndPage(); }
  int EndDoc() override { return host_.EndDoc(); }

  using DC::GetTextExtent;
  using DC::TextOut;

 private:
  // Raster surfaces snap every point to a whole pixel, so that the same figure always
  // covers the same pixels and inverting it twice restores the picture exactly.
  double X(double x) const {
    const double d = mapping_.ToDeviceX(x) * host_.PixelRatio();
    return raster_ ? std::floor(d + 0.5) : d;
  }
  double Y(double y) const {
    const double d = mapping_.ToDeviceY(y) * host_.PixelRatio();
    return raster_ ? std::floor(d + 0.5) - firstRow_ : d;
  }
  QPointF Map(int x, int y) const { return {X(x), Y(y)}; }
  // X and Y for many points: the host's pixel ratio is read once.
  struct PixelMapping {
    const IsotropicMapping& m;
    double ratio, firstRow;
    double X(double x) const { return std::floor(m.ToDeviceX(x) * ratio + 0.5); }
    double Y(double y) const { return std::floor(m.ToDeviceY(y) * ratio + 0.5) - firstRow; }
  };
  PixelMapping Pixels() const { return {mapping_, host_.PixelRatio(), firstRow_}; }
  QRectF DeviceBounds() const;
  QRectF MapRect(int left, int top, int right, int bottom) const;
  QPoint Pixel(int x, int y) const;
  std::optional<RawPixels> Raw();
  bool InvertPlainLines(const std::vector<QPoint>& points);
  bool StampPolygon(const QPolygonF& poly, const QPen& pen, const QBrush& brush);
  bool StampRoundRect(const QRectF& outline, double rx, double ry, const QPen& pen, const QBrush& brush);
  // Copies the stamp of `shape` with its first point at `at`, painting it first with the
  // pen and brush by `figure(painter, first)` when new; false where `box` (the figure's
  // pixels) comes near the picture's edge.
  bool PutStamp(FigureStamps& stamps, const FigureStamps::Shape& shape, const QRect& box, QPoint at,
                const QPen& pen, const QBrush& brush, const std::function<void(QPainter&, QPoint)>& figure);
  QRectF OutlineOf(const QRectF& r) const;
  // Paints onto white scratch pixels covering `bounds` (device pixels), then inverts the
  // picture with them (qt_painter_inversion.h).
  template <class Paint>
  void Invert(const QRect& bounds, QPainter& target, const Paint& paint);
  // A solid one-pixel pen that stays one pixel on the device.
  bool PlainPen() const;
  QPen QtPen() const;
  const QBrush& QtBrush() const;
  // Draws a figure covering `bounds` (painter units) with the current raster operation.
  template <class Figure>
  void Draw(const QRectF& bounds, const Figure& figure);
  // As Draw, filled with `brush`; the painter is left with no brush.
  template <class Figure>
  void DrawFilled(const QRectF& bounds, const QPen& pen, const QBrush& brush, const Figure& figure);
  template <class Figure>
  void DrawInverting(const QRectF& bounds, const Figure& figure, QPainter& target);
  void DrawText(int x, int y, const char* text, int count, bool fillCell);
  bool DrawGlyphs(const QRectF& cell, QPointF origin, const char* text, int count, bool fillCell);
  bool BlendGlyphs(QPointF origin, double cellHeight, const char* text, int count);
  double PlaceGlyphs(double originX, const char* text, int count, double scale);
  SizedFont& DeviceFont(double pixelSize);

  // Smooth drawing (qt_painter_dc_smooth.cpp): each answers false where the figure is
  // drawn plainly after all, being too small for smoothing to show.
  bool Smooth() const;
  QPointF SmoothPoint(int x, int y) const;
  void SmoothPoints(const POINT* points, int count);  // into smoothPoints_
  QPainter* SmoothPainter();
  QImage* SmoothImage();
  QRectF SmoothOutline(int left, int top, int right, int bottom, double reach) const;
  bool SmoothLines(const POINT* points, int count);
  bool SmoothPolygon(const POINT* points, int count);
  bool SmoothRectangle(int left, int top, int right, int bottom);
  bool SmoothRoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH);
  bool SmoothBox(const RECT& box);

  PainterHost& host_;
  const bool raster_;
  double firstRow_ = 0;
  IsotropicMapping mapping_;
  int rop_ = R2_COPYPEN;
  bool smooth_ = false;
  int bkMode_ = OPAQUE;
  Pen pen_;
  int brush_ = WHITE_BRUSH;
  LogFont font_;
  const MeasuredFont* measured_;
  POINT current_;
  // Reused for every text line: the drawing font at the device size and the glyphs.
  std::shared_ptr<SizedFont> deviceFont_;
  const MeasuredFont* deviceFontOf_ = nullptr;
  double deviceFontSize_ = 0;
  std::vector<quint32> glyphs_, runGlyphs_;
  std::vector<QPointF> smoothPoints_;
  std::vector<QPointF> positions_;
  std::vector<double> pens_;
  QGlyphRun run_;
  const QBrush blackBrush_{Qt::black}, whiteBrush_{Qt::white}, noBrush_{Qt::NoBrush};
  // The Qt pen for the selected pen at the current scale.
  mutable QPen qtPen_;
  mutable Pen qtPenOf_;
  mutable double qtPenScale_ = -1;
};

}  // namespace platform::qt
