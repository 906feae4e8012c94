#include "render/decomposition_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/blob_drawing.h"
#include "model/edge_styles.h"
#include "render/edge_drawing.h"

namespace render {
namespace {

constexpr int kDecorationReach = 16;  // arrowheads and crow's feet around End
constexpr int kLabelGap = 3;          // between the border and a label outside it
constexpr int kLabelMargin = 2;       // as an edge's own label box
constexpr int kCentreSteps = 20;      // the centre curve of an edge drawn as an outline

// Bounds in full integers, so that nothing near the plane's edge wraps.
struct Bounds {
  long left = 0, top = 0, right = 0, bottom = 0;
  void Add(long l, long t, long r, long b) {
    left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
  }
  void Add(const RECT& r) { Add(r.left, r.top, r.right, r.bottom); }
  void Add(POINT p, int reach) { Add(long{p.x} - reach, long{p.y} - reach, long{p.x} + reach, long{p.y} + reach); }
};

// Borders belong to the blob: an end on it lies within.
bool Within(const RECT& r, POINT p) { return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom; }
bool Within(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

// The line the edge follows: its polyline, the centre of an outline drawn round the
// curve, or for a style no row has (it draws no line) the straight way from start to end.
std::vector<POINT> CentreLine(const TEdge& e) {
  const EdgeStyleRow* row = EdgeStyleOf(e.Style());
  const int count = std::clamp<int>(e.PointCount(), 0, kMaxEdgePoints);
  if (!row || count < 2) return {e.Start(), e.End()};
  if (row->curve == EdgeCurve::Line) return std::vector<POINT>(e.Points().begin(), e.Points().begin() + count);
  std::vector<POINT> line;
  for (int k = 0; k <= kCentreSteps; ++k) {
    const float t = static_cast<float>(k) / kCentreSteps;
    line.push_back({Wrap16(s_val_edge(e.Start().x, e.End().x, e.StartTangent().x, e.EndTangent().x, t)),
                    Wrap16(s_val_edge(e.Start().y, e.End().y, e.StartTangent().y, e.EndTangent().y, t))});
  }
  return line;
}

bool IsOutline(const TEdge& e) {
  const EdgeStyleRow* row = EdgeStyleOf(e.Style());
  return row && row->curve == EdgeCurve::Outline;
}

// Where the way from `a` (within) to `b` (outside) crosses the border, and on which side.
POINT Crossing(POINT a, POINT b, const RECT& r, int& side) {
  double t = 1;
  side = side::None;
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const auto consider = [&](double edge, double from, double d, int s) {
    if (d == 0) return;
    const double at = (edge - from) / d;
    if (at >= 0 && at <= t) t = at, side = s;
  };
  if (b.x < r.left) consider(r.left, a.x, dx, side::Left);
  if (b.x > r.right) consider(r.right, a.x, dx, side::Right);
  if (b.y < r.top) consider(r.top, a.y, dy, side::Top);
  if (b.y > r.bottom) consider(r.bottom, a.y, dy, side::Bottom);
  return {Wrap16(std::lround(a.x + t * dx)), Wrap16(std::lround(a.y + t * dy))};
}

// The part of a closed outline within the rectangle (Sutherland and Hodgman).
std::vector<POINT> ClipPolygon(std::vector<POINT> poly, const RECT& r) {
  struct Edge {
    int side;
    bool (*in)(POINT, const RECT&);
  };
  static constexpr Edge kEdges[] = {
      {side::Left, [](POINT p, const RECT& r) { return p.x >= r.left; }},
      {side::Right, [](POINT p, const RECT& r) { return p.x <= r.right; }},
      {side::Top, [](POINT p, const RECT& r) { return p.y >= r.top; }},
      {side::Bottom, [](POINT p, const RECT& r) { return p.y <= r.bottom; }},
  };
  for (const Edge& edge : kEdges) {
    if (poly.empty()) break;
    std::vector<POINT> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const POINT a = poly[(i + poly.size() - 1) % poly.size()], b = poly[i];
      const bool ain = edge.in(a, r), bin = edge.in(b, r);
      // Against one side only: the other sides are taken in turn.
      RECT half{-32768, -32768, 32767, 32767};
      if (edge.side == side::Left) half.left = r.left;
      if (edge.side == side::Right) half.right = r.right;
      if (edge.side == side::Top) half.top = r.top;
      if (edge.side == side::Bottom) half.bottom = r.bottom;
      int s = 0;
      if (bin) {
        if (!ain) out.push_back(Crossing(b, a, half, s));
        out.push_back(b);
      } else if (ain) {
        out.push_back(Crossing(a, b, half, s));
      }
    }
    poly = std::move(out);
  }
  return poly;
}

platform::Size LabelSize(platform::DC& dc, const DrawingLook& look, const std::string& label) {
  if (dc.CanMeasureText()) return dc.GetTextExtent(label);
  return {GetTextWidth(look.GCharW, label.c_str(), static_cast<int>(label.size())), look.GCharH};
}

// The label of the end outside, beyond the border where the edge leaves, or centred on
// the end when the edge never leaves.
RECT BorderLabelBox(platform::DC& dc, const DrawingLook& look, const CutLine& line, const std::string& label) {
  const platform::Size s = LabelSize(dc, look, label);
  const long w = s.cx + kLabelMargin, h = s.cy + kLabelMargin;
  long left = line.exit.x - w / 2, top = line.exit.y - h / 2;
  switch (line.side) {
    case side::Left: left = line.exit.x - kLabelGap - w; break;
    case side::Right: left = line.exit.x + kLabelGap; break;
    case side::Top: top = line.exit.y - kLabelGap - h; break;
    case side::Bottom: top = line.exit.y + kLabelGap; break;
    default: break;
  }
  return SetRect(left, top, left + w, top + h);
}

// End kinds from this one up name an end lying on another edge, which gets no marks.
constexpr int16 kFirstEdgeEndKind = 5;

void DrawLabelBox(platform::DC& dc, const std::string& label, const RECT& box) {
  const int oldMode = dc.SetBkMode(platform::OPAQUE);
  dc.ExtTextOut(box.left, box.top, platform::ETO_OPAQUE, &box, label.data(), static_cast<int>(label.size()));
  dc.SetBkMode(oldMode);
}

bool ShowsEdgeLabels(const DrawingLook& look) {
  return look.display_state[display::EdgeKey] || look.display_state[display::EdgeName];
}

void DrawCut(platform::DC& dc, const DrawingLook& look, const RECT& border, const Decomposition::CutEdge& cut) {
  const TEdge& e = *cut.edge;
  const CutLine line = CutAtBorder(e, border, cut.startWithin);
  if (const EdgeStyleRow* row = EdgeStyleOf(e.Style())) {
    if (line.points.size() >= (line.closed ? 3u : 2u))
      DrawBody(dc, *row, line.points.data(), static_cast<int>(line.points.size()));
    // The end's marks where the end is drawn.
    const bool endDrawn = !cut.startWithin || line.side == side::None;
    if (endDrawn && e.EndKind() < kFirstEdgeEndKind) DrawEndMarks(dc, *row, e);
  }
  // The edge's own label where the window puts it, when that lies within.
  if (ShowsEdgeLabels(look)) {
    PlacedLabel own;
    PlaceLabel(dc, look, e, own);
    if (Within(border, own.box)) DrawLabelBox(dc, own.label, own.box);
  }
  if (!cut.outsideLabel.empty()) DrawLabelBox(dc, cut.outsideLabel, BorderLabelBox(dc, look, line, cut.outsideLabel));
}

}  // namespace

CutLine CutAtBorder(const TEdge& edge, const RECT& border, bool startWithin) {
  CutLine cut;
  const int count = std::clamp<int>(edge.PointCount(), 0, kMaxEdgePoints);
  std::vector<POINT> centre = CentreLine(edge);
  if (!startWithin) std::reverse(centre.begin(), centre.end());
  if (centre.empty() || !Within(border, centre.front())) return cut;
  std::vector<POINT> kept{centre.front()};
  cut.exit = centre.back();
  for (std::size_t i = 1; i < centre.size(); ++i) {
    if (Within(border, centre[i])) {
      kept.push_back(centre[i]);
      continue;
    }
    cut.exit = Crossing(centre[i - 1], centre[i], border, cut.side);
    kept.push_back(cut.exit);
    break;
  }
  if (IsOutline(edge) && count >= 3) {
    cut.closed = true;
    cut.points = ClipPolygon(std::vector<POINT>(edge.Points().begin(), edge.Points().begin() + count), border);
  } else {
    cut.points = std::move(kept);
  }
  return cut;
}

RECT DecompositionArea(platform::DC& dc, const DrawingLook& look, const Decomposition& d) {
  const RECT& r = d.blob->Rect();
  Bounds b{r.left, r.top, r.right, r.bottom};
  for (const TEdge* e : d.edges) {
    for (const POINT& p : CentreLine(*e)) b.Add(p, 2);
    b.Add(e->End(), kDecorationReach);
    if (IsOutline(*e))
      for (int i = 0; i < std::clamp<int>(e->PointCount(), 0, kMaxEdgePoints); ++i) b.Add(e->Points()[static_cast<std::size_t>(i)], 2);
    if (ShowsEdgeLabels(look)) {
      PlacedLabel own;
      PlaceLabel(dc, look, *e, own);
      b.Add(own.box);
    }
  }
  for (const Decomposition::CutEdge& cut : d.cut) {
    const CutLine line = CutAtBorder(*cut.edge, r, cut.startWithin);
    for (const POINT& p : line.points) b.Add(p, 2);
    if (!cut.startWithin || line.side == side::None) b.Add(cut.edge->End(), kDecorationReach);
    if (!cut.outsideLabel.empty()) b.Add(BorderLabelBox(dc, look, line, cut.outsideLabel));
  }
  const long margin = std::max(b.right - b.left, b.bottom - b.top) / 40 + 4;
  const auto clamp = [](long v) { return static_cast<int>(std::clamp(v, -32768L, 32767L)); };
  return SetRect(clamp(b.left - margin), clamp(b.top - margin), clamp(b.right + margin), clamp(b.bottom + margin));
}

platform::IsotropicMapping FitArea(platform::DC& dc, RECT area, const RECT& box, double maxScale) {
  const double w = std::max(1, static_cast<int>(area.right) - area.left);
  const double h = std::max(1, static_cast<int>(area.bottom) - area.top);
  const double boxW = std::max(1, static_cast<int>(box.right) - box.left);
  const double boxH = std::max(1, static_cast<int>(box.bottom) - box.top);
  const double scale = std::min({boxW / w, boxH / h, maxScale});
  // Extents large enough that rounding the viewport's keeps the scale to a thousandth.
  const double unit = std::max({1.0, 1000.0 / (w * scale), 1000.0 / (h * scale)});
  const int windowW = static_cast<int>(std::lround(w * unit)), windowH = static_cast<int>(std::lround(h * unit));
  const int viewportW = std::max(1, static_cast<int>(std::lround(w * unit * scale)));
  const int viewportH = std::max(1, static_cast<int>(std::lround(h * unit * scale)));
  const double left = box.left + (boxW - w * scale) / 2;
  const int orgX = static_cast<int>(std::lround(area.left - left / scale));
  const int orgY = static_cast<int>(std::lround(area.top - box.top / scale));
  platform::IsotropicMapping m;
  m.SetMapMode(platform::MM_ISOTROPIC);
  m.SetWindowExt(windowW, windowH);
  m.SetViewportExt(viewportW, viewportH);
  m.SetWindowOrg(orgX, orgY);
  dc.SetMapMode(platform::MM_ISOTROPIC);
  dc.SetWindowExt(windowW, windowH);
  dc.SetViewportExt(viewportW, viewportH);
  dc.SetWindowOrg(orgX, orgY);
  return m;
}

void DrawDecomposition(platform::DC& dc, const DrawingLook& given, const Decomposition& d) {
  const WithTitleMemo titles(given);
  const DrawingLook& look = titles.look;
  DrawMe(dc, look, *d.blob);
  for (const TBlob* c : d.children) DrawMe(dc, look, *c);
  for (const TBlob* g : d.grandchildren) DrawOutline(dc, *g);
  for (const TEdge* e : d.edges) DrawMe(dc, look, *e, platform::R2_COPYPEN);
  for (const Decomposition::CutEdge& cut : d.cut) DrawCut(dc, look, d.blob->Rect(), cut);
}

}  // namespace render
