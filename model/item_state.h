#pragma once
// The way into an item's own state that only the model's steps take: they keep and put
// back the fields in place, with what follows from them, where no verb may reach.
// Tests take it too, to forge a state no verb makes (a stale level, say).
#include <array>

#include "blob.h"
#include "edge.h"

struct ItemState {
  static BlobFields& Fields(TBlob& b) { return b.f_; }
  static EdgeFields& Fields(TEdge& e) { return e.f_; }
  static KeyArray& Parentage(TBlob& b) { return b.parentage_; }
  template <class Item>
  static EdgeRefArray& Starting(Item& i) { return i.startingEdges_; }
  template <class Item>
  static EdgeRefArray& Ending(Item& i) { return i.endingEdges_; }
  static int16& PointCount(TEdge& e) { return e.pointCount_; }
  static std::array<POINT, kMaxEdgePoints>& Points(TEdge& e) { return e.points_; }
};
