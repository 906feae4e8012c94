/*
 * Turns a small figure into a list of changed pixels once, then replays that list wherever the
 * same shape comes up again. A caller builds the key with ShapeOf or RoundedShapeOf, passes it to
 * Find for the stamp and hands the stamp to Put; a false or null on the way means nothing was
 * drawn from a stamp. Entries are never removed, so stamp pointers stay valid as long as the store
 * does.
 */
#include "platform/qt/qt_figure_stamps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::qt {
namespace {

// Pixels around the shape's box that the painter may still touch.
constexpr int kMargin = 2;

}  // namespace

bool FigureStamps::ShapeOf(const QPoint* corners, int count, std::uint32_t pen, std::uint32_t brush, Shape& shape) {
  if (count < 2 || count > kMostCorners) return false;
  shape.pen = pen;
  shape.brush = brush;
  shape.corners = static_cast<std::uint8_t>(count);
  // Comparison and Hash take in the whole array, so unused offsets must be equal for equal shapes.
  shape.offsets.fill(0);
  for (int i = 0; i < count; ++i) {
    const QPoint d = corners[i] - corners[0];
    // The limit is the distance from the first corner, which also keeps each offset within an
    // int8_t.
    if (std::abs(d.x()) > kLargest || std::abs(d.y()) > kLargest) return false;
    shape.offsets[static_cast<std::size_t>(2 * i)] = static_cast<std::int8_t>(d.x());
    shape.offsets[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::int8_t>(d.y());
  }
  return true;
}

bool FigureStamps::RoundedShapeOf(QPoint topLeft, QPoint bottomRight, double rx, double ry, std::uint32_t pen,
                                  std::uint32_t brush, Shape& shape) {
  const QPoint corners[] = {topLeft, bottomRight};
  if (!ShapeOf(corners, 2, pen, brush, shape)) return false;
  shape.rounded = true;
  shape.rx = rx;
  shape.ry = ry;
  return true;
}

std::size_t FigureStamps::Hash(const Shape& s) {
  std::size_t h = 1469598103934665603ull;
  const auto mix = [&](std::uint32_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(s.pen);
  mix(s.brush);
  mix(s.corners);
  mix(s.rounded);
  for (std::int8_t o : s.offsets) mix(static_cast<std::uint8_t>(o));
  for (double radius : {s.rx, s.ry}) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &radius, sizeof bits);
    mix(static_cast<std::uint32_t>(bits));
    mix(static_cast<std::uint32_t>(bits >> 32));
  }
  // The slot comes from the low 12 bits, and multiplying carries differences only upwards, so the
  // high bits are folded back down.
  return h ^ (h >> 29);
}

const FigureStamps::Stamp* FigureStamps::Find(const Shape& shape, const std::function<void(QImage&, QPoint)>& paint) {
  const std::size_t start = Hash(shape) % kSlots;
  const auto probe = [&](std::memory_order order) -> std::pair<std::size_t, const Stamp*> {
    // Ends because at least half the slots stay empty.
    for (std::size_t i = start;; i = (i + 1) % kSlots) {
      const auto* e = slots_[i].load(order);
      if (!e) return {i, nullptr};
      if (e->first == shape) return {i, &e->second};
    }
  };
  if (const Stamp* s = probe(std::memory_order_acquire).second) return s;
  const std::lock_guard<std::mutex> hold(lock_);
  // Another thread may have added the shape before the lock was taken. Relaxed order is enough
  // here, since slots are written only under this lock.
  const auto [free, found] = probe(std::memory_order_relaxed);
  if (found) return found;
  if (used_ >= kSlots / 2) return nullptr;
  // The box of the corners with the margin, drawn on two backgrounds: a pixel the figure
  // paints comes out alike on both.
  int l = 0, t = 0, r = 0, b = 0;
  for (int i = 0; i < shape.corners; ++i) {
    l = std::min<int>(l, shape.offsets[static_cast<std::size_t>(2 * i)]);
    r = std::max<int>(r, shape.offsets[static_cast<std::size_t>(2 * i)]);
    t = std::min<int>(t, shape.offsets[static_cast<std::size_t>(2 * i + 1)]);
    b = std::max<int>(b, shape.offsets[static_cast<std::size_t>(2 * i + 1)]);
  }
  auto made = std::make_unique<std::pair<Shape, Stamp>>(shape, Stamp{});
  Stamp& stamp = made->second;
  stamp.left = l - kMargin;
  stamp.top = t - kMargin;
  // Corners at offsets (0,0), (-6,3) and (-6,-3) give left -8, top -5 and a box of 11 by 11, with
  // the first corner painted at (8,5).
  const int w = r - l + 1 + 2 * kMargin, h = b - t + 1 + 2 * kMargin;
  stamp.width = w;
  stamp.height = h;
  QImage one(w, h, QImage::Format_RGB32), other(w, h, QImage::Format_RGB32);
  if (one.isNull() || other.isNull()) return nullptr;
  // The two backgrounds differ in every channel, so an untouched or partly blended pixel differs
  // between the images and is left out of the stamp.
  one.fill(qRgb(0x12, 0x34, 0x56));
  other.fill(qRgb(0xED, 0xCB, 0xA9));
  const QPoint first(-stamp.left, -stamp.top);
  // Runs with the lock held, so paint must not call Find on this store.
  paint(one, first);
  paint(other, first);
  for (int y = 0; y < h; ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(one.constScanLine(y));
    const auto* c = reinterpret_cast<const QRgb*>(other.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (a[x] != c[x]) continue;
      stamp.at.push_back(static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x));
      stamp.colour.push_back(a[x]);
    }
  }
  // Published only once the stamp is complete, as readers may use it at once without the lock.
  // Moving the pointer into owned_ leaves the pair at the same address.
  slots_[free].store(made.get(), std::memory_order_release);
  ++used_;
  owned_.push_back(std::move(made));
  return &owned_.back()->second;
}

bool FigureStamps::Put(QImage& image, const Stamp& stamp, QPoint first) {
  const int x0 = first.x() + stamp.left, y0 = first.y() + stamp.top;
  // Checked once for the whole box, because the loop below writes without bounds checks.
  if (x0 < 0 || y0 < 0 || x0 + stamp.width > image.width() || y0 + stamp.height > image.height()) return false;
  // The painter on the image writes straight into its pixels; so do we, without
  // detaching the image from copies the window may hold.
  auto* bits = const_cast<uchar*>(image.constBits());
  const qsizetype stride = image.bytesPerLine();
  for (std::size_t i = 0; i < stamp.at.size(); ++i) {
    const int x = x0 + static_cast<int>(stamp.at[i] & 0xFFFFu), y = y0 + static_cast<int>(stamp.at[i] >> 16);
    reinterpret_cast<QRgb*>(bits + y * stride)[x] = stamp.colour[i];
  }
  return true;
}

}  // namespace platform::qt
