#include "render/diagram_drawing.h"

#include <algorithm>

#include "render/blob_drawing.h"
#include "render/edge_drawing.h"

namespace render {
namespace {

constexpr double kPageMargin = 1.05;

// The end handle lies at End - EndTangent, but the bound takes End + EndTangent.
RECT EdgeBox(const TEdge& e) {
  const POINT p[] = {e.Start, e.Start + e.StartTangent, e.End, e.End + e.EndTangent};
  RECT box{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const POINT& q : p) {
    box.left = std::min(box.left, q.x);
    box.top = std::min(box.top, q.y);
    box.right = std::max(box.right, q.x);
    box.bottom = std::max(box.bottom, q.y);
  }
  return box;
}

}  // namespace

RECT SetBoundRect(const Document& doc) {
  RECT r = SetRect(0, 0, 1, 1);
  for (const TBlob& b : doc.FuncList) r = UnionRect(r, b.Rect);
  for (const TBlob& b : doc.ProcList) r = UnionRect(r, b.Rect);
  for (const TEdge& e : doc.EdgeList) r = UnionRect(r, EdgeBox(e));
  return r;
}

void DrawDiagram(platform::DC& dc, const DrawingLook& look, const Document& doc) {
  for (const TBlob& b : doc.FuncList) DrawMe(dc, look, b);
  for (const TBlob& b : doc.ProcList) DrawMe(dc, look, b);
  for (const TEdge& e : doc.EdgeList) DrawMe(dc, look, e, platform::R2_COPYPEN);
}

// The area's size is taken in full integers: a diagram wider than 32767 units keeps
// its extent instead of wrapping into a mirrored page.
void SetPrintMapping(platform::DC& dc, RECT area, int pageW, int pageH) {
  const int w = static_cast<int>(area.right) - area.left;
  const int h = static_cast<int>(area.bottom) - area.top;
  dc.SetMapMode(platform::MM_ISOTROPIC);
  dc.SetWindowExt(static_cast<int>(w * kPageMargin), static_cast<int>(h * kPageMargin));
  dc.SetWindowOrg(area.left, area.top);
  dc.SetViewportExt(pageW, pageH);
}

}  // namespace render
