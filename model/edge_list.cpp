#include "edge_list.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "document.h"

namespace {

void DropReferences(EdgeRefArray& refs, const TEdge* edge) {
  for (std::size_t i = refs.count(); i-- > 0;)
    if (refs[i].Pointer == edge) refs.removeAt(i);
}

}  // namespace

TEdgeList::TEdgeList(Document& doc) : doc_(&doc) {}

// The document's selection may already be gone here: only the edges are released.
TEdgeList::~TEdgeList() { Release(); }

TEdge& TEdgeList::add(std::unique_ptr<TEdge> edge) {
  doc_->History.Touch(*edge);
  // After every edge with the same identifier.
  if (!edges_.empty() && edge->Id() < edges_.back()->Id()) unordered_ = true;
  edges_.push_back(std::move(edge));
  TEdge& added = *edges_.back();
  ids_.Insert(added, added.Id());
  added.list_ = this;
  added.seq_ = nextSeq_++;
  added.slot_ = extents_.Take();
  UpdateExtent(added);
  return added;
}

void TEdgeList::UpdateExtent(TEdge& edge) {
  Extent x;
  x.edge = &edge;
  const int n = std::min<int>(edge.PointCount(), kMaxEdgePoints);
  if (n >= 2) {
    x.left = x.right = edge.Points()[0].x;
    x.top = x.bottom = edge.Points()[0].y;
    for (std::size_t i = 1; i < static_cast<std::size_t>(n); ++i) {
      x.left = std::min(x.left, edge.Points()[i].x), x.right = std::max(x.right, edge.Points()[i].x);
      x.top = std::min(x.top, edge.Points()[i].y), x.bottom = std::max(x.bottom, edge.Points()[i].y);
    }
  }
  extents_[edge.slot_] = x;
}

// A stable sort keeps the edges of one identifier in the order they were added, as
// inserting each after its equals does.
void TEdgeList::PutInOrder() const {
  std::stable_sort(edges_.begin(), edges_.end(), [](const auto& a, const auto& b) { return a->Id() < b->Id(); });
  unordered_ = false;
}

std::unique_ptr<TEdge> TEdgeList::detach(TEdge& edge) {
  if (edge.list_ != this) return nullptr;
  doc_->History.Touch(edge);
  if (unordered_) PutInOrder();
  auto [lo, hi] = std::equal_range(edges_.begin(), edges_.end(), edge.Id(),
                                   [](const auto& a, const auto& b) {
                                     if constexpr (std::is_same_v<std::decay_t<decltype(a)>, int16>) return a < b->Id();
                                     else return a->Id() < b;
                                   });
  auto it = std::find_if(lo, hi, [&](const auto& e) { return e.get() == &edge; });
  if (it == hi) it = std::find_if(edges_.begin(), edges_.end(), [&](const auto& e) { return e.get() == &edge; });
  if (it == edges_.end()) return nullptr;
  std::unique_ptr<TEdge> owned = std::move(*it);
  edges_.erase(it);
  ids_.Erase(edge);
  extents_.Give(edge.slot_);
  edge.list_ = nullptr;
  return owned;
}

void TEdgeList::destroy(TEdge& edge) {
  doc_->Forget(&edge);
  std::unique_ptr<TEdge> owned = detach(edge);
  if (!owned || !doc_->History.Recording()) return;  // the edge dies with its owner
  owned->UnregisterEnds();
  doc_->History.Keep(std::move(owned));
}

void TEdgeList::destroy(const std::vector<TEdge*>& edges) {
  std::size_t going = 0;
  for (TEdge* e : edges) {
    if (!e || e->list_ != this) continue;
    doc_->Forget(e);
    doc_->History.Touch(*e);
    ids_.Erase(*e);
    extents_.Give(e->slot_);
    e->list_ = nullptr;
    ++going;
  }
  if (going == 0) return;
  // One pass takes them out; which is kept first makes no difference to the history.
  const bool recording = doc_->History.Recording();
  std::size_t kept = 0;
  for (auto& e : edges_) {
    if (e->list_) {
      if (&e != &edges_[kept]) edges_[kept] = std::move(e);
      ++kept;
      continue;
    }
    std::unique_ptr<TEdge> dying = std::move(e);
    if (!recording) continue;  // it dies with its owner
    dying->UnregisterEnds();
    doc_->History.Keep(std::move(dying));
  }
  edges_.resize(kept);
}

void TEdgeList::flush() {
  if (!doc_->SelectList.empty() || doc_->LastObject)
    for (auto& e : edges_) doc_->Forget(e.get());
  Release();
}

void TEdgeList::Release() {
  std::vector<std::unique_ptr<TEdge>> dying = std::move(edges_);
  edges_.clear();
  unordered_ = false;
  ids_.Clear();
  extents_.Clear();
  for (auto& e : dying) e->list_ = nullptr;
  dying.clear();
}

// Only edges whose polyline box, grown by the hit margin, holds the point are tested;
// of those touched, the first in list order wins.
TEdge* TEdgeList::IsTouchedBy(POINT point) const {
  const int m = 3 * doc_->tol;
  TEdge* first = nullptr;
  for (const Extent& x : extents_) {
    if (point.x < x.left - m || point.x > x.right + m || point.y < x.top - m || point.y > x.bottom + m) continue;
    if (!x.edge || x.left > x.right) continue;
    TEdge* e = x.edge;
    if (first && (first->Id() < e->Id() || (first->Id() == e->Id() && first->seq_ < e->seq_))) continue;
    if (e->IsTouchedBy(point) != 0) first = e;
  }
  return first;
}

void TEdgeList::StartsEdge(int16 id, TEdge* edge) {
  if (TEdge* on = Find(id)) on->StartsEdge(edge);
}

void TEdgeList::EndsEdge(int16 id, TEdge* edge) {
  if (TEdge* on = Find(id)) on->EndsEdge(edge);
}

// Every edge carrying the identifier is cleared, not only the first: identifiers can
// repeat, and the reference must not outlive the edge whichever one holds it.
void TEdgeList::NoLongerStarts(TEdge& edge) {
  if (edge.StartId() == 0) return;
  for (TEdge* on = ids_.First(edge.StartId()); on; on = ids_.Next(*on)) {
    doc_->History.Touch(*on);
    DropReferences(on->startingEdges_, &edge);
  }
}

void TEdgeList::NoLongerEnds(TEdge& edge) {
  if (edge.EndId() == 0) return;
  for (TEdge* on = ids_.First(edge.EndId()); on; on = ids_.Next(*on)) {
    doc_->History.Touch(*on);
    DropReferences(on->endingEdges_, &edge);
  }
}

TEdge* TEdgeList::Find(int16 id) const {
  TEdge* first = nullptr;
  for (TEdge* e = ids_.First(id); e; e = ids_.Next(*e))
    if (e->Id() == id && (!first || e->seq_ < first->seq_)) first = e;
  return first;
}

std::optional<int16> TEdgeList::TakeNextId() { return ids_.TakeNext(NextId, 1); }

void TEdgeList::NoteIdentifier(int16 id) { NextId = Wrap16(std::max(NextId, id) + 1); }

void TEdgeList::Renumber(TEdge& edge, int16 id) {
  doc_->History.Touch(edge);
  if (edge.list_ != this) {
    edge.f_.Id = id;
    return;
  }
  if (unordered_) PutInOrder();
  std::unique_ptr<TEdge> owned = detach(edge);
  edge.f_.Id = id;
  add(std::move(owned));
}

TEdgeList::Spot TEdgeList::SpotOf(const TEdge& edge) {
  if (!edge.list_) return {};
  return {edge.list_, edge.seq_, edge.idLink_.order};
}

void TEdgeList::Restore(std::vector<Return>& edges) {
  // List order: by identifier, then by order of adding.
  const auto before = [](const std::unique_ptr<TEdge>& a, const std::unique_ptr<TEdge>& b) {
    return a->Id() != b->Id() ? a->Id() < b->Id() : a->seq_ < b->seq_;
  };
  if (unordered_) PutInOrder();
  // Listed edges whose identifier or place was put back, and edges leaving, go out of
  // the order in one pass.
  std::unordered_map<const TEdge*, std::size_t> leaving;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    Return& r = edges[i];
    if (r.owner || r.edge->list_ != this) continue;
    TEdge& e = *r.edge;
    const bool staying = r.at.list == this;
    if (staying) UpdateExtent(e);
    if (staying && e.idLink_.id == e.Id() && e.idLink_.order == r.at.idOrder && e.seq_ == r.at.seq) continue;
    ids_.Erase(e);
    leaving.emplace(&e, i);
  }
  if (!leaving.empty()) {
    std::vector<std::unique_ptr<TEdge>> kept;
    kept.reserve(edges_.size());
    for (auto& e : edges_) {
      const auto it = leaving.find(e.get());
      if (it == leaving.end()) kept.push_back(std::move(e));
      else edges[it->second].owner = std::move(e);
    }
    edges_ = std::move(kept);
  }
  for (const auto& [edge, i] : leaving) {
    if (edges[i].at.list == this) continue;
    TEdge& gone = *edges[i].owner;
    extents_.Give(gone.slot_);
    gone.list_ = nullptr;
  }
  // Then every edge to place goes in, merged into the order.
  std::vector<std::unique_ptr<TEdge>> incoming;
  for (Return& r : edges) {
    if (!r.owner || r.at.list != this) continue;
    TEdge& e = *r.owner;
    if (e.list_ != this) {
      e.list_ = this;
      e.slot_ = extents_.Take();
      UpdateExtent(e);
    }
    e.seq_ = r.at.seq;
    ids_.Insert(e, e.Id(), r.at.idOrder);
    incoming.push_back(std::move(r.owner));
  }
  if (incoming.empty()) return;
  std::sort(incoming.begin(), incoming.end(), before);
  std::vector<std::unique_ptr<TEdge>> merged;
  merged.reserve(edges_.size() + incoming.size());
  std::merge(std::make_move_iterator(edges_.begin()), std::make_move_iterator(edges_.end()),
             std::make_move_iterator(incoming.begin()), std::make_move_iterator(incoming.end()),
             std::back_inserter(merged), before);
  edges_ = std::move(merged);
}
