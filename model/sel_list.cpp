#include "sel_list.h"

#include <algorithm>

#include "blob.h"
#include "edge.h"

void TSelList::printOn(std::ostream& os) const {
  os << nameOf() << " { ";
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i) os << ",\n    ";
    items_[i]->printOn(os);
  }
  os << " }\n";
}

bool TSelList::contains(const Object* item) const {
  return std::find(items_.begin(), items_.end(), item) != items_.end();
}

// An item is selected once: removing it once must leave no reference behind.
void TSelList::add(Object* item) {
  if (!item || contains(item)) return;
  items_.push_back(item);
}

bool TSelList::detach(const Object* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

void TSelList::flush() {
  SetBounds({});
  items_.clear();
}

TEdge* TSelList::FirstEdge() const {
  if (items_.empty()) return nullptr;
  return AsEdge(items_.front());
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
