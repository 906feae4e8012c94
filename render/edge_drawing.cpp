/*
 * Draws one edge at a time. Both DrawMe overloads lead to Draw, which looks up the style row,
 * draws the body, then the end marks turned to EndDirection, and the label last so that its opaque
 * box lies over the line. The selection cross and the edit handles are separate calls, and
 * DrawMeEditable also stores its squares in the document's selection. Each function puts back the
 * raster operation, pen, brush or mode it changes, so calls can follow one another on the same
 * surface.
 */
#include "render/edge_drawing.h"
#include "render/selection_mark.h"

#include <algorithm>
#include <cmath>

#include "model/document.h"

namespace render {
namespace {

constexpr float kLabelAt = 0.5f;
constexpr int kLabelMargin = 2;
constexpr std::size_t kLabelCapacity = 99;  // a 100-byte buffer with its terminator

// A stored count outside 0 to kMaxEdgePoints is brought to the nearer limit before it is used for
// drawing or indexing.
int PointCount(const TEdge& edge) { return std::clamp<int>(edge.PointCount(), 0, kMaxEdgePoints); }

// Turns a decoration laid out along +x with its tip at the origin, and moves it to End.
template <std::size_t N>
std::array<POINT, N> Placed(std::array<POINT, N> shape, const TEdge& edge) {
  // The turn must come before the move, while the tip is still at the origin. The shape is a
  // by-value copy, so the style's own points stay unturned for the next edge.
  Rotate(shape.data(), static_cast<int>(N), EndDirection(edge));
  for (auto& p : shape) p = p + edge.End();
  return shape;
}

void DrawLabel(platform::DC& dc, const std::string& label, const RECT& box) {
  const int oldMode = dc.SetBkMode(platform::OPAQUE);
  dc.ExtTextOut(box.left, box.top, platform::ETO_OPAQUE, &box, label.data(), static_cast<int>(label.size()));
  dc.SetBkMode(oldMode);
}

RECT Square(POINT c, int half) { return SetRect(c.x - half, c.y - half, c.x + half, c.y + half); }

void DrawHandle(platform::DC& dc, const RECT& square) { dc.Rectangle(square.left, square.top, square.right, square.bottom); }

}  // namespace

// Pictures cannot measure: the label's size then comes from the measured table.
RECT LabelBox(platform::DC& dc, const DrawingLook& look, const TEdge& edge, const std::string& label) {
  int w = 0, h = 0;
  if (dc.CanMeasureText()) {
    const platform::Size s = dc.GetTextExtent(label);
    w = s.cx;
    h = s.cy;
  } else {
    w = GetTextWidth(look.GCharW, label.c_str(), static_cast<int>(label.size()));
    h = look.GCharH;
  }
  // The centre is computed from the ends and tangents, one axis at a time, and not from the
  // polyline, so the number of points does not shift the label.
  const int cx = s_val_edge(edge.Start().x, edge.End().x, edge.StartTangent().x, edge.EndTangent().x, kLabelAt);
  const int cy = s_val_edge(edge.Start().y, edge.End().y, edge.StartTangent().y, edge.EndTangent().y, kLabelAt);
  // The margin is added at the right and bottom only: a 40 by 16 text centred on (100, 50) gets
  // the box 80, 42, 122, 60.
  const int top = cy - h / 2, left = cx - w / 2;
  return SetRect(left, top, left + w + kLabelMargin, top + h + kLabelMargin);
}

std::string EdgeLabel(const TEdge& edge, const std::array<int16, 7>& show) {
  std::string label;
  if (!edge.Key().empty() && show[display::EdgeKey]) label = "<" + edge.Key().str() + ">";
  if (show[display::EdgeName]) label += edge.Name().str();
  // The cut comes after joining, so the key uses up room: "<12>" takes 4 bytes and leaves 95 for
  // the name.
  if (label.size() > kLabelCapacity) label.resize(kLabelCapacity);
  return label;
}

// End kinds from this one up name an end lying on another edge.
constexpr int16 kFirstEdgeEndKind = 5;

void PlaceLabel(platform::DC& dc, const DrawingLook& look, const TEdge& edge, PlacedLabel& out) {
  // The text has to be set first, because the box is measured from it.
  out.label = EdgeLabel(edge, look.display_state);
  out.box = LabelBox(dc, look, edge, out.label);
}

namespace {

// Declared ahead because Draw and DrawPlainly call each other.
void Draw(platform::DC& dc, const DrawingLook& look, const TEdge& edge, int rop, const PlacedLabel* placed);

// The plain edge of a smooth picture, drawn as the picture would be unsmoothed.
void DrawPlainly(platform::DC& dc, const DrawingLook& look, const TEdge& edge, int rop, const PlacedLabel* placed) {
  DrawingLook plain = look;
  // Clearing the field in the copy ends the recursion; otherwise Draw would come straight back
  // here.
  plain.plainEdge = nullptr;
  const bool wasSmooth = dc.SetSmooth(false);
  Draw(dc, plain, edge, rop, placed);
  dc.SetSmooth(wasSmooth);
}

void Draw(platform::DC& dc, const DrawingLook& look, const TEdge& edge, int rop, const PlacedLabel* placed) {
  // The edge is recognised by its address, so a copy with equal contents is drawn in the ordinary
  // way.
  if (look.plainEdge == &edge) return DrawPlainly(dc, look, edge, rop, placed);
  const int oldRop = dc.SetROP2(rop);
  const int count = PointCount(edge);
  // An end lying on another edge gets no decoration.
  if (const EdgeStyleRow* row = EdgeStyleOf(edge.Style())) {
    DrawBody(dc, *row, edge.Points().data(), count);
    if (edge.EndKind() < kFirstEdgeEndKind) DrawEndMarks(dc, *row, edge);
  }
  // The label does not depend on the style: an edge whose style has no row still gets one when
  // either flag is set.
  if (look.display_state[display::EdgeKey] || look.display_state[display::EdgeName]) {
    if (placed) {
      DrawLabel(dc, placed->label, placed->box);
    } else {
      PlacedLabel here;
      PlaceLabel(dc, look, edge, here);
      DrawLabel(dc, here.label, here.box);
    }
  }
  dc.SetROP2(oldRop);
}

}  // namespace

void DrawMe(platform::DC& dc, const DrawingLook& look, const TEdge& edge, int rop) {
  Draw(dc, look, edge, rop, nullptr);
}

void DrawMe(platform::DC& dc, const DrawingLook& look, const TEdge& edge, int rop, const PlacedLabel& placed) {
  Draw(dc, look, edge, rop, &placed);
}

// From the last polyline point before End that differs from it; the last point itself
// can lie a unit short of End. When every point sits on End, the curve's own arrival
// direction (the end tangent), or else the line from Start, gives the direction.
float EndDirection(const TEdge& edge) {
  const int count = PointCount(edge);
  const auto differs = [&](int i) {
    const POINT d = edge.End() - edge.Points()[static_cast<std::size_t>(i)];
    return d.x != 0 || d.y != 0;
  };
  // The search steps back no further than index 1. With two points it tests index 0, and with
  // fewer i is negative and the tangent below decides. For End (30, 40) and a found point (30, 30)
  // the difference is (0, 10), an angle of about 1.57.
  int i = count - 2;
  while (i > 1 && !differs(i)) --i;
  if (i >= 0 && differs(i)) {
    const POINT d = edge.End() - edge.Points()[static_cast<std::size_t>(i)];
    return static_cast<float>(std::atan2(static_cast<double>(d.y), static_cast<double>(d.x)));
  }
  POINT d = edge.EndTangent();
  // If Start lies on End as well, atan2(0, 0) gives 0 and the marks point along +x.
  if (d.x == 0 && d.y == 0) d = edge.End() - edge.Start();
  return static_cast<float>(std::atan2(static_cast<double>(d.y), static_cast<double>(d.x)));
}

void DrawBody(platform::DC& dc, const EdgeStyleRow& style, const POINT* points, int count) {
  switch (style.curve) {
    case EdgeCurve::Line:
      dc.Polyline(points, count);
      return;
    case EdgeCurve::Outline: {
      // Polygon joins the last point to the first and fills with the current brush; the hollow one
      // keeps what lies inside visible.
      const int oldBrush = dc.SelectBrush(platform::NULL_BRUSH);
      dc.Polygon(points, count);
      dc.SelectBrush(oldBrush);
      return;
    }
  }
}

void DrawEndMarks(platform::DC& dc, const EdgeStyleRow& style, const TEdge& edge) {
  for (std::size_t i = 0; i < style.markCount; ++i) {
    const EndMark& mark = style.marks[i];
    const auto shape = Placed(mark.points, edge);
    if (!mark.filled) {
      // Polyline does not close the shape, so an unfilled mark is closed only if its last point
      // repeats its first.
      dc.Polyline(shape.data(), static_cast<int>(shape.size()));
      continue;
    }
    const int oldBrush = dc.SelectBrush(platform::BLACK_BRUSH);
    dc.Polygon(shape.data(), static_cast<int>(shape.size()));
    dc.SelectBrush(oldBrush);
  }
}

void DrawMeSelected(platform::DC& dc, const TEdge& edge) { DrawMarkCross(dc, edge.Start()); }

std::array<RECT, 4> EditHandleSquares(const TEdge& edge, int half) {
  // The start tangent is added but the end tangent subtracted, as it points in the direction of
  // arrival. With End (100, 50), end tangent (30, 0) and half 5, the last square is 65, 45, 75,
  // 55.
  return {Square(edge.Start(), half), Square(edge.Start() + edge.StartTangent(), half), Square(edge.End(), half),
          Square(edge.End() - edge.EndTangent(), half)};
}

void DrawMeEditable(platform::DC& dc, Document& doc, const TEdge& edge) {
  // The size is derived from the mapping of dc, which must therefore be set before this call.
  const auto squares = EditHandleSquares(edge, HotSpotSizeOn(dc));
  auto& hot = doc.SelectList.HotSpots;
  // Only the first four hotspots are overwritten; later entries keep their values.
  std::copy(squares.begin(), squares.end(), hot.begin());
  // Drawing again removes the handles only with the same edge geometry and mapping, so erase them
  // before changing either.
  const int oldRop = dc.SetROP2(platform::R2_NOTXORPEN);
  const platform::Pen oldPen = dc.SelectPen(platform::CreatePen(platform::PS_DOT, 1, platform::kBlue));
  const int oldBrush = dc.SelectBrush(platform::NULL_BRUSH);
  const POINT startHandle = edge.Start() + edge.StartTangent();
  const POINT endHandle = edge.End() - edge.EndTangent();
  DrawHandle(dc, hot[0]);
  DrawHandle(dc, hot[1]);
  dc.MoveTo(edge.Start().x, edge.Start().y);
  dc.LineTo(startHandle.x, startHandle.y);
  DrawHandle(dc, hot[2]);
  DrawHandle(dc, hot[3]);
  dc.MoveTo(edge.End().x, edge.End().y);
  dc.LineTo(endHandle.x, endHandle.y);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  dc.SetROP2(oldRop);
}

}  // namespace render
