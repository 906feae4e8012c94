#include "blob_list.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "containment_index.h"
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

}  // namespace

struct TBlobList::Impl {
  // List order: outer levels first, the most recently placed first within a level.
  static bool ComesBefore(const TBlob& a, const TBlob& b) {
    const TBlob::ListPlace& pa = PlaceOf(const_cast<TBlob&>(a));
    const TBlob::ListPlace& pb = PlaceOf(const_cast<TBlob&>(b));
    return pa.level != pb.level ? pa.level < pb.level : pa.seq > pb.seq;
  }
  struct ListOrder {
    bool operator()(const TBlob* a, const TBlob* b) const { return ComesBefore(*a, *b); }
  };

  // The blobs lying on one rectangle, in list order. No blob lies inside another of the
  // same rectangle, so of these only the first in list order can ever be taken as a
  // container: the containment queries look at one entry per rectangle.
  struct Footprint {
    RECT rect{};
    std::set<TBlob*, ListOrder> blobs;
    // The first in list order other than `gone`; null when there is none.
    TBlob* First(const TBlob* gone) const {
      for (TBlob* b : blobs)
        if (b != gone) return b;
      return nullptr;
    }
  };

  // By ascending level; a map, so that a level coming or going, as moving a blob with its
  // descendants in deep nesting does at every level below, leaves the others in place.
  std::map<int16, LevelGroup> groups;
  int16 firstId = 1;
  std::size_t count = 0;
  std::uint64_t nextSeq = 1;
  IdentifierIndex<TBlob, &TBlobList::IdLinkOf> ids;
  std::unordered_map<std::uint64_t, std::unique_ptr<Footprint>> footprints;  // by rectangle
  ContainmentIndex<Footprint> index;
  // Each footprint's left, top, right and bottom side in order, for the scans of a
  // narrow band of the plane; built at the first scan (a plain load never needs them)
  // and kept from then on.
  enum { kLeft, kTop, kRight, kBottom };
  using SideEntry = std::pair<int, Footprint*>;
  struct SideOrder {
    using is_transparent = void;
    bool operator()(const SideEntry& a, const SideEntry& b) const {
      return a.first != b.first ? a.first < b.first : std::less<Footprint*>{}(a.second, b.second);
    }
    bool operator()(const SideEntry& a, int k) const { return a.first < k; }
    bool operator()(int k, const SideEntry& a) const { return k < a.first; }
  };
  mutable std::array<std::set<SideEntry, SideOrder>, 4> sides;
  mutable bool sidesKept = false;
  const std::array<std::set<SideEntry, SideOrder>, 4>& Sides() const {
    if (!sidesKept) {
      for (const auto& [key, f] : footprints) AddSides(f.get());
      sidesKept = true;
    }
    return sides;
  }
  void AddSides(Footprint* f) const {
    const auto at = SidesOf(f->rect);
    for (int s = 0; s < 4; ++s) sides[s].insert({at[s], f});
  }
  // The boxes of the border strips at the tolerance `borderTol`, built at the first hit
  // test and again whenever the tolerance changed; -1 while not built.
  mutable ContainmentIndex<TBlob> borders;
  mutable int borderTol = -1;
  SlotTable<Footprint*> extents;  // each listed blob's footprint
  mutable std::vector<TBlob*> candidates;  // scratch room of the hit test
  mutable std::vector<Footprint*> holding;  // scratch room of the containment queries
  // A blob given descendants before it joins the list: the hierarchy inside its
  // rectangle is put right once it is there.
  struct Newcomer {
    int16 id = 0;
    RECT rect{};
  };
  std::optional<Newcomer> newcomer;
  // Sequential at() walks stay cheap: the group last visited and its first position.
  mutable std::map<int16, LevelGroup>::iterator cursorGroup = groups.begin();
  mutable std::size_t cursorStart = 0;

  void ResetCursor() { cursorGroup = groups.begin(), cursorStart = 0; }

  LevelGroup& GroupFor(int16 level) {
    LevelGroup& g = groups[level];
    g.level = level;
    return g;
  }

  // Takes the blob out of its level group, keeping the others in place.
  std::unique_ptr<TBlob> Unplace(TBlob& blob) {
    const TBlob::ListPlace& place = PlaceOf(blob);
    auto g = groups.find(place.level);
    if (g == groups.end()) return nullptr;
    auto& blobs = g->second.blobs;
    auto it = std::lower_bound(blobs.begin(), blobs.end(), place.seq,
                               [](const std::unique_ptr<TBlob>& b, std::uint64_t s) { return PlaceOf(*b).seq < s; });
    if (it == blobs.end() || it->get() != &blob) return nullptr;
    std::unique_ptr<TBlob> owned = std::move(*it);
    blobs.erase(it);
    if (blobs.empty()) groups.erase(g);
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

  static std::uint64_t RectKey(const RECT& r) {
    return static_cast<std::uint64_t>(static_cast<uint16>(r.left)) << 48 |
           static_cast<std::uint64_t>(static_cast<uint16>(r.top)) << 32 |
           static_cast<std::uint64_t>(static_cast<uint16>(r.right)) << 16 | static_cast<uint16>(r.bottom);
  }

  static std::array<int, 4> SidesOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

  void IndexRect(TBlob& blob) {
    TBlob::ListPlace& place = PlaceOf(blob);
    place.rect = blob.Rect;
    place.indexed = true;
    std::unique_ptr<Footprint>& f = footprints[RectKey(place.rect)];
    if (!f) {
      f = std::make_unique<Footprint>();
      f->rect = place.rect;
      index.Insert(f.get(), HoldingBox(place.rect));
      if (sidesKept) AddSides(f.get());
    }
    f->blobs.insert(&blob);
    if (borderTol >= 0) borders.Insert(&blob, BorderBox(place.rect, borderTol));
    extents[place.slot] = f.get();
  }

  void UnindexRect(TBlob& blob) {
    TBlob::ListPlace& place = PlaceOf(blob);
    if (place.indexed) {
      Footprint* f = extents[place.slot];
      f->blobs.erase(&blob);
      if (f->blobs.empty()) {
        index.Erase(f, HoldingBox(f->rect));
        const auto at = SidesOf(f->rect);
        if (sidesKept)
          for (int s = 0; s < 4; ++s) sides[s].erase({at[s], f});
        footprints.erase(RectKey(f->rect));
      }
      if (borderTol >= 0) borders.Erase(&blob, BorderBox(place.rect, borderTol));
    }
    place.indexed = false;
    extents[place.slot] = nullptr;
  }

  // A blob about to change its place in the list leaves its footprint's order first,
  // unless it is alone there; true when it left.
  bool LeaveOrder(TBlob& blob) {
    if (!PlaceOf(blob).indexed) return false;
    Footprint* f = extents[PlaceOf(blob).slot];
    if (f->blobs.size() == 1) return false;
    f->blobs.erase(&blob);
    return true;
  }
  void JoinOrder(TBlob& blob) { extents[PlaceOf(blob).slot]->blobs.insert(&blob); }

  // The container of r when every footprint holding r holds one of them, m, too: the
  // walk then takes the first blob on m, or none where m lies outside the walk's start.
  // Found by scanning the four bands between r's sides and m's, which in nested
  // diagrams hold next to nothing; empty when the scans would look at more than a few
  // hundred footprints, or when m is not alone.
  std::optional<const TBlob*> NestedContainer(RECT r, const TBlob* gone) const;
  static constexpr std::size_t kFewCandidates = 32;  // walked as they are
  static constexpr int kScanBudget = 512;

  // Sorts by one number a blob, its list position (level, then the newest placed first):
  // a containment query in deep nesting sorts every ancestor, and comparing numbers side
  // by side is several times faster than reaching into each blob.
  void SortInListOrder(std::vector<TBlob*>& blobs) const {
    ranked.clear();
    for (TBlob* b : blobs) {
      const TBlob::ListPlace& p = PlaceOf(*b);
      const std::uint64_t level = static_cast<uint16>(p.level) ^ 0x8000u;  // signed order
      ranked.push_back({level << 48 | (kSeqMask - (p.seq & kSeqMask)), b});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& x, const Ranked& y) { return x.key < y.key; });
    for (std::size_t i = 0; i < blobs.size(); ++i) blobs[i] = ranked[i].blob;
  }

  static constexpr std::uint64_t kSeqMask = (std::uint64_t{1} << 48) - 1;  // placings in a session stay below
  struct Ranked {
    std::uint64_t key;
    TBlob* blob;
  };
  mutable std::vector<Ranked> ranked;

  // Visits the blobs in list order; the visitor answers true to stop.
  template <class F>
  TBlob* FirstThat(F&& f) const {
    for (const auto& [level, g] : groups)
      for (auto it = g.blobs.rbegin(); it != g.blobs.rend(); ++it)
        if (f(**it)) return it->get();
    return nullptr;
  }
};


std::optional<const TBlob*> TBlobList::Impl::NestedContainer(RECT r, const TBlob* gone) const {
  const int x0 = std::min(r.left, r.right), x1 = std::max(r.left, r.right);
  const int y0 = std::min(r.top, r.bottom), y1 = std::max(r.top, r.bottom);
  const auto holds = [&](const Footprint* f) {
    const RECT& o = f->rect;
    return o.left <= x0 && x1 < o.right && o.top <= y0 && y1 < o.bottom && f->First(gone);
  };
  int budget = kScanBudget;
  // The holder whose left side is nearest r's; none at all means no container.
  const Footprint* m = nullptr;
  const auto& lefts = Sides()[kLeft];
  for (auto it = lefts.lower_bound(x0 + 1); it != lefts.begin() && !m;) {
    --it;
    if (--budget < 0) return std::nullopt;
    if (holds(it->second)) m = it->second;
  }
  if (!m) return nullptr;
  // A holder that does not hold m has a side strictly between r's and m's; none has its
  // left side there, as m's is the nearest and m only ever moves inwards. One inside m
  // takes its place, and the bands are scanned again.
  for (;;) {
    const Footprint* inner = nullptr;
    bool alone = true;
    const auto clear = [&](int side, int lo, int hi) {  // no other holder with this side in (lo, hi]
      const auto& band = Sides()[side];
      for (auto it = band.lower_bound(lo + 1); it != band.end() && it->first <= hi; ++it) {
        if (--budget < 0) return false;
        const Footprint* f = it->second;
        if (f == m || !holds(f)) continue;
        if (RectInRect(m->rect, f->rect)) inner = f;
        else alone = false;
        return false;
      }
      return true;
    };
    const RECT& o = m->rect;
    if (clear(kTop, o.top, y0) && clear(kRight, x1, o.right) &&
        clear(kBottom, y1, o.bottom))
      break;
    if (budget < 0 || !alone) return std::nullopt;
    m = inner;
  }
  constexpr RECT kWhole{-32000, -32000, 32000, 32000};
  if (!RectInRect(kWhole, m->rect)) return nullptr;
  return m->First(gone);
}

TBlobList::TBlobList(Document& doc, int16 firstId)
    : NextId(firstId), impl_(std::make_unique<Impl>()), doc_(&doc) {
  impl_->firstId = firstId;
}

// The document's selection may already be gone here: only the blobs are released.
TBlobList::~TBlobList() { Release(); }

TBlob& TBlobList::add(std::unique_ptr<TBlob> blob) {
  doc_->Touch(*blob);
  TBlob& placed = impl_->Place(std::move(blob));
  PlaceOf(placed).list = this;
  impl_->ids.Insert(placed, placed.Id);
  PlaceOf(placed).slot = impl_->extents.Take();
  impl_->IndexRect(placed);
  const std::optional<Impl::Newcomer> expected = impl_->newcomer;
  impl_->newcomer.reset();
  if (expected && expected->id == placed.Id && expected->rect == placed.Rect) Repair(Inside(placed.Rect), nullptr, {});
  return placed;
}

TBlob& TBlobList::AddAsDrawn(std::unique_ptr<TBlob> blob) {
  TBlob& b = *blob;
  b.Level = GetLevel(b.Rect, &b.ParentId, &b.Parentage);
  UpdateLevel(b.ParentId, b.Id, b.Key.str(), b.Level, b.Rect);
  return add(std::move(blob));
}

TBlob* TBlobList::CreateBlob(int16 kind, RECT r, std::string_view key, std::string_view name,
                             std::string_view definition, std::string_view comments) {
  const std::optional<int16> id = TakeNextId();
  if (!id) return nullptr;
  return &AddAsDrawn(std::make_unique<TBlob>(*doc_, 0, *id, 1, kind, r, key, name, definition, comments));
}

std::unique_ptr<TBlob> TBlobList::detach(TBlob& blob) {
  if (PlaceOf(blob).list != this) return nullptr;
  doc_->Touch(blob);
  std::unique_ptr<TBlob> owned = impl_->Unplace(blob);
  if (!owned) return nullptr;
  impl_->ids.Erase(blob);
  impl_->UnindexRect(blob);
  impl_->extents.Give(PlaceOf(blob).slot);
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
  std::map<int16, LevelGroup> dying = std::move(impl_->groups);
  impl_->groups.clear();
  impl_->ids.Clear();
  impl_->index.Clear();
  impl_->footprints.clear();
  for (auto& side : impl_->sides) side.clear();
  impl_->sidesKept = false;
  impl_->borders.Clear();
  impl_->newcomer.reset();
  impl_->extents.Clear();
  impl_->count = 0;
  impl_->ResetCursor();
  for (auto& [level, g] : dying)
    for (auto& b : g.blobs) PlaceOf(*b) = TBlob::ListPlace{};
  dying.clear();
}

std::size_t TBlobList::count() const { return impl_->count; }

TBlob& TBlobList::at(std::size_t i) const {
  Impl& m = *impl_;
  if (i < m.cursorStart || m.cursorGroup == m.groups.end()) m.ResetCursor();
  while (i >= m.cursorStart + m.cursorGroup->second.blobs.size()) {
    m.cursorStart += m.cursorGroup->second.blobs.size();
    ++m.cursorGroup;
  }
  const auto& blobs = m.cursorGroup->second.blobs;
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

// Walks, in list order, only the first blob on each rectangle that holds r: the others
// can never be taken, so the answer is that of the walk over the whole list. Where many
// rectangles hold r, as in deep nesting, the bands around r usually show the answer
// without the walk.
const TBlob* TBlobList::Container(RECT r, const TBlob* gone) const {
  Impl& m = *impl_;
  std::vector<Impl::Footprint*>& holding = m.holding;
  holding.clear();
  // On the plane shifted as the index keeps it.
  const unsigned x0 = std::min(r.left, r.right) + 32768, x1 = std::max(r.left, r.right) + 32768;
  const unsigned y0 = std::min(r.top, r.bottom) + 32768, y1 = std::max(r.top, r.bottom) + 32768;
  const auto holds = [&](const Box& b, const Impl::Footprint* f) {
    return b.x0 <= x0 && x1 < b.x1 && b.y0 <= y0 && y1 < b.y1 && f->First(gone);
  };
  if (!m.index.Candidates({r.left, r.top}, holding, Impl::kFewCandidates, holds)) {
    if (const std::optional<const TBlob*> found = m.NestedContainer(r, gone)) return *found;
    holding.clear();
    m.index.Candidates({r.left, r.top}, holding, std::numeric_limits<std::size_t>::max(), holds);
  }
  std::vector<TBlob*>& firsts = m.candidates;
  firsts.clear();
  for (const Impl::Footprint* f : holding) firsts.push_back(f->First(gone));
  m.SortInListOrder(firsts);
  RECT best{-32000, -32000, 32000, 32000};
  const TBlob* taken = nullptr;
  for (const TBlob* b : firsts) {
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
  if (parentage) parentage->Extend(taken->Parentage, taken->Key.str());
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

// A rectangle inside r has its left side within r's width and its top within r's
// height: the narrower of the two bands is scanned.
std::vector<TBlob*> TBlobList::Inside(RECT r) {
  std::vector<TBlob*> inside;
  if (r.right > r.left && r.bottom > r.top) {
    const bool across = r.right - r.left <= r.bottom - r.top;
    const auto& band = impl_->Sides()[across ? Impl::kLeft : Impl::kTop];
    const int hi = across ? r.right : r.bottom;
    for (auto it = band.lower_bound(across ? r.left : r.top); it != band.end() && it->first < hi; ++it)
      if (RectInRect(r, it->second->rect)) inside.insert(inside.end(), it->second->blobs.begin(), it->second->blobs.end());
  }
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
  const bool left = impl_->LeaveOrder(blob);
  std::unique_ptr<TBlob> owned = impl_->Unplace(blob);
  if (owned) impl_->Place(std::move(owned));
  if (left) impl_->JoinOrder(blob);
}

void TBlobList::UpdateLevel(int16 parentId, int16 newId, const std::string& key, int16 level, RECT r) {
  const std::vector<TBlob*> inside = Inside(r);
  KeyArray::Rewrites shared;
  for (TBlob* b : inside) {
    doc_->Touch(*b);
    b->Level = Wrap16(b->Level + 1);
    const std::size_t at = level > 0 ? static_cast<std::size_t>(level - 1) : 0;
    b->Parentage.insertAt(at, std::make_unique<String>(key), &shared);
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
  KeyArray::Rewrites shared;
  for (TBlob* b : inside) {
    doc_->Touch(*b);
    if (x.Level > 0) b->Parentage.removeAt(static_cast<std::size_t>(x.Level - 1), &shared);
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
  KeyArray::Rewrites shared;
  for (TBlob* b : Inside(blob.Rect)) {
    if (!line.count(b->ParentId)) continue;
    line.insert(b->Id);
    doc_->Touch(*b);
    if (at < b->Parentage.count()) b->Parentage.placeAt(at, std::make_unique<String>(blob.Key.str()), &shared);
  }
}

bool TBlobList::Listed(int16 id, RECT r) const {
  for (const TBlob* b = impl_->ids.First(id); b; b = impl_->ids.Next(*const_cast<TBlob*>(b)))
    if (b->Id == id && b->Rect == r) return true;
  return false;
}

// The recorded level, parent and ancestor keys agree with the recorded parent's.
bool TBlobList::Consistent(const TBlob& b, const TBlob* gone) const {
  if (b.Level < 1 || b.Parentage.count() != static_cast<std::size_t>(b.Level - 1)) return false;
  if (b.Level == 1) return b.ParentId == 0;
  const TBlob* up = Find(b.ParentId);
  if (!up || up == gone || up->Level != b.Level - 1 || !RectInRect(up->Rect, b.Rect)) return false;
  return b.Parentage.Extends(up->Parentage, up->Key.str());
}

// Takes the hierarchy from the geometry, leaving `gone` out; true when anything changed.
bool TBlobList::Rebuild(TBlob& b, const TBlob* gone) {
  const TBlob* up = Container(b.Rect, gone);
  const int16 level = up ? Wrap16(up->Level + 1) : int16{1};
  const int16 parent = up ? up->Id : int16{0};
  KeyArray keys;
  if (up) keys.Extend(up->Parentage, up->Key.str());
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
  if (TBlob* b = Holder(id)) b->StartsEdge(edge);
}

void TBlobList::EndsEdge(int16 id, TEdge* edge) {
  if (TBlob* b = Holder(id)) b->EndsEdge(edge);
}

void TBlobList::NoLongerStarts(TEdge& edge, int16 id) {
  if (TBlob* b = Holder(id != 0 ? id : edge.StartId)) b->NoLongerStarts(&edge);
}

void TBlobList::NoLongerEnds(TEdge& edge, int16 id) {
  if (TBlob* b = Holder(id != 0 ? id : edge.EndId)) b->NoLongerEnds(&edge);
}

void TBlobList::ForgetEdge(const TEdge& edge, int16 id) {
  auto drop = [&](EdgeRefArray& refs) {
    for (std::size_t i = refs.count(); i-- > 0;)
      if (refs[i].Pointer == &edge) refs.removeAt(i);
  };
  for (TBlob* b = impl_->ids.First(id); b; b = impl_->ids.Next(*b)) {
    doc_->Touch(*b);
    drop(b->StartingEdges);
    drop(b->EndingEdges);
  }
}

TBlob* TBlobList::Find(int16 id) const {
  TBlob* first = nullptr;
  for (TBlob* b = impl_->ids.First(id); b; b = impl_->ids.Next(*b))
    if (b->Id == id && (!first || Impl::ComesBefore(*b, *first))) first = b;
  return first;
}

TBlob* TBlobList::Holder(int16 id) const {
  TBlob* oldest = nullptr;
  for (TBlob* b = impl_->ids.First(id); b; b = impl_->ids.Next(*b))
    if (b->Id == id) oldest = b;
  return oldest;
}

void TBlobList::Renumber(TBlob& blob, int16 id) {
  doc_->Touch(blob);
  if (PlaceOf(blob).list != this) {
    blob.Id = id;
    return;
  }
  impl_->ids.Erase(blob);
  blob.Id = id;
  impl_->ids.Insert(blob, id);
}

std::optional<int16> TBlobList::TakeNextId() { return impl_->ids.TakeNext(NextId, impl_->firstId); }

void TBlobList::HoldIdentifier(int16 id) { impl_->ids.Hold(id); }
void TBlobList::ReleaseIdentifier(int16 id) { impl_->ids.Unhold(id); }

void TBlobList::NoteIdentifier(int16 id) { NextId = Wrap16(std::max(NextId, id) + 1); }

TBlobList::Spot TBlobList::SpotOf(const TBlob& blob) {
  const TBlob::ListPlace& place = blob.place_;
  if (!place.list) return {};
  return {place.list, place.level, place.seq, place.idLink.order};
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
    const bool staying = r.at.list == this;
    if (staying && (place.idLink.id != r.blob->Id || place.idLink.order != r.at.idOrder)) {
      m.ids.Erase(*r.blob);
      m.ids.Insert(*r.blob, r.blob->Id, r.at.idOrder);
    }
    if (staying && (place.rect != r.blob->Rect || !place.indexed)) RectChanged(*r.blob);
    if (staying && place.level == r.at.level && place.seq == r.at.seq) continue;
    leaving.emplace(r.blob, i);
    levels.push_back(place.level);
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  for (auto& [level, g] : m.groups) {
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
    m.ids.Erase(gone);
    m.UnindexRect(gone);
    m.extents.Give(PlaceOf(gone).slot);
    PlaceOf(gone) = TBlob::ListPlace{};
  }
  // Then every blob to place goes in, merged into its group in placing order.
  std::vector<Return*> arriving;
  for (Return& r : blobs) {
    if (!r.owner || r.at.list != this) continue;
    TBlob::ListPlace& place = PlaceOf(*r.owner);
    const bool returning = place.list != this;
    const bool reordered = !returning && m.LeaveOrder(*r.owner);  // its footprint's order changes
    place.level = r.at.level;
    place.seq = r.at.seq;
    if (reordered) m.JoinOrder(*r.owner);
    if (returning) {
      place.list = this;
      m.ids.Insert(*r.owner, r.owner->Id, r.at.idOrder);
      place.slot = m.extents.Take();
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
  std::erase_if(m.groups, [](const auto& g) { return g.second.blobs.empty(); });
  m.ResetCursor();
}
