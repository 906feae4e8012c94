/*
 * Keeps the selected items in order in items_, with a map from each item to its place for quick
 * lookup and removal. Removal only blanks the place; the next read through Items() closes the
 * gaps, even on a const list.
 */
#include "sel_list.h"

#include <algorithm>

#include "blob.h"
#include "edge.h"

void TSelList::printOn(std::ostream& os) const {
  os << nameOf() << " { ";
  for (std::size_t i = 0; i < count(); ++i) {
    if (i) os << ",\n    ";
    at(i)->printOn(os);
  }
  os << " }\n";
}

const std::vector<Object*>& TSelList::Items() const {
  if (!holes_) return items_;
  // Places shift when holes close: with A, B, C and B detached, C moves from 2 to 1, so where_
  // must be rewritten.
  std::erase(items_, nullptr);
  for (std::size_t i = 0; i < items_.size(); ++i) where_[items_[i]] = i;
  holes_ = false;
  return items_;
}

bool TSelList::contains(const Object* item) const { return where_.count(item) != 0; }

// An item is selected once: removing it once must leave no reference behind.
void TSelList::add(Object* item) {
  // Null is refused because a null entry in items_ marks a hole.
  if (!item || !where_.emplace(item, items_.size()).second) return;
  items_.push_back(item);
}

bool TSelList::detach(const Object* item) {
  const auto it = where_.find(item);
  if (it == where_.end()) return false;
  // An iterator taken earlier can now meet this null, so don't detach while looping over the list.
  items_[it->second] = nullptr;
  where_.erase(it);
  holes_ = true;
  return true;
}

void TSelList::flush() {
  SetBounds({});
  items_.clear();
  where_.clear();
  holes_ = false;
}

TEdge* TSelList::FirstEdge() const {
  if (empty()) return nullptr;
  return AsEdge(at(0));
}

void TSelList::SetBounds(const RECT& r) {
  Bounds = r;
  if (IsBoundsEmpty(r)) HotSpots.fill(RECT{});
}

RECT ItemExtent(const Object& item) {
  if (item.isA() == class_id::TBlob) return static_cast<const TBlob&>(item).Rect();
  if (item.isA() == class_id::TEdge) {
    const auto& e = static_cast<const TEdge&>(item);
    return SpanRect(e.Start(), e.End());
  }
  return {};
}

TBlob* AsBlob(Object* item) {
  return item && item->isA() == class_id::TBlob ? static_cast<TBlob*>(item) : nullptr;
}

TEdge* AsEdge(Object* item) {
  return item && item->isA() == class_id::TEdge ? static_cast<TEdge*>(item) : nullptr;
}
