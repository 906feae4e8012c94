#pragma once
// The owning, level-ordered list of the blobs of one kind, with the containment
// hierarchy operations.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blob.h"

class TBlobList {
 public:
  TBlobList(Document& doc, int16 firstId);
  ~TBlobList();
  TBlobList(const TBlobList&) = delete;
  TBlobList& operator=(const TBlobList&) = delete;

  // Sorted insertion: before the first blob whose Level is not less than its own.
  TBlob& add(std::unique_ptr<TBlob> blob);
  // Creates a blob of `kind` at r with a new identifier, as drawing one does; null when
  // no identifier is left.
  TBlob* CreateBlob(int16 kind, RECT r, std::string_view key, std::string_view name = {},
                    std::string_view definition = {}, std::string_view comments = {});
  // Adds a blob whose identifier is set as drawing it there would: its level, parent
  // and ancestor keys come from the blobs around it, and the blobs inside it become its
  // descendants.
  TBlob& AddAsDrawn(std::unique_ptr<TBlob> blob);
  // Adds a blob as reading it from a file does: its level, parent and ancestor keys come
  // from the blobs already in the list (the ones it was stored with count for nothing).
  TBlob& AddAsRead(std::unique_ptr<TBlob> blob);
  // Removal without deleting (the caller takes the blob) and with deleting. A detached
  // blob keeps its edge references: add it back or delete it before those edges go.
  // While an edit is open, the history keeps a destroyed blob instead, so that an undo
  // can bring it back; it frees the ends of its edges all the same.
  std::unique_ptr<TBlob> detach(TBlob& blob);
  void destroy(TBlob& blob);
  // Deletes these blobs of the list as deleting one after the other in that order does
  // (each first leaving its level to the blobs inside it, RemoveAsParentOf); the ones
  // none of whose inner blobs stay leave the list together, in one pass a level.
  void DeleteAll(const std::vector<TBlob*>& blobs);
  void flush();  // deletes every blob
  std::size_t count() const;
  bool empty() const { return count() == 0; }
  TBlob& at(std::size_t i) const;  // list order

  // In-order iteration over TBlob&. Moving or resizing a blob can change its place in
  // the list (the list stays ordered by level), so gestures move the blobs they hold in
  // the selection, never while walking the list.
  class iterator;
  iterator begin() const;
  iterator end() const;

  TBlob* IsTouchedBy(POINT pt) const;
  static int RectInRect(RECT outer, RECT inner);
  int16 GetLevel(RECT r, int16* parentId, KeyArray* parentage) const;
  int GetDefaultNo(RECT r, int16 parentId) const;
  void UpdateLevel(int16 parentId, int16 newId, const std::string& key, int16 level, RECT r);
  void RemoveAsParent(int16 id);
  // The same for this very blob, whichever blob comes first with its identifier: the
  // blobs it encloses move up one level (before it is deleted or moved).
  void RemoveAsParentOf(const TBlob& x);
  void RenameHeritageOf(const TBlob& blob);
  // The blobs whose parent is `parent` (the top-level blobs for null), in list order;
  // none for a blob of another list.
  std::vector<TBlob*> ChildrenOf(const TBlob* parent) const;
  bool HasChildren(const TBlob* parent) const;

  void StartsEdge(int16 id, TEdge* edge);
  void EndsEdge(int16 id, TEdge* edge);
  void NoLongerStarts(TEdge& edge, int16 id);
  void NoLongerEnds(TEdge& edge, int16 id);

  TBlob* Find(int16 id) const;  // the first blob, in list order, with this identifier
  // The blob an edge's start (end) naming this identifier is registered with: of the
  // blobs carrying it, the one keeping the edge among its starting (ending) edges; null
  // when none does. An end is registered with the first blob in list order at the time
  // (StartsEdge); forgetting and describing it go by this, so they agree with the
  // registering however blobs move and levels change.
  TBlob* StartHolder(const TEdge& edge, int16 id) const;
  TBlob* EndHolder(const TEdge& edge, int16 id) const;

  // Identifier for a new blob, taken from NextId; empty when no positive identifier is
  // left unused (the list is full). Never 0, negative or a duplicate.
  std::optional<int16> TakeNextId();
  // An identifier handed out for a blob that joins the list later (a paste places its
  // blobs last) counts as taken until released.
  void HoldIdentifier(int16 id);
  void ReleaseIdentifier(int16 id);
  // Loading and paste: NextId := max(NextId, id) + 1.
  void NoteIdentifier(int16 id);
  // Gives a blob another identifier (paste renumbers pasted blobs so).
  void Renumber(TBlob& blob, int16 id);

  int16 NextId;

  // Undo and redo: where a blob stands in its list (no list: in none), and blobs put
  // at their spots all at once, without any change to the hierarchy. A listed blob
  // whose identifier, rectangle or place were put back is indexed and placed anew; a
  // blob given with its owner comes back into the list; a listed blob sent to no list
  // leaves it, and its owner is handed back in `owner`.
  struct Spot {
    TBlobList* list = nullptr;
    int16 level = 0;
    std::uint64_t seq = 0;
    std::uint64_t idOrder = 0;  // its place among the blobs indexed under its identifier
    friend bool operator==(const Spot&, const Spot&) = default;
  };
  struct Return {
    TBlob* blob = nullptr;
    std::unique_ptr<TBlob> owner;  // a blob out of the list
    Spot at;
  };
  static Spot SpotOf(const TBlob& blob);
  void Restore(std::vector<Return>& blobs);

 private:
  friend class TBlob;
  friend class TEdge;
  void DestroyTogether(const std::vector<TBlob*>& blobs);
  class Levels;      // blob_levels.h
  class Footprints;  // blob_footprints.h
  struct Impl;       // blob_list_impl.h
  // Drops every reference to a dying edge from the blobs carrying this identifier.
  void ForgetEdge(const TEdge& edge, int16 id);
  static TBlob::ListPlace& PlaceOf(TBlob& b) { return b.place_; }
  static IdLink<TBlob>& IdLinkOf(TBlob& b) { return b.place_.idLink; }
  bool Listed(int16 id, RECT r) const;
  bool Consistent(const TBlob& b, const TBlob* gone) const;
  bool Rebuild(TBlob& b, const TBlob* gone);
  void Repair(std::vector<TBlob*> blobs, const TBlob* gone, std::vector<TBlob*> forced);
  void Release();  // deletes every blob
  void Replace(TBlob& blob);           // re-places a blob whose Level changed
  void RectChanged(TBlob& blob);       // keeps the containment index in step
  std::unique_ptr<Impl> impl_;
  Document* doc_;
};

class TBlobList::iterator {
 public:
  using value_type = TBlob;
  using difference_type = std::ptrdiff_t;
  iterator() = default;
  iterator(const TBlobList* l, std::size_t i) : list_(l), i_(i) {}
  TBlob& operator*() const { return list_->at(i_); }
  TBlob* operator->() const { return &list_->at(i_); }
  iterator& operator++() { ++i_; return *this; }
  iterator operator++(int) { auto t = *this; ++i_; return t; }
  friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }

 private:
  const TBlobList* list_ = nullptr;
  std::size_t i_ = 0;
};
inline TBlobList::iterator TBlobList::begin() const { return iterator(this, 0); }
inline TBlobList::iterator TBlobList::end() const { return iterator(this, count()); }
