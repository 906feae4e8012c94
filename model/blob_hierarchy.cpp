// The containment hierarchy of a blob list: where a rectangle would sit, and how the
// blobs' levels, parents and ancestor keys follow a blob coming, going or renamed.
#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "blob_list_impl.h"
#include "document.h"

namespace {

// The number a key starts with, as the usual text-to-integer reading does it.
int LeadingNumber(const std::string& key) {
  std::size_t i = 0;
  while (i < key.size() && std::isspace(static_cast<unsigned char>(key[i]))) ++i;
  bool negative = false;
  if (i < key.size() && (key[i] == '+' || key[i] == '-')) negative = key[i++] == '-';
  long n = 0;
  for (; i < key.size() && std::isdigit(static_cast<unsigned char>(key[i])) && n < 100000000; ++i)
    n = n * 10 + (key[i] - '0');
  return static_cast<int>(negative ? -n : n);
}

}  // namespace

int16 TBlobList::GetLevel(RECT r, int16* parentId, KeyArray* parentage) const {
  if (parentage) parentage->flush();
  const TBlob* taken = impl_->footprints.Container(r, nullptr);
  if (parentId) *parentId = taken ? taken->Id() : int16{0};
  if (!taken) return 1;
  if (parentage) parentage->Extend(taken->Parentage(), taken->Key().str());
  return Wrap16(taken->Level() + 1);
}

int TBlobList::GetDefaultNo(RECT r, int16 parentId) const {
  int result = 0;
  impl_->levels.FirstThat([&](const TBlob& b) {
    if (b.ParentId() != parentId || RectInRect(r, b.Rect())) return false;
    result = std::max(result, LeadingNumber(b.Key().str()));
    return false;
  });
  return result;
}

void TBlobList::Replace(TBlob& blob) {
  if (PlaceOf(blob).list != this || PlaceOf(blob).level == blob.Level()) return;
  doc_->History.Touch(blob);
  const bool left = impl_->footprints.LeaveOrder(blob);
  std::unique_ptr<TBlob> owned = impl_->levels.Unplace(blob);
  if (owned) impl_->levels.Place(std::move(owned));
  if (left) impl_->footprints.JoinOrder(blob);
}

void TBlobList::UpdateLevel(int16 parentId, int16 newId, const std::string& key, int16 level, RECT r) {
  const std::vector<TBlob*> inside = impl_->footprints.Inside(r);
  KeyArray::Rewrites shared;
  for (TBlob* b : inside) {
    doc_->History.Touch(*b);
    b->f_.Level = Wrap16(b->Level() + 1);
    const std::size_t at = level > 0 ? static_cast<std::size_t>(level - 1) : 0;
    b->parentage_.insertAt(at, std::make_unique<String>(key), &shared);
    if (b->ParentId() == parentId) b->f_.ParentId = newId;
  }
  // Re-placed last to first, so the moved blobs keep their order among themselves.
  for (auto it = inside.rbegin(); it != inside.rend(); ++it) Replace(**it);
  // Where containers overlap, a blob inside r can hang from another branch: its chain
  // is put right once the new ancestor is in the list.
  impl_->newcomer.reset();
  if (!Listed(newId, r)) {
    impl_->newcomer = Impl::Newcomer{newId, r};
    return;
  }
  Repair(inside, nullptr, {});
}

void TBlobList::RemoveAsParentOf(const TBlob& x) {
  const std::vector<TBlob*> inside = impl_->footprints.Inside(x.Rect());
  std::vector<TBlob*> children;
  KeyArray::Rewrites shared;
  for (TBlob* b : inside) {
    doc_->History.Touch(*b);
    if (x.Level() > 0) b->parentage_.removeAt(static_cast<std::size_t>(x.Level() - 1), &shared);
    b->f_.Level = Wrap16(b->Level() - 1);
    if (b->ParentId() != x.Id()) continue;
    b->f_.ParentId = x.ParentId();
    children.push_back(b);
  }
  for (auto it = inside.rbegin(); it != inside.rend(); ++it) Replace(**it);
  // Its children go to the container the geometry gives them without it: its parent
  // where blobs nest, another container where they overlap.
  Repair(inside, &x, std::move(children));
}

void TBlobList::RemoveAsParent(int16 id) {
  if (const TBlob* x = Find(id)) RemoveAsParentOf(*x);
}

// Only the blob's descendants carry its key: where containers overlap, a blob inside it
// may hang from another branch.
void TBlobList::RenameHeritageOf(const TBlob& blob) {
  if (!Find(blob.Id())) return;
  if (blob.Level() <= 0) return;
  const auto at = static_cast<std::size_t>(blob.Level() - 1);
  std::unordered_set<int16> line{blob.Id()};
  KeyArray::Rewrites shared;
  for (TBlob* b : impl_->footprints.Inside(blob.Rect())) {
    if (!line.count(b->ParentId())) continue;
    line.insert(b->Id());
    doc_->History.Touch(*b);
    if (at < b->Parentage().count()) b->parentage_.placeAt(at, std::make_unique<String>(blob.Key().str()), &shared);
  }
}

bool TBlobList::Listed(int16 id, RECT r) const {
  for (const TBlob* b = impl_->ids.First(id); b; b = impl_->ids.Next(*const_cast<TBlob*>(b)))
    if (b->Id() == id && b->Rect() == r) return true;
  return false;
}

// The recorded level, parent and ancestor keys agree with the recorded parent's.
bool TBlobList::Consistent(const TBlob& b, const TBlob* gone) const {
  if (b.Level() < 1 || b.Parentage().count() != static_cast<std::size_t>(b.Level() - 1)) return false;
  if (b.Level() == 1) return b.ParentId() == 0;
  const TBlob* up = Find(b.ParentId());
  if (!up || up == gone || up->Level() != b.Level() - 1 || !RectInRect(up->Rect(), b.Rect())) return false;
  return b.Parentage().Extends(up->Parentage(), up->Key().str());
}

// Takes the hierarchy from the geometry, leaving `gone` out; true when anything changed.
bool TBlobList::Rebuild(TBlob& b, const TBlob* gone) {
  const TBlob* up = impl_->footprints.Container(b.Rect(), gone);
  const int16 level = up ? Wrap16(up->Level() + 1) : int16{1};
  const int16 parent = up ? up->Id() : int16{0};
  KeyArray keys;
  if (up) keys.Extend(up->Parentage(), up->Key().str());
  if (level == b.Level() && parent == b.ParentId() && keys.isEqual(b.Parentage())) return false;
  doc_->History.Touch(b);
  b.f_.Level = level;
  b.f_.ParentId = parent;
  b.parentage_ = keys;
  Replace(b);
  return true;
}

// Blobs whose hierarchy no longer agrees with their parent's, and the `forced` ones, take
// it from the geometry, outer ones first so that parents are right before their
// children; a changed blob can put its descendants out, so it goes on until all agree.
void TBlobList::Repair(std::vector<TBlob*> blobs, const TBlob* gone, std::vector<TBlob*> forced) {
  blobs.erase(std::remove(blobs.begin(), blobs.end(), gone), blobs.end());
  std::sort(forced.begin(), forced.end());
  for (std::size_t pass = 0; pass <= blobs.size(); ++pass) {
    impl_->levels.SortInListOrder(blobs);
    bool changed = false;
    for (TBlob* b : blobs) {
      const bool force = pass == 0 && std::binary_search(forced.begin(), forced.end(), b);
      if (!force && Consistent(*b, gone)) continue;
      changed = Rebuild(*b, gone) || changed;
    }
    if (!changed) return;
  }
}


std::vector<TBlob*> TBlobList::ChildrenOf(const TBlob* parent) const {
  std::vector<TBlob*> children;
  if (!parent) {
    // The top level comes first in list order.
    impl_->levels.FirstThat([&](TBlob& b) {
      if (PlaceOf(b).level > 1) return true;
      if (b.Level() == 1 && b.ParentId() == 0) children.push_back(&b);
      return false;
    });
    return children;
  }
  if (&parent->HoldingList() != this) return children;
  for (TBlob* b : impl_->footprints.Inside(parent->Rect()))
    if (b->ParentId() == parent->Id() && b->Level() == parent->Level() + 1) children.push_back(b);
  return children;
}

bool TBlobList::HasChildren(const TBlob* parent) const {
  if (!parent) return count() > 0;
  if (&parent->HoldingList() != this) return false;
  return impl_->footprints.AnyInside(parent->Rect(), [&](const TBlob& b) {
    return b.ParentId() == parent->Id() && b.Level() == parent->Level() + 1;
  });
}
