/*
 * Compares the blobs of the Function and Process lists with a snapshot keyed by blob address.
 * Collect sorts the differences into created, changed and removed and renews the snapshot on the
 * way, so a second call with nothing altered in between reports nothing. Reset renews it without
 * reporting.
 */
#include "view/blob_changes.h"

#include <functional>
#include <string_view>

BlobChanges::Seen BlobChanges::Look(const TBlob& b) {
  Seen s;
  s.list = &b.HoldingList();
  s.id = b.Id;
  s.parentId = b.ParentId;
  s.level = b.Level;
  s.label = b.HierarchyLabel();
  s.name = b.Name.str();
  s.definition = std::hash<std::string_view>{}(b.Definition.str());
  return s;
}

void BlobChanges::Reset() {
  seen_.clear();
  for (const TBlobList* list : {&doc_->FuncList, &doc_->ProcList})
    for (const TBlob& b : *list) seen_.emplace(&b, Look(b));
}

// Compared in place, with one scratch text for the labels: the scan runs after every
// user action.
OutlineChange BlobChanges::Collect() {
  OutlineChange change;
  for (auto& [blob, seen] : seen_) seen.visited = false;
  std::string label;
  for (const TBlobList* list : {&doc_->FuncList, &doc_->ProcList})
    for (const TBlob& b : *list) {
      auto [it, added] = seen_.try_emplace(&b);
      Seen& was = it->second;
      if (added) {
        was = Look(b);
        // Otherwise the sweep below would report the new blob as removed too.
        was.visited = true;
        change.created.push_back(&b);
        continue;
      }
      // Must spell the label as HierarchyLabel does, or unchanged blobs would be reported:
      // ancestor keys "1" and "2" with key "3" give "1.2.3".
      label.clear();
      for (const auto& key : b.Parentage) label.append(key->str()).push_back('.');
      label.append(b.Key.str());
      const bool same = was.list == &b.HoldingList() && was.id == b.Id && was.parentId == b.ParentId &&
                        was.level == b.Level && was.label == label && was.name == b.Name.str() &&
                        was.definition == std::hash<std::string_view>{}(b.Definition.str());
      if (!same) {
        was = Look(b);
        change.changed.push_back(&b);
      }
      was.visited = true;
    }
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.visited) {
      ++it;
      continue;
    }
    // The blob is in neither list and may no longer exist, so its address is passed on without
    // being read through.
    change.removed.push_back(it->first);
    it = seen_.erase(it);
  }
  return change;
}
