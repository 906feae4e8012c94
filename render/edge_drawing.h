#pragma once
// Drawing an edge: its line or outline, the end decoration, the label, the selection
// mark and the edit handles.
#include <array>
#include <string>

#include "model/edge.h"
#include "render/text_layout.h"

namespace render {

// The label for the display flags: "<key>" when the key is shown and not empty, then
// the name directly after it.
std::string EdgeLabel(const TEdge& edge, const std::array<int16, 7>& display_state);

// The opaque box of the label, centred on the curve at t = 0.5.
RECT LabelBox(platform::DC& dc, const DrawingLook& look, const TEdge& edge, const std::string& label);

// The label with its box, worked out once where both finding an edge's reach and
// drawing it need them.
struct PlacedLabel {
  std::string label;
  RECT box{};
};
void PlaceLabel(platform::DC& dc, const DrawingLook& look, const TEdge& edge, PlacedLabel& out);

// Draws the edge with raster operation `rop` and the caller's pen.
void DrawMe(platform::DC& dc, const DrawingLook& look, const TEdge& edge, int rop);
// The same with the label placed on `dc` for this edge as it is now.
void DrawMe(platform::DC& dc, const DrawingLook& look, const TEdge& edge, int rop, const PlacedLabel& placed);
inline void DrawMe(platform::DC& dc, const Document& doc, const TEdge& edge, int rop) {
  DrawMe(dc, DrawingLook::Of(doc), edge, rop);
}

// The direction in which the edge arrives at End, in radians (single precision).
float EndDirection(const TEdge& edge);

// The edge's line or outline as its style draws it, through `count` points.
void DrawBody(platform::DC& dc, const EdgeStyleRow& style, const POINT* points, int count);
// The style's end marks, drawn at End along the end direction.
void DrawEndMarks(platform::DC& dc, const EdgeStyleRow& style, const TEdge& edge);

// The cross on the start point, inverted, so a second drawing removes it.
void DrawMeSelected(platform::DC& dc, const TEdge& edge);

// The four edit handles, inverted, with their squares stored as the selection's first
// four hotspots.
void DrawMeEditable(platform::DC& dc, Document& doc, const TEdge& edge);
// The squares of the four edit handles, in the order DrawMeEditable stores them.
std::array<RECT, 4> EditHandleSquares(const TEdge& edge, int half);

}  // namespace render
