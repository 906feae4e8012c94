/*
 * Owns the blobs of a list and keeps three records of them in step: the level groups, the
 * identifier index and the footprints. A blob enters through add and leaves through detach,
 * DestroyTogether or Release, which update all three and the place stored in the blob itself.
 * Drawing or reading a blob first works out its level and parent from the blobs already listed,
 * then calls add. Edge ends are looked up by identifier, and since several blobs may share one,
 * registering takes the first in list order while unregistering looks for the blob that holds the
 * edge.
 */
#include "blob_list.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "blob_list_impl.h"
#include "document.h"
#include "edge.h"

TBlobList::TBlobList(Document& doc, int16 firstId)
    : NextId(firstId), impl_(std::make_unique<Impl>(firstId)), doc_(&doc) {}

// The document's selection may already be gone here: only the blobs are released.
TBlobList::~TBlobList() { Release(); }

TBlob& TBlobList::add(std::unique_ptr<TBlob> blob) {
  doc_->History.Touch(*blob);
  TBlob& placed = impl_->levels.Place(std::move(blob));
  PlaceOf(placed).list = this;
  impl_->ids.Insert(placed, placed.Id());
  impl_->footprints.Take(placed);
  impl_->footprints.Index(placed);
  // The expectation is used up by whichever blob is added next, matching or not, and is cleared
  // before Repair runs. Only the same identifier and rectangle set off the repair of the blobs
  // inside.
  const std::optional<Impl::Newcomer> expected = impl_->newcomer;
  impl_->newcomer.reset();
  if (expected && expected->id == placed.Id() && expected->rect == placed.Rect()) Repair(impl_->footprints.Inside(placed.Rect()), nullptr, {});
  return placed;
}

TBlob& TBlobList::AddAsDrawn(std::unique_ptr<TBlob> blob) {
  TBlob& b = *blob;
  // This has to come before UpdateLevel, which is passed the parent and level found here. The
  // reference b stays good after the move below, since only the ownership of the blob changes
  // hands.
  b.f_.Level = GetLevel(b.Rect(), &b.f_.ParentId, &b.parentage_);
  UpdateLevel(b.ParentId(), b.Id(), b.Key().str(), b.Level(), b.Rect());
  return add(std::move(blob));
}

TBlob& TBlobList::AddAsRead(std::unique_ptr<TBlob> blob) {
  TBlob& b = *blob;
  b.f_.Level = GetLevel(b.Rect(), &b.f_.ParentId, &b.parentage_);
  return add(std::move(blob));
}

TBlob* TBlobList::CreateBlob(int16 kind, RECT r, std::string_view key, std::string_view name,
                             std::string_view definition, std::string_view comments) {
  const std::optional<int16> id = TakeNextId();
  if (!id) return nullptr;
  return &AddAsDrawn(std::make_unique<TBlob>(*doc_, 0, *id, 1, kind, r, key, name, definition, comments));
}

std::unique_ptr<TBlob> TBlobList::detach(TBlob& blob) {
  if (PlaceOf(blob).list != this) return nullptr;
  doc_->History.Touch(blob);
  std::unique_ptr<TBlob> owned = impl_->levels.Unplace(blob);
  if (!owned) return nullptr;
  impl_->ids.Erase(blob);
  impl_->footprints.Unindex(blob);
  impl_->footprints.Give(blob);
  // The place is blanked last because the identifier index keeps its link inside it, and Erase
  // still needs that link.
  PlaceOf(blob) = TBlob::ListPlace{};
  return owned;
}

void TBlobList::destroy(TBlob& blob) {
  doc_->Forget(&blob);
  std::unique_ptr<TBlob> owned = detach(blob);
  if (!owned || !doc_->History.Recording()) return;  // the blob dies with its owner
  owned->FreeEdgeEnds();
  doc_->History.Keep(std::move(owned));
}

void TBlobList::DeleteAll(const std::vector<TBlob*>& blobs) {
  std::vector<TBlob*> mine;
  std::unordered_set<const TBlob*> going;
  for (TBlob* b : blobs)
    if (b && PlaceOf(*b).list == this && going.insert(b).second) mine.push_back(b);
  // The blobs in mine are distinct and all in this list, so equal counts mean nothing stays and
  // the search for inner blobs can be skipped.
  const bool everyBlobGoes = mine.size() == count();
  std::vector<TBlob*> together;
  for (TBlob* b : mine) {
    doc_->Forget(b);
    bool innerStays = false;
    if (!everyBlobGoes)
      for (const TBlob* inner : impl_->footprints.Inside(b->Rect()))
        if (!going.count(inner)) innerStays = true;
    // Say A encloses B and C, and B and A are deleted in that order. B waits in the batch; A still
    // has C staying, so B is destroyed first, then C is moved up and A destroyed alone.
    if (!innerStays) {
      together.push_back(b);
      continue;
    }
    // The hierarchy of the blobs that stay follows from the list as one by one leaves it.
    DestroyTogether(together);
    // Without this the next batch would hold pointers to blobs already destroyed.
    together.clear();
    RemoveAsParentOf(*b);
    destroy(*b);
  }
  DestroyTogether(together);
}

// As destroying them one by one does, once their inner blobs have gone or go with them.
void TBlobList::DestroyTogether(const std::vector<TBlob*>& blobs) {
  if (blobs.empty()) return;
  std::unordered_map<const TBlob*, std::unique_ptr<TBlob>> owned;
  std::vector<int16> levels;
  for (TBlob* b : blobs) {
    doc_->History.Touch(*b);
    // An empty slot for each blob, which TakeOut fills. The blobs must be distinct and listed
    // here, and they stay alive in the slots while the indexes below let go of them.
    owned.emplace(b, nullptr);
    levels.push_back(PlaceOf(*b).level);
  }
  // TakeOut looks levels up by binary search, so they must be sorted.
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  impl_->levels.TakeOut(levels, [&](const TBlob* b) -> std::unique_ptr<TBlob>* {
    const auto it = owned.find(b);
    return it == owned.end() ? nullptr : &it->second;
  });
  impl_->levels.DropEmpty();
  for (TBlob* b : blobs) {
    impl_->ids.Erase(*b);
    impl_->footprints.Unindex(*b);
    impl_->footprints.Give(*b);
    PlaceOf(*b) = TBlob::ListPlace{};
  }
  if (!doc_->History.Recording()) return;  // they die with their owners
  // Going by the vector and not the map hands the blobs to the history in the order they were
  // given.
  for (TBlob* b : blobs) {
    std::unique_ptr<TBlob> blob = std::move(owned.at(b));
    blob->FreeEdgeEnds();
    doc_->History.Keep(std::move(blob));
  }
}

void TBlobList::flush() {
  // With nothing selected and no last object there is nothing to forget, which saves a walk over
  // the list. The visitor answers false so that the walk reaches every blob.
  if (!doc_->SelectList.empty() || doc_->LastObject)
    impl_->levels.FirstThat([&](TBlob& b) { doc_->Forget(&b); return false; });
  Release();
}

void TBlobList::Release() {
  // The list is emptied and its indexes cleared before the first blob dies, so nothing running
  // during the destruction can reach a dying blob through them.
  std::map<int16, Levels::Group> dying = impl_->levels.TakeAll();
  impl_->ids.Clear();
  impl_->footprints.Clear();
  impl_->newcomer.reset();
  for (auto& [level, g] : dying)
    for (auto& b : g) PlaceOf(*b) = TBlob::ListPlace{};
  dying.clear();
}

std::size_t TBlobList::count() const { return impl_->levels.Count(); }

TBlob& TBlobList::at(std::size_t i) const { return impl_->levels.At(i); }

TBlob* TBlobList::IsTouchedBy(POINT pt) const { return impl_->footprints.Touched(pt, std::max<int>(doc_->tol, 0)); }

int TBlobList::RectInRect(RECT outer, RECT inner) {
  // Two opposite corners suffice: between them they carry both horizontal and both vertical bounds
  // of the inner rectangle.
  return PtInRect(outer, {inner.left, inner.top}) && PtInRect(outer, {inner.right, inner.bottom}) ? 1 : 0;
}

void TBlobList::RectChanged(TBlob& blob) {
  if (PlaceOf(blob).list != this) return;
  impl_->footprints.Unindex(blob);
  impl_->footprints.Index(blob);
}

void TBlobList::StartsEdge(int16 id, TEdge* edge) {
  if (TBlob* b = Find(id)) b->StartsEdge(edge);
}

void TBlobList::EndsEdge(int16 id, TEdge* edge) {
  if (TBlob* b = Find(id)) b->EndsEdge(edge);
}

void TBlobList::NoLongerStarts(TEdge& edge, int16 id) {
  // An id of 0 stands for the edge's own start identifier. Find would not do here, as another blob
  // with the same identifier may have come first in the list since the edge was registered.
  if (TBlob* b = StartHolder(edge, id != 0 ? id : edge.StartId())) b->NoLongerStarts(&edge);
}

void TBlobList::NoLongerEnds(TEdge& edge, int16 id) {
  if (TBlob* b = EndHolder(edge, id != 0 ? id : edge.EndId())) b->NoLongerEnds(&edge);
}

void TBlobList::ForgetEdge(const TEdge& edge, int16 id) {
  auto drop = [&](EdgeRefArray& refs) {
    // Running backwards keeps a removal from shifting entries not yet looked at.
    for (std::size_t i = refs.count(); i-- > 0;)
      if (refs[i].Pointer == &edge) refs.removeAt(i);
  };
  for (TBlob* b = impl_->ids.First(id); b; b = impl_->ids.Next(*b)) {
    doc_->History.Touch(*b);
    drop(b->startingEdges_);
    drop(b->endingEdges_);
  }
}

TBlob* TBlobList::Find(int16 id) const {
  TBlob* first = nullptr;
  for (TBlob* b = impl_->ids.First(id); b; b = impl_->ids.Next(*b))
    if (b->Id() == id && (!first || Levels::ComesBefore(*b, *first))) first = b;
  return first;
}

namespace {

bool Keeps(const EdgeRefArray& refs, const TEdge& edge) {
  for (const auto& ref : refs)
    if (ref->Pointer == &edge) return true;
  return false;
}

}  // namespace

TBlob* TBlobList::StartHolder(const TEdge& edge, int16 id) const {
  for (TBlob* b = impl_->ids.First(id); b; b = impl_->ids.Next(*b))
    if (b->Id() == id && Keeps(b->startingEdges_, edge)) return b;
  return nullptr;
}

TBlob* TBlobList::EndHolder(const TEdge& edge, int16 id) const {
  for (TBlob* b = impl_->ids.First(id); b; b = impl_->ids.Next(*b))
    if (b->Id() == id && Keeps(b->endingEdges_, edge)) return b;
  return nullptr;
}

void TBlobList::Renumber(TBlob& blob, int16 id) {
  doc_->History.Touch(blob);
  if (PlaceOf(blob).list != this) {
    blob.f_.Id = id;
    return;
  }
  // The blob leaves the index under its old identifier before the field changes, then enters under
  // the new one.
  impl_->ids.Erase(blob);
  blob.f_.Id = id;
  impl_->ids.Insert(blob, id);
}

std::optional<int16> TBlobList::TakeNextId() { return impl_->ids.TakeNext(NextId, impl_->firstId); }

void TBlobList::HoldIdentifier(int16 id) { impl_->ids.Hold(id); }
void TBlobList::ReleaseIdentifier(int16 id) { impl_->ids.Unhold(id); }

// NextId moves on even for a lower id: from 5, noting 9 gives 10 and noting 3 gives 6. The sum is
// an int, so 32767 + 1 does not overflow before Wrap16.
void TBlobList::NoteIdentifier(int16 id) { NextId = Wrap16(std::max(NextId, id) + 1); }

