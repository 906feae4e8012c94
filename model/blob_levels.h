#pragma once
// Where a blob list keeps its blobs: by level, outer levels first, the most recently
// placed first within a level. A cursor keeps walks in list order cheap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "blob_list.h"

class TBlobList::Levels {
 public:
  // Blobs of one level, oldest placed first; the list shows them newest first.
  using Group = std::vector<std::unique_ptr<TBlob>>;

  // List order.
  static bool ComesBefore(const TBlob& a, const TBlob& b) {
    const TBlob::ListPlace& pa = PlaceOf(const_cast<TBlob&>(a));
    const TBlob::ListPlace& pb = PlaceOf(const_cast<TBlob&>(b));
    return pa.level != pb.level ? pa.level < pb.level : pa.seq > pb.seq;
  }
  struct ListOrder {
    bool operator()(const TBlob* a, const TBlob* b) const { return ComesBefore(*a, *b); }
  };

  std::size_t Count() const { return count_; }
  TBlob& At(std::size_t i) const;  // in list order

  // Puts the blob first among the blobs of its level.
  TBlob& Place(std::unique_ptr<TBlob> blob);
  // Takes the blob out of its level group, keeping the others in place; null when it
  // is not where its place says.
  std::unique_ptr<TBlob> Unplace(TBlob& blob);
  // Every blob goes; they are handed back, by level.
  std::map<int16, Group> TakeAll();

  // Undo and redo, a group at a time. Each blob of these levels that `slotFor` gives a
  // slot for leaves its group into that slot.
  template <class SlotFor>
  void TakeOut(const std::vector<int16>& levels, SlotFor slotFor);
  // The blobs of one level, placed already (their level and placing order set), join
  // their group in placing order.
  void MergeIn(int16 level, Group incoming);
  // Groups left empty go.
  void DropEmpty();

  // Sorts the blobs in list order.
  void SortInListOrder(std::vector<TBlob*>& blobs) const;

  // Visits the blobs in list order; the visitor answers true to stop.
  template <class F>
  TBlob* FirstThat(F&& f) const {
    for (const auto& [level, g] : groups_)
      for (auto it = g.rbegin(); it != g.rend(); ++it)
        if (f(**it)) return it->get();
    return nullptr;
  }

 private:
  Group& GroupFor(int16 level) { return groups_[level]; }
  void ResetCursor() const { cursorGroup_ = groups_.begin(), cursorStart_ = 0; }

  // By ascending level; a map, so that a level coming or going, as moving a blob with its
  // descendants in deep nesting does at every level below, leaves the others in place.
  std::map<int16, Group> groups_;
  std::size_t count_ = 0;
  std::uint64_t nextSeq_ = 1;
  // Sequential At() walks stay cheap: the group last visited and its first position.
  mutable std::map<int16, Group>::const_iterator cursorGroup_ = groups_.begin();
  mutable std::size_t cursorStart_ = 0;
  // Scratch room of the sort.
  static constexpr std::uint64_t kSeqMask = (std::uint64_t{1} << 48) - 1;  // placings in a session stay below
  struct Ranked {
    std::uint64_t key;
    TBlob* blob;
  };
  mutable std::vector<Ranked> ranked_;
};

template <class SlotFor>
void TBlobList::Levels::TakeOut(const std::vector<int16>& levels, SlotFor slotFor) {
  for (auto& [level, g] : groups_) {
    if (!std::binary_search(levels.begin(), levels.end(), level)) continue;
    Group staying;
    staying.reserve(g.size());
    for (auto& b : g) {
      std::unique_ptr<TBlob>* slot = slotFor(b.get());
      if (slot) *slot = std::move(b);
      else staying.push_back(std::move(b));
    }
    count_ -= g.size() - staying.size();
    g = std::move(staying);
  }
  ResetCursor();
}
