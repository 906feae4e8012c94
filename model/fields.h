#pragma once
// An item's own fields (BlobFields, EdgeFields) as one tuple of references, in their
// order: what keeps, writes or compares an item's state walks this one list.
#include <tuple>
#include <type_traits>

template <class Fields>
auto Tie(Fields& f) {
  return std::remove_const_t<Fields>::TieOf(f);
}
