#pragma once
// Two pictures of one drawing by different renderers: every dark pixel of one should
// have a darkish pixel near it in the other, anti-aliasing aside.
#include <QImage>
#include <QRect>

#include <utility>

namespace testpixels {

inline bool Dark(QRgb c) { return qGray(c) < 128; }

// A pixel darker than `below` within `reach` of (x, y).
inline bool DarkNear(const QImage& image, int x, int y, int reach, int below = 192) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const QPoint p(x + dx, y + dy);
      if (image.rect().contains(p) && qGray(image.pixel(p)) < below) return true;
    }
  return false;
}

// The dark pixels of `a` within `area` that have no such pixel near them in `b`, and all
// of its dark pixels there.
inline std::pair<int, int> Unmatched(const QImage& a, const QImage& b, QRect area, int reach = 1, int below = 192) {
  int unmatched = 0, dark = 0;
  area = area.intersected(a.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!Dark(a.pixel(x, y))) continue;
      ++dark;
      if (!DarkNear(b, x, y, reach, below)) ++unmatched;
    }
  return {unmatched, dark};
}

}  // namespace testpixels
