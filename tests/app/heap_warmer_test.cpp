// The converter's helper that maps fresh heap memory in ahead of the reader.
#include "app/heap_warmer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Small blocks made and written while the helper maps the heap's new memory in beside
// them, as a large diagram's items are: every byte keeps what was written, also where
// the helper came to the memory after the writing.
TEST(HeapWarmer, MemoryMappedInBesideTheWritingKeepsItsContent) {
  std::vector<std::unique_ptr<std::uint32_t[]>> blocks;
  {
    tessaly::HeapWarmer warmer;
    for (std::uint32_t i = 0; i < 200000; ++i) {
      blocks.push_back(std::make_unique<std::uint32_t[]>(60));
      for (std::size_t j = 0; j < 60; ++j) blocks.back()[j] = i * 61 + static_cast<std::uint32_t>(j);
    }
  }
  for (std::uint32_t i = 0; i < blocks.size(); ++i)
    for (std::size_t j = 0; j < 60; ++j) ASSERT_EQ(blocks[i][j], i * 61 + j) << "block " << i;
}

}  // namespace
