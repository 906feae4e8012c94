// Not-xor-pen on the painter DC's raster pictures: plain lines and rectangles inverted
// through scratch pixels.
#include <vector>

#include <QPolygon>

#include "platform/qt/qt_painter_inversion.h"
#include "platform/qt/qt_raw_lines.h"

namespace platform::qt {

// Plain lines under not-xor-pen cover exactly the pixels Raw() gives them in copy mode,
// so that dragging an edge first erases the repainted edge without leaving a trail.
bool PainterDC::InvertPlainLines(const std::vector<QPoint>& points) {
  if (rop_ != R2_NOTXORPEN || !host_.IsRaster() || !PlainPen()) return false;
  if (points.size() < 2) return true;
  const QRect bounds = QPolygon(QList<QPoint>(points.begin(), points.end())).boundingRect();
  const QRgb color = qRgb(pen_.color.r, pen_.color.g, pen_.color.b);
  QPainter* p = host_.Acquire(this);
  if (!p) return true;
  Invert(bounds, *p, [&](QImage& scratch, QPoint offset) {
    RawPixels raw(scratch, color);
    for (std::size_t i = 1; i < points.size(); ++i) raw.Line(points[i - 1] - offset, points[i] - offset);
  });
  return true;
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

}  // namespace platform::qt
