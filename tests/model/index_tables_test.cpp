// The flat tables under the blob lists' indexes, against plain standard containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "model/containment_index.h"
#include "model/flat_table.h"

namespace {

// Keys of several spacings inserted and erased at random through the table's growth: an
// entry erased from the middle of a run must leave the entries after it findable.
TEST(FlatTables, AgreeWithAMapThroughGrowthAndErasure) {
  std::mt19937_64 random(7);
  for (const std::uint64_t spread : {std::uint64_t{1}, std::uint64_t{1} << 40, std::uint64_t{977}}) {
    FlatTable<int> table;
    std::map<std::uint64_t, int> reference;
    for (int step = 0; step < 40000; ++step) {
      const std::uint64_t key = (random() % 3000) * spread;
      if (random() % 3 == 0) {
        table.Erase(key);
        reference.erase(key);
      } else {
        bool made = false;
        int& v = table.Get(key, &made);
        EXPECT_EQ(made, !reference.count(key));
        v = step;
        reference[key] = step;
      }
      if (step % 997 == 0) {
        ASSERT_EQ(table.size(), reference.size());
        for (std::uint64_t k = 0; k < 3000; ++k) {
          const int* found = table.Find(k * spread);
          const auto it = reference.find(k * spread);
          ASSERT_EQ(found != nullptr, it != reference.end()) << "key " << k * spread;
          if (found) {
            EXPECT_EQ(*found, it->second);
          }
        }
      }
    }
    std::map<std::uint64_t, int> visited;
    table.ForEach([&](std::uint64_t k, int v) { visited[k] = v; });
    EXPECT_EQ(visited, reference);
    table.Clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.Find(reference.empty() ? 0 : reference.begin()->first), nullptr);
  }
}

// Boxes of every size class inserted and erased at random: the candidates for a point
// are exactly the boxes holding it (the index may offer more; none holding it is missed,
// and each comes once).
TEST(ContainmentIndexes, OfferEveryBoxHoldingAPointOnce) {
  std::mt19937 random(11);
  ContainmentIndex<int> index;
  std::vector<int> items(3000);
  std::map<int*, Box> live;
  for (int step = 0; step < 12000; ++step) {
    int* item = &items[random() % items.size()];
    if (const auto it = live.find(item); it != live.end()) {
      index.Erase(item, it->second);
      live.erase(it);
      continue;
    }
    const unsigned size = 1u << (random() % 17);
    const unsigned x0 = random() % 65536, y0 = random() % 65536;
    const unsigned w = 1 + static_cast<unsigned>(random() % size), h = 1 + static_cast<unsigned>(random() % size);
    const Box b{x0, y0, x0 + w, y0 + h};
    index.Insert(item, b);
    live[item] = b;
    if (step % 499 != 0) continue;
    for (int probe = 0; probe < 200; ++probe) {
      const POINT p{static_cast<int16>(static_cast<int>(random() % 65536) - 32768),
                    static_cast<int16>(static_cast<int>(random() % 65536) - 32768)};
      const unsigned ux = static_cast<unsigned>(p.x + 32768), uy = static_cast<unsigned>(p.y + 32768);
      std::vector<int*> offered;
      index.Candidates(p, offered);
      const std::set<int*> once(offered.begin(), offered.end());
      ASSERT_EQ(once.size(), offered.size());
      for (const auto& [it, box] : live) {
        if (box.x0 <= ux && ux < box.x1 && box.y0 <= uy && uy < box.y1) {
          ASSERT_TRUE(once.count(it));
        }
      }
    }
  }
  index.Clear();
  std::vector<int*> none;
  index.Candidates({0, 0}, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
