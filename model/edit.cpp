#include "edit.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <utility>

#include "document.h"

namespace {

// How an item took part in the step, seen from the state after the action.
enum class Role : std::uint8_t { Bookkeeping, Created, Removed, Changed };

struct Texts {
  KeyText Key;
  NameText Name;
  DefinitionText Definition;
  CommentsText Comments;
  bool operator==(const Texts&) const = default;
};

template <class Item>
Texts TextsOf(const Item& i) {
  return {i.Key, i.Name, i.Definition, i.Comments};
}

template <class Item>
void SwapTexts(Item& i, Texts& t) {
  std::swap(i.Key, t.Key);
  std::swap(i.Name, t.Name);
  std::swap(i.Definition, t.Definition);
  std::swap(i.Comments, t.Comments);
}

std::size_t HeapBytes(const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; }
std::size_t HeapBytes(const Texts& t) {
  return sizeof(Texts) + HeapBytes(t.Key.str()) + HeapBytes(t.Name.str()) + HeapBytes(t.Definition.str()) +
         HeapBytes(t.Comments.str());
}

// The references to attached edges (both ways round for an edge, to and from).
struct Refs {
  EdgeRefArray starting;
  EdgeRefArray ending;
  Refs() = default;
  template <class Item>
  explicit Refs(const Item& i) {
    starting = i.StartingEdges;
    ending = i.EndingEdges;
  }
  template <class Item>
  bool SameAs(const Item& i) const {
    return starting.isEqual(i.StartingEdges) && ending.isEqual(i.EndingEdges);
  }
  template <class Item>
  void SwapWith(Item& i) {
    starting.swap(i.StartingEdges);
    ending.swap(i.EndingEdges);
  }
  std::size_t Bytes() const { return sizeof(Refs) + (starting.count() + ending.count()) * sizeof(TObjPointer); }
};

struct BlobFields {
  int16 ParentId = 0, Id = 0, Level = 0, Kind = 0;
  RECT Rect{};
  uint16 Reserved = 0;
  bool operator==(const BlobFields&) const = default;

  static BlobFields Of(const TBlob& b) { return {b.ParentId, b.Id, b.Level, b.Kind, b.Rect, b.Reserved}; }
  void SwapWith(TBlob& b) {
    std::swap(ParentId, b.ParentId);
    std::swap(Id, b.Id);
    std::swap(Level, b.Level);
    std::swap(Kind, b.Kind);
    std::swap(Rect, b.Rect);
    std::swap(Reserved, b.Reserved);
  }
  RECT Extent() const { return Rect; }
};

struct EdgeFields {
  int16 StartId = 0, StartKind = 0, EndId = 0, EndKind = 0, Id = 0, Style = 0;
  POINT Start, End, StartTangent, EndTangent;
  uint16 Reserved = 0;
  int16 PointCount = 0;
  std::array<POINT, kMaxEdgePoints> Points{};
  bool operator==(const EdgeFields&) const = default;

  static EdgeFields Of(const TEdge& e) {
    return {e.StartId, e.StartKind, e.EndId,        e.EndKind,    e.Id,       e.Style,      e.Start,
            e.End,     e.StartTangent, e.EndTangent, e.Reserved, e.PointCount, e.Points};
  }
  void SwapWith(TEdge& e) {
    std::swap(StartId, e.StartId);
    std::swap(StartKind, e.StartKind);
    std::swap(EndId, e.EndId);
    std::swap(EndKind, e.EndKind);
    std::swap(Id, e.Id);
    std::swap(Style, e.Style);
    std::swap(Start, e.Start);
    std::swap(End, e.End);
    std::swap(StartTangent, e.StartTangent);
    std::swap(EndTangent, e.EndTangent);
    std::swap(Reserved, e.Reserved);
    std::swap(PointCount, e.PointCount);
    std::swap(Points, e.Points);
  }
  // The polyline's box with both ends: what the edge covers on the plane.
  RECT Extent() const {
    RECT r = SpanRect(Start, End);
    const int n = std::clamp<int>(PointCount, 0, kMaxEdgePoints);
    for (int i = 0; i < n; ++i) {
      const POINT p = Points[static_cast<std::size_t>(i)];
      r = {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y)};
    }
    return r;
  }
};

template <class Item>
struct Traits;

template <>
struct Traits<TBlob> {
  using Fields = BlobFields;
  using Spot = TBlobList::Spot;
  static Spot SpotOf(const TBlob& b) { return TBlobList::SpotOf(b); }
};

template <>
struct Traits<TEdge> {
  using Fields = EdgeFields;
  using Spot = TEdgeList::Spot;
  static Spot SpotOf(const TEdge& e) { return TEdgeList::SpotOf(e); }
};

// A blob's or an edge's other state. Texts, ancestor keys and references are kept only
// where they differ between the two states: a move keeps no text.
template <class Item>
struct Entry {
  using Fields = typename Traits<Item>::Fields;
  using Spot = typename Traits<Item>::Spot;

  Item* item = nullptr;  // null once a never-listed item died during the action
  std::unique_ptr<Item> held;  // the item while it is out of the diagram
  std::uint32_t order = 0;     // when the action first touched it
  Role role = Role::Bookkeeping;
  Spot spot;  // where the kept state stands in its list; no list: out of the diagram
  Fields fields;
  std::unique_ptr<Texts> texts;
  std::unique_ptr<KeyArray> parentage;  // blobs only
  std::unique_ptr<Refs> refs;
  Spot swapSpot;  // scratch room of Flip

  static Entry Capture(Item& i, std::uint32_t order) {
    Entry e;
    e.item = &i;
    e.order = order;
    e.spot = Traits<Item>::SpotOf(i);
    e.fields = Fields::Of(i);
    e.texts = std::make_unique<Texts>(TextsOf(i));
    if constexpr (std::is_same_v<Item, TBlob>) {
      e.parentage = std::make_unique<KeyArray>();
      *e.parentage = i.Parentage;
    }
    e.refs = std::make_unique<Refs>(i);
    return e;
  }

  // Drops what did not change; false when nothing did (or the item never stayed).
  bool Compact() {
    if (!item) return false;
    const bool wasListed = spot.list != nullptr;
    const bool isListed = Traits<Item>::SpotOf(*item).list != nullptr;
    if (!wasListed && !isListed) return false;
    // Taken out but owned elsewhere: only a kept item can come back.
    if (wasListed && !isListed && !held) return false;
    if (texts && *texts == TextsOf(*item)) texts.reset();
    if constexpr (std::is_same_v<Item, TBlob>) {
      if (parentage && parentage->isEqual(item->Parentage)) parentage.reset();
    }
    if (refs && refs->SameAs(*item)) refs.reset();
    const Spot now = Traits<Item>::SpotOf(*item);
    const bool dataChanged = !(fields == Fields::Of(*item)) || texts || parentage;
    if (!wasListed) role = Role::Created;
    else if (!isListed) role = Role::Removed;
    else if (dataChanged) role = Role::Changed;
    else if (refs || !(spot == now)) role = Role::Bookkeeping;
    else return false;
    return true;
  }

  void SwapState() {
    fields.SwapWith(*item);
    if (texts) SwapTexts(*item, *texts);
    if constexpr (std::is_same_v<Item, TBlob>) {
      if (parentage) parentage->swap(item->Parentage);
    }
    if (refs) refs->SwapWith(*item);
  }

  bool Listed() const { return Traits<Item>::SpotOf(*item).list != nullptr; }

  RECT Area() const {
    RECT r{};
    if (spot.list) r = UnionRect(r, fields.Extent());
    if (Listed()) r = UnionRect(r, Fields::Of(*item).Extent());
    return r;
  }

  std::size_t Bytes() const {
    std::size_t n = sizeof(Entry);
    if (texts) n += HeapBytes(*texts);
    if (parentage) {
      n += sizeof(KeyArray);
      for (const String* k : *parentage) n += sizeof(String) + HeapBytes(k->str());
    }
    if (refs) n += refs->Bytes();
    return n;
  }
};

// Lets go of an item nothing in the diagram refers to any more, without letting its
// destructor reach the items its stale references and end identifiers name.
void Dispose(std::unique_ptr<TBlob> b) {
  if (!b) return;
  b->StartingEdges.flush();
  b->EndingEdges.flush();
}

void Dispose(std::unique_ptr<TEdge> e) {
  if (!e) return;
  e->StartId = e->EndId = 0;
  e->StartKind = e->EndKind = kind::None;
  e->StartingEdges.flush();
  e->EndingEdges.flush();
}

// What the document holds besides the items: the identifier counters and the font.
struct DocumentState {
  int16 funcNext = 0, procNext = 0, edgeNext = 0;
  LogFont font;
  bool operator==(const DocumentState&) const = default;

  static DocumentState Of(const Document& d) {
    return {d.FuncList.NextId, d.ProcList.NextId, d.EdgeList.NextId, d.LogFont};
  }
  void SwapWith(Document& d) {
    std::swap(funcNext, d.FuncList.NextId);
    std::swap(procNext, d.ProcList.NextId);
    std::swap(edgeNext, d.EdgeList.NextId);
    std::swap(font, d.LogFont);
  }
};

}  // namespace

struct TEdit::Impl {
  std::vector<Entry<TBlob>> blobs;
  std::vector<Entry<TEdge>> edges;
  std::optional<DocumentState> document;
  // While open: where each touched item's entry is.
  std::unordered_map<const TBlob*, std::size_t> blobAt;
  std::unordered_map<const TEdge*, std::size_t> edgeAt;
  std::uint32_t touches = 0;
  bool open = true;
};

TEdit::TEdit(Document& doc, std::string name) : doc_(&doc), name_(std::move(name)), impl_(std::make_unique<Impl>()) {
  impl_->document = DocumentState::Of(doc);
}

TEdit::~TEdit() {
  for (auto& e : impl_->blobs) Dispose(std::move(e.held));
  for (auto& e : impl_->edges) Dispose(std::move(e.held));
}

void TEdit::Touch(TBlob& blob) {
  if (!impl_->open || impl_->blobAt.count(&blob)) return;
  impl_->blobAt.emplace(&blob, impl_->blobs.size());
  impl_->blobs.push_back(Entry<TBlob>::Capture(blob, impl_->touches++));
}

void TEdit::Touch(TEdge& edge) {
  if (!impl_->open || impl_->edgeAt.count(&edge)) return;
  impl_->edgeAt.emplace(&edge, impl_->edges.size());
  impl_->edges.push_back(Entry<TEdge>::Capture(edge, impl_->touches++));
}

void TEdit::Keep(std::unique_ptr<TBlob> blob) {
  if (!blob) return;
  Touch(*blob);
  impl_->blobs[impl_->blobAt.at(blob.get())].held = std::move(blob);
}

void TEdit::Keep(std::unique_ptr<TEdge> edge) {
  if (!edge) return;
  Touch(*edge);
  impl_->edges[impl_->edgeAt.at(edge.get())].held = std::move(edge);
}

void TEdit::Gone(const TBlob* blob) {
  if (!impl_->open) return;
  if (const auto it = impl_->blobAt.find(blob); it != impl_->blobAt.end()) {
    impl_->blobs[it->second].item = nullptr;
    impl_->blobAt.erase(it);
  }
}

void TEdit::Gone(const TEdge* edge) {
  if (!impl_->open) return;
  if (const auto it = impl_->edgeAt.find(edge); it != impl_->edgeAt.end()) {
    impl_->edges[it->second].item = nullptr;
    impl_->edgeAt.erase(it);
  }
}

namespace {

template <class Item>
void CompactAll(std::vector<Entry<Item>>& entries, RECT& area) {
  std::vector<Entry<Item>> kept;
  kept.reserve(entries.size());
  for (auto& e : entries) {
    if (!e.Compact()) {
      // An item taken away and handed over, then never back: nothing refers to it.
      if (e.held && e.item) Dispose(std::move(e.held));
      continue;
    }
    area = UnionRect(area, e.Area());
    kept.push_back(std::move(e));
  }
  kept.shrink_to_fit();
  entries = std::move(kept);
}

// Out of the diagram first, so that nothing is listed twice while the rest swap.
template <class Item>
void TakeOut(std::vector<Entry<Item>>& entries, Document& doc) {
  for (auto& e : entries) {
    e.swapSpot = Traits<Item>::SpotOf(*e.item);
    if (e.spot.list || !e.swapSpot.list) continue;
    doc.Forget(e.item);
    e.held = e.swapSpot.list->detach(*e.item);
  }
}

template <class Item>
void PutBack(std::vector<Entry<Item>>& entries) {
  for (auto& e : entries) e.SwapState();
  for (auto& e : entries) {
    if (e.spot.list) {
      if (e.held) e.spot.list->Reinsert(std::move(e.held), e.spot);
      else e.spot.list->Settle(*e.item, e.spot);
    }
    e.spot = e.swapSpot;
  }
}

template <class Item>
void Collect(const std::vector<Entry<Item>>& entries, bool undone, std::vector<Item*>& created,
             std::vector<Item*>& removed, std::vector<Item*>& changed) {
  for (const auto& e : entries) {
    if (e.role == Role::Created) (undone ? removed : created).push_back(e.item);
    else if (e.role == Role::Removed) (undone ? created : removed).push_back(e.item);
    else if (e.role == Role::Changed) changed.push_back(e.item);
  }
}

}  // namespace

void TEdit::Close() {
  Impl& m = *impl_;
  m.open = false;
  m.blobAt = {};
  m.edgeAt = {};
  area_ = {};
  CompactAll(m.blobs, area_);
  CompactAll(m.edges, area_);
  if (m.document && *m.document == DocumentState::Of(*doc_)) m.document.reset();
}

void TEdit::Flip() {
  Impl& m = *impl_;
  TakeOut(m.blobs, *doc_);
  TakeOut(m.edges, *doc_);
  PutBack(m.blobs);
  PutBack(m.edges);
  if (m.document) m.document->SwapWith(*doc_);
}

bool TEdit::Empty() const { return impl_->blobs.empty() && impl_->edges.empty() && !impl_->document; }

std::vector<Object*> TEdit::Present() const {
  std::vector<std::pair<std::uint32_t, Object*>> found;
  for (const auto& e : impl_->blobs)
    if (e.role != Role::Bookkeeping && e.Listed()) found.emplace_back(e.order, e.item);
  for (const auto& e : impl_->edges)
    if (e.role != Role::Bookkeeping && e.Listed()) found.emplace_back(e.order, e.item);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Object*> items;
  items.reserve(found.size());
  for (const auto& f : found) items.push_back(f.second);
  return items;
}

std::size_t TEdit::Bytes() const {
  std::size_t n = sizeof(TEdit) + sizeof(Impl) + HeapBytes(name_);
  n += (impl_->blobs.capacity() - impl_->blobs.size()) * sizeof(Entry<TBlob>);
  n += (impl_->edges.capacity() - impl_->edges.size()) * sizeof(Entry<TEdge>);
  for (const auto& e : impl_->blobs) n += e.Bytes();
  for (const auto& e : impl_->edges) n += e.Bytes();
  return n;
}

TEditReport TEdit::Report(TEditReport::What what) const {
  TEditReport r;
  r.what = what;
  r.name = name_;
  const bool undone = what == TEditReport::What::Undone;
  Collect(impl_->blobs, undone, r.createdBlobs, r.removedBlobs, r.changedBlobs);
  Collect(impl_->edges, undone, r.createdEdges, r.removedEdges, r.changedEdges);
  return r;
}
