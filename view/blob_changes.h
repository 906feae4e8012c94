#pragma once
// What changed in the blobs since the last look, found by comparing every blob with
// what it showed then: created, removed, and changed in anything the outline shows or
// finds in.
// FIXME: the diagram's changes do not yet report what they touched; once one funnel
// reports each step's blobs, the outline takes those reports and this scan goes.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "model/document.h"
#include "view/outline.h"

class BlobChanges {
 public:
  explicit BlobChanges(const Document& doc) : doc_(&doc) { Reset(); }
  // Takes the present state as seen.
  void Reset();
  // What changed since the last look; the present state is then seen.
  OutlineChange Collect();

 private:
  struct Seen {
    const TBlobList* list = nullptr;
    int16 id = 0, parentId = 0, level = 0;
    std::string label;  // ancestors' keys and the key
    std::string name;
    std::size_t definition = 0;  // a hash
    bool visited = false;
  };
  static Seen Look(const TBlob& b);
  const Document* doc_;
  std::unordered_map<const TBlob*, Seen> seen_;
};
