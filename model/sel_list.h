#pragma once
// The selection's data: references to selected items (never owned), the selection's
// bounds and its hotspot squares. The on-screen overlay operations live with the
// drawing window; what the select tool's gesture is doing is the tool's own.
#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "geometry.h"
#include "object.h"

class TBlob;
class TEdge;

class TSelList : public Object {
 public:
  int isA() const override { return class_id::TSelList; }
  const char* nameOf() const override { return "TSelList"; }
  bool isEqual(const Object& o) const override { return &o == this; }
  void printOn(std::ostream& os) const override;

  std::size_t count() const { return where_.size(); }
  bool empty() const { return where_.empty(); }
  Object* at(std::size_t i) const { return Items()[i]; }
  bool contains(const Object* item) const;
  void add(Object* item);       // appends; never owns
  bool detach(const Object* item);  // removes it if present; never deletes
  // Empties the list and the bounds, drawing nothing; items stay in their lists.
  void flush();
  TEdge* FirstEdge() const;  // the first item if it is an edge
  auto begin() const { return Items().begin(); }
  auto end() const { return Items().end(); }

  static bool IsBoundsEmpty(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }
  // Sets Bounds, and clears every hotspot when the bounds become empty.
  void SetBounds(const RECT& r);

  RECT Bounds{};
  std::array<RECT, 8> HotSpots{};

 private:
  // The items in order. An item taken out leaves a hole, closed when the items are next
  // looked at: taking thousands out one by one (an undo of their drawing) stays cheap.
  const std::vector<Object*>& Items() const;
  mutable std::vector<Object*> items_;
  mutable std::unordered_map<const Object*, std::size_t> where_;  // each item's place
  mutable bool holes_ = false;
};

// The extent of a selected item: a blob's rectangle, an edge's start and end span.
RECT ItemExtent(const Object& item);
TBlob* AsBlob(Object* item);
TEdge* AsEdge(Object* item);
inline const TBlob* AsBlob(const Object* item) { return AsBlob(const_cast<Object*>(item)); }
inline const TEdge* AsEdge(const Object* item) { return AsEdge(const_cast<Object*>(item)); }
