// The painter DC's text: measured lines, glyphs placed at the measured advances.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <QImage>

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_painter_inversion.h"
#include "platform/qt/qt_raw_lines.h"

namespace platform::qt {
namespace {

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

}  // namespace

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
    QPainter* p = host_.Acquire(this);
    if (!p) return true;
    Invert(around.intersected(DeviceBounds()).toAlignedRect(), *p, [&](QImage& scratch, QPoint offset) {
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

}  // namespace platform::qt
