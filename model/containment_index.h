#pragma once
// A spatial index of rectangles: which entries' boxes may hold a point, without
// visiting them all.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "geometry.h"

// A half-open box on the plane shifted by 32768, so that every 16-bit coordinate and
// a box grown past the plane's rim still fit.
struct Box {
  unsigned x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The box of the points a rectangle holds; empty for a rectangle without area.
Box HoldingBox(const RECT& r);
// The box a rectangle covers as drawn, whichever way round its corners lie; empty for a
// rectangle without area.
Box CoveredBox(const RECT& r);
// The box of the points within `tol` of a blob's sides, whichever way round its
// corners lie: an inverted blob can still be touched on its left and right sides.
Box BorderBox(const RECT& r, int tol);

// Level k of the grid holds the boxes whose larger side is at most 2^k, each in the cell
// (of side 2^k) of its top-left corner; a box holding a point then starts in one of at
// most four cells of that level. Empty boxes hold no point and stay out of the grid.
template <class T>
class ContainmentIndex {
 public:
  static constexpr int kLevels = 18;

  void Insert(T* item, const Box& b) {
    if (!Holds(b)) return;
    const int k = LevelOf(b);
    cells_[k][Key(b.x0 >> k, b.y0 >> k)].push_back({b, item});
    ++used_[k];
  }

  void Erase(T* item, const Box& b) {
    if (!Holds(b)) return;
    const int k = LevelOf(b);
    auto it = cells_[k].find(Key(b.x0 >> k, b.y0 >> k));
    if (it == cells_[k].end()) return;
    auto& v = it->second;
    auto at = std::find_if(v.begin(), v.end(), [&](const Entry& e) { return e.item == item; });
    if (at == v.end()) return;
    *at = v.back();
    v.pop_back();
    if (v.empty()) cells_[k].erase(it);
    --used_[k];
  }

  void Clear() {
    for (auto& c : cells_) c.clear();
    used_.fill(0);
  }

  // Every entry whose indexed box may hold p (callers check the entry itself).
  void Candidates(POINT p, std::vector<T*>& out) const {
    Candidates(p, out, std::numeric_limits<std::size_t>::max(), [](const Box&, const T*) { return true; });
  }
  // Those of them that `keep` accepts, given the indexed box and the entry; false as soon
  // as more than `limit` would be given (`out` then holds part).
  template <class Keep>
  bool Candidates(POINT p, std::vector<T*>& out, std::size_t limit, Keep&& keep) const {
    const unsigned ux = Shift(p.x), uy = Shift(p.y);
    for (int k = 0; k < kLevels; ++k) {
      if (used_[k] == 0) continue;
      const unsigned reach = (1u << k) - 1;
      const unsigned x0 = (ux > reach ? ux - reach : 0) >> k, x1 = ux >> k;
      const unsigned y0 = (uy > reach ? uy - reach : 0) >> k, y1 = uy >> k;
      for (unsigned cx = x0; cx <= x1; ++cx)
        for (unsigned cy = y0; cy <= y1; ++cy) {
          auto it = cells_[k].find(Key(cx, cy));
          if (it == cells_[k].end()) continue;
          for (const Entry& e : it->second) {
            if (!keep(e.box, e.item)) continue;
            if (out.size() == limit) return false;
            out.push_back(e.item);
          }
        }
    }
    return true;
  }

  // Visits every entry whose indexed box shares a point with q, given that box and the
  // entry. A level whose cells near q outnumber its entries is walked entry by entry.
  template <class Visit>
  void ForEachOverlapping(const Box& q, Visit&& visit) const {
    if (!Holds(q)) return;
    const auto each = [&](const std::vector<Entry>& entries) {
      for (const Entry& e : entries)
        if (e.box.x0 < q.x1 && q.x0 < e.box.x1 && e.box.y0 < q.y1 && q.y0 < e.box.y1) visit(e.box, e.item);
    };
    for (int k = 0; k < kLevels; ++k) {
      if (used_[k] == 0) continue;
      // A box of this level is at most 2^k wide: one starting a cell further out misses q.
      const unsigned size = 1u << k;
      const unsigned x0 = (q.x0 > size ? q.x0 - size : 0) >> k, x1 = (q.x1 - 1) >> k;
      const unsigned y0 = (q.y0 > size ? q.y0 - size : 0) >> k, y1 = (q.y1 - 1) >> k;
      const std::uint64_t cells = std::uint64_t{x1 - x0 + 1} * (y1 - y0 + 1);
      if (cells > cells_[k].size()) {
        for (const auto& [key, entries] : cells_[k]) each(entries);
        continue;
      }
      for (unsigned cx = x0; cx <= x1; ++cx)
        for (unsigned cy = y0; cy <= y1; ++cy)
          if (const auto it = cells_[k].find(Key(cx, cy)); it != cells_[k].end()) each(it->second);
    }
  }

 private:
  static unsigned Shift(int v) { return static_cast<unsigned>(std::clamp(v + 32768, 0, 65536)); }
  static bool Holds(const Box& b) { return b.x1 > b.x0 && b.y1 > b.y0; }
  static std::uint64_t Key(unsigned cx, unsigned cy) { return (static_cast<std::uint64_t>(cx) << 32) | cy; }
  static int LevelOf(const Box& b) {
    const unsigned size = std::max(b.x1 - b.x0, b.y1 - b.y0);
    int k = 0;
    while ((1u << k) < size) ++k;
    return k;
  }

  struct Entry {
    Box box;  // side by side with the entry, so that filtering reaches into no entry
    T* item;
  };
  std::array<std::unordered_map<std::uint64_t, std::vector<Entry>>, kLevels> cells_;
  std::array<std::size_t, kLevels> used_{};
};
