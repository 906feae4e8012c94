#include "platform/qt/qt_smooth_pixels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::qt {
namespace {

// How far the span [lo, hi) covers pixel [i, i + 1).
double Overlap(double lo, double hi, int i) { return std::max(0.0, std::min(hi, i + 1.0) - std::max(lo, double(i))); }

// Cuts the segment to the box (Liang and Barsky); false when nothing of it lies inside.
bool Clip(QPointF& a, QPointF& b, const QRectF& box) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double t0 = 0, t1 = 1;
  const auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!edge(-dx, a.x() - box.left()) || !edge(dx, box.right() - a.x()) || !edge(-dy, a.y() - box.top()) ||
      !edge(dy, box.bottom() - a.y()))
    return false;
  const QPointF from = a;
  a = from + QPointF(dx * t0, dy * t0);
  b = from + QPointF(dx * t1, dy * t1);
  return true;
}

int Floor(double v) { return static_cast<int>(std::floor(v)); }

}  // namespace

// The painter on the image writes straight into its pixels; so do we, without
// detaching the image from copies the window may hold.
SmoothPixels::SmoothPixels(QImage& image, QRgb color)
    : bits_(const_cast<uchar*>(image.constBits())),
      stride_(image.bytesPerLine()),
      w_(image.width()),
      h_(image.height()),
      color_(color & 0xFFFFFFu),
      black_((color & 0xFFFFFFu) == 0) {}

// Xiaolin Wu's line, with pixel centres at whole numbers once half a pixel is taken off.
void SmoothPixels::Line(QPointF a, QPointF b) {
  const QRectF around(-2, -2, w_ + 4.0, h_ + 4.0);
  if (!(around.contains(a) && around.contains(b)) && !Clip(a, b, around)) return;
  double ax = a.x() - 0.5, ay = a.y() - 0.5, bx = b.x() - 0.5, by = b.y() - 0.5;
  const bool steep = std::abs(by - ay) > std::abs(bx - ax);
  if (steep) {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  if (ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const double dx = bx - ax;
  if (dx <= 0) return;
  const double gradient = (by - ay) / dx;
  const auto fixed = [](double v) { return static_cast<std::int64_t>(std::floor(v * 65536 + 0.5)); };
  const int first = Floor(ax + 0.5), last = Floor(bx + 0.5);
  if (first == last) {
    Column(first, fixed((ay + by) / 2), Coverage(dx), steep);
    return;
  }
  Column(first, fixed(ay + gradient * (first - ax)), Coverage(first + 0.5 - ax), steep);
  Column(last, fixed(by + gradient * (last - bx)), Coverage(bx - (last - 0.5)), steep);
  std::int64_t y = fixed(ay + gradient * (first + 1 - ax));
  const std::int64_t step = fixed(gradient);
  for (int x = first + 1; x < last; ++x, y += step) Column(x, y, 256, steep);
}

void SmoothPixels::Lines(const QPointF* points, int count, bool closed) {
  for (int i = 1; i < count; ++i) Line(points[i - 1], points[i]);
  if (closed && count > 2) Line(points[count - 1], points[0]);
}

template <class Cover>
void SmoothPixels::Row(int y, int x0, int x1, double rowCover, const Cover& cover) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, w_);
  auto* row = reinterpret_cast<QRgb*>(bits_ + y * stride_);
  for (int x = x0; x < x1; ++x) {
    const unsigned c = Coverage(cover(x) * rowCover);
    if (c) BlendIn(row[x], c);
  }
}

// What the outer box covers less what the inner one covers. Between the columns the
// sides reach, every pixel of a row is covered alike: rows between the top and bottom
// sides are not covered there at all.
void SmoothPixels::BoxOutline(const QRectF& sides) {
  const double l = sides.left() - 0.5, r = sides.right() + 0.5, t = sides.top() - 0.5, b = sides.bottom() + 0.5;
  const double il = sides.left() + 0.5, ir = sides.right() - 0.5, it = sides.top() + 0.5, ib = sides.bottom() - 0.5;
  const bool hollow = ir > il && ib > it;
  const int y0 = std::max(Floor(t), 0), y1 = std::min(static_cast<int>(std::ceil(b)), h_);
  const int x0 = Floor(l), x1 = static_cast<int>(std::ceil(r));
  // Columns [x0, leftEnd) and [rightStart, x1) meet a side; those between lie inside both boxes.
  const int leftEnd = std::min(Floor(il) + 1, x1), rightStart = std::max(Floor(ir), leftEnd);
  for (int y = y0; y < y1; ++y) {
    const double outer = Overlap(t, b, y), inner = hollow ? Overlap(it, ib, y) : 0;
    const auto cover = [&](int x) { return Overlap(l, r, x) * outer - (hollow ? Overlap(il, ir, x) * inner : 0); };
    Row(y, x0, leftEnd, 1, cover);
    Row(y, rightStart, x1, 1, cover);
    const unsigned between = Coverage(outer - inner);
    if (!between) continue;
    auto* row = reinterpret_cast<QRgb*>(bits_ + y * stride_);
    for (int x = std::max(leftEnd, 0), end = std::min(rightStart, w_); x < end; ++x) BlendIn(row[x], between);
  }
}

void SmoothPixels::Fill(const QRectF& box) {
  const double l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
  const int y0 = std::max(Floor(t), 0), y1 = std::min(static_cast<int>(std::ceil(b)), h_);
  for (int y = y0; y < y1; ++y) Row(y, Floor(l), static_cast<int>(std::ceil(r)), Overlap(t, b, y), [&](int x) {
      return Overlap(l, r, x);
    });
}

}  // namespace platform::qt
