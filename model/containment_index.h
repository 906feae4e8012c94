#pragma once
// A spatial index of blob rectangles: which blobs' boxes may hold a point, without
// visiting the whole list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry.h"

class TBlob;

// A half-open box on the plane shifted by 32768, so that every 16-bit coordinate and
// a box grown past the plane's rim still fit.
struct Box {
  unsigned x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The box of the points a rectangle holds; empty for a rectangle without area.
Box HoldingBox(const RECT& r);
// The box of the points within `tol` of a blob's sides, whichever way round its
// corners lie: an inverted blob can still be touched on its left and right sides.
Box BorderBox(const RECT& r, int tol);

// Level k of the grid holds the boxes whose larger side is at most 2^k, each in the cell
// (of side 2^k) of its top-left corner; a box holding a point then starts in one of at
// most four cells of that level. Empty boxes hold no point and stay out of the grid.
class ContainmentIndex {
 public:
  static constexpr int kLevels = 18;

  void Insert(TBlob* blob, const Box& b);
  void Erase(TBlob* blob, const Box& b);
  void Clear();
  // Every indexed blob whose indexed box may hold p (callers check the blob itself).
  void Candidates(POINT p, std::vector<TBlob*>& out) const;

 private:
  std::array<std::unordered_map<std::uint64_t, std::vector<TBlob*>>, kLevels> cells_;
  std::array<std::size_t, kLevels> used_{};
};
