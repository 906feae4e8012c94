#pragma once
// Renumbering a blob's children: keys 1, 2, 3, ... in reading order (top to bottom by
// their top edges, then left to right), each key changed as a details edit changes it,
// so that the blobs inside them are relabelled.
#include <cstddef>
#include <string_view>
#include <vector>

class TBlob;
class TBlobList;

namespace renumber {

// Keys hold five characters: numbers stop here.
constexpr std::size_t kMostNumbers = 99999;

// The children of `parent` in `list` (the top-level blobs for null), in reading order;
// blobs on one line keep their list order.
std::vector<TBlob*> InReadingOrder(const TBlobList& list, const TBlob* parent);
// Whether a key is a number: one digit or more, and nothing else.
bool IsNumber(std::string_view key);
bool AllNumbers(const std::vector<TBlob*>& blobs);
// Gives the blobs the keys 1, 2, 3, ... in their order; with `alsoOthers` false, a blob
// whose key is no number keeps it and the numbers go to the others, in order. Blobs
// past kMostNumbers keep theirs. Only keys that differ are set, within the caller's
// step. Answers how many changed.
std::size_t Renumber(const std::vector<TBlob*>& blobs, bool alsoOthers);

}  // namespace renumber
