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

OutlineChange BlobChanges::Collect() {
  OutlineChange change;
  for (auto& [blob, seen] : seen_) seen.visited = false;
  for (const TBlobList* list : {&doc_->FuncList, &doc_->ProcList})
    for (const TBlob& b : *list) {
      Seen now = Look(b);
      now.visited = true;
      auto [it, added] = seen_.try_emplace(&b, now);
      if (added) {
        change.created.push_back(&b);
        continue;
      }
      Seen& was = it->second;
      if (was.list != now.list || was.id != now.id || was.parentId != now.parentId || was.level != now.level ||
          was.label != now.label || was.name != now.name || was.definition != now.definition)
        change.changed.push_back(&b);
      was = std::move(now);
    }
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.visited) {
      ++it;
      continue;
    }
    change.removed.push_back(it->first);
    it = seen_.erase(it);
  }
  return change;
}
