/*
 * Blobs sit in a map of groups by level, each group in ascending placing number, and list order
 * comes from reading each group backwards. Place stamps the level and number into the blob, and
 * Unplace finds it again by those two. Whatever changes the groups also resets the cursor, whose
 * iterator could otherwise point at an erased group and whose start position could be off.
 */
#include "blob_levels.h"

#include <iterator>

TBlob& TBlobList::Levels::At(std::size_t i) const {
  // The cursor only moves forward, so an earlier position starts over from the first group. i must
  // be below Count(), or the walk runs off the end of the map.
  if (i < cursorStart_ || cursorGroup_ == groups_.end()) ResetCursor();
  while (i >= cursorStart_ + cursorGroup_->second.size()) {
    cursorStart_ += cursorGroup_->second.size();
    ++cursorGroup_;
  }
  const Group& blobs = cursorGroup_->second;
  // With cursorStart_ 5 and a group of 3, i = 5 gives blobs[2], the newest, and i = 7 gives
  // blobs[0].
  return *blobs[blobs.size() - 1 - (i - cursorStart_)];
}

TBlob& TBlobList::Levels::Place(std::unique_ptr<TBlob> blob) {
  TBlob::ListPlace& place = PlaceOf(*blob);
  place.level = blob->Level();
  place.seq = nextSeq_++;
  Group& g = GroupFor(place.level);
  // The newest placed goes last in its group: first in list order.
  g.push_back(std::move(blob));
  ++count_;
  ResetCursor();
  return *g.back();
}

std::unique_ptr<TBlob> TBlobList::Levels::Unplace(TBlob& blob) {
  // The search goes by the recorded level, as Level() may have changed since the blob was placed.
  const TBlob::ListPlace& place = PlaceOf(blob);
  auto g = groups_.find(place.level);
  if (g == groups_.end()) return nullptr;
  Group& blobs = g->second;
  auto it = std::lower_bound(blobs.begin(), blobs.end(), place.seq,
                             [](const std::unique_ptr<TBlob>& b, std::uint64_t s) { return PlaceOf(*b).seq < s; });
  if (it == blobs.end() || it->get() != &blob) return nullptr;
  std::unique_ptr<TBlob> owned = std::move(*it);
  blobs.erase(it);
  if (blobs.empty()) groups_.erase(g);
  --count_;
  ResetCursor();
  return owned;
}

std::map<int16, TBlobList::Levels::Group> TBlobList::Levels::TakeAll() {
  std::map<int16, Group> all = std::move(groups_);
  groups_.clear();
  count_ = 0;
  ResetCursor();
  return all;
}

void TBlobList::Levels::MergeIn(int16 level, Group incoming) {
  const auto bySeq = [](const std::unique_ptr<TBlob>& a, const std::unique_ptr<TBlob>& b) {
    return PlaceOf(*a).seq < PlaceOf(*b).seq;
  };
  Group& g = GroupFor(level);
  Group merged;
  merged.reserve(g.size() + incoming.size());
  // Both inputs must already ascend by seq; Unplace's binary search relies on the result doing so
  // too.
  std::merge(std::make_move_iterator(g.begin()), std::make_move_iterator(g.end()),
             std::make_move_iterator(incoming.begin()), std::make_move_iterator(incoming.end()),
             std::back_inserter(merged), bySeq);
  count_ += incoming.size();
  g = std::move(merged);
  ResetCursor();
}

void TBlobList::Levels::DropEmpty() {
  std::erase_if(groups_, [](const auto& g) { return g.second.empty(); });
  ResetCursor();
}

// Sorts by one number a blob, its list position (level, then the newest placed first):
// a containment query in deep nesting sorts every ancestor, and comparing numbers side
// by side is several times faster than reaching into each blob.
void TBlobList::Levels::SortInListOrder(std::vector<TBlob*>& blobs) const {
  ranked_.clear();
  for (TBlob* b : blobs) {
    const TBlob::ListPlace& p = PlaceOf(*b);
    // Flipping the sign bit makes levels -1, 0 and 1 into 0x7FFF, 0x8000 and 0x8001, which ascend
    // as unsigned numbers.
    const std::uint64_t level = static_cast<uint16>(p.level) ^ 0x8000u;  // signed order
    ranked_.push_back({level << 48 | (kSeqMask - (p.seq & kSeqMask)), b});
  }
  std::sort(ranked_.begin(), ranked_.end(), [](const Ranked& x, const Ranked& y) { return x.key < y.key; });
  for (std::size_t i = 0; i < blobs.size(); ++i) blobs[i] = ranked_[i].blob;
}
