/*
 * Computes the polyline that stands for an edge and ties the edge to the items at its ends. Start,
 * End and the two tangents are the input: ResetSpline picks a point count by Style and fills
 * Points, either through SetSpline along one curve or as the outline of a broad arrow. The move
 * methods shift Start, End or both and bring the points along, and IsTouchedBy tests a position
 * against those same points. These changes are reported to the document through Touch beforehand,
 * and PointsChanged tells the owning list afterwards.
 */
#include "edge.h"

#include <cmath>
#include <cstdlib>

#include "document.h"
#include "numeric.h"

namespace {

constexpr int kPolylinePoints = 20;
// Ten points along one side, three for the head and ten back along the other: 10 + 3 + 10 = 23,
// which must stay within kMaxEdgePoints.
constexpr int kOutlinePoints = 23;
constexpr float kOutlineHalfSpacing = 4.0f;
constexpr double kOutlineStep = 0.1;
constexpr float kHeadBase = 0.9f;
constexpr int kHeadHalfWidth = 8;

}  // namespace

// A cubic that starts at a for t = 0 and ends at b for t = 1, with c and d as tangents. For a = 0,
// b = 100, c = 10, d = 0 and t = 0.5, the end points give 50 and the doubled tangent 20 * 0.125 =
// 2.5, so the result is 52 after truncation.
int s_val_edge(int a, int b, int c, int d, float t) {
  // Twice the tangents in 16-bit arithmetic; the powers of t rounded to single.
  const int16 c2 = Wrap16(2 * c);
  const int16 d2 = Wrap16(2 * d);
  const double td = t;
  const float t2 = static_cast<float>(td * td);
  const float t3 = static_cast<float>(td * td * td);
  const double sum = a * (2.0 * t3 - 3.0 * t2 + 1.0) + b * (-2.0 * t3 + 3.0 * t2) +
                     c2 * (static_cast<double>(t3) - 2.0 * t2 + td) + d2 * (static_cast<double>(t3) - t2);
  return Trunc16(sum);
}

void Rotate(POINT* points, int count, float angle) {
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  for (int i = 0; i < count; ++i) {
    // Both old coordinates are read first, because the new y still needs the old x.
    const double x = points[i].x, y = points[i].y;
    points[i] = {Trunc16(x * c - y * s), Trunc16(x * s + y * c)};
  }
}

TEdge::TEdge(Document& doc) : doc_(&doc) {}

TEdge::TEdge(Document& doc, int16 startId, int16 startKind, int16 endId, int16 endKind, int16 id,
             int16 style, POINT start, POINT end, POINT startTangent, POINT endTangent,
             std::string_view key, std::string_view name, std::string_view definition,
             std::string_view comments)
    : StartId(startId), StartKind(startKind), EndId(endId), EndKind(endKind), Id(id), Style(style),
      Start(start), End(end), StartTangent(startTangent), EndTangent(endTangent), Key(key), Name(name),
      Definition(definition), Comments(comments), doc_(&doc) {
  // No list holds the edge yet (list_ is null), so computing the curve updates no hit index.
  ResetSpline();
  RegisterEnds();
}

// Both calls reach into the document, so its history and lists must still exist when an edge dies.
TEdge::~TEdge() {
  doc_->Gone(this);
  UnregisterEnds();
}

void TEdge::RegisterEnds() {
  if (StartKind == kind::Function) doc_->FuncList.StartsEdge(StartId, this);
  else if (StartKind == kind::Process) doc_->ProcList.StartsEdge(StartId, this);
  else if (StartKind != kind::None) doc_->EdgeList.StartsEdge(StartId, this);
  if (EndKind == kind::Function) doc_->FuncList.EndsEdge(EndId, this);
  else if (EndKind == kind::Process) doc_->ProcList.EndsEdge(EndId, this);
  else if (EndKind != kind::None) doc_->EdgeList.EndsEdge(EndId, this);
}

// Whichever blob of that identifier the end was registered with (identifiers of blobs
// read from files can repeat), no reference to this edge outlives it.
void TEdge::UnregisterEnds() {
  if (kind::IsBlob(StartKind) && StartId != 0) doc_->BlobsOfKind(StartKind).ForgetEdge(*this, StartId);
  else if (StartKind != kind::None) doc_->EdgeList.NoLongerStarts(*this);
  if (kind::IsBlob(EndKind) && EndId != 0) doc_->BlobsOfKind(EndKind).ForgetEdge(*this, EndId);
  else if (EndKind != kind::None) doc_->EdgeList.NoLongerEnds(*this);
}

void TEdge::StartsEdge(TEdge* other) {
  // Touch comes before the change, so that an open edit hears of the edge while it still has its
  // earlier state.
  doc_->Touch(*this);
  StartingEdges.emplace(other);
}

void TEdge::EndsEdge(TEdge* other) {
  doc_->Touch(*this);
  EndingEdges.emplace(other);
}

bool TEdge::isEqual(const Object& o) const {
  // Comparing isA first is what makes the cast valid.
  return o.isA() == isA() && static_cast<const TEdge&>(o).Id == Id;
}

bool TEdge::isLessThan(const Sortable& o) const {
  return o.isA() == isA() && Id <= static_cast<const TEdge&>(o).Id;
}

void TEdge::printOn(std::ostream& os) const {
  os << "(" << StartId << "," << StartKind << "," << EndId << "," << EndKind << "," << Id << ","
     << Start.x << "," << Start.y << "," << End.x << "," << End.y << "," << StartTangent.x << ","
     << StartTangent.y << "," << EndTangent.x << "," << EndTangent.y << "," << Key.str() << ","
     << Name.str() << "," << Definition.str() << "," << Comments.str() << ","
     << "Edges:";
  StartingEdges.printOn(os);
  os << ",";
  EndingEdges.printOn(os);
  os << ")\n";
}

namespace {
std::string ItemDesc(const Document& doc, int16 kindCode, int16 id) {
  if (!kind::IsBlob(kindCode)) return "<none>";
  const TBlob* blob = doc.BlobsOfKind(kindCode).Holder(id);
  if (!blob) return "";
  return blob->HierarchyLabel();
}
}  // namespace

std::string TEdge::GetStartItemDesc() const { return ItemDesc(*doc_, StartKind, StartId); }
std::string TEdge::GetEndItemDesc() const { return ItemDesc(*doc_, EndKind, EndId); }

void TEdge::PointsChanged() {
  if (list_) list_->UpdateExtent(*this);
}

void TEdge::MoveBy(POINT d) {
  doc_->Touch(*this);
  Start = Start + d;
  End = End + d;
  // Shifting the finished points keeps the curve's shape, with no new rounding from evaluating it
  // again.
  for (int i = 0; i < PointCount && i < kMaxEdgePoints; ++i) Points[static_cast<std::size_t>(i)] = Points[static_cast<std::size_t>(i)] + d;
  PointsChanged();
}

void TEdge::MoveStartBy(POINT d) {
  doc_->Touch(*this);
  if (StartId == 0 && EndId == 0) {
    MoveBy(d);
    return;
  }
  // With Start (0,0), End (100,0) and d (10,0), an attached End stays at (100,0) and the curve is
  // reshaped, whereas a free End goes on to (110,0).
  Start = Start + d;
  ResetSpline();
  if (EndId != 0) return;
  // A free end travels with the start; it stops there since the start is attached.
  End = End + d;
  ResetSpline();
}

void TEdge::MoveEndBy(POINT d) {
  doc_->Touch(*this);
  if (StartId == 0 && EndId == 0) {
    MoveBy(d);
    return;
  }
  End = End + d;
  ResetSpline();
  if (StartId != 0) return;
  Start = Start + d;
  ResetSpline();
}

void TEdge::SetSpline() {
  const int n = PointCount;
  // A single point would make the step divide by zero, and more than kMaxEdgePoints would overrun
  // the array.
  if (n < 2 || n > kMaxEdgePoints) return;
  doc_->Touch(*this);
  const double step = 1.0 / (n - 1);
  float t = 0.0f;
  for (int i = 0; i < n; ++i) {
    Points[static_cast<std::size_t>(i)] = {
        static_cast<int16>(s_val_edge(Start.x, End.x, StartTangent.x, EndTangent.x, t)),
        static_cast<int16>(s_val_edge(Start.y, End.y, StartTangent.y, EndTangent.y, t))};
    t = static_cast<float>(t + step);  // the parameter is held in single precision
  }
  PointsChanged();
}

namespace {

// Quarter-turned tangent of length 4, truncated; a zero tangent gives angle 0.
POINT OutlineOffset(POINT tangent) {
  // With x and y swapped in atan2, the cosine follows y and the sine follows x, so (offset.x,
  // -offset.y) is perpendicular to the tangent. Tangent (10,10) gives (2,2), from 2.83 truncated,
  // and the two sides then lie at (+2,-2) and (-2,+2).
  const float a = static_cast<float>(std::atan2(static_cast<double>(tangent.x), static_cast<double>(tangent.y)));
  const double h = kOutlineHalfSpacing;
  return {Trunc16(h * std::cos(static_cast<double>(a))), Trunc16(h * std::sin(static_cast<double>(a)))};
}

}  // namespace

void TEdge::ResetSpline() {
  doc_->Touch(*this);
  if (Style == style::SolidArrow || Style == style::DoubleArrow || Style == style::CrowsFoot) {
    PointCount = kPolylinePoints;
    SetSpline();
    return;
  }
  // An edge of another style keeps the points and the count it already has.
  if (Style != style::BroadArrow) return;
  PointCount = kOutlinePoints;
  const POINT o0 = OutlineOffset(StartTangent);
  const POINT o1 = OutlineOffset(EndTangent);
  auto line = [&](std::size_t i, int sx, int sy, int ex, int ey, float t) {
    Points[i] = {static_cast<int16>(s_val_edge(Wrap16(sx), Wrap16(ex), StartTangent.x, EndTangent.x, t)),
                 static_cast<int16>(s_val_edge(Wrap16(sy), Wrap16(ey), StartTangent.y, EndTangent.y, t))};
  };
  float t = 0.0f;
  for (std::size_t i = 0; i <= 9; ++i) {
    line(i, Start.x + o0.x, Start.y - o0.y, End.x + o1.x, End.y - o1.y, t);
    t = static_cast<float>(t + kOutlineStep);
  }
  const float headAngle = static_cast<float>(std::atan2(static_cast<double>(EndTangent.y), static_cast<double>(EndTangent.x)));
  // The head's base lies on the centre curve at t = 0.9, and len is its distance from End. The
  // head is built with its tip at the origin, pointing along x, then turned to the end tangent and
  // moved to End. With len 12, EndTangent (10,0) and End (100,50), its points are (88,42),
  // (100,50) and (88,58).
  const int cx = s_val_edge(Start.x, End.x, StartTangent.x, EndTangent.x, kHeadBase);
  const int cy = s_val_edge(Start.y, End.y, StartTangent.y, EndTangent.y, kHeadBase);
  const int16 len = Trunc16(std::hypot(static_cast<double>(Wrap16(End.x - cx)), static_cast<double>(Wrap16(End.y - cy))));
  POINT head[3] = {{Wrap16(-len), static_cast<int16>(-kHeadHalfWidth)}, {0, 0}, {Wrap16(-len), static_cast<int16>(kHeadHalfWidth)}};
  Rotate(head, 3, headAngle);
  for (std::size_t i = 0; i < 3; ++i) Points[10 + i] = head[i] + End;
  // The second side runs backwards from the head to Start, so that the points follow the outline
  // round instead of crossing the shaft.
  t = kHeadBase;
  for (std::size_t i = 13; i <= 22; ++i) {
    line(i, Start.x - o0.x, Start.y + o0.y, End.x - o1.x, End.y + o1.y, t);
    t = static_cast<float>(t - kOutlineStep);
  }
  PointsChanged();
}

int TEdge::IsTouchedBy(POINT point, POINT* hitPoint, POINT* direction, int scale) const {
  const int m = 3 * doc_->tol;
  const int n = PointCount < kMaxEdgePoints ? PointCount : kMaxEdgePoints;
  for (int i = 1; i < n; ++i) {
    const POINT p0 = Points[static_cast<std::size_t>(i - 1)];
    const POINT p1 = Points[static_cast<std::size_t>(i)];
    const int xlo = p0.x < p1.x ? p0.x : p1.x, xhi = p0.x < p1.x ? p1.x : p0.x;
    const int ylo = p0.y < p1.y ? p0.y : p1.y, yhi = p0.y < p1.y ? p1.y : p0.y;
    // The cheap box test comes first; with tol at 3, m is 9 and the box reaches 9 units past the
    // segment on each side.
    if (point.x < xlo - m || point.x > xhi + m || point.y < ylo - m || point.y > yhi + m) continue;
    int e = 0;
    // A vertical segment has no slope to divide by, so its gap is measured horizontally; for the
    // others e is the vertical gap to the line.
    if (p0.x == p1.x) {
      e = point.x - p0.x;
    } else {
      const double slope = static_cast<double>(Wrap16(p1.y - p0.y)) / Wrap16(p1.x - p0.x);
      e = Trunc16(point.y - (p0.y + slope * Wrap16(point.x - p0.x)));
    }
    if (std::abs(e) >= m) continue;
    // The outputs are written only when both are given. The direction is the segment's own step
    // times scale times 0.75: a step of (8,4) with scale 2 gives (12,6).
    if (hitPoint && direction) {
      *hitPoint = point;
      const float k = 0.75f;
      *direction = {Trunc16(Wrap16(Wrap16(p1.x - p0.x) * scale) * static_cast<double>(k)),
                    Trunc16(Wrap16(Wrap16(p1.y - p0.y) * scale) * static_cast<double>(k))};
    }
    return i;
  }
  return 0;
}
