#pragma once
// A spatial index of rectangles: which entries' boxes may hold a point, without
// visiting them all.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "flat_table.h"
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
    std::uint32_t& head = cells_.Get(Key(k, b.x0 >> k, b.y0 >> k));
    std::uint32_t e = free_;
    if (e != 0) free_ = entries_[e - 1].next;
    else entries_.emplace_back(), e = static_cast<std::uint32_t>(entries_.size());
    entries_[e - 1] = {b, item, head};
    head = e;
    ++used_[k];
  }

  void Erase(T* item, const Box& b) {
    if (!Holds(b)) return;
    const int k = LevelOf(b);
    const std::uint64_t key = Key(k, b.x0 >> k, b.y0 >> k);
    std::uint32_t* head = cells_.Find(key);
    if (!head) return;
    for (std::uint32_t* link = head; *link != 0; link = &entries_[*link - 1].next) {
      const std::uint32_t e = *link;
      if (entries_[e - 1].item != item) continue;
      *link = entries_[e - 1].next;
      entries_[e - 1] = {{}, nullptr, free_};
      free_ = e;
      if (*head == 0) cells_.Erase(key);
      --used_[k];
      return;
    }
  }

  void Clear() {
    cells_.Clear();
    entries_.clear();
    if (entries_.capacity() > 1024) entries_.shrink_to_fit();
    free_ = 0;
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
          const std::uint32_t* head = cells_.Find(Key(k, cx, cy));
          if (!head) continue;
          for (std::uint32_t e = *head; e != 0; e = entries_[e - 1].next) {
            const Entry& entry = entries_[e - 1];
            if (!keep(entry.box, entry.item)) continue;
            if (out.size() == limit) return false;
            out.push_back(entry.item);
          }
        }
    }
    return true;
  }

  // Visits every entry whose indexed box shares a point with q, given that box and the
  // entry. Where the cells near q outnumber all the entries, the levels whose cells
  // outnumber their own entries are walked entry by entry instead, all in one pass.
  template <class Visit>
  void ForEachOverlapping(const Box& q, Visit&& visit) const {
    if (!Holds(q)) return;
    const auto meets = [&](const Entry& e) {
      return e.item && e.box.x0 < q.x1 && q.x0 < e.box.x1 && e.box.y0 < q.y1 && q.y0 < e.box.y1;
    };
    struct Span {
      unsigned x0, x1, y0, y1;
      std::uint64_t cells;
    };
    std::array<Span, kLevels> spans{};
    std::uint64_t cells = 0;
    for (int k = 0; k < kLevels; ++k) {
      if (used_[k] == 0) continue;
      // A box of this level is at most 2^k wide: one starting a cell further out misses q.
      const unsigned size = 1u << k;
      Span& s = spans[static_cast<std::size_t>(k)];
      s = {(q.x0 > size ? q.x0 - size : 0) >> k, (q.x1 - 1) >> k, (q.y0 > size ? q.y0 - size : 0) >> k,
           (q.y1 - 1) >> k, 0};
      s.cells = std::uint64_t{s.x1 - s.x0 + 1} * (s.y1 - s.y0 + 1);
      cells += s.cells;
    }
    const bool walk = cells > entries_.size();
    std::array<bool, kLevels> whole{};
    for (int k = 0; k < kLevels; ++k) {
      const Span& s = spans[static_cast<std::size_t>(k)];
      if (used_[k] == 0) continue;
      if (walk && s.cells > used_[k]) {
        whole[static_cast<std::size_t>(k)] = true;
        continue;
      }
      for (unsigned cx = s.x0; cx <= s.x1; ++cx)
        for (unsigned cy = s.y0; cy <= s.y1; ++cy) {
          const std::uint32_t* head = cells_.Find(Key(k, cx, cy));
          if (!head) continue;
          for (std::uint32_t e = *head; e != 0; e = entries_[e - 1].next)
            if (meets(entries_[e - 1])) visit(entries_[e - 1].box, entries_[e - 1].item);
        }
    }
    if (!walk) return;
    for (const Entry& e : entries_)
      if (e.item && whole[static_cast<std::size_t>(LevelOf(e.box))] && meets(e)) visit(e.box, e.item);
  }

 private:
  static unsigned Shift(int v) { return static_cast<unsigned>(std::clamp(v + 32768, 0, 65536)); }
  static bool Holds(const Box& b) { return b.x1 > b.x0 && b.y1 > b.y0; }
  // A cell's level and place; places reach 65536 >> level.
  static std::uint64_t Key(int k, unsigned cx, unsigned cy) {
    return static_cast<std::uint64_t>(k) << 48 | static_cast<std::uint64_t>(cx) << 24 | cy;
  }
  static int LevelOf(const Box& b) {
    const unsigned size = std::max(b.x1 - b.x0, b.y1 - b.y0);
    int k = 0;
    while ((1u << k) < size) ++k;
    return k;
  }

  // The entries of a cell are chained through `next`, a place in entries_ counted from 1
  // (0 ends the chain); so are the free places.
  struct Entry {
    Box box;  // side by side with the entry, so that filtering reaches into no entry
    T* item;
    std::uint32_t next;
  };
  FlatTable<std::uint32_t> cells_;  // each cell's first entry
  std::vector<Entry> entries_;
  std::uint32_t free_ = 0;
  std::array<std::size_t, kLevels> used_{};
};
