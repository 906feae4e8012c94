#pragma once
// The picture of one decomposition: a blob with the blobs it holds, drawn as the window
// draws them, fitted to a box of a page. Its children come with their texts, their own
// children only as outlines; the edges between them are drawn, and an edge coming from
// outside the blob is drawn up to the blob's border and labelled there with what its
// other end lies on.
#include <string>
#include <vector>

#include "model/blob.h"
#include "model/edge.h"
#include "platform/dc.h"
#include "platform/isotropic_mapping.h"
#include "render/text_layout.h"

namespace render {

struct Decomposition {
  const TBlob* blob = nullptr;
  // Each in the order the window draws them.
  std::vector<const TBlob*> children;
  std::vector<const TBlob*> grandchildren;
  std::vector<const TEdge*> edges;  // both ends within the blob
  // An edge with one end outside: the part from the end within is drawn.
  struct CutEdge {
    const TEdge* edge = nullptr;
    bool startWithin = true;  // the start lies within the blob, the end outside
    std::string outsideLabel;  // what the end outside lies on; empty for none
  };
  std::vector<CutEdge> cut;
};

// The part of the drawing plane the picture shows: the blob, the edges within and the
// labels at its border, with a small margin; measured with the font selected on `dc`.
RECT DecompositionArea(platform::DC& dc, const DrawingLook& look, const Decomposition& d);

// Sets an isotropic mapping that shows `area` as large as fits the device box (left,
// top, right, bottom in device units), centred across it and at its top, but never
// larger than `maxScale` device units per drawing unit. Answers the mapping, for
// finding where things were drawn in full precision.
platform::IsotropicMapping FitArea(platform::DC& dc, RECT area, const RECT& deviceBox, double maxScale);

// Draws the picture with the caller's font, pen, brush and mapping.
void DrawDecomposition(platform::DC& dc, const DrawingLook& look, const Decomposition& d);

// Where an edge cut at the blob's border is drawn: the points from the end within up to
// the border, and where it meets the border (the far end, when it never leaves).
struct CutLine {
  std::vector<POINT> points;
  POINT exit{};
  int side = 0;  // side::*, 0 when the line never leaves the blob
  bool closed = false;  // the outline of a broad arrow, cut to the blob
};
CutLine CutAtBorder(const TEdge& edge, const RECT& border, bool startWithin);

}  // namespace render
