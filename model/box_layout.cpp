#include "box_layout.h"

#include <algorithm>
#include <cmath>

namespace {

struct Size {
  long w = 0, h = 0;
};

// Children in rows no wider than `limit`: each row as high as its highest child.
struct Rows {
  long width = 0, height = 0;
  std::vector<std::size_t> starts;  // the first child of each row
};

Rows Pack(const std::vector<Size>& sizes, long limit, long gap, bool keep) {
  Rows rows;
  long x = 0, rowHeight = 0;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const Size& s = sizes[k];
    if (k > 0 && x + gap + s.w > limit) {
      rows.width = std::max(rows.width, x);
      rows.height += rowHeight + gap;
      x = 0;
      rowHeight = 0;
    }
    if (x == 0 && keep) rows.starts.push_back(k);
    x += (x == 0 ? 0 : gap) + s.w;
    rowHeight = std::max(rowHeight, s.h);
  }
  rows.width = std::max(rows.width, x);
  rows.height += rowHeight;
  return rows;
}

// The nearer a square the better; of two as near, the smaller.
bool Better(const Rows& a, const Rows& b) {
  const long sa = std::max(a.width, a.height), sb = std::max(b.width, b.height);
  if (sa != sb) return sa < sb;
  return a.width * a.height < b.width * b.height;
}

// The row width that makes the children's block nearest a square: tried over the
// widths from the widest child to one row of them all, then closer round the best.
long BestLimit(const std::vector<Size>& sizes, long gap) {
  long widest = 0, all = 0;
  for (const Size& s : sizes) {
    widest = std::max(widest, s.w);
    all += s.w + gap;
  }
  all -= gap;
  if (sizes.size() <= 1 || widest >= all) return all;
  constexpr int kSteps = 48;
  const double ratio = std::pow(static_cast<double>(all) / widest, 1.0 / kSteps);
  long best = all;
  Rows bestRows = Pack(sizes, all, gap, false);
  const auto tryLimit = [&](long limit) {
    const Rows rows = Pack(sizes, limit, gap, false);
    if (Better(rows, bestRows)) best = limit, bestRows = rows;
  };
  double limit = widest;
  for (int k = 0; k <= kSteps; ++k, limit *= ratio) tryLimit(static_cast<long>(limit));
  // Between the neighbours of the best, evenly.
  const long low = static_cast<long>(best / ratio), high = static_cast<long>(best * ratio) + 1;
  for (int k = 0; k <= kSteps / 2; ++k) tryLimit(low + (high - low) * k / (kSteps / 2));
  // Of the few widths the rows could take, every one for a handful of children.
  if (sizes.size() <= 24) {
    long prefix = 0;
    for (const Size& s : sizes) tryLimit(prefix += s.w + (prefix ? gap : 0));
  }
  return best;
}

long CeilLong(double v) { return static_cast<long>(std::ceil(v)); }

// The room inside a box around what it holds.
struct Frame {
  long side, top, bottom;
};

// A rounded box's children keep clear of its corners: a corner's arc, of radius equal
// to the inset, leaves a margin of three tenths of it free at each side.
Frame FrameOf(const LayoutSpacing& sp, bool rounded, long w, long h) {
  const long corner = rounded ? CeilLong(0.3 * TitleInset(true, w, h)) : 0;
  return {std::max<long>(sp.margin, corner), std::max<long>(TitleBand(sp), corner), std::max<long>(sp.margin, corner)};
}

// The width a box needs for its title on one line: the title's area, inside the inset
// on both sides, must be wider than the title, and the title ends a margin short of it.
long TitleNeed(const LayoutSpacing& sp, const LayoutBox& b, long w, long h) {
  return b.titleWidth + 2L * TitleInset(b.rounded, w, h) + 3 + sp.margin;
}

// A box's size from its children's block (0 by 0 for a box with none). A rounded box's
// inset grows with its size: a few rounds settle it, each growing less than the last.
Size SizeOf(const LayoutSpacing& sp, const LayoutBox& b, const Rows& block, bool hasChildren) {
  Size s{std::max<long>(4L * sp.lineHeight, b.titleWidth), LeafHeight(sp)};
  for (int round = 0; round < 12; ++round) {
    Size next = s;
    if (hasChildren) {
      const Frame f = FrameOf(sp, b.rounded, s.w, s.h);
      next.w = std::max(next.w, block.width + 2 * f.side);
      next.h = std::max(next.h, f.top + block.height + f.bottom);
    }
    next.w = std::max(next.w, TitleNeed(sp, b, next.w, next.h));
    if (next.w == s.w && next.h == s.h) break;
    s = next;
  }
  return s;
}

// Sibling boxes without children of their own share the widest one's width: the rows
// then read as columns.
void EvenLeaves(const std::vector<LayoutBox>& boxes, const std::vector<std::size_t>& siblings, std::vector<Size>& size) {
  long widest = 0;
  for (const std::size_t c : siblings)
    if (boxes[c].children.empty()) widest = std::max(widest, size[c].w);
  for (const std::size_t c : siblings)
    if (boxes[c].children.empty()) size[c].w = widest;
}

}  // namespace

int LeafHeight(const LayoutSpacing& sp) { return sp.lineHeight + 4 + 2 * sp.margin; }
int TitleBand(const LayoutSpacing& sp) { return sp.lineHeight + 4 + sp.margin; }

LayoutResult LayOutBoxes(std::vector<LayoutBox>& boxes, const std::vector<std::size_t>& roots,
                         const LayoutSpacing& sp, long below) {
  // Children before parents: the order of a walk from the roots, backwards.
  std::vector<std::size_t> order, walk(roots.rbegin(), roots.rend());
  order.reserve(boxes.size());
  while (!walk.empty()) {
    const std::size_t n = walk.back();
    walk.pop_back();
    order.push_back(n);
    for (const std::size_t c : boxes[n].children) walk.push_back(c);
  }
  std::vector<Size> size(boxes.size());
  std::vector<long> limit(boxes.size());
  LayoutResult result;
  const long gap = sp.margin;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const LayoutBox& b = boxes[*it];
    EvenLeaves(boxes, b.children, size);
    std::vector<Size> sizes;
    sizes.reserve(b.children.size());
    for (const std::size_t c : b.children) sizes.push_back(size[c]);
    Rows block;
    if (!sizes.empty()) {
      limit[*it] = BestLimit(sizes, gap);
      block = Pack(sizes, limit[*it], gap, false);
    }
    size[*it] = SizeOf(sp, b, block, !sizes.empty());
    // Past the plane already: nothing larger can fit.
    if (size[*it].w > kLayoutPlane || size[*it].h > kLayoutPlane) {
      result.width = size[*it].w;
      result.height = size[*it].h;
      return result;
    }
  }
  EvenLeaves(boxes, roots, size);
  std::vector<Size> rootSizes;
  for (const std::size_t r : roots) rootSizes.push_back(size[r]);
  const long rootLimit = BestLimit(rootSizes, gap);
  const Rows top = Pack(rootSizes, rootLimit, gap, true);
  result.width = top.width;
  result.height = top.height + below;
  if (result.width > kLayoutPlane || result.height > kLayoutPlane) return result;
  result.fits = true;
  const long left = -result.width / 2, topY = -result.height / 2;
  result.extent = SetRect(left, topY, left + result.width, topY + result.height);

  // Places the children of a box (or the roots) in their rows from (x0, y0).
  struct Place {
    const std::vector<std::size_t>* items;
    long x0, y0, limit;
  };
  std::vector<Place> places{{&roots, left, topY, rootLimit}};
  while (!places.empty()) {
    const Place p = places.back();
    places.pop_back();
    std::vector<Size> sizes;
    for (const std::size_t c : *p.items) sizes.push_back(size[c]);
    const Rows rows = Pack(sizes, p.limit, gap, true);
    long y = p.y0;
    for (std::size_t r = 0; r < rows.starts.size(); ++r) {
      const std::size_t end = r + 1 < rows.starts.size() ? rows.starts[r + 1] : sizes.size();
      long x = p.x0, rowHeight = 0;
      for (std::size_t k = rows.starts[r]; k < end; ++k) {
        LayoutBox& b = boxes[(*p.items)[k]];
        const Size& s = sizes[k];
        b.rect = SetRect(x, y, x + s.w, y + s.h);
        if (!b.children.empty()) {
          const Frame f = FrameOf(sp, b.rounded, s.w, s.h);
          places.push_back({&b.children, x + f.side, y + f.top, limit[(*p.items)[k]]});
        }
        x += s.w + gap;
        rowHeight = std::max(rowHeight, s.h);
      }
      y += rowHeight + gap;
    }
  }
  return result;
}
