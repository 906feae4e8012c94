#pragma once
// A hash table from 64-bit keys to small values, held in one block (open addressing,
// linear probing). The indexes of a large diagram take an entry or two per item: with a
// node per entry, loading one would be mostly a matter of allocating.
#include <cstddef>
#include <cstdint>
#include <vector>

template <class V>
class FlatTable {
 public:
  V* Find(std::uint64_t key) {
    const std::size_t i = Locate(key);
    return i == kNone ? nullptr : &slots_[i].value;
  }
  const V* Find(std::uint64_t key) const { return const_cast<FlatTable*>(this)->Find(key); }

  // The value under `key`, made as V{} when there was none (`made` then says so).
  V& Get(std::uint64_t key, bool* made = nullptr) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    std::size_t i = Home(key);
    while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask_;
    if (made) *made = !slots_[i].used;
    if (!slots_[i].used) {
      slots_[i] = {key, V{}, true};
      ++count_;
    }
    return slots_[i].value;
  }

  // Entries further along their run move back into the gap, so that no search ever
  // stops short of its key.
  void Erase(std::uint64_t key) {
    std::size_t gap = Locate(key);
    if (gap == kNone) return;
    for (std::size_t j = (gap + 1) & mask_; slots_[j].used; j = (j + 1) & mask_) {
      const std::size_t home = Home(slots_[j].key);
      // The entry stays where its home lies cyclically after the gap, up to it.
      const bool stays = gap < j ? gap < home && home <= j : gap < home || home <= j;
      if (stays) continue;
      slots_[gap] = slots_[j];
      gap = j;
    }
    slots_[gap] = Slot{};
    --count_;
  }

  // A large table's memory goes back; a small one is only emptied.
  void Clear() {
    if (slots_.size() > kKeptSlots) slots_ = {}, mask_ = 0, shift_ = 64;
    else
      for (Slot& s : slots_) s = Slot{};
    count_ = 0;
  }

  std::size_t size() const { return count_; }

  // Visits every entry as f(key, value), in no particular order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.used) f(s.key, s.value);
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    V value{};
    bool used = false;
  };
  static constexpr std::size_t kNone = ~std::size_t{0};
  static constexpr std::size_t kKeptSlots = 1024;

  // Fibonacci hashing: the key's bits all reach the top bits taken.
  std::size_t Home(std::uint64_t key) const {
    return shift_ >= 64 ? 0 : static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  std::size_t Locate(std::uint64_t key) const {
    if (count_ == 0) return kNone;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      if (!slots_[i].used) return kNone;
      if (slots_[i].key == key) return i;
    }
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::size_t size = old.empty() ? 16 : old.size() * 2;
    slots_.resize(size);
    mask_ = size - 1;
    shift_ = 64;
    for (std::size_t s = size; s > 1; s >>= 1) --shift_;
    for (const Slot& s : old) {
      if (!s.used) continue;
      std::size_t i = Home(s.key);
      while (slots_[i].used) i = (i + 1) & mask_;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
  int shift_ = 64;
};
