#pragma once
// The items of one list by identifier, and the search for a free identifier. Each item
// carries an IdLink; the index chains the items that share an identifier through it.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry.h"

template <class T>
struct IdLink {
  T* next = nullptr;        // the next item indexed under the same identifier
  int16 id = 0;             // the identifier the item is indexed under
  std::uint64_t order = 0;  // when it was indexed: the smallest is the oldest
  bool indexed = false;
};

// The entries of a table of all 65536 identifiers that may hold something: clearing a
// list of a few items then resets those entries, not the whole table.
class TouchedSlots {
 public:
  void Note(std::size_t slot) {
    if (all_) return;
    if (slots_.size() == kMostKept) {
      all_ = true;
      slots_.clear();
      return;
    }
    slots_.push_back(static_cast<std::uint16_t>(slot));
  }
  template <class Entry>
  void Reset(std::vector<Entry>& table, Entry empty) {
    if (all_) std::fill(table.begin(), table.end(), empty);
    else
      for (const std::uint16_t s : slots_) table[s] = empty;
    slots_.clear();
    all_ = false;
  }

 private:
  static constexpr std::size_t kMostKept = 4096;
  std::vector<std::uint16_t> slots_;
  bool all_ = false;
};

// Which of the 65536 identifiers are taken: by an item, or held for items still on
// their way into the list. The lowest free identifier from a point on is found through
// a word per 64 identifiers and a summary bit per full word, in a few steps whatever the
// diagram holds.
class IdentifierUse {
 public:
  void Take(int16 id) {
    const std::size_t s = Slot(id);
    if (users_[s]++ != 0) return;
    Mark(s, true);
    touched_.Note(s);
  }
  void Give(int16 id) {
    const std::size_t s = Slot(id);
    if (users_[s] == 0) return;
    if (--users_[s] == 0) Mark(s, false);
  }
  bool Taken(int16 id) const { return users_[Slot(id)] != 0; }
  void Clear() {
    touched_.Reset(users_, 0u);
    words_.fill(0);
    full_.fill(0);
  }

  // The lowest positive identifier in [from, to] that is not taken; 0 when none.
  int LowestFree(int from, int to) const {
    if (from < 1) from = 1;
    if (to > 32767) to = 32767;
    if (from > to) return 0;
    std::size_t w = static_cast<std::size_t>(from) >> 6;
    std::uint64_t freeBits = ~words_[w] & (~std::uint64_t{0} << (from & 63));
    while (freeBits == 0) {
      w = NextNotFull(w + 1);
      if (w >= kWords) return 0;
      freeBits = ~words_[w];
    }
    const int id = static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(freeBits)));
    return id <= to ? id : 0;
  }

 private:
  static constexpr std::size_t kWords = 32768 / 64;  // the positive identifiers and 0
  static std::size_t Slot(int16 id) { return static_cast<uint16>(id); }

  void Mark(std::size_t s, bool taken) {
    if (s >= 32768) return;  // negative identifiers are never handed out
    const std::size_t w = s >> 6;
    const std::uint64_t bit = std::uint64_t{1} << (s & 63);
    words_[w] = taken ? words_[w] | bit : words_[w] & ~bit;
    const std::uint64_t summaryBit = std::uint64_t{1} << (w & 63);
    if (words_[w] == ~std::uint64_t{0}) full_[w >> 6] |= summaryBit;
    else full_[w >> 6] &= ~summaryBit;
  }

  // The first word at or after w with a free identifier; kWords when none.
  std::size_t NextNotFull(std::size_t w) const {
    while (w < kWords) {
      const std::uint64_t open = ~full_[w >> 6] & (~std::uint64_t{0} << (w & 63));
      if (open) return (w & ~std::size_t{63}) + static_cast<std::size_t>(std::countr_zero(open));
      w = (w | 63) + 1;
    }
    return kWords;
  }

  std::vector<std::uint32_t> users_ = std::vector<std::uint32_t>(65536, 0);
  TouchedSlots touched_;
  std::array<std::uint64_t, kWords> words_{};
  std::array<std::uint64_t, kWords / 64> full_{};
};

// The chains of items by identifier, with the use of each identifier kept in step.
// LinkOf(item) answers the item's IdLink.
template <class T, IdLink<T>& (*LinkOf)(T&)>
class IdentifierIndex {
 public:
  void Insert(T& item, int16 id) {
    IdLink<T>& link = LinkOf(item);
    link.id = id;
    link.order = nextOrder_++;
    link.indexed = true;
    T*& head = heads_[static_cast<uint16>(id)];
    if (!head) touched_.Note(static_cast<uint16>(id));
    link.next = head;
    head = &item;
    use_.Take(id);
  }

  // Undo and redo: back into the chain at the place its indexing order gives it, as if
  // it had never left.
  void Insert(T& item, int16 id, std::uint64_t order) {
    IdLink<T>& link = LinkOf(item);
    link.id = id;
    link.order = order;
    link.indexed = true;
    T** at = &heads_[static_cast<uint16>(id)];
    if (!*at) touched_.Note(static_cast<uint16>(id));
    while (*at && LinkOf(**at).order > order) at = &LinkOf(**at).next;
    link.next = *at;
    *at = &item;
    use_.Take(id);
  }

  void Erase(T& item) {
    IdLink<T>& link = LinkOf(item);
    if (!link.indexed) return;
    T** at = &heads_[static_cast<uint16>(link.id)];
    while (*at && *at != &item) at = &LinkOf(**at).next;
    if (*at) *at = link.next;
    link.next = nullptr;
    link.indexed = false;
    use_.Give(link.id);
  }

  void Clear() {
    touched_.Reset(heads_, static_cast<T*>(nullptr));
    use_.Clear();
  }

  // The items indexed under id, newest first.
  T* First(int16 id) const { return heads_[static_cast<uint16>(id)]; }
  static T* Next(T& item) { return LinkOf(item).next; }
  // The item indexed longest under id.
  T* Oldest(int16 id) const {
    T* oldest = nullptr;
    for (T* i = First(id); i; i = Next(*i)) oldest = i;
    return oldest;
  }

  // Identifiers handed out for items not yet in the list count as taken meanwhile.
  void Hold(int16 id) { use_.Take(id); }
  void Unhold(int16 id) { use_.Give(id); }

  // The identifier for a new item: nextId when it is positive and free, else (after a
  // wrap or a clash) the lowest free one from `first` on, else the lowest free one
  // below it; nextId then points past it. Empty when every positive one is taken.
  std::optional<int16> TakeNext(int16& nextId, int16 first) const {
    int id = nextId;
    if (id <= 0 || use_.Taken(static_cast<int16>(id))) {
      const int from = first > 0 ? first : 1;
      id = use_.LowestFree(from, 32767);
      if (id == 0) id = use_.LowestFree(1, from - 1);
      if (id == 0) return std::nullopt;
    }
    nextId = Wrap16(id + 1);
    return static_cast<int16>(id);
  }

 private:
  std::vector<T*> heads_ = std::vector<T*>(65536, nullptr);
  TouchedSlots touched_;
  IdentifierUse use_;
  std::uint64_t nextOrder_ = 1;
};

// A side table of one entry per listed item (the lists' extents): an item takes a
// place on joining the list and gives it back on leaving, for the next one to reuse.
template <class E>
class SlotTable {
 public:
  std::uint32_t Take() {
    if (free_.empty()) {
      entries_.emplace_back();
      return static_cast<std::uint32_t>(entries_.size() - 1);
    }
    const std::uint32_t s = free_.back();
    free_.pop_back();
    return s;
  }
  void Give(std::uint32_t s) {
    entries_[s] = E{};
    free_.push_back(s);
  }
  E& operator[](std::uint32_t s) { return entries_[s]; }
  void Clear() {
    entries_.clear();
    free_.clear();
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<E> entries_;
  std::vector<std::uint32_t> free_;
};
