#pragma once
// What a blob list is made of: its blobs by level, the index of where they lie, and the
// identifiers they carry.
#include <optional>

#include "blob_footprints.h"
#include "blob_levels.h"
#include "blob_list.h"
#include "identifier_index.h"

struct TBlobList::Impl {
  explicit Impl(int16 first) : firstId(first) {}
  Levels levels;
  Footprints footprints{levels};
  IdentifierIndex<TBlob, &TBlobList::IdLinkOf> ids;
  int16 firstId;
  // A blob given descendants before it joins the list: the hierarchy inside its
  // rectangle is put right once it is there.
  struct Newcomer {
    int16 id = 0;
    RECT rect{};
  };
  std::optional<Newcomer> newcomer;
};
