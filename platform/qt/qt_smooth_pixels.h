#pragma once
// Antialiased one-pixel lines, box outlines and box fills written straight into an
// RGB32 image: the figures of a smooth repaint, blended with the pen's colour by how
// much of each pixel they cover. Points are in pixel space, where pixel (i, j) covers
// [i, i + 1) x [j, j + 1), as the painter's antialiased drawing has them.
#include <algorithm>
#include <cstdint>

#include <QImage>
#include <QPointF>
#include <QRectF>

namespace platform::qt {

class SmoothPixels {
 public:
  SmoothPixels(QImage& image, QRgb color);
  // A line one pixel wide from a to b, each column (or row, for a steep line) along it
  // covered once in all, the ends covered as far as the line reaches into their pixels;
  // the ends of lines drawn one after another make up one pixel between them.
  void Line(QPointF a, QPointF b);
  // The lines of a polyline, closed back to its first point when `closed`.
  void Lines(const QPointF* points, int count, bool closed);
  // The border of a box one pixel wide, centred on its sides: what a one-pixel pen
  // covers drawing the rectangle.
  void BoxOutline(const QRectF& sides);
  // Every pixel by how much of it the box covers.
  void Fill(const QRectF& box);

 private:
  // Coverage in 256ths.
  void Blend(int x, int y, unsigned coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage == 0) return;
    BlendIn(reinterpret_cast<QRgb*>(bits_ + y * stride_)[x], coverage);
  }
  void BlendIn(QRgb& d, unsigned coverage) const {
    const unsigned keep = 256 - std::min(coverage, 256u);
    if (black_) {
      // Each channel times 1 - coverage, as the glyphs are blended.
      const unsigned rb = ((d & 0xFF00FFu) * keep >> 8) & 0xFF00FFu;
      const unsigned g = ((d & 0x00FF00u) * keep >> 8) & 0x00FF00u;
      d = 0xFF000000u | rb | g;
      return;
    }
    const unsigned a = 256 - keep;
    const unsigned rb = (((d & 0xFF00FFu) * keep + (color_ & 0xFF00FFu) * a) >> 8) & 0xFF00FFu;
    const unsigned g = (((d & 0x00FF00u) * keep + (color_ & 0x00FF00u) * a) >> 8) & 0x00FF00u;
    d = 0xFF000000u | rb | g;
  }
  static unsigned Coverage(double c) { return c <= 0 ? 0 : static_cast<unsigned>(std::min(c, 1.0) * 256 + 0.5); }
  // One step of a line along its major axis: the two pixels either side of it across,
  // `across` in 65536ths of a pixel, both covered `cover` 256ths in all.
  void Column(int along, std::int64_t across, unsigned cover, bool steep) {
    const int at = static_cast<int>(across >> 16);
    const auto below = static_cast<unsigned>((across >> 8) & 0xFF);
    const unsigned second = (below * cover + 128) >> 8, first = cover - second;
    if (steep) {
      if (along < 0 || along >= h_) return;
      auto* row = reinterpret_cast<QRgb*>(bits_ + along * stride_);
      if (at >= 0 && at < w_ && first) BlendIn(row[at], first);
      if (at + 1 >= 0 && at + 1 < w_ && second) BlendIn(row[at + 1], second);
      return;
    }
    if (along < 0 || along >= w_) return;
    if (at >= 0 && at < h_ && first) BlendIn(reinterpret_cast<QRgb*>(bits_ + at * stride_)[along], first);
    if (at + 1 >= 0 && at + 1 < h_ && second) BlendIn(reinterpret_cast<QRgb*>(bits_ + (at + 1) * stride_)[along], second);
  }
  // Covers the pixels of row y from x0 to x1 (exclusive) by `cover(x)` times `rowCover`.
  template <class Cover>
  void Row(int y, int x0, int x1, double rowCover, const Cover& cover);
  uchar* bits_;
  qsizetype stride_;
  int w_, h_;
  QRgb color_;
  bool black_;
};

}  // namespace platform::qt
