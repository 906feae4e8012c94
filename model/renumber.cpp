/*
 * Puts sibling blobs in reading order and writes consecutive numbers into their keys, leaving
 * alone the blobs whose key is already right.
 */
#include "renumber.h"

#include <algorithm>
#include <string>

#include "blob_list.h"

namespace renumber {

std::vector<TBlob*> InReadingOrder(const TBlobList& list, const TBlob* parent) {
  std::vector<TBlob*> blobs = list.ChildrenOf(parent);
  // As drawn: a blob whose corners lie the other way round reads from its upper left.
  const auto top = [](const TBlob* b) { return std::min(b->Rect().top, b->Rect().bottom); };
  const auto left = [](const TBlob* b) { return std::min(b->Rect().left, b->Rect().right); };
  std::stable_sort(blobs.begin(), blobs.end(), [&](const TBlob* a, const TBlob* b) {
    return top(a) != top(b) ? top(a) < top(b) : left(a) < left(b);
  });
  return blobs;
}

bool IsNumber(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AllNumbers(const std::vector<TBlob*>& blobs) {
  return std::all_of(blobs.begin(), blobs.end(), [](const TBlob* b) { return IsNumber(b->Key().str()); });
}

std::size_t Renumber(const std::vector<TBlob*>& blobs, bool alsoOthers) {
  std::size_t next = 1, changed = 0;
  for (TBlob* b : blobs) {
    // A key is cut to five characters, so 100000 would be stored as "10000" and repeat an earlier
    // key.
    if (next > kMostNumbers) break;
    if (!alsoOthers && !IsNumber(b->Key().str())) continue;
    // The number is used up even if the key already matches: keys 3, a, 2 with `alsoOthers` false
    // become 1, a, 2, and one change is counted.
    const std::string key = std::to_string(next++);
    if (b->Key() == key) continue;
    ItemTexts texts = b->Texts();
    texts.Key = key;
    b->SetTexts(texts);
    ++changed;
  }
  return changed;
}

}  // namespace renumber
