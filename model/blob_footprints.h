#pragma once
// A blob list's index of where its blobs lie: the rectangles they lie on (footprints),
// in a grid and by each side, and the strips along their borders. It answers the
// pointer's hit test, the innermost container of a rectangle and the blobs inside one
// without walking the list.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "blob_levels.h"
#include "containment_index.h"
#include "flat_table.h"

class TBlobList::Footprints {
 public:
  explicit Footprints(const Levels& levels) : levels_(levels) {}

  // A blob joining the list takes a slot, and leaving it gives the slot back.
  void Take(TBlob& blob) { PlaceOf(blob).slot = extents_.Take(); }
  void Give(TBlob& blob) { extents_.Give(PlaceOf(blob).slot); }
  // The blob is indexed under its rectangle, or no longer.
  void Index(TBlob& blob);
  void Unindex(TBlob& blob);
  // A blob about to change its place in the list leaves its footprint's order first,
  // unless it is alone there; true when it left. It joins again once placed.
  bool LeaveOrder(TBlob& blob);
  void JoinOrder(TBlob& blob) { extents_[PlaceOf(blob).slot]->Insert(&blob); }
  void Clear();

  // The first blob in list order whose border `pt` touches at tolerance `tol`.
  TBlob* Touched(POINT pt, int tol) const;
  // The innermost container of r, without `gone`, as the walk of the list in its order
  // finds it.
  const TBlob* Container(RECT r, const TBlob* gone) const;
  // The blobs lying inside r, in list order.
  std::vector<TBlob*> Inside(RECT r) const;
  // Whether some blob lying inside r is one `wanted` takes.
  template <class Wanted>
  bool AnyInside(RECT r, Wanted&& wanted) const;

 private:
  // The blobs lying on one rectangle, in list order. No blob lies inside another of the
  // same rectangle, so of these only the first in list order can ever be taken as a
  // container: the containment queries look at one entry per rectangle. Nearly every
  // rectangle holds one blob, kept in place; a set is made only for more.
  struct Footprint {
    RECT rect{};
    TBlob* one = nullptr;  // the only blob while there is no set
    std::unique_ptr<std::set<TBlob*, Levels::ListOrder>> more;  // two blobs or more

    void Insert(TBlob* b);
    void Erase(TBlob* b);
    std::size_t Size() const { return more ? more->size() : one ? 1 : 0; }
    // The first in list order other than `gone`; null when there is none.
    TBlob* First(const TBlob* gone) const {
      if (!more) return one != gone ? one : nullptr;
      for (TBlob* b : *more)
        if (b != gone) return b;
      return nullptr;
    }
    void AppendTo(std::vector<TBlob*>& out) const {
      if (more) out.insert(out.end(), more->begin(), more->end());
      else if (one) out.push_back(one);
    }
  };

  // The container of r when every footprint holding r holds one of them, m, too: the
  // walk then takes the first blob on m, or none where m lies outside the walk's start.
  // Found by scanning the four bands between r's sides and m's, which in nested
  // diagrams hold next to nothing; empty when the scans would look at more than a few
  // hundred footprints, or when m is not alone.
  std::optional<const TBlob*> NestedContainer(RECT r, const TBlob* gone) const;
  // Visits the footprints lying inside r until the visitor answers true (and so does this).
  template <class Visit>
  bool ForEachInside(RECT r, Visit&& visit) const;
  static constexpr std::size_t kFewCandidates = 32;  // walked as they are
  static constexpr int kScanBudget = 512;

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
  using SideSets = std::array<std::set<SideEntry, SideOrder>, 4>;
  const SideSets& Sides() const;
  void AddSides(Footprint* f) const;
  static std::array<int, 4> SidesOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
  static std::uint64_t RectKey(const RECT& r);

  // Footprints live in blocks that never move; one given up is taken again first.
  Footprint* NewFootprint();
  void FreeFootprint(Footprint* f);

  const Levels& levels_;
  FlatTable<Footprint*> footprints_;  // by rectangle
  std::vector<std::unique_ptr<Footprint[]>> blocks_;
  std::size_t usedInBlock_ = 0;
  std::vector<Footprint*> freeFootprints_;
  ContainmentIndex<Footprint> index_;
  mutable SideSets sides_;
  mutable bool sidesKept_ = false;
  // The boxes of the border strips at the tolerance `borderTol_`, built at the first hit
  // test and again whenever the tolerance changed; -1 while not built.
  mutable ContainmentIndex<TBlob> borders_;
  mutable int borderTol_ = -1;
  SlotTable<Footprint*> extents_;  // each listed blob's footprint
  mutable std::vector<TBlob*> candidates_;  // scratch room of the queries
  mutable std::vector<Footprint*> holding_;
};

// A rectangle inside r has its left side within r's width and its top within r's
// height: the narrower of the two bands is scanned.
template <class Visit>
bool TBlobList::Footprints::ForEachInside(RECT r, Visit&& visit) const {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  const bool across = r.right - r.left <= r.bottom - r.top;
  const auto& band = Sides()[across ? kLeft : kTop];
  const int hi = across ? r.right : r.bottom;
  for (auto it = band.lower_bound(across ? r.left : r.top); it != band.end() && it->first < hi; ++it)
    if (RectInRect(r, it->second->rect) && visit(*it->second)) return true;
  return false;
}

template <class Wanted>
bool TBlobList::Footprints::AnyInside(RECT r, Wanted&& wanted) const {
  return ForEachInside(r, [&](const Footprint& f) {
    if (f.more) return std::any_of(f.more->begin(), f.more->end(), [&](TBlob* b) { return wanted(*b); });
    return f.one && wanted(*f.one);
  });
}
