#pragma once
// How the formats for other tools write each edge style: one row a style, beside the
// model's own row (model/edge_styles.h) that says how the style is drawn.
#include <array>

#include "model/edge.h"
#include "model/edge_styles.h"

namespace io {

struct InterchangeStyle {
  int16 style = 0;
  const char* name = "";         // GraphML's "style" data
  const char* drawioMarker = "";  // draw.io's nearest end marker (or shape)
  const char* yfilesArrow = "";   // yFiles' nearest target arrow
};

inline constexpr std::array<InterchangeStyle, kEdgeStyles.size()> kInterchangeStyles{{
    {style::SolidArrow, "solid arrow", "endArrow=block;endFill=1;endSize=8;", "delta"},
    {style::DoubleArrow, "double arrow", "endArrow=doubleBlock;endFill=0;endSize=4;", "plain"},
    // A hollow arrow shape 8 wide, its head 16 wide, as the outline is.
    {style::BroadArrow, "broad arrow", "shape=flexArrow;width=8;endWidth=8;endArrow=block;fillColor=none;",
     "white_delta"},
    {style::CrowsFoot, "crow's foot", "endArrow=ERmany;endFill=0;endSize=8;", "crows_foot_many"},
}};

// The row of an edge's style; null for a style no row has (drawn without a line).
constexpr const InterchangeStyle* InterchangeStyleOf(int style) {
  for (const InterchangeStyle& row : kInterchangeStyles)
    if (row.style == style) return &row;
  return nullptr;
}

// A style the model draws but these formats do not know would be written without a
// line: a new row in model/edge_styles.h needs its row here.
constexpr bool EveryStyleHasARow() {
  for (const EdgeStyleRow& drawn : kEdgeStyles) {
    bool found = false;
    for (const InterchangeStyle& written : kInterchangeStyles) found = found || written.style == drawn.style;
    if (!found) return false;
  }
  return true;
}
static_assert(EveryStyleHasARow(), "an edge style has no row in kInterchangeStyles");

// Whether the edge shows its end's head, as the window draws it: a head that is part of
// the outline always; an end mark unless the end lies on another edge.
inline bool ShowsHead(const TEdge& e) {
  const EdgeStyleRow* row = EdgeStyleOf(e.Style());
  if (!row) return false;
  return row->curve == EdgeCurve::Outline || e.EndKind() < 5;
}

}  // namespace io
