#pragma once
// One-pixel solid lines and plain fills written straight into an RGB32 image: the
// outlines and text cells of a repaint, without the painter's per-call cost. Lines
// leave out their last pixel, as the painter's flat-capped cosmetic lines do.
#include <QImage>
#include <QPoint>
#include <QRect>

namespace platform::qt {

class RawPixels {
 public:
  RawPixels(QImage& image, QRgb color);
  // From a towards b, b itself not drawn.
  void Line(QPoint a, QPoint b);
  // The border of the pixels from tl to br inclusive.
  void Outline(QPoint tl, QPoint br);
  void Fill(const QRect& r);

 private:
  void Put(int x, int y) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) reinterpret_cast<QRgb*>(bits_ + y * stride_)[x] = color_;
  }
  void Span(int x0, int x1, int y);  // inclusive
  uchar* bits_;
  qsizetype stride_;
  int w_, h_;
  QRgb color_;
};

}  // namespace platform::qt
