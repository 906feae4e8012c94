/*
 * Holds one blob's state and carries each change to it on to the attached edges and the
 * containment hierarchy. The changing methods first report the blob to the document's history,
 * then write its fields. Moving and resizing share one path: the list takes the blob out as an
 * ancestor at its old rectangle, the new rectangle is set and reported to the list, and the level,
 * parent and ancestor keys are worked out afresh. The border hit test also decides how edge ends
 * follow a resize.
 */
#include "blob.h"

#include <cstdlib>
#include <utility>

#include "blob_list.h"
#include "document.h"
#include "edge.h"
#include "numeric.h"

// The fields are filled by position, so this order must match the members of BlobFields. Reserved
// keeps its default 0, and the ancestor keys start empty whatever level is passed.
TBlob::TBlob(Document& doc, int16 parentId, int16 id, int16 level, int16 kind, RECT rect,
             std::string_view key, std::string_view name, std::string_view definition,
             std::string_view comments)
    : doc_(&doc), f_{parentId, id, level, kind, rect, {key, name, definition, comments}} {}

TBlob::TBlob(Document& doc, BlobFields fields) : doc_(&doc), f_(std::move(fields)) {}

// Must run before the first write, while the old state can still be recorded.
void TBlob::Changing() { doc_->History.Touch(*this); }

TBlob::~TBlob() {
  doc_->History.Gone(this);
  FreeEdgeEnds();
}

// The edges stay where they are, with their ends on this blob made free.
void TBlob::FreeEdgeEnds() {
  // An entry whose Pointer is null is skipped.
  for (const auto& ref : startingEdges_)
    if (ref->Pointer) ref->Pointer->LoseStart();
  for (const auto& ref : endingEdges_)
    if (ref->Pointer) ref->Pointer->LoseEnd();
}

bool TBlob::isEqual(const Object& o) const {
  // The class is compared first because the cast below relies on it.
  if (o.isA() != isA()) return false;
  const auto& b = static_cast<const TBlob&>(o);
  return b.f_.ParentId == f_.ParentId && b.f_.Id == f_.Id && b.f_.Kind == f_.Kind;
}

bool TBlob::isLessThan(const Sortable& o) const {
  // Objects of different classes are not less than each other in either direction.
  return o.isA() == isA() && f_.Level < static_cast<const TBlob&>(o).f_.Level;
}

void TBlob::printOn(std::ostream& os) const {
  const RECT& r = f_.Rect;
  const ItemTexts& t = f_.Texts;
  os << "(" << f_.ParentId << "," << f_.Id << "," << f_.Level << "," << f_.Kind << "," << r.left << "," << r.top
     << "," << r.right << "," << r.bottom << "," << t.Key.str() << "," << t.Name.str() << ","
     << t.Definition.str() << "," << t.Comments.str() << "\n Parentage:";
  parentage_.printOn(os);
  os << ",\nEdges: Start:";
  startingEdges_.printOn(os);
  os << "\n End:";
  endingEdges_.printOn(os);
  os << ")\n";
}

int TBlob::CornerAllowance() const {
  if (f_.Kind != kind::Process) return 0;
  const RECT& r = f_.Rect;
  // A blob 100 wide and 60 high gets 160 / 20 = 8.
  return std::abs((r.right - r.left) + (r.bottom - r.top)) / 20;
}

int TBlob::IsTouchedBy(POINT pt, POINT* where, POINT* dir, int len) const {
  if (!kind::IsBlob(f_.Kind)) return side::None;
  const int t = doc_->tol;
  const int c = CornerAllowance();
  const RECT& r = f_.Rect;
  const bool alongHeight = r.top + c <= pt.y && pt.y <= r.bottom - c;
  const bool alongWidth = r.left + c <= pt.x && pt.x <= r.right - c;
  int found = side::None;
  POINT at{}, out{};
  const int16 reach = Wrap16(7 * len);
  // The sides are tried in the order left, right, top, bottom, so at a corner of a Function blob,
  // where the allowance is 0, left or right wins.
  if (std::abs(pt.x - r.left) <= t && alongHeight) {
    found = side::Left, at = {r.left, pt.y}, out = {Wrap16(-reach), 0};
  } else if (std::abs(pt.x - r.right) <= t && alongHeight) {
    found = side::Right, at = {r.right, pt.y}, out = {reach, 0};
  } else if (std::abs(pt.y - r.top) <= t && alongWidth) {
    found = side::Top, at = {pt.x, r.top}, out = {0, Wrap16(-reach)};
  } else if (std::abs(pt.y - r.bottom) <= t && alongWidth) {
    found = side::Bottom, at = {pt.x, r.bottom}, out = {0, reach};
  }
  // Both pointers are needed: with only one given, neither is written.
  if (found != side::None && where && dir) {
    *where = at;
    *dir = out;
  }
  return found;
}

TBlobList& TBlob::HoldingList() const { return place_.list ? *place_.list : doc_->BlobsOfKind(f_.Kind); }

void TBlob::MoveBy(POINT d) {
  Changing();
  // The list finds the blobs inside through the current rectangle, so this must come before the
  // rectangle changes.
  if (place_.list) place_.list->RemoveAsParentOf(*this);
  f_.Rect = OffsetRect(f_.Rect, d);
  if (place_.list) place_.list->RectChanged(*this);
  for (const auto& ref : startingEdges_)
    if (ref->Pointer) ref->Pointer->MoveStartBy(d);
  for (const auto& ref : endingEdges_)
    if (ref->Pointer) ref->Pointer->MoveEndBy(d);
  if (place_.list) RecomputeHierarchy();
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
  Changing();
  const RECT old = f_.Rect;
  const SideMoves m{r.top != old.top, r.right != old.right, r.bottom != old.bottom, r.left != old.left};
  for (const auto& ref : startingEdges_) {
    TEdge* e = ref->Pointer;
    if (!e) continue;
    // The hit test reads the blob's own rectangle, so ends must be shifted while that is still the
    // old one. An end touching no side gets no shift.
    const POINT d = EndShift(old, r, m, IsTouchedBy(e->Start()), e->Start());
    if (d.x != 0 || d.y != 0) e->MoveStartBy(d);
  }
  for (const auto& ref : endingEdges_) {
    TEdge* e = ref->Pointer;
    if (!e) continue;
    const POINT d = EndShift(old, r, m, IsTouchedBy(e->End()), e->End());
    if (d.x != 0 || d.y != 0) e->MoveEndBy(d);
  }
  HoldingList().RemoveAsParentOf(*this);
  f_.Rect = r;
  if (place_.list) place_.list->RectChanged(*this);
  RecomputeHierarchy();
}

void TBlob::RecomputeHierarchy() {
  TBlobList& list = HoldingList();
  parentage_.flush();
  const int16 before = f_.Level;
  // With no container this gives level 1, parent 0 and no ancestor keys.
  f_.Level = list.GetLevel(f_.Rect, &f_.ParentId, &parentage_);
  // Container searches go by list order, so a changed level needs a new place before the blobs
  // inside are updated.
  if (place_.list && f_.Level != before) place_.list->Replace(*this);
  // Blobs inside go one level down and gain this key at index level - 1: around a blob with
  // ancestor key 1, a new level 2 blob with key 2 makes it "1.2.".
  list.UpdateLevel(f_.ParentId, f_.Id, f_.Texts.Key.str(), f_.Level, f_.Rect);
}

void TBlob::SetTexts(const ItemTexts& texts) {
  Changing();
  f_.Texts = texts;
  // Reads the key from the blob, so the new texts must already be set.
  HoldingList().RenameHeritageOf(*this);
}

void TBlob::StartsEdge(TEdge* edge) {
  Changing();
  startingEdges_.emplace(edge);
}

void TBlob::EndsEdge(TEdge* edge) {
  Changing();
  endingEdges_.emplace(edge);
}

namespace {

// The reference to this very edge if there is one, else the first to an edge with its Id.
void ForgetEdge(EdgeRefArray& refs, const TEdge* edge) {
  if (!edge) return;
  for (std::size_t i = 0; i < refs.count(); ++i) {
    if (refs[i].Pointer != edge) continue;
    // One reference goes per call, and the loop ends here because removal shifts the later
    // indices.
    refs.removeAt(i);
    return;
  }
  for (std::size_t i = 0; i < refs.count(); ++i) {
    if (!refs[i].Pointer || refs[i].Pointer->Id() != edge->Id()) continue;
    refs.removeAt(i);
    return;
  }
}

}  // namespace

void TBlob::NoLongerStarts(TEdge* edge) {
  Changing();
  ForgetEdge(startingEdges_, edge);
}

void TBlob::NoLongerEnds(TEdge* edge) {
  Changing();
  ForgetEdge(endingEdges_, edge);
}

// Built from the stored keys without walking up the parents, so an ancestor's rename shows only
// once the list has rewritten them.
std::string TBlob::SetParentage() const { return parentage_.Dotted(); }
