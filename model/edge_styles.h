#pragma once
// The edge end styles, one row each: how an edge of the style follows its curve, how its
// end is marked, the icon of its palette cell and how often the soaks draw one. The
// model, the drawing, the palette and the soaks all take the styles from this table.
// The palette holds a cell for each row after the blob tools, in order: a style's
// number is its cell's less one, as an edge drawn with the cell's tool takes it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "geometry.h"

namespace style {
constexpr int16 SolidArrow = 5, DoubleArrow = 6, BroadArrow = 7, CrowsFoot = 8;
}

// How the polyline of an edge follows its curve (model/edge.cpp computes each).
enum class EdgeCurve : std::uint8_t {
  Line,     // the curve sampled at 20 points, drawn open
  Outline,  // two lines round the curve and a broad head between them: 23 points, drawn closed
};

// A figure drawn at the end of an edge whose end is not on another edge, laid out
// pointing along +x with its tip at the origin; turned along the direction the edge
// arrives in and moved to its end.
struct EndMark {
  std::array<POINT, 3> points{};
  bool filled = false;  // a filled polygon; else an open line through the points
};

struct EdgeStyleRow {
  int16 style = 0;
  EdgeCurve curve = EdgeCurve::Line;
  std::array<EndMark, 2> marks{};
  std::size_t markCount = 0;
  const char* icon = "";  // its palette cell's icon resource
  int soakWeight = 1;     // its share of the edges the soaks draw
  const char* name = "";  // as its palette cell is called: "Solid-arrow edge tool"
};

inline constexpr std::array<EdgeStyleRow, 4> kEdgeStyles{{
    {style::SolidArrow, EdgeCurve::Line, {{{{{{-8, -3}, {0, 0}, {-8, 3}}}, true}}}, 1, "ICON_6", 1,
     "Solid-arrow edge tool"},
    {style::DoubleArrow, EdgeCurve::Line,
     {{{{{{-4, -4}, {0, 0}, {-4, 4}}}, false}, {{{{-9, -4}, {-5, 0}, {-9, 4}}}, false}}}, 2, "ICON_7", 1,
     "Double-arrow edge tool"},
    {style::BroadArrow, EdgeCurve::Outline, {}, 0, "ICON_8", 1, "Broad-arrow edge tool"},
    {style::CrowsFoot, EdgeCurve::Line, {{{{{{0, -8}, {-8, 0}, {0, 8}}}, false}}}, 1, "ICON_9", 1,
     "Crow's-foot edge tool"},
}};

// The row of a style; null for a number no row has (an edge of it has no points).
constexpr const EdgeStyleRow* EdgeStyleOf(int style) {
  for (const EdgeStyleRow& row : kEdgeStyles)
    if (row.style == style) return &row;
  return nullptr;
}
