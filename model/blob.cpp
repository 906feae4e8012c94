/*
 * Keeps a blob's rectangle, its place in the hierarchy and its attached edges in step. Moving and
 * resizing follow one path: the blob is taken out of its descendants' ancestor chains, gets its
 * new rectangle, is indexed again by its list, and then has level, parent and ancestor keys worked
 * out anew from the geometry. Edge ends are shifted along the way through the references the blob
 * holds. The changing methods call the document's Touch before they write.
 */
#include "blob.h"

#include <cstdlib>

#include "blob_list.h"
#include "document.h"
#include "edge.h"
#include "numeric.h"

TBlob::TBlob(Document& doc, int16 parentId, int16 id, int16 level, int16 kind, RECT rect,
             std::string_view key, std::string_view name, std::string_view definition,
             std::string_view comments)
    : ParentId(parentId), Id(id), Level(level), Kind(kind), Rect(rect), Key(key), Name(name),
      Definition(definition), Comments(comments), doc_(&doc) {}

TBlob::~TBlob() {
  doc_->Gone(this);
  FreeEdgeEnds();
}

// The edges stay where they are, with their ends on this blob made free.
void TBlob::FreeEdgeEnds() {
  // Only the id and kind of the end are cleared; the blob's own references stay in both arrays. A
  // reference without an edge is passed over.
  for (const auto& ref : StartingEdges) {
    if (!ref->Pointer) continue;
    doc_->Touch(*ref->Pointer);
    ref->Pointer->StartId = 0;
    ref->Pointer->StartKind = 0;
  }
  for (const auto& ref : EndingEdges) {
    if (!ref->Pointer) continue;
    doc_->Touch(*ref->Pointer);
    ref->Pointer->EndId = 0;
    ref->Pointer->EndKind = 0;
  }
}

// Level, rectangle and texts play no part, so a moved or renamed blob still equals its earlier
// state.
bool TBlob::isEqual(const Object& o) const {
  if (o.isA() != isA()) return false;
  const auto& b = static_cast<const TBlob&>(o);
  return b.ParentId == ParentId && b.Id == Id && b.Kind == Kind;
}

bool TBlob::isLessThan(const Sortable& o) const {
  return o.isA() == isA() && Level < static_cast<const TBlob&>(o).Level;
}

void TBlob::printOn(std::ostream& os) const {
  os << "(" << ParentId << "," << Id << "," << Level << "," << Kind << "," << Rect.left << "," << Rect.top
     << "," << Rect.right << "," << Rect.bottom << "," << Key.str() << "," << Name.str() << ","
     << Definition.str() << "," << Comments.str() << "\n Parentage:";
  Parentage.printOn(os);
  os << ",\nEdges: Start:";
  StartingEdges.printOn(os);
  os << "\n End:";
  EndingEdges.printOn(os);
  os << ")\n";
}

// A twentieth of width plus height: a Process blob of 200 by 100 gives 300 / 20 = 15.
int TBlob::CornerAllowance() const {
  if (Kind != kind::Process) return 0;
  return std::abs((Rect.right - Rect.left) + (Rect.bottom - Rect.top)) / 20;
}

// The sides are tried left, right, top, bottom, so the exact corner of a Function blob, which has
// no allowance, answers Left. On a Process blob the allowance shortens each side at both ends. The
// outputs are written only when a side is hit and both pointers are given.
int TBlob::IsTouchedBy(POINT pt, POINT* where, POINT* dir, int len) const {
  if (!kind::IsBlob(Kind)) return side::None;
  const int t = doc_->tol;
  const int c = CornerAllowance();
  const RECT& r = Rect;
  const bool alongHeight = r.top + c <= pt.y && pt.y <= r.bottom - c;
  const bool alongWidth = r.left + c <= pt.x && pt.x <= r.right - c;
  int found = side::None;
  POINT at{}, out{};
  const int16 reach = Wrap16(7 * len);
  if (std::abs(pt.x - r.left) <= t && alongHeight) {
    found = side::Left, at = {r.left, pt.y}, out = {Wrap16(-reach), 0};
  } else if (std::abs(pt.x - r.right) <= t && alongHeight) {
    found = side::Right, at = {r.right, pt.y}, out = {reach, 0};
  } else if (std::abs(pt.y - r.top) <= t && alongWidth) {
    found = side::Top, at = {pt.x, r.top}, out = {0, Wrap16(-reach)};
  } else if (std::abs(pt.y - r.bottom) <= t && alongWidth) {
    found = side::Bottom, at = {pt.x, r.bottom}, out = {0, reach};
  }
  if (found != side::None && where && dir) {
    *where = at;
    *dir = out;
  }
  return found;
}

TBlobList& TBlob::HoldingList() const { return place_.list ? *place_.list : doc_->BlobsOfKind(Kind); }

void TBlob::MoveBy(POINT d) {
  doc_->Touch(*this);
  TBlobList& list = HoldingList();
  // Must come before Rect changes: the list finds the descendants by the old rectangle and removes
  // this blob's key at position Level - 1 of their chains.
  list.RemoveAsParentOf(*this);
  Rect = OffsetRect(Rect, d);
  if (place_.list) place_.list->RectChanged(*this);
  for (const auto& ref : StartingEdges)
    if (ref->Pointer) ref->Pointer->MoveStartBy(d);
  for (const auto& ref : EndingEdges)
    if (ref->Pointer) ref->Pointer->MoveEndBy(d);
  RecomputeHierarchy();
}

namespace {

struct SideMoves {
  bool top, right, bottom, left;
};

// How far an attached end on the old border follows the new one.
POINT EndShift(const RECT& o, const RECT& n, const SideMoves& m, int s, POINT p) {
  int dx = 0, dy = 0;
  if (s == side::Left && m.left) dx = n.left - o.left;
  if (s == side::Right && m.right) dx = n.right - o.right;
  const bool onTopOrBottom = s == side::Top || s == side::Bottom;
  // Ends slide in proportion along a side whose length changes; a side without
  // length gives no proportion, and its ends stay.
  if ((m.left || m.right) && onTopOrBottom && o.right != o.left)
    dx = Trunc16(n.left + static_cast<double>(p.x - o.left) * (n.right - n.left) / (o.right - o.left) - p.x);
  if (s == side::Top && m.top) dy = n.top - o.top;
  if (s == side::Bottom && m.bottom) dy = n.bottom - o.bottom;
  const bool onLeftOrRight = s == side::Left || s == side::Right;
  if ((m.top || m.bottom) && onLeftOrRight && o.bottom != o.top)
    dy = Trunc16(n.top + static_cast<double>(p.y - o.top) * (n.bottom - n.top) / (o.bottom - o.top) - p.y);
  return {Wrap16(dx), Wrap16(dy)};
}

}  // namespace

void TBlob::Resize(RECT r) {
  doc_->Touch(*this);
  const RECT old = Rect;
  const SideMoves m{r.top != old.top, r.right != old.right, r.bottom != old.bottom, r.left != old.left};
  for (const auto& ref : StartingEdges) {
    TEdge* e = ref->Pointer;
    if (!e) continue;
    // The hit test reads Rect, so the ends must be shifted before the new rectangle is stored. An
    // end off the border, or within a Process blob's corner allowance, touches no side and stays
    // put.
    const POINT d = EndShift(old, r, m, IsTouchedBy(e->Start), e->Start);
    if (d.x != 0 || d.y != 0) e->MoveStartBy(d);
  }
  for (const auto& ref : EndingEdges) {
    TEdge* e = ref->Pointer;
    if (!e) continue;
    const POINT d = EndShift(old, r, m, IsTouchedBy(e->End), e->End);
    if (d.x != 0 || d.y != 0) e->MoveEndBy(d);
  }
  HoldingList().RemoveAsParentOf(*this);
  Rect = r;
  if (place_.list) place_.list->RectChanged(*this);
  RecomputeHierarchy();
}

void TBlob::RecomputeHierarchy() {
  TBlobList& list = HoldingList();
  Parentage.flush();
  // The list is told only of a changed level, since Replace puts the blob first in its new level;
  // otherwise it keeps its place.
  const int16 before = Level;
  Level = list.GetLevel(Rect, &ParentId, &Parentage);
  if (place_.list && Level != before) place_.list->Replace(*this);
  // Comes last because it needs the new Level and ParentId. For a blob of level 2 with key 3 under
  // key 1, a blob inside it with chain "1." goes to "1.3." and from level 2 to 3.
  list.UpdateLevel(ParentId, Id, Key.str(), Level, Rect);
}

void TBlob::StartsEdge(TEdge* edge) {
  doc_->Touch(*this);
  StartingEdges.emplace(edge);
}

void TBlob::EndsEdge(TEdge* edge) {
  doc_->Touch(*this);
  EndingEdges.emplace(edge);
}

namespace {

// The reference to this very edge if there is one, else the first to an edge with its Id.
void ForgetEdge(EdgeRefArray& refs, const TEdge* edge) {
  if (!edge) return;
  // Identity is tried first, so that of two edges sharing an Id the right one goes. At most one
  // reference is removed per call.
  for (std::size_t i = 0; i < refs.count(); ++i) {
    if (refs[i].Pointer != edge) continue;
    refs.removeAt(i);
    return;
  }
  for (std::size_t i = 0; i < refs.count(); ++i) {
    if (!refs[i].Pointer || refs[i].Pointer->Id != edge->Id) continue;
    refs.removeAt(i);
    return;
  }
}

}  // namespace

void TBlob::NoLongerStarts(TEdge* edge) {
  doc_->Touch(*this);
  ForgetEdge(StartingEdges, edge);
}

void TBlob::NoLongerEnds(TEdge* edge) {
  doc_->Touch(*this);
  ForgetEdge(EndingEdges, edge);
}

std::string TBlob::SetParentage() const { return Parentage.Dotted(); }
