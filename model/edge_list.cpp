#include "edge_list.h"

#include <algorithm>

#include "document.h"

namespace {

void DropReferences(EdgeRefArray& refs, const TEdge* edge) {
  for (std::size_t i = refs.count(); i-- > 0;)
    if (refs[i].Pointer == edge) refs.removeAt(i);
}

}  // namespace

TEdgeList::TEdgeList(Document& doc, int /*upper*/, int /*lower*/, unsigned /*growth*/) : doc_(&doc) {}

TEdgeList::~TEdgeList() { flush(); }

TEdge& TEdgeList::add(std::unique_ptr<TEdge> edge) {
  // After every edge with the same identifier.
  auto it = std::upper_bound(edges_.begin(), edges_.end(), edge->Id,
                             [](int16 id, const std::unique_ptr<TEdge>& e) { return id < e->Id; });
  TEdge& added = **edges_.insert(it, std::move(edge));
  byId_[added.Id].push_back(&added);
  return added;
}

void TEdgeList::Unindex(TEdge& edge) {
  auto it = byId_.find(edge.Id);
  if (it == byId_.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), &edge), v.end());
  if (v.empty()) byId_.erase(it);
}

std::unique_ptr<TEdge> TEdgeList::detach(TEdge& edge) {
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
  return owned;
}

void TEdgeList::destroy(TEdge& edge) {
  doc_->Forget(&edge);
  std::unique_ptr<TEdge> owned = detach(edge);
  if (!owned) return;
  // No other item may keep a reference to the edge once it is gone.
  for (auto& other : edges_) {
    DropReferences(other->StartingEdges, &edge);
    DropReferences(other->EndingEdges, &edge);
  }
  for (TBlobList* list : {&doc_->FuncList, &doc_->ProcList})
    for (TBlob& b : *list) {
      DropReferences(b.StartingEdges, &edge);
      DropReferences(b.EndingEdges, &edge);
    }
}

void TEdgeList::flush() {
  std::vector<std::unique_ptr<TEdge>> dying = std::move(edges_);
  edges_.clear();
  byId_.clear();
  dying.clear();
}

TEdge* TEdgeList::IsTouchedBy(POINT point) const {
  for (const auto& e : edges_)
    if (e->IsTouchedBy(point) != 0) return e.get();
  return nullptr;
}

void TEdgeList::StartsEdge(int16 id, TEdge* edge) {
  if (TEdge* on = Find(id)) on->StartsEdge(edge);
}

void TEdgeList::EndsEdge(int16 id, TEdge* edge) {
  if (TEdge* on = Find(id)) on->EndsEdge(edge);
}

void TEdgeList::NoLongerStarts(TEdge& edge) {
  if (edge.StartId == 0) return;
  if (TEdge* on = Find(edge.StartId)) DropReferences(on->StartingEdges, &edge);
}

void TEdgeList::NoLongerEnds(TEdge& edge) {
  if (edge.EndId == 0) return;
  if (TEdge* on = Find(edge.EndId)) DropReferences(on->EndingEdges, &edge);
}

TEdge* TEdgeList::Find(int16 id) const {
  auto it = byId_.find(id);
  if (it == byId_.end()) return nullptr;
  for (TEdge* e : it->second)
    if (e->Id == id) return e;
  return nullptr;
}

std::optional<int16> TEdgeList::TakeNextId() {
  auto isFree = [&](int id) { return byId_.find(static_cast<int16>(id)) == byId_.end(); };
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
