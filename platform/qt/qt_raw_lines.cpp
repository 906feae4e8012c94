#include "platform/qt/qt_raw_lines.h"

#include <algorithm>
#include <cstdlib>

namespace platform::qt {

// The painter on the image writes straight into its pixels; so do we, without
// detaching the image from copies the window may hold.
RawPixels::RawPixels(QImage& image, QRgb color)
    : bits_(const_cast<uchar*>(image.constBits())),
      stride_(image.bytesPerLine()),
      w_(image.width()),
      h_(image.height()),
      color_(0xFF000000u | color) {}

void RawPixels::Span(int x0, int x1, int y) {
  if (y < 0 || y >= h_) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, w_ - 1);
  if (x0 > x1) return;
  auto* row = reinterpret_cast<QRgb*>(bits_ + y * stride_);
  std::fill(row + x0, row + x1 + 1, color_);
}

void RawPixels::Line(QPoint a, QPoint b) {
  int x = a.x(), y = a.y();
  const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
  const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  if (dy == 0) {
    if (dx == 0) return;
    Span(std::min(x, b.x() - sx), std::max(x, b.x() - sx), y);
    return;
  }
  // Wholly beside the image: nothing to draw, however long.
  if ((x < 0 && b.x() < 0) || (y < 0 && b.y() < 0) || (x >= w_ && b.x() >= w_) || (y >= h_ && b.y() >= h_)) return;
  int err = dx + dy;
  while (x != b.x() || y != b.y()) {
    Put(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Rows outside the image are never visited, so a rectangle of any size costs its pixels.
void RawPixels::Outline(QPoint tl, QPoint br) {
  Span(tl.x(), br.x(), tl.y());
  Span(tl.x(), br.x(), br.y());
  const int y0 = std::max(tl.y() + 1, 0), y1 = std::min(br.y(), h_);
  for (int y = y0; y < y1; ++y) {
    Put(tl.x(), y);
    Put(br.x(), y);
  }
}

void RawPixels::Fill(const QRect& r) {
  const int y0 = std::max(r.top(), 0), y1 = std::min(r.bottom(), h_ - 1);
  for (int y = y0; y <= y1; ++y) Span(r.left(), r.right(), y);
}

}  // namespace platform::qt
