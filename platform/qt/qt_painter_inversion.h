#pragma once
// How a figure of the painter DC reaches its picture: painted straight, or, in
// not-xor-pen on a raster surface, inverted through a white scratch of its box. Figures,
// text and InvertRect all go this way.
#include <cmath>

#include <QImage>
#include <QPainter>

#include "platform/qt/qt_painter_dc.h"

namespace platform::qt {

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
  Invert(bounds.intersected(DeviceBounds()).toAlignedRect(), target, [&](QImage& scratch, QPoint origin) {
    QPainter sp(&scratch);
    sp.setRenderHint(QPainter::Antialiasing, false);
    sp.translate(-origin);
    figure(sp);
  });
}

// Not-xor-pen: what `paint` puts on white scratch pixels of the box (their origin at the
// box's top-left) is combined with the picture, so that every pixel it covers is changed
// exactly once, however often its parts overlap; white leaves a pixel as it is, and the
// same figure drawn again restores it.
template <class Paint>
void PainterDC::Invert(const QRect& bounds, QPainter& target, const Paint& paint) {
  const double ratio = host_.PixelRatio();
  const QRect device(0, 0, static_cast<int>(std::ceil(host_.DeviceWidth() * ratio)),
                     static_cast<int>(std::ceil(host_.DeviceHeight() * ratio)));
  const QRect box = bounds.intersected(device);
  if (box.isEmpty()) return;
  QImage scratch(box.size(), QImage::Format_RGB32);
  if (scratch.isNull()) return;
  scratch.fill(Qt::white);
  paint(scratch, box.topLeft());
  target.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  target.drawImage(box.topLeft(), scratch);
  target.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace platform::qt
