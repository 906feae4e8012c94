#include "blob_list.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <unordered_set>
#include <cstdint>

#include "document.h"
#include "edge.h"

namespace {

// Blobs of one level, oldest placed first; the list shows them newest first.
struct LevelGroup {
  int16 level = 0;
  std::vector<std::unique_ptr<TBlob>> blobs;
};

// The number a key starts with, as the usual text-to-integer reading does it.
int LeadingNumber(const std::string& key) {
  std::size_t i = 0;
  while (i < key.size() && std::isspace(static_cast<unsigned char>(key[i]))) ++i;
  bool negative = false;
  if (i < key.size() && (key[i] == '+' || key[i] == '-')) negative = key[i++] == '-';
  long n = 0;
  for (; i < key.size() && std::isdigit(static_cast<unsigned char>(key[i])) && n < 100000000; ++i)
    n = n * 10 + (key[i] - '0');
  return static_cast<int>(negative ? -n : n);
}

// A half-open box on the plane shifted by 32768, so that every 16-bit coordinate and
// a box grown past the plane's rim still fit.
struct Box {
  unsigned x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

unsigned Shift(int v) { return static_cast<unsigned>(std::clamp(v + 32768, 0, 65536)); }

// The box of the points a rectangle holds; empty for a rectangle without area.
Box HoldingBox(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return {};
  return {Shift(r.left), Shift(r.top), Shift(r.right), Shift(r.bottom)};
}

// The box of the points within `tol` of a blob's sides, whichever way round its
// corners lie: an inverted blob can still be touched on its left and right sides.
Box BorderBox(const RECT& r, int tol) {
  const int lox = std::min<int>(r.left, r.right), hix = std::max<int>(r.left, r.right);
  const int loy = std::min<int>(r.top, r.bottom), hiy = std::max<int>(r.top, r.bottom);
  return {Shift(lox - tol), Shift(loy - tol), Shift(hix + tol + 1), Shift(hiy + tol + 1)};
}

// Finds the blobs whose box holds a point, without visiting the whole list. Level k of
// the grid holds the boxes whose larger side is at most 2^k, each in the cell (of side
// 2^k) of its top-left corner; a box holding a point then starts in one of at most four
// cells of that level. Empty boxes hold no point and stay out of the grid.
class ContainmentIndex {
 public:
  static constexpr int kLevels = 18;

  static bool Holds(const Box& b) { return b.x1 > b.x0 && b.y1 > b.y0; }

  void Insert(TBlob* blob, const Box& b) {
    if (!Holds(b)) return;
    const int k = LevelOf(b);
    cells_[k][Key(b.x0 >> k, b.y0 >> k)].push_back(blob);
    ++used_[k];
  }

  void Erase(TBlob* blob, const Box& b) {
    if (!Holds(b)) return;
    const int k = LevelOf(b);
    auto it = cells_[k].find(Key(b.x0 >> k, b.y0 >> k));
    if (it == cells_[k].end()) return;
    auto& v = it->second;
    auto at = std::find(v.begin(), v.end(), blob);
    if (at == v.end()) return;
    *at = v.back();
    v.pop_back();
    if (v.empty()) cells_[k].erase(it);
    --used_[k];
  }

  void Clear() {
    for (auto& c : cells_) c.clear();
    used_.fill(0);
  }

  // Every indexed blob whose indexed box may hold p (callers check the blob itself).
  void Candidates(POINT p, std::vector<TBlob*>& out) const {
    const unsigned ux = Shift(p.x), uy = Shift(p.y);
    for (int k = 0; k < kLevels; ++k) {
      if (used_[k] == 0) continue;
      const unsigned reach = (1u << k) - 1;
      const unsigned x0 = (ux > reach ? ux - reach : 0) >> k, x1 = ux >> k;
      const unsigned y0 = (uy > reach ? uy - reach : 0) >> k, y1 = uy >> k;
      for (unsigned cx = x0; cx <= x1; ++cx)
        for (unsigned cy = y0; cy <= y1; ++cy) {
          auto it = cells_[k].find(Key(cx, cy));
          if (it != cells_[k].end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
    }
  }

 private:
  static std::uint64_t Key(unsigned cx, unsigned cy) { return (static_cast<std::uint64_t>(cx) << 32) | cy; }
  static int LevelOf(const Box& b) {
    const unsigned size = std::max(b.x1 - b.x0, b.y1 - b.y0);
    int k = 0;
    while ((1u << k) < size) ++k;
    return k;
  }

  std::array<std::unordered_map<std::uint64_t, std::vector<TBlob*>>, kLevels> cells_;
  std::array<std::size_t, kLevels> used_{};
};

}  // namespace

struct TBlobList::Impl {
  std::vector<LevelGroup> groups;  // ascending level
  int16 firstId = 1;
  std::size_t count = 0;
  std::uint64_t nextSeq = 1;
  // Identifier -> chain of the blobs indexed under it (through ListPlace::nextSameId).
  std::vector<TBlob*> byId = std::vector<TBlob*>(65536, nullptr);
  static std::size_t Slot(int16 id) { return static_cast<uint16>(id); }
  ContainmentIndex index;
  // The boxes of the border strips at the tolerance `borderTol`, built at the first hit
  // test and again whenever the tolerance changed; -1 while not built.
  mutable ContainmentIndex borders;
  mutable int borderTol = -1;
  // Every listed blob's rectangle side by side, for scans that look at rectangles only.
  struct Extent {
    RECT rect{};
    TBlob* blob = nullptr;
  };
  std::vector<Extent> extents;
  std::vector<std::uint32_t> freeSlots;
  mutable std::vector<TBlob*> candidates;  // scratch room of GetLevel and the hit test
  // A blob given descendants before it joins the list: the hierarchy inside its
  // rectangle is put right once it is there.
  struct Newcomer {
    int16 id = 0;
    RECT rect{};
  };
  std::optional<Newcomer> newcomer;
  // Sequential at() walks stay cheap: the group last visited and its first position.
  mutable std::size_t cursorGroup = 0;
  mutable std::size_t cursorStart = 0;

  void ResetCursor() { cursorGroup = 0, cursorStart = 0; }

  // List order: outer levels first, the most recently placed first within a level.
  static bool ComesBefore(const TBlob& a, const TBlob& b) {
    const TBlob::ListPlace& pa = PlaceOf(const_cast<TBlob&>(a));
    const TBlob::ListPlace& pb = PlaceOf(const_cast<TBlob&>(b));
    return pa.level != pb.level ? pa.level < pb.level : pa.seq > pb.seq;
  }

  LevelGroup& GroupFor(int16 level) {
    auto it = std::lower_bound(groups.begin(), groups.end(), level,
                               [](const LevelGroup& g, int16 l) { return g.level < l; });
    if (it == groups.end() || it->level != level) {
      it = groups.insert(it, LevelGroup{});
      it->level = level;
    }
    return *it;
  }

  // Takes the blob out of its level group, keeping the others in place.
  std::unique_ptr<TBlob> Unplace(TBlob& blob) {
    const TBlob::ListPlace& place = PlaceOf(blob);
    auto g = std::lower_bound(groups.begin(), groups.end(), place.level,
                              [](const LevelGroup& gr, int16 l) { return gr.level < l; });
    if (g == groups.end() || g->level != place.level) return nullptr;
    auto it = std::lower_bound(g->blobs.begin(), g->blobs.end(), place.seq,
                               [](const std::unique_ptr<TBlob>& b, std::uint64_t s) { return PlaceOf(*b).seq < s; });
    if (it == g->blobs.end() || it->get() != &blob) return nullptr;
    std::unique_ptr<TBlob> owned = std::move(*it);
    g->blobs.erase(it);
    if (g->blobs.empty()) groups.erase(g);
    --count;
    ResetCursor();
    return owned;
  }

  // Puts the blob first among the blobs of its level.
  TBlob& Place(std::unique_ptr<TBlob> blob) {
    const int16 level = blob->Level;
    return PlaceAt(std::move(blob), level, nextSeq++);
  }

  // Puts the blob where its placing order puts it among the blobs of `level`.
  TBlob& PlaceAt(std::unique_ptr<TBlob> blob, int16 level, std::uint64_t seq) {
    TBlob::ListPlace& place = PlaceOf(*blob);
    place.level = level;
    place.seq = seq;
    LevelGroup& g = GroupFor(level);
    auto it = std::lower_bound(g.blobs.begin(), g.blobs.end(), seq,
                               [](const std::unique_ptr<TBlob>& b, std::uint64_t s) { return PlaceOf(*b).seq < s; });
    it = g.blobs.insert(it, std::move(blob));
    ++count;
    ResetCursor();
    return **it;
  }

  void IndexRect(TBlob& blob) {
    TBlob::ListPlace& place = PlaceOf(blob);
    place.rect = blob.Rect;
    place.indexed = true;
    index.Insert(&blob, HoldingBox(place.rect));
    if (borderTol >= 0) borders.Insert(&blob, BorderBox(place.rect, borderTol));
    extents[place.slot] = {place.rect, &blob};
  }

  void UnindexRect(TBlob& blob) {
    TBlob::ListPlace& place = PlaceOf(blob);
    if (place.indexed) {
      index.Erase(&blob, HoldingBox(place.rect));
      if (borderTol >= 0) borders.Erase(&blob, BorderBox(place.rect, borderTol));
    }
    place.indexed = false;
    extents[place.slot] = {};
  }

  void TakeSlot(TBlob& blob) {
    TBlob::ListPlace& place = PlaceOf(blob);
    if (freeSlots.empty()) {
      place.slot = static_cast<std::uint32_t>(extents.size());
      extents.emplace_back();
      return;
    }
    place.slot = freeSlots.back();
    freeSlots.pop_back();
  }

  void SortInListOrder(std::vector<TBlob*>& blobs) const {
    std::sort(blobs.begin(), blobs.end(), [](const TBlob* a, const TBlob* b) { return ComesBefore(*a, *b); });
  }

  void IndexId(TBlob& blob) {
    TBlob::ListPlace& place = PlaceOf(blob);
    place.id = blob.Id;
    place.nextSameId = byId[Slot(blob.Id)];
    byId[Slot(blob.Id)] = &blob;
  }

  void UnindexId(TBlob& blob) {
    TBlob** link = &byId[Slot(PlaceOf(blob).id)];
    while (*link && *link != &blob) link = &PlaceOf(**link).nextSameId;
    if (*link) *link = PlaceOf(blob).nextSameId;
    PlaceOf(blob).nextSameId = nullptr;
  }

  // Visits the blobs in list order; the visitor answers true to stop.
  template <class F>
  TBlob* FirstThat(F&& f) const {
    for (const LevelGroup& g : groups)
      for (auto it = g.blobs.rbegin(); it != g.blobs.rend(); ++it)
        if (f(**it)) return it->get();
    return nullptr;
  }
};


TBlobList::TBlobList(Document& doc, int16 firstId, int /*upper*/, int /*lower*/, unsigned /*growth*/)
    : NextId(firstId), impl_(std::make_unique<Impl>()), doc_(&doc) {
  impl_->firstId = firstId;
}

// The document's selection may already be gone here: only the blobs are released.
TBlobList::~TBlobList() { Release(); }

TBlob& TBlobList::add(std::unique_ptr<TBlob> blob) {
  doc_->Touch(*blob);
  TBlob& placed = impl_->Place(std::move(blob));
  PlaceOf(placed).list = this;
  impl_->IndexId(placed);
  impl_->TakeSlot(placed);
  impl_->IndexRect(placed);
  const std::optional<Impl::Newcomer> expected = impl_->newcomer;
  impl_->newcomer.reset();
  if (expected && expected->id == placed.Id && expected->rect == placed.Rect) Repair(Inside(placed.Rect), nullptr, {});
  return placed;
}

std::unique_ptr<TBlob> TBlobList::detach(TBlob& blob) {
  if (PlaceOf(blob).list != this) return nullptr;
  doc_->Touch(blob);
  std::unique_ptr<TBlob> owned = impl_->Unplace(blob);
  if (!owned) return nullptr;
  impl_->UnindexId(blob);
  impl_->UnindexRect(blob);
  impl_->freeSlots.push_back(PlaceOf(blob).slot);
  PlaceOf(blob) = TBlob::ListPlace{};
  return owned;
}

void TBlobList::destroy(TBlob& blob) {
  doc_->Forget(&blob);
  std::unique_ptr<TBlob> owned = detach(blob);
  if (!owned || !doc_->History.Recording()) return;  // the blob dies with its owner
  owned->FreeEdgeEnds();
  doc_->History.Keep(std::move(owned));
}

void TBlobList::flush() {
  if (!doc_->SelectList.empty() || doc_->LastObject)
    impl_->FirstThat([&](TBlob& b) { doc_->Forget(&b); return false; });
  Release();
}

void TBlobList::Release() {
  std::vector<LevelGroup> dying = std::move(impl_->groups);
  impl_->groups.clear();
  std::fill(impl_->byId.begin(), impl_->byId.end(), nullptr);
  impl_->index.Clear();
  impl_->borders.Clear();
  impl_->newcomer.reset();
  impl_->extents.clear();
  impl_->freeSlots.clear();
  impl_->count = 0;
  impl_->ResetCursor();
  for (auto& g : dying)
    for (auto& b : g.blobs) PlaceOf(*b) = TBlob::ListPlace{};
  dying.clear();
}

std::size_t TBlobList::count() const { return impl_->count; }

TBlob& TBlobList::at(std::size_t i) const {
  Impl& m = *impl_;
  if (i < m.cursorStart || m.cursorGroup >= m.groups.size()) m.ResetCursor();
  while (i >= m.cursorStart + m.groups[m.cursorGroup].blobs.size()) {
    m.cursorStart += m.groups[m.cursorGroup].blobs.size();
    ++m.cursorGroup;
  }
  const auto& blobs = m.groups[m.cursorGroup].blobs;
  return *blobs[blobs.size() - 1 - (i - m.cursorStart)];
}

// Only blobs whose border strips hold the point can be touched; of those touched, the
// first in list order wins.
TBlob* TBlobList::IsTouchedBy(POINT pt) const {
  Impl& m = *impl_;
  const int t = std::max<int>(doc_->tol, 0);
  if (m.borderTol != t) {
    m.borders.Clear();
    m.borderTol = t;
    m.FirstThat([&](TBlob& b) {
      if (PlaceOf(b).indexed) m.borders.Insert(&b, BorderBox(PlaceOf(b).rect, t));
      return false;
    });
  }
  std::vector<TBlob*>& nearby = m.candidates;
  nearby.clear();
  m.borders.Candidates(pt, nearby);
  TBlob* first = nullptr;
  for (TBlob* b : nearby) {
    if (first && Impl::ComesBefore(*first, *b)) continue;
    if (b->IsTouchedBy(pt) != 0) first = b;
  }
  return first;
}

int TBlobList::RectInRect(RECT outer, RECT inner) {
  return PtInRect(outer, {inner.left, inner.top}) && PtInRect(outer, {inner.right, inner.bottom}) ? 1 : 0;
}

// Walks, in list order, only the blobs that hold r's top-left corner: the others can
// never be taken, so the answer is that of the walk over the whole list.
const TBlob* TBlobList::Container(RECT r, const TBlob* gone) const {
  std::vector<TBlob*>& holding = impl_->candidates;
  holding.clear();
  impl_->index.Candidates({r.left, r.top}, holding);
  holding.erase(std::remove_if(holding.begin(), holding.end(),
                               [&](const TBlob* b) { return b == gone || !RectInRect(b->Rect, r); }),
                holding.end());
  impl_->SortInListOrder(holding);
  RECT best{-32000, -32000, 32000, 32000};
  const TBlob* taken = nullptr;
  for (const TBlob* b : holding) {
    if (!RectInRect(best, b->Rect)) continue;
    best = b->Rect;
    taken = b;
  }
  return taken;
}

int16 TBlobList::GetLevel(RECT r, int16* parentId, KeyArray* parentage) const {
  if (parentage) parentage->flush();
  const TBlob* taken = Container(r, nullptr);
  if (parentId) *parentId = taken ? taken->Id : int16{0};
  if (!taken) return 1;
  if (parentage) {
    *parentage = taken->Parentage;
    parentage->emplace(taken->Key.str());
  }
  return Wrap16(taken->Level + 1);
}

int TBlobList::GetDefaultNo(RECT r, int16 parentId) const {
  int result = 0;
  impl_->FirstThat([&](const TBlob& b) {
    if (b.ParentId != parentId || RectInRect(r, b.Rect)) return false;
    result = std::max(result, LeadingNumber(b.Key.str()));
    return false;
  });
  return result;
}

std::vector<TBlob*> TBlobList::Inside(RECT r) {
  std::vector<TBlob*> inside;
  for (const Impl::Extent& x : impl_->extents)
    if (x.blob && RectInRect(r, x.rect)) inside.push_back(x.blob);
  impl_->SortInListOrder(inside);
  return inside;
}

void TBlobList::RectChanged(TBlob& blob) {
  if (PlaceOf(blob).list != this) return;
  impl_->UnindexRect(blob);
  impl_->IndexRect(blob);
}

void TBlobList::Replace(TBlob& blob) {
  if (PlaceOf(blob).list != this || PlaceOf(blob).level == blob.Level) return;
  doc_->Touch(blob);
  std::unique_ptr<TBlob> owned = impl_->Unplace(blob);
  if (owned) impl_->Place(std::move(owned));
}

void TBlobList::UpdateLevel(int16 parentId, int16 newId, const std::string& key, int16 level, RECT r) {
  const std::vector<TBlob*> inside = Inside(r);
  for (TBlob* b : inside) {
    doc_->Touch(*b);
    b->Level = Wrap16(b->Level + 1);
    const std::size_t at = level > 0 ? static_cast<std::size_t>(level - 1) : 0;
    b->Parentage.insertAt(at, std::make_unique<String>(key));
    if (b->ParentId == parentId) b->ParentId = newId;
  }
  // Re-placed last to first, so the moved blobs keep their order among themselves.
  for (auto it = inside.rbegin(); it != inside.rend(); ++it) Replace(**it);
  // Where containers overlap, a blob inside r can hang from another branch: its chain
  // is put right once the new ancestor is in the list.
  impl_->newcomer.reset();
  if (!Listed(newId, r)) {
    impl_->newcomer = Impl::Newcomer{newId, r};
    return;
  }
  Repair(inside, nullptr, {});
}

void TBlobList::RemoveAsParentOf(const TBlob& x) {
  const std::vector<TBlob*> inside = Inside(x.Rect);
  std::vector<TBlob*> children;
  for (TBlob* b : inside) {
    doc_->Touch(*b);
    if (x.Level > 0) b->Parentage.removeAt(static_cast<std::size_t>(x.Level - 1));
    b->Level = Wrap16(b->Level - 1);
    if (b->ParentId != x.Id) continue;
    b->ParentId = x.ParentId;
    children.push_back(b);
  }
  for (auto it = inside.rbegin(); it != inside.rend(); ++it) Replace(**it);
  // Its children go to the container the geometry gives them without it: its parent
  // where blobs nest, another container where they overlap.
  Repair(inside, &x, std::move(children));
}

void TBlobList::RemoveAsParent(int16 id) {
  if (const TBlob* x = Find(id)) RemoveAsParentOf(*x);
}

// Only the blob's descendants carry its key: where containers overlap, a blob inside it
// may hang from another branch.
void TBlobList::RenameHeritageOf(const TBlob& blob) {
  if (!Find(blob.Id)) return;
  if (blob.Level <= 0) return;
  const auto at = static_cast<std::size_t>(blob.Level - 1);
  std::unordered_set<int16> line{blob.Id};
  for (TBlob* b : Inside(blob.Rect)) {
    if (!line.count(b->ParentId)) continue;
    line.insert(b->Id);
    doc_->Touch(*b);
    if (at < b->Parentage.count()) b->Parentage.placeAt(at, std::make_unique<String>(blob.Key.str()));
  }
}

bool TBlobList::Listed(int16 id, RECT r) const {
  for (const TBlob* b = impl_->byId[Impl::Slot(id)]; b; b = PlaceOf(*const_cast<TBlob*>(b)).nextSameId)
    if (b->Id == id && b->Rect == r) return true;
  return false;
}

// The recorded level, parent and ancestor keys agree with the recorded parent's.
bool TBlobList::Consistent(const TBlob& b, const TBlob* gone) const {
  if (b.Level < 1 || b.Parentage.count() != static_cast<std::size_t>(b.Level - 1)) return false;
  if (b.Level == 1) return b.ParentId == 0;
  const TBlob* up = Find(b.ParentId);
  if (!up || up == gone || up->Level != b.Level - 1 || !RectInRect(up->Rect, b.Rect)) return false;
  const std::size_t n = b.Parentage.count();
  if (up->Parentage.count() != n - 1) return false;
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (up->Parentage[i].str() != b.Parentage[i].str()) return false;
  return b.Parentage[n - 1].str() == up->Key.str();
}

// Takes the hierarchy from the geometry, leaving `gone` out; true when anything changed.
bool TBlobList::Rebuild(TBlob& b, const TBlob* gone) {
  const TBlob* up = Container(b.Rect, gone);
  const int16 level = up ? Wrap16(up->Level + 1) : int16{1};
  const int16 parent = up ? up->Id : int16{0};
  KeyArray keys;
  if (up) {
    keys = up->Parentage;
    keys.emplace(up->Key.str());
  }
  if (level == b.Level && parent == b.ParentId && keys.isEqual(b.Parentage)) return false;
  doc_->Touch(b);
  b.Level = level;
  b.ParentId = parent;
  b.Parentage = keys;
  Replace(b);
  return true;
}

// Blobs whose hierarchy no longer agrees with their parent's, and the `forced` ones, take
// it from the geometry, outer ones first so that parents are right before their
// children; a changed blob can put its descendants out, so it goes on until all agree.
void TBlobList::Repair(std::vector<TBlob*> blobs, const TBlob* gone, std::vector<TBlob*> forced) {
  blobs.erase(std::remove(blobs.begin(), blobs.end(), gone), blobs.end());
  std::sort(forced.begin(), forced.end());
  for (std::size_t pass = 0; pass <= blobs.size(); ++pass) {
    impl_->SortInListOrder(blobs);
    bool changed = false;
    for (TBlob* b : blobs) {
      const bool force = pass == 0 && std::binary_search(forced.begin(), forced.end(), b);
      if (!force && Consistent(*b, gone)) continue;
      changed = Rebuild(*b, gone) || changed;
    }
    if (!changed) return;
  }
}

void TBlobList::StartsEdge(int16 id, TEdge* edge) {
  if (TBlob* b = Find(id)) b->StartsEdge(edge);
}

void TBlobList::EndsEdge(int16 id, TEdge* edge) {
  if (TBlob* b = Find(id)) b->EndsEdge(edge);
}

void TBlobList::NoLongerStarts(TEdge& edge, int16 id) {
  if (TBlob* b = Find(id != 0 ? id : edge.StartId)) b->NoLongerStarts(&edge);
}

void TBlobList::NoLongerEnds(TEdge& edge, int16 id) {
  if (TBlob* b = Find(id != 0 ? id : edge.EndId)) b->NoLongerEnds(&edge);
}

void TBlobList::ForgetEdge(const TEdge& edge, int16 id) {
  auto drop = [&](EdgeRefArray& refs) {
    for (std::size_t i = refs.count(); i-- > 0;)
      if (refs[i].Pointer == &edge) refs.removeAt(i);
  };
  for (TBlob* b = impl_->byId[Impl::Slot(id)]; b; b = PlaceOf(*b).nextSameId) {
    doc_->Touch(*b);
    drop(b->StartingEdges);
    drop(b->EndingEdges);
  }
}

TBlob* TBlobList::Find(int16 id) const {
  TBlob* first = nullptr;
  for (TBlob* b = impl_->byId[Impl::Slot(id)]; b; b = PlaceOf(*b).nextSameId)
    if (b->Id == id && (!first || Impl::ComesBefore(*b, *first))) first = b;
  return first;
}

void TBlobList::Renumber(TBlob& blob, int16 id) {
  doc_->Touch(blob);
  if (PlaceOf(blob).list != this) {
    blob.Id = id;
    return;
  }
  impl_->UnindexId(blob);
  blob.Id = id;
  impl_->IndexId(blob);
}

std::optional<int16> TBlobList::TakeNextId() {
  auto isFree = [&](int id) { return impl_->byId[static_cast<std::size_t>(id)] == nullptr; };
  int id = NextId;
  if (id <= 0 || !isFree(id)) {
    // After a wrap or a clash: the lowest free identifier of the list's own range,
    // else any free positive one.
    id = 0;
    const int first = impl_->firstId > 0 ? impl_->firstId : 1;
    for (int c = first; c <= 32767 && id == 0; ++c)
      if (isFree(c)) id = c;
    for (int c = 1; c < first && id == 0; ++c)
      if (isFree(c)) id = c;
    if (id == 0) return std::nullopt;
  }
  NextId = Wrap16(id + 1);
  return static_cast<int16>(id);
}

void TBlobList::NoteIdentifier(int16 id) { NextId = Wrap16(std::max(NextId, id) + 1); }

TBlobList::Spot TBlobList::SpotOf(const TBlob& blob) {
  const TBlob::ListPlace& place = blob.place_;
  if (!place.list) return {};
  return {place.list, place.level, place.seq};
}

void TBlobList::Restore(std::vector<Return>& blobs) {
  Impl& m = *impl_;
  // The listed blobs whose place changes leave their groups first, in one pass a group.
  std::unordered_map<const TBlob*, std::size_t> leaving;
  std::vector<int16> levels;
  for (std::size_t i = 0; i < blobs.size(); ++i) {
    Return& r = blobs[i];
    if (r.owner) continue;
    TBlob::ListPlace& place = PlaceOf(*r.blob);
    if (place.list != this) continue;
    if (place.id != r.blob->Id) {
      m.UnindexId(*r.blob);
      m.IndexId(*r.blob);
    }
    if (r.at.list == this && (place.rect != r.blob->Rect || !place.indexed)) RectChanged(*r.blob);
    if (r.at.list == this && place.level == r.at.level && place.seq == r.at.seq) continue;
    leaving.emplace(r.blob, i);
    levels.push_back(place.level);
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  for (LevelGroup& g : m.groups) {
    if (!std::binary_search(levels.begin(), levels.end(), g.level)) continue;
    std::vector<std::unique_ptr<TBlob>> staying;
    staying.reserve(g.blobs.size());
    for (auto& b : g.blobs) {
      const auto it = leaving.find(b.get());
      if (it == leaving.end()) staying.push_back(std::move(b));
      else blobs[it->second].owner = std::move(b);
    }
    m.count -= g.blobs.size() - staying.size();
    g.blobs = std::move(staying);
  }
  for (auto& [blob, i] : leaving) {
    if (blobs[i].at.list == this) continue;
    TBlob& gone = *blobs[i].owner;
    m.UnindexId(gone);
    m.UnindexRect(gone);
    m.freeSlots.push_back(PlaceOf(gone).slot);
    PlaceOf(gone) = TBlob::ListPlace{};
  }
  // Then every blob to place goes in, merged into its group in placing order.
  std::vector<Return*> arriving;
  for (Return& r : blobs) {
    if (!r.owner || r.at.list != this) continue;
    TBlob::ListPlace& place = PlaceOf(*r.owner);
    const bool returning = place.list != this;
    place.level = r.at.level;
    place.seq = r.at.seq;
    if (returning) {
      place.list = this;
      m.IndexId(*r.owner);
      m.TakeSlot(*r.owner);
      m.IndexRect(*r.owner);
    }
    arriving.push_back(&r);
  }
  std::sort(arriving.begin(), arriving.end(), [](const Return* a, const Return* b) {
    return a->at.level != b->at.level ? a->at.level < b->at.level : a->at.seq < b->at.seq;
  });
  const auto bySeq = [](const std::unique_ptr<TBlob>& a, const std::unique_ptr<TBlob>& b) {
    return PlaceOf(*a).seq < PlaceOf(*b).seq;
  };
  for (std::size_t i = 0; i < arriving.size();) {
    const int16 level = arriving[i]->at.level;
    std::vector<std::unique_ptr<TBlob>> incoming;
    for (; i < arriving.size() && arriving[i]->at.level == level; ++i) incoming.push_back(std::move(arriving[i]->owner));
    LevelGroup& g = m.GroupFor(level);
    std::vector<std::unique_ptr<TBlob>> merged;
    merged.reserve(g.blobs.size() + incoming.size());
    std::merge(std::make_move_iterator(g.blobs.begin()), std::make_move_iterator(g.blobs.end()),
               std::make_move_iterator(incoming.begin()), std::make_move_iterator(incoming.end()),
               std::back_inserter(merged), bySeq);
    m.count += incoming.size();
    g.blobs = std::move(merged);
  }
  std::erase_if(m.groups, [](const LevelGroup& g) { return g.blobs.empty(); });
  m.ResetCursor();
}
