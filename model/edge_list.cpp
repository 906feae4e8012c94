#include "edge_list.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "document.h"

namespace {

void DropReferences(EdgeRefArray& refs, const TEdge* edge) {
  for (std::size_t i = refs.count(); i-- > 0;)
    if (refs[i].Pointer == edge) refs.removeAt(i);
}

}  // namespace

TEdgeList::TEdgeList(Document& doc, int /*upper*/, int /*lower*/, unsigned /*growth*/) : doc_(&doc) {}

// The document's selection may already be gone here: only the edges are released.
TEdgeList::~TEdgeList() { Release(); }

TEdge& TEdgeList::add(std::unique_ptr<TEdge> edge) {
  doc_->Touch(*edge);
  // After every edge with the same identifier.
  auto it = std::upper_bound(edges_.begin(), edges_.end(), edge->Id,
                             [](int16 id, const std::unique_ptr<TEdge>& e) { return id < e->Id; });
  TEdge& added = **edges_.insert(it, std::move(edge));
  added.seq_ = nextSeq_++;
  Index(added);
  return added;
}

void TEdgeList::Index(TEdge& added) {
  added.indexedId_ = added.Id;
  TEdge*& head = byId_[static_cast<uint16>(added.Id)];
  added.nextSameId_ = head;
  head = &added;
  added.list_ = this;
  if (freeSlots_.empty()) {
    added.slot_ = static_cast<std::uint32_t>(extents_.size());
    extents_.emplace_back();
  } else {
    added.slot_ = freeSlots_.back();
    freeSlots_.pop_back();
  }
  UpdateExtent(added);
}

void TEdgeList::UpdateExtent(TEdge& edge) {
  Extent x;
  x.edge = &edge;
  const int n = std::min<int>(edge.PointCount, kMaxEdgePoints);
  if (n >= 2) {
    x.left = x.right = edge.Points[0].x;
    x.top = x.bottom = edge.Points[0].y;
    for (std::size_t i = 1; i < static_cast<std::size_t>(n); ++i) {
      x.left = std::min(x.left, edge.Points[i].x), x.right = std::max(x.right, edge.Points[i].x);
      x.top = std::min(x.top, edge.Points[i].y), x.bottom = std::max(x.bottom, edge.Points[i].y);
    }
  }
  extents_[edge.slot_] = x;
}

void TEdgeList::Unindex(TEdge& edge) {
  TEdge** link = &byId_[static_cast<uint16>(edge.indexedId_)];
  while (*link && *link != &edge) link = &(*link)->nextSameId_;
  if (*link) *link = edge.nextSameId_;
  edge.nextSameId_ = nullptr;
}

std::unique_ptr<TEdge> TEdgeList::detach(TEdge& edge) {
  if (edge.list_ != this) return nullptr;
  doc_->Touch(edge);
  auto [lo, hi] = std::equal_range(edges_.begin(), edges_.end(), edge.Id,
                                   [](const auto& a, const auto& b) {
                                     if constexpr (std::is_same_v<std::decay_t<decltype(a)>, int16>) return a < b->Id;
                                     else return a->Id < b;
                                   });
  auto it = std::find_if(lo, hi, [&](const auto& e) { return e.get() == &edge; });
  if (it == hi) it = std::find_if(edges_.begin(), edges_.end(), [&](const auto& e) { return e.get() == &edge; });
  if (it == edges_.end()) return nullptr;
  std::unique_ptr<TEdge> owned = std::move(*it);
  edges_.erase(it);
  Unindex(edge);
  extents_[edge.slot_] = Extent{};
  freeSlots_.push_back(edge.slot_);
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

void TEdgeList::flush() {
  if (!doc_->SelectList.empty() || doc_->LastObject)
    for (auto& e : edges_) doc_->Forget(e.get());
  Release();
}

void TEdgeList::Release() {
  std::vector<std::unique_ptr<TEdge>> dying = std::move(edges_);
  edges_.clear();
  std::fill(byId_.begin(), byId_.end(), nullptr);
  extents_.clear();
  freeSlots_.clear();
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
    if (first && (first->Id < e->Id || (first->Id == e->Id && first->seq_ < e->seq_))) continue;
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
  if (edge.StartId == 0) return;
  for (TEdge* on = byId_[static_cast<uint16>(edge.StartId)]; on; on = on->nextSameId_) {
    doc_->Touch(*on);
    DropReferences(on->StartingEdges, &edge);
  }
}

void TEdgeList::NoLongerEnds(TEdge& edge) {
  if (edge.EndId == 0) return;
  for (TEdge* on = byId_[static_cast<uint16>(edge.EndId)]; on; on = on->nextSameId_) {
    doc_->Touch(*on);
    DropReferences(on->EndingEdges, &edge);
  }
}

TEdge* TEdgeList::Find(int16 id) const {
  TEdge* first = nullptr;
  for (TEdge* e = byId_[static_cast<uint16>(id)]; e; e = e->nextSameId_)
    if (e->Id == id && (!first || e->seq_ < first->seq_)) first = e;
  return first;
}

std::optional<int16> TEdgeList::TakeNextId() {
  auto isFree = [&](int id) { return byId_[static_cast<std::size_t>(id)] == nullptr; };
  int id = NextId;
  if (id <= 0 || !isFree(id)) {
    id = 0;
    for (int c = 1; c <= 32767 && id == 0; ++c)
      if (isFree(c)) id = c;
    if (id == 0) return std::nullopt;
  }
  NextId = Wrap16(id + 1);
  return static_cast<int16>(id);
}

void TEdgeList::NoteIdentifier(int16 id) { NextId = Wrap16(std::max(NextId, id) + 1); }

TEdgeList::Spot TEdgeList::SpotOf(const TEdge& edge) {
  if (!edge.list_) return {};
  return {edge.list_, edge.seq_};
}

void TEdgeList::Restore(std::vector<Return>& edges) {
  // List order: by identifier, then by order of adding.
  const auto before = [](const std::unique_ptr<TEdge>& a, const std::unique_ptr<TEdge>& b) {
    return a->Id != b->Id ? a->Id < b->Id : a->seq_ < b->seq_;
  };
  std::unordered_map<const TEdge*, std::size_t> leaving;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    Return& r = edges[i];
    if (r.owner || r.edge->list_ != this) continue;
    if (r.at.list == this) UpdateExtent(*r.edge);
    if (r.at.list == this && r.edge->indexedId_ == r.edge->Id && r.edge->seq_ == r.at.seq) continue;
    Unindex(*r.edge);
    leaving.emplace(r.edge, i);
  }
  if (!leaving.empty()) {
    std::vector<std::unique_ptr<TEdge>> staying;
    staying.reserve(edges_.size());
    for (auto& e : edges_) {
      const auto it = leaving.find(e.get());
      if (it == leaving.end()) staying.push_back(std::move(e));
      else edges[it->second].owner = std::move(e);
    }
    edges_ = std::move(staying);
  }
  for (auto& [edge, i] : leaving) {
    if (edges[i].at.list == this) continue;
    TEdge& gone = *edges[i].owner;
    extents_[gone.slot_] = Extent{};
    freeSlots_.push_back(gone.slot_);
    gone.list_ = nullptr;
  }
  std::vector<std::unique_ptr<TEdge>> incoming;
  for (Return& r : edges) {
    if (!r.owner || r.at.list != this) continue;
    TEdge& e = *r.owner;
    const bool returning = e.list_ != this;
    e.seq_ = r.at.seq;
    if (returning) {
      Index(e);
    } else {
      e.indexedId_ = e.Id;
      TEdge*& head = byId_[static_cast<uint16>(e.Id)];
      e.nextSameId_ = head;
      head = &e;
    }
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
