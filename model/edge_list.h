#pragma once
// The owning list of all edges, ordered by identifier; an edge added with an identifier
// already present goes after the edges that carry it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "edge.h"

class TEdgeList {
 public:
  explicit TEdgeList(Document& doc);
  ~TEdgeList();
  TEdgeList(const TEdgeList&) = delete;
  TEdgeList& operator=(const TEdgeList&) = delete;

  TEdge& add(std::unique_ptr<TEdge> edge);
  std::unique_ptr<TEdge> detach(TEdge& edge);
  // While an edit is open, the history keeps a destroyed edge (as TBlobList::destroy).
  void destroy(TEdge& edge);
  // Destroys these edges of the list as one destroy after the other does, in that order,
  // taking them out of the list in one pass.
  void destroy(const std::vector<TEdge*>& edges);
  void flush();
  std::size_t count() const { return edges_.size(); }
  bool empty() const { return edges_.empty(); }
  TEdge& at(std::size_t i) const {
    if (unordered_) PutInOrder();
    return *edges_[i];
  }

  class iterator;
  iterator begin() const;
  iterator end() const;

  TEdge* IsTouchedBy(POINT point) const;
  void StartsEdge(int16 id, TEdge* edge);
  void EndsEdge(int16 id, TEdge* edge);
  // Forget the references that `edge` left on the edges its ends lie on.
  void NoLongerStarts(TEdge& edge);
  void NoLongerEnds(TEdge& edge);

  TEdge* Find(int16 id) const;  // the first edge with this identifier

  std::optional<int16> TakeNextId();  // as TBlobList::TakeNextId
  void NoteIdentifier(int16 id);       // NextId := max(NextId, id) + 1
  // Gives an edge another identifier (loading renumbers an edge whose one is taken).
  void Renumber(TEdge& edge, int16 id);

  int16 NextId = 1;

  // Undo and redo, as TBlobList's: an edge stands at its place among the edges of its
  // identifier.
  struct Spot {
    TEdgeList* list = nullptr;
    std::uint64_t seq = 0;
    std::uint64_t idOrder = 0;  // its place among the edges indexed under its identifier
    friend bool operator==(const Spot&, const Spot&) = default;
  };
  struct Return {
    TEdge* edge = nullptr;
    std::unique_ptr<TEdge> owner;  // an edge out of the list
    Spot at;
  };
  static Spot SpotOf(const TEdge& edge);
  void Restore(std::vector<Return>& edges);

 private:
  friend class TEdge;
  // Bounding box of an edge's polyline, kept side by side for a quick hover test.
  struct Extent {
    int16 left = 1, top = 1, right = 0, bottom = 0;  // left > right: nothing to touch
    TEdge* edge = nullptr;
  };
  static IdLink<TEdge>& IdLinkOf(TEdge& e) { return e.idLink_; }
  void UpdateExtent(TEdge& edge);
  void Release();  // deletes every edge
  // Edges added out of identifier order (a file's records in any order) are appended
  // and put in order once, when the list is next looked at in order: a sorted insertion
  // each would make loading such a file quadratic.
  void PutInOrder() const;
  mutable bool unordered_ = false;
  SlotTable<Extent> extents_;
  std::uint64_t nextSeq_ = 1;
  mutable std::vector<std::unique_ptr<TEdge>> edges_;  // by Id, equal ones in order of adding
  IdentifierIndex<TEdge, &TEdgeList::IdLinkOf> ids_;
  Document* doc_;
};

class TEdgeList::iterator {
 public:
  using value_type = TEdge;
  using difference_type = std::ptrdiff_t;
  iterator() = default;
  iterator(const TEdgeList* l, std::size_t i) : list_(l), i_(i) {}
  TEdge& operator*() const { return list_->at(i_); }
  TEdge* operator->() const { return &list_->at(i_); }
  iterator& operator++() { ++i_; return *this; }
  iterator operator++(int) { auto t = *this; ++i_; return t; }
  friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }

 private:
  const TEdgeList* list_ = nullptr;
  std::size_t i_ = 0;
};
inline TEdgeList::iterator TEdgeList::begin() const { return iterator(this, 0); }
inline TEdgeList::iterator TEdgeList::end() const { return iterator(this, count()); }
