#pragma once
// Boxes nested in boxes, laid out so that containment gives exactly their nesting: each
// box holds its children in rows, in the order given, below a band for its title; boxes
// are sized for their titles and their children, siblings stand apart by a margin, and
// each box's rows are chosen to make it as nearly square as its children allow. The
// whole lies centred on the origin of the drawing plane.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry.h"

struct LayoutBox {
  int titleWidth = 0;   // the title's width in one line, in drawing units
  bool rounded = false;  // a Process blob: its corners and inset grow with its size
  std::vector<std::size_t> children;
  RECT rect{};  // the result
};

struct LayoutSpacing {
  int lineHeight = 18;  // of the drawing font
  int margin = 11;      // between siblings, and between a box and what it holds
};

struct LayoutResult {
  bool fits = false;
  long width = 0, height = 0;  // what the whole needs, whether it fits or not
  RECT extent{};               // where it lies, when it fits
};

// The largest extent the plane gives a laid-out diagram: the containment walk takes
// only blobs within (-32000, -32000, 32000, 32000).
constexpr long kLayoutPlane = 63998;

// Lays out the boxes reached from `roots`, which stand side by side in rows as any
// box's children do. `below` asks for room of that height under the whole, at its
// full width, for the caller's own use. Nothing is placed when it does not fit.
LayoutResult LayOutBoxes(std::vector<LayoutBox>& boxes, const std::vector<std::size_t>& roots,
                         const LayoutSpacing& spacing, long below = 0);

// The height a box needs for its title alone.
int LeafHeight(const LayoutSpacing& spacing);
// Where a box's children start below its top: under its title box and a margin.
int TitleBand(const LayoutSpacing& spacing);
// The inset of a box's title from its sides, as the drawing insets it.
inline int TitleInset(bool rounded, long width, long height) {
  return rounded ? static_cast<int>((width + height) / 20) : 2;
}
