// Undo and redo in a blob list: blobs put back at their places all at once.
#include <algorithm>
#include <unordered_map>

#include "blob_list_impl.h"

TBlobList::Spot TBlobList::SpotOf(const TBlob& blob) {
  const TBlob::ListPlace& place = blob.place_;
  // A blob in no list gets the default spot, whose null list tells Restore to take it out.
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
    // An entry that comes with its owner is outside the list and is dealt with in the arriving
    // pass.
    if (r.owner) continue;
    TBlob::ListPlace& place = PlaceOf(*r.blob);
    if (place.list != this) continue;
    const bool staying = r.at.list == this;
    // The saved order is passed along so that the blob regains its old rank among those sharing
    // its identifier.
    if (staying && (place.idLink.id != r.blob->Id() || place.idLink.order != r.at.idOrder)) {
      m.ids.Erase(*r.blob);
      m.ids.Insert(*r.blob, r.blob->Id(), r.at.idOrder);
    }
    if (staying && (place.rect != r.blob->Rect() || !place.indexed)) RectChanged(*r.blob);
    // A blob whose level and number already match keeps its slot in the group; only its index
    // entries needed refreshing.
    if (staying && place.level == r.at.level && place.seq == r.at.seq) continue;
    leaving.emplace(r.blob, i);
    levels.push_back(place.level);
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  // The slots are the owner fields of blobs itself, so the vector must not be resized meanwhile. A
  // blob that merely changes place then looks like any other arrival.
  m.levels.TakeOut(levels, [&](const TBlob* b) -> std::unique_ptr<TBlob>* {
    const auto it = leaving.find(b);
    return it == leaving.end() ? nullptr : &blobs[it->second].owner;
  });
  for (auto& [blob, i] : leaving) {
    // Blobs bound for this list keep their index entries; the others lose them, and their owners
    // remain in blobs for the caller.
    if (blobs[i].at.list == this) continue;
    TBlob& gone = *blobs[i].owner;
    m.ids.Erase(gone);
    m.footprints.Unindex(gone);
    m.footprints.Give(gone);
    PlaceOf(gone) = TBlob::ListPlace{};
  }
  // Then every blob to place goes in, merged into its group in placing order.
  std::vector<Return*> arriving;
  for (Return& r : blobs) {
    if (!r.owner || r.at.list != this) continue;
    TBlob::ListPlace& place = PlaceOf(*r.owner);
    const bool returning = place.list != this;
    // LeaveOrder has to see the old level and number and JoinOrder the new ones, hence the
    // assignments between them.
    const bool reordered = !returning && m.footprints.LeaveOrder(*r.owner);  // its footprint's order changes
    place.level = r.at.level;
    place.seq = r.at.seq;
    if (reordered) m.footprints.JoinOrder(*r.owner);
    if (returning) {
      place.list = this;
      m.ids.Insert(*r.owner, r.owner->Id(), r.at.idOrder);
      m.footprints.Take(*r.owner);
      m.footprints.Index(*r.owner);
    }
    arriving.push_back(&r);
  }
  // MergeIn needs ascending numbers within one level. Arrivals (level 1, seq 4), (1, 9) and (3, 2)
  // make two merges, one of two blobs and one of a single blob.
  std::sort(arriving.begin(), arriving.end(), [](const Return* a, const Return* b) {
    return a->at.level != b->at.level ? a->at.level < b->at.level : a->at.seq < b->at.seq;
  });
  for (std::size_t i = 0; i < arriving.size();) {
    const int16 level = arriving[i]->at.level;
    Levels::Group incoming;
    for (; i < arriving.size() && arriving[i]->at.level == level; ++i) incoming.push_back(std::move(arriving[i]->owner));
    m.levels.MergeIn(level, std::move(incoming));
  }
  // Groups emptied by TakeOut are kept until now, since an arrival may have refilled them.
  m.levels.DropEmpty();
}
