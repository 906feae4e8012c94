/*
 * Computes an edge's polyline from its end points and tangents, keeps the edge registered with the
 * items its ends lie on, and tests whether a point touches it. Changing methods report to the
 * document's history through Changing() before they write a field, then those that alter the
 * geometry rebuild or shift the points, and PointsChanged passes the new extent to the list
 * holding the edge. ResetSpline chooses by style between a single curve and a closed arrow
 * outline, both evaluated with the same cubic weights. Registration lives in the lists and items
 * named by the ends, so reattaching has to undo the old one while the fields still name it.
 */
#include "edge.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "blob_list.h"
#include "document.h"
#include "numeric.h"

namespace {

constexpr int kPolylinePoints = 20;
// Ten points out, three for the head and ten back make 23; BroadArrowOutline fills exactly these
// indices.
constexpr int kOutlinePoints = 23;
static_assert(kPolylinePoints <= kMaxEdgePoints && kOutlinePoints == kMaxEdgePoints,
              "an edge keeps room for its longest polyline and no more");
constexpr float kOutlineHalfSpacing = 4.0f;
constexpr double kOutlineStep = 0.1;
// Nine steps of kOutlineStep from 0 lead here, so this value, the step and the runs of ten weights
// change together.
constexpr float kHeadBase = 0.9f;
constexpr int kHeadHalfWidth = 8;

}  // namespace

namespace {

// The weights of the curve's four numbers at t, in the precision and order of the sum
// below; a polyline takes the same parameters every time, so their weights are kept.
struct Weights {
  // The first two add up to 1 apart from rounding, so moving both ends by the same amount moves
  // the curve with them; the tangents are vectors and stay as they are. At t = 0 only the start
  // counts, at t = 1 only the end.
  double start, end, startTangent, endTangent;
};

Weights WeightsAt(float t) {
  const double td = t;
  // Each power is formed in double precision and rounded to single once. Evaluate truncates its
  // sum, so another rounding here can shift a point by a whole unit.
  const float t2 = static_cast<float>(td * td);
  const float t3 = static_cast<float>(td * td * td);
  return {2.0 * t3 - 3.0 * t2 + 1.0, -2.0 * t3 + 3.0 * t2, static_cast<double>(t3) - 2.0 * t2 + td,
          static_cast<double>(t3) - t2};
}

// Twice the tangents in 16-bit arithmetic.
int Evaluate(int a, int b, int c, int d, const Weights& w) {
  // The doubling wraps: a tangent of 20000 becomes -25536, while -16384 to 16383 double unharmed.
  // At t = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125, so a = 0, b = 100, c = 40, d = 0 gives
  // 50 + 80 * 0.125 = 60.
  const int16 c2 = Wrap16(2 * c);
  const int16 d2 = Wrap16(2 * d);
  return Trunc16(a * w.start + b * w.end + c2 * w.startTangent + d2 * w.endTangent);
}

// The weights along a run of `count` parameters from `first`, each the last plus `step`
// rounded to single precision.
template <std::size_t N>
std::array<Weights, N> WeightsAlong(float first, double step) {
  std::array<Weights, N> w{};
  float t = first;
  for (std::size_t i = 0; i < N; ++i) {
    w[i] = WeightsAt(t);
    // The rounding error adds up from step to step on purpose of equality with SetSpline's own
    // loop; first + i * step would give slightly different parameters.
    t = static_cast<float>(t + step);
  }
  return w;
}

}  // namespace

int s_val_edge(int a, int b, int c, int d, float t) { return Evaluate(a, b, c, d, WeightsAt(t)); }

void Rotate(POINT* points, int count, float angle) {
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  for (int i = 0; i < count; ++i) {
    // Both coordinates are read before the point is overwritten, since each result needs both. A
    // quarter turn takes (10, 0) to (0, 10).
    const double x = points[i].x, y = points[i].y;
    points[i] = {Trunc16(x * c - y * s), Trunc16(x * s + y * c)};
  }
}

TEdge::TEdge(Document& doc) : doc_(&doc) {}

TEdge::TEdge(Document& doc, EdgeFields fields) : doc_(&doc), f_(std::move(fields)) { ResetSpline(); }

TEdge::TEdge(Document& doc, int16 startId, int16 startKind, int16 endId, int16 endKind, int16 id,
             int16 style, POINT start, POINT end, POINT startTangent, POINT endTangent,
             std::string_view key, std::string_view name, std::string_view definition,
             std::string_view comments)
    : doc_(&doc),
      f_{startId, startKind, endId, endKind, id, style, start, end, startTangent, endTangent,
         {key, name, definition, comments}} {
  // The edge is in no list yet, so computing the curve here touches no hit index.
  ResetSpline();
  RegisterEnds();
}

TEdge::~TEdge() {
  // The history hears of it first, while the fields and both ends' registrations are still whole.
  doc_->History.Gone(this);
  UnregisterEnds();
}

// Runs before the fields are written, and may run several times within one change: MoveStartBy
// reports, then MoveBy or ResetSpline reports again.
void TEdge::Changing() { doc_->History.Touch(*this); }

void TEdge::RegisterEnds() {
  if (f_.StartKind == kind::Function) doc_->FuncList.StartsEdge(f_.StartId, this);
  else if (f_.StartKind == kind::Process) doc_->ProcList.StartsEdge(f_.StartId, this);
  else if (f_.StartKind != kind::None) doc_->EdgeList.StartsEdge(f_.StartId, this);
  if (f_.EndKind == kind::Function) doc_->FuncList.EndsEdge(f_.EndId, this);
  else if (f_.EndKind == kind::Process) doc_->ProcList.EndsEdge(f_.EndId, this);
  else if (f_.EndKind != kind::None) doc_->EdgeList.EndsEdge(f_.EndId, this);
}

// Whichever blob of that identifier the end was registered with (identifiers of blobs
// read from files can repeat), no reference to this edge outlives it.
void TEdge::UnregisterEnds() {
  if (kind::IsBlob(f_.StartKind) && f_.StartId != 0) doc_->BlobsOfKind(f_.StartKind).ForgetEdge(*this, f_.StartId);
  else if (f_.StartKind != kind::None) doc_->EdgeList.NoLongerStarts(*this);
  if (kind::IsBlob(f_.EndKind) && f_.EndId != 0) doc_->BlobsOfKind(f_.EndKind).ForgetEdge(*this, f_.EndId);
  else if (f_.EndKind != kind::None) doc_->EdgeList.NoLongerEnds(*this);
}

// Only the name of the item is cleared. No list is told, so the reference at the item is left to
// the caller, and the start point and curve stay where they lie.
void TEdge::LoseStart() {
  Changing();
  f_.StartId = 0;
  f_.StartKind = kind::None;
}

void TEdge::LoseEnd() {
  Changing();
  f_.EndId = 0;
  f_.EndKind = kind::None;
}

namespace {

// Whether an end naming (id, kindCode) already lies on `onto` (or, without it, is free)
// as registered: dropping it there again changes nothing.
bool AlreadyOn(const TEdge& e, int16 id, int16 kindCode, const TBlob* onto, const EdgeRefArray* refs) {
  if (!onto) return id == 0 && kindCode == kind::None;
  if (id != onto->Id() || kindCode != onto->Kind()) return false;
  // Equal numbers are not enough, because blob identifiers can repeat: an edge registered with one
  // blob 7 and dropped on another blob 7 must still be reattached. `refs` is null only without
  // `onto`, which has already returned.
  for (const auto& ref : *refs)
    if (ref->Pointer == &e) return true;
  return false;
}

}  // namespace

void TEdge::ReattachStart(TBlob* onto) {
  // Returns before Changing(), so dropping an end back where it was reports nothing to the step.
  if (AlreadyOn(*this, f_.StartId, f_.StartKind, onto, onto ? &onto->StartingEdges() : nullptr)) return;
  Changing();
  // The old registration goes while StartKind still tells which list has it; after the assignments
  // below that would be lost.
  if (kind::IsBlob(f_.StartKind)) doc_->BlobsOfKind(f_.StartKind).NoLongerStarts(*this, 0);
  if (kind::IsEdge(f_.StartKind) && f_.StartId != 0) doc_->EdgeList.NoLongerStarts(*this);
  f_.StartId = onto ? onto->Id() : int16{0};
  f_.StartKind = onto ? onto->Kind() : kind::None;
  if (onto) onto->StartsEdge(this);
}

void TEdge::ReattachEnd(TBlob* onto) {
  if (AlreadyOn(*this, f_.EndId, f_.EndKind, onto, onto ? &onto->EndingEdges() : nullptr)) return;
  Changing();
  if (kind::IsBlob(f_.EndKind)) doc_->BlobsOfKind(f_.EndKind).NoLongerEnds(*this, 0);
  if (kind::IsEdge(f_.EndKind) && f_.EndId != 0) doc_->EdgeList.NoLongerEnds(*this);
  f_.EndId = onto ? onto->Id() : int16{0};
  // Set before the new blob registers the edge, so the edge already names that blob when EndsEdge
  // is called.
  f_.EndKind = onto ? onto->Kind() : kind::None;
  if (onto) onto->EndsEdge(this);
}

void TEdge::NameStartItem(int16 id, int16 kindCode) {
  Changing();
  f_.StartId = id;
  f_.StartKind = kindCode;
}

void TEdge::NameEndItem(int16 id, int16 kindCode) {
  Changing();
  f_.EndId = id;
  f_.EndKind = kindCode;
}

void TEdge::SetTangents(POINT start, POINT end) {
  Changing();
  f_.StartTangent = start;
  f_.EndTangent = end;
  ResetSpline();
}

void TEdge::SetTexts(const ItemTexts& texts) {
  Changing();
  f_.Texts = texts;
}

void TEdge::StartsEdge(TEdge* other) {
  // The edge reported is this one, whose reference array grows, not `other`, which lies on it.
  Changing();
  startingEdges_.emplace(other);
}

void TEdge::EndsEdge(TEdge* other) {
  Changing();
  endingEdges_.emplace(other);
}

bool TEdge::isEqual(const Object& o) const {
  // Class and identifier decide alone; edges with different texts or places are equal if these
  // match. The class is compared first, which makes the cast valid.
  return o.isA() == isA() && static_cast<const TEdge&>(o).f_.Id == f_.Id;
}

bool TEdge::isLessThan(const Sortable& o) const {
  // Of two edges with the same identifier each is "less" than the other, so this is no strict
  // order such as std::sort requires.
  return o.isA() == isA() && f_.Id <= static_cast<const TEdge&>(o).f_.Id;
}

void TEdge::printOn(std::ostream& os) const {
  const EdgeFields& f = f_;
  // Style, Reserved and the polyline are not printed.
  os << "(" << f.StartId << "," << f.StartKind << "," << f.EndId << "," << f.EndKind << "," << f.Id << ","
     << f.Start.x << "," << f.Start.y << "," << f.End.x << "," << f.End.y << "," << f.StartTangent.x << ","
     << f.StartTangent.y << "," << f.EndTangent.x << "," << f.EndTangent.y << "," << f.Texts.Key.str() << ","
     << f.Texts.Name.str() << "," << f.Texts.Definition.str() << "," << f.Texts.Comments.str() << ","
     << "Edges:";
  startingEdges_.printOn(os);
  os << ",";
  endingEdges_.printOn(os);
  os << ")\n";
}

const TBlob* TEdge::StartBlob() const {
  if (!kind::IsBlob(f_.StartKind)) return nullptr;
  const TBlobList& list = doc_->BlobsOfKind(f_.StartKind);
  // The registered holder comes first because several blobs may carry the identifier, and Find
  // alone could give another of them.
  const TBlob* holder = list.StartHolder(*this, f_.StartId);
  return holder ? holder : list.Find(f_.StartId);
}

const TBlob* TEdge::EndBlob() const {
  if (!kind::IsBlob(f_.EndKind)) return nullptr;
  const TBlobList& list = doc_->BlobsOfKind(f_.EndKind);
  const TBlob* holder = list.EndHolder(*this, f_.EndId);
  return holder ? holder : list.Find(f_.EndId);
}

std::string TEdge::GetStartItemDesc() const {
  if (!kind::IsBlob(f_.StartKind)) return "<none>";
  const TBlob* blob = StartBlob();
  return blob ? blob->HierarchyLabel() : "";
}

std::string TEdge::GetEndItemDesc() const {
  if (!kind::IsBlob(f_.EndKind)) return "<none>";
  const TBlob* blob = EndBlob();
  return blob ? blob->HierarchyLabel() : "";
}

void TEdge::PointsChanged() {
  // An edge outside a list has no extent to update, as during construction.
  if (list_) list_->UpdateExtent(*this);
}

void TEdge::MoveBy(POINT d) {
  Changing();
  f_.Start = f_.Start + d;
  f_.End = f_.End + d;
  // The points are shifted, not evaluated again, so the shape stays exact; a new evaluation could
  // truncate differently at the new place.
  for (int i = 0; i < pointCount_ && i < kMaxEdgePoints; ++i) points_[static_cast<std::size_t>(i)] = points_[static_cast<std::size_t>(i)] + d;
  PointsChanged();
}

void TEdge::MoveStartBy(POINT d) {
  Changing();
  // Identifier 0 alone counts as free here, whatever the kind. With both ends free the whole edge
  // moves. With the start on blob 5 at (10, 10), a free end at (50, 10) and d = (5, 0), they go to
  // (15, 10) and (55, 10); had the end been attached, it would have stayed at (50, 10).
  if (f_.StartId == 0 && f_.EndId == 0) {
    MoveBy(d);
    return;
  }
  f_.Start = f_.Start + d;
  ResetSpline();
  if (f_.EndId != 0) return;
  // A free end travels with the start; it stops there since the start is attached.
  f_.End = f_.End + d;
  ResetSpline();
}

void TEdge::MoveEndBy(POINT d) {
  Changing();
  if (f_.StartId == 0 && f_.EndId == 0) {
    MoveBy(d);
    return;
  }
  f_.End = f_.End + d;
  ResetSpline();
  // The mirror of MoveStartBy: a free start follows an attached end, while an attached start stays
  // and the curve stretches.
  if (f_.StartId != 0) return;
  f_.Start = f_.Start + d;
  ResetSpline();
}

void TEdge::SetSpline() {
  const int n = pointCount_;
  // One point would make the step below divide by zero, and more than kMaxEdgePoints would overrun
  // the array. An edge whose style has no row still has 0 points and leaves here unreported.
  if (n < 2 || n > kMaxEdgePoints) return;
  Changing();
  const POINT start = f_.Start, end = f_.End, st = f_.StartTangent, et = f_.EndTangent;
  // Shared by every edge and made once. Twenty points span 19 intervals, hence the step of 1/19.
  static const std::array<Weights, kPolylinePoints> kPolyline = WeightsAlong<kPolylinePoints>(0.0f, 1.0 / (kPolylinePoints - 1));
  const double step = 1.0 / (n - 1);
  float t = 0.0f;
  for (int i = 0; i < n; ++i) {
    // Other counts are worked out on the way. On a broad arrow, with its 23 points, this method
    // would lay a single curve over the outline, so the choice by style belongs to ResetSpline.
    const Weights w = n == kPolylinePoints ? kPolyline[static_cast<std::size_t>(i)] : WeightsAt(t);
    points_[static_cast<std::size_t>(i)] = {static_cast<int16>(Evaluate(start.x, end.x, st.x, et.x, w)),
                                            static_cast<int16>(Evaluate(start.y, end.y, st.y, et.y, w))};
    t = static_cast<float>(t + step);  // the parameter is held in single precision
  }
  PointsChanged();
}

namespace {

// Quarter-turned tangent of length 4, truncated; a zero tangent gives angle 0.
POINT OutlineOffset(POINT tangent) {
  // With x before y the angle is measured from the y axis, and the caller adds the offset's x but
  // subtracts its y to get the perpendicular. Tangent (30, 40) gives (3, 2), so the two lines run
  // at (+3, -2) and (-3, +2) from the centre.
  const float a = static_cast<float>(std::atan2(static_cast<double>(tangent.x), static_cast<double>(tangent.y)));
  const double h = kOutlineHalfSpacing;
  return {Trunc16(h * std::cos(static_cast<double>(a))), Trunc16(h * std::sin(static_cast<double>(a)))};
}

}  // namespace

namespace {

// The closed outline of a broad arrow: the left line, the head, the right line back.
void BroadArrowOutline(const EdgeFields& f, std::array<POINT, kMaxEdgePoints>& points) {
  // Each end is offset by its own tangent, so the spacing turns with the curve.
  const POINT o0 = OutlineOffset(f.StartTangent);
  const POINT o1 = OutlineOffset(f.EndTangent);
  auto line = [&](std::size_t i, int sx, int sy, int ex, int ey, const Weights& w) {
    points[i] = {static_cast<int16>(Evaluate(Wrap16(sx), Wrap16(ex), f.StartTangent.x, f.EndTangent.x, w)),
                 static_cast<int16>(Evaluate(Wrap16(sy), Wrap16(ey), f.StartTangent.y, f.EndTangent.y, w))};
  };
  // Out along the left line from 0, back along the right one from the head's base.
  static const std::array<Weights, 10> kOut = WeightsAlong<10>(0.0f, kOutlineStep);
  // Runs from 0.9 down to about 0, so that the points continue round the outline from the head
  // back to the start.
  static const std::array<Weights, 10> kBack = WeightsAlong<10>(kHeadBase, -kOutlineStep);
  for (std::size_t i = 0; i <= 9; ++i) line(i, f.Start.x + o0.x, f.Start.y - o0.y, f.End.x + o1.x, f.End.y - o1.y, kOut[i]);
  const float headAngle = static_cast<float>(std::atan2(static_cast<double>(f.EndTangent.y), static_cast<double>(f.EndTangent.x)));
  const Weights base = WeightsAt(kHeadBase);
  const int cx = Evaluate(f.Start.x, f.End.x, f.StartTangent.x, f.EndTangent.x, base);
  const int cy = Evaluate(f.Start.y, f.End.y, f.StartTangent.y, f.EndTangent.y, base);
  // The head is as long as the distance from the centre curve at 0.9 to the end point.
  const int16 len = Trunc16(std::hypot(static_cast<double>(Wrap16(f.End.x - cx)), static_cast<double>(Wrap16(f.End.y - cy))));
  // Built with its tip at the origin because Rotate turns about it; only then is it moved to the
  // end. With the centre at (90, 50), the end at (100, 50) and an end tangent of (20, 0), the
  // length is 10 and the corners are (90, 42), (100, 50) and (90, 58).
  POINT head[3] = {{Wrap16(-len), static_cast<int16>(-kHeadHalfWidth)}, {0, 0}, {Wrap16(-len), static_cast<int16>(kHeadHalfWidth)}};
  Rotate(head, 3, headAngle);
  for (std::size_t i = 0; i < 3; ++i) points[10 + i] = head[i] + f.End;
  for (std::size_t i = 13; i <= 22; ++i) line(i, f.Start.x - o0.x, f.Start.y + o0.y, f.End.x - o1.x, f.End.y + o1.y, kBack[i - 13]);
}

}  // namespace

void TEdge::ResetSpline() {
  Changing();
  const EdgeStyleRow* row = EdgeStyleOf(f_.Style);
  // A style without a row keeps the points it had.
  if (!row) return;
  switch (row->curve) {
    case EdgeCurve::Line:
      // Set first, since SetSpline takes the number of points from it.
      pointCount_ = kPolylinePoints;
      SetSpline();
      return;
    case EdgeCurve::Outline:
      pointCount_ = kOutlinePoints;
      BroadArrowOutline(f_, points_);
      PointsChanged();
      return;
  }
}

int TEdge::IsTouchedBy(POINT point, POINT* hitPoint, POINT* direction, int scale) const {
  const int m = 3 * doc_->tol;
  const int n = pointCount_ < kMaxEdgePoints ? pointCount_ : kMaxEdgePoints;
  // The first segment within reach wins, not the nearest one.
  for (int i = 1; i < n; ++i) {
    const POINT p0 = points_[static_cast<std::size_t>(i - 1)];
    const POINT p1 = points_[static_cast<std::size_t>(i)];
    const int xlo = p0.x < p1.x ? p0.x : p1.x, xhi = p0.x < p1.x ? p1.x : p0.x;
    const int ylo = p0.y < p1.y ? p0.y : p1.y, yhi = p0.y < p1.y ? p1.y : p0.y;
    // A cheap rejection by the segment's box widened by m, which also keeps the slope test from
    // reaching far past the segment's ends.
    if (point.x < xlo - m || point.x > xhi + m || point.y < ylo - m || point.y > yhi + m) continue;
    int e = 0;
    if (p0.x == p1.x) {
      e = point.x - p0.x;
    } else {
      // The distance is taken along y, not across the segment. With a tolerance of 3, m is 9: for
      // the segment (0, 0) to (20, 10) and the point (10, 12) the line is at 5, e is 7, and the
      // segment is touched.
      const double slope = static_cast<double>(Wrap16(p1.y - p0.y)) / Wrap16(p1.x - p0.x);
      e = Trunc16(point.y - (p0.y + slope * Wrap16(point.x - p0.x)));
    }
    if (std::abs(e) >= m) continue;
    // Both are filled or neither. The direction is three quarters of the segment times `scale`:
    // (4, -2) with scale 10 gives (30, -15), and the default scale 0 gives (0, 0).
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
