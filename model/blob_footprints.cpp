#include "blob_footprints.h"

#include <algorithm>
#include <limits>
#include <utility>

std::uint64_t TBlobList::Footprints::RectKey(const RECT& r) {
  return static_cast<std::uint64_t>(static_cast<uint16>(r.left)) << 48 |
         static_cast<std::uint64_t>(static_cast<uint16>(r.top)) << 32 |
         static_cast<std::uint64_t>(static_cast<uint16>(r.right)) << 16 | static_cast<uint16>(r.bottom);
}

void TBlobList::Footprints::Footprint::Insert(TBlob* b) {
  if (!more) {
    if (!one) {
      one = b;
      return;
    }
    more = std::make_unique<std::set<TBlob*, Levels::ListOrder>>();
    more->insert(std::exchange(one, nullptr));
  }
  more->insert(b);
}

void TBlobList::Footprints::Footprint::Erase(TBlob* b) {
  if (!more) {
    if (one == b) one = nullptr;
    return;
  }
  more->erase(b);
  if (more->size() > 1) return;
  one = more->empty() ? nullptr : *more->begin();
  more.reset();
}

TBlobList::Footprints::Footprint* TBlobList::Footprints::NewFootprint() {
  if (!freeFootprints_.empty()) {
    Footprint* f = freeFootprints_.back();
    freeFootprints_.pop_back();
    return f;
  }
  // Blocks grow with the diagram: a small one costs little, a large one few blocks.
  const std::size_t room = blocks_.empty() ? 0 : std::size_t{16} << std::min<std::size_t>(blocks_.size() - 1, 8);
  if (usedInBlock_ == room) {
    blocks_.push_back(std::make_unique<Footprint[]>(std::size_t{16} << std::min<std::size_t>(blocks_.size(), 8)));
    usedInBlock_ = 0;
  }
  return &blocks_.back()[usedInBlock_++];
}

void TBlobList::Footprints::FreeFootprint(Footprint* f) {
  *f = Footprint{};
  freeFootprints_.push_back(f);
}

const TBlobList::Footprints::SideSets& TBlobList::Footprints::Sides() const {
  if (!sidesKept_) {
    footprints_.ForEach([&](std::uint64_t, Footprint* f) { AddSides(f); });
    sidesKept_ = true;
  }
  return sides_;
}

void TBlobList::Footprints::AddSides(Footprint* f) const {
  const auto at = SidesOf(f->rect);
  for (int s = 0; s < 4; ++s) sides_[s].insert({at[s], f});
}

void TBlobList::Footprints::Index(TBlob& blob) {
  TBlob::ListPlace& place = PlaceOf(blob);
  place.rect = blob.Rect();
  place.indexed = true;
  Footprint*& f = footprints_.Get(RectKey(place.rect));
  if (!f) {
    f = NewFootprint();
    f->rect = place.rect;
    index_.Insert(f, HoldingBox(place.rect));
    if (sidesKept_) AddSides(f);
  }
  f->Insert(&blob);
  if (borderTol_ >= 0) borders_.Insert(&blob, BorderBox(place.rect, borderTol_));
  extents_[place.slot] = f;
}

void TBlobList::Footprints::Unindex(TBlob& blob) {
  TBlob::ListPlace& place = PlaceOf(blob);
  if (place.indexed) {
    Footprint* f = extents_[place.slot];
    f->Erase(&blob);
    if (f->Size() == 0) {
      index_.Erase(f, HoldingBox(f->rect));
      const auto at = SidesOf(f->rect);
      if (sidesKept_)
        for (int s = 0; s < 4; ++s) sides_[s].erase({at[s], f});
      footprints_.Erase(RectKey(f->rect));
      FreeFootprint(f);
    }
    if (borderTol_ >= 0) borders_.Erase(&blob, BorderBox(place.rect, borderTol_));
  }
  place.indexed = false;
  extents_[place.slot] = nullptr;
}

bool TBlobList::Footprints::LeaveOrder(TBlob& blob) {
  if (!PlaceOf(blob).indexed) return false;
  Footprint* f = extents_[PlaceOf(blob).slot];
  if (f->Size() == 1) return false;
  f->Erase(&blob);
  return true;
}

void TBlobList::Footprints::Clear() {
  index_.Clear();
  footprints_.Clear();
  blocks_.clear();
  usedInBlock_ = 0;
  freeFootprints_.clear();
  for (auto& side : sides_) side.clear();
  sidesKept_ = false;
  borders_.Clear();
  extents_.Clear();
}

// Only blobs whose border strips hold the point can be touched; of those touched, the
// first in list order wins.
TBlob* TBlobList::Footprints::Touched(POINT pt, int tol) const {
  if (borderTol_ != tol) {
    borders_.Clear();
    borderTol_ = tol;
    levels_.FirstThat([&](TBlob& b) {
      if (PlaceOf(b).indexed) borders_.Insert(&b, BorderBox(PlaceOf(b).rect, tol));
      return false;
    });
  }
  std::vector<TBlob*>& nearby = candidates_;
  nearby.clear();
  borders_.Candidates(pt, nearby);
  TBlob* first = nullptr;
  for (TBlob* b : nearby) {
    if (first && Levels::ComesBefore(*first, *b)) continue;
    if (b->IsTouchedBy(pt) != 0) first = b;
  }
  return first;
}

// Walks, in list order, only the first blob on each rectangle that holds r: the others
// can never be taken, so the answer is that of the walk over the whole list. Where many
// rectangles hold r, as in deep nesting, the bands around r usually show the answer
// without the walk.
const TBlob* TBlobList::Footprints::Container(RECT r, const TBlob* gone) const {
  std::vector<Footprint*>& holding = holding_;
  holding.clear();
  // On the plane shifted as the index keeps it.
  const unsigned x0 = std::min(r.left, r.right) + 32768, x1 = std::max(r.left, r.right) + 32768;
  const unsigned y0 = std::min(r.top, r.bottom) + 32768, y1 = std::max(r.top, r.bottom) + 32768;
  const auto holds = [&](const Box& b, const Footprint* f) {
    return b.x0 <= x0 && x1 < b.x1 && b.y0 <= y0 && y1 < b.y1 && f->First(gone);
  };
  if (!index_.Candidates({r.left, r.top}, holding, kFewCandidates, holds)) {
    if (const std::optional<const TBlob*> found = NestedContainer(r, gone)) return *found;
    holding.clear();
    index_.Candidates({r.left, r.top}, holding, std::numeric_limits<std::size_t>::max(), holds);
  }
  std::vector<TBlob*>& firsts = candidates_;
  firsts.clear();
  for (const Footprint* f : holding) firsts.push_back(f->First(gone));
  levels_.SortInListOrder(firsts);
  RECT best{-32000, -32000, 32000, 32000};
  const TBlob* taken = nullptr;
  for (const TBlob* b : firsts) {
    if (!RectInRect(best, b->Rect())) continue;
    best = b->Rect();
    taken = b;
  }
  return taken;
}

std::optional<const TBlob*> TBlobList::Footprints::NestedContainer(RECT r, const TBlob* gone) const {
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

std::vector<TBlob*> TBlobList::Footprints::Inside(RECT r) const {
  std::vector<TBlob*> inside;
  ForEachInside(r, [&](const Footprint& f) {
    f.AppendTo(inside);
    return false;
  });
  levels_.SortInListOrder(inside);
  return inside;
}
