#include "edit.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "document.h"
#include "item_state.h"

namespace {

// How an item took part in the step, seen from the state after the action.
enum class Role : std::uint8_t { Bookkeeping, Created, Removed, Changed };

std::size_t HeapBytes(const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; }
std::size_t HeapBytes(const ItemTexts& t) {
  return sizeof(ItemTexts) + HeapBytes(t.Key.str()) + HeapBytes(t.Name.str()) + HeapBytes(t.Definition.str()) +
         HeapBytes(t.Comments.str());
}

// An item's fields but its texts, as one tuple: a step keeps them always, and the texts
// apart only where they changed (a move keeps no text).
template <class T>
std::tuple<T> NumberPart(const T& v) { return std::tuple<T>(v); }
inline std::tuple<> NumberPart(const ItemTexts&) { return {}; }
template <class T>
std::tuple<T&> NumberRef(T& v) { return std::tuple<T&>(v); }
inline std::tuple<> NumberRef(ItemTexts&) { return {}; }

template <class Fields>
auto NumbersOf(const Fields& f) {
  return std::apply([](const auto&... v) { return std::tuple_cat(NumberPart(v)...); }, Tie(f));
}
template <class Fields>
auto NumberRefsOf(Fields& f) {
  return std::apply([](auto&... v) { return std::tuple_cat(NumberRef(v)...); }, Tie(f));
}
template <class Fields>
using Numbers = decltype(NumbersOf(std::declval<const Fields&>()));

template <class Fields>
void SwapNumbers(Fields& live, Numbers<Fields>& kept) {
  auto refs = NumberRefsOf(live);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (std::swap(std::get<I>(refs), std::get<I>(kept)), ...);
  }(std::make_index_sequence<std::tuple_size_v<Numbers<Fields>>>{});
}

// The fields the kept numbers give, with empty texts.
template <class Fields>
Fields Unpack(const Numbers<Fields>& kept) {
  Fields f;
  NumberRefsOf(f) = kept;
  return f;
}

RECT ExtentOf(const BlobFields& f) { return f.Rect; }
RECT ExtentOf(const EdgeFields& f) { return SpanRect(f.Start, f.End); }

// The references to attached edges (both ways round for an edge, to and from).
struct Refs {
  EdgeRefArray starting;
  EdgeRefArray ending;
  Refs() = default;
  template <class Item>
  explicit Refs(const Item& i) {
    starting = i.StartingEdges();
    ending = i.EndingEdges();
  }
  template <class Item>
  bool SameAs(const Item& i) const {
    return starting.isEqual(i.StartingEdges()) && ending.isEqual(i.EndingEdges());
  }
  template <class Item>
  void SwapWith(Item& i) {
    starting.swap(ItemState::Starting(i));
    ending.swap(ItemState::Ending(i));
  }
  std::size_t Bytes() const { return sizeof(Refs) + (starting.count() + ending.count()) * sizeof(TObjPointer); }
};

// An edge's polyline.
struct Polyline {
  int16 count = 0;
  std::array<POINT, kMaxEdgePoints> points{};
  bool operator==(const Polyline&) const = default;

  static Polyline Of(const TEdge& e) { return {e.PointCount(), e.Points()}; }
  void SwapWith(TEdge& e) {
    std::swap(count, ItemState::PointCount(e));
    std::swap(points, ItemState::Points(e));
  }
  RECT Extent() const {
    RECT r{};
    const int n = std::clamp<int>(count, 0, kMaxEdgePoints);
    for (int i = 0; i < n; ++i) {
      const POINT p = points[static_cast<std::size_t>(i)];
      r = i == 0 ? RECT{p.x, p.y, p.x, p.y}
                 : RECT{std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y)};
    }
    return r;
  }
};

// The polyline the curve of these fields gives, over `base` (the points past the curve's
// stay), when the style computes one: most polylines are that, and a step need not keep
// them.
std::optional<Polyline> CurveOf(Document& doc, const EdgeFields& f, const Polyline& base) {
  if (!EdgeStyleOf(f.Style)) return std::nullopt;
  TEdge scratch(doc);  // never listed, attached to nothing
  EdgeFields& curve = ItemState::Fields(scratch);
  curve.Style = f.Style;
  curve.Start = f.Start;
  curve.End = f.End;
  curve.StartTangent = f.StartTangent;
  curve.EndTangent = f.EndTangent;
  ItemState::PointCount(scratch) = base.count;
  ItemState::Points(scratch) = base.points;
  scratch.ResetSpline();
  return Polyline::Of(scratch);
}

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

// A blob's or an edge's other state. Texts, ancestor keys, references and polylines are
// kept only where they differ between the two states (a move keeps no text), and a
// polyline not even then when the curve gives it.
template <class Item>
struct Entry {
  using Fields = typename Traits<Item>::Fields;
  using Spot = typename Traits<Item>::Spot;
  static constexpr bool kIsEdge = std::is_same_v<Item, TEdge>;

  Item* item = nullptr;  // null once a never-listed item died during the action
  std::unique_ptr<Item> held;  // the item while it is out of the diagram
  std::uint32_t order = 0;     // when the action first touched it
  Role role = Role::Bookkeeping;
  bool curved = false;  // edges: the kept polyline is the curve of the kept fields
  Spot spot;  // where the kept state stands in its list; no list: out of the diagram
  Numbers<Fields> numbers;
  std::unique_ptr<ItemTexts> texts;
  // Blobs: the ancestor keys, sharing their links with the blobs that hold them now.
  std::unique_ptr<KeyArray> parentage;
  std::unique_ptr<Refs> refs;
  std::unique_ptr<Polyline> line;  // edges

  static Entry Capture(Item& i, std::uint32_t order) {
    Entry e;
    e.item = &i;
    e.order = order;
    e.spot = Traits<Item>::SpotOf(i);
    e.numbers = NumbersOf(i.Fields());
    e.texts = std::make_unique<ItemTexts>(i.Texts());
    if constexpr (kIsEdge) {
      e.line = std::make_unique<Polyline>(Polyline::Of(i));
    } else {
      e.parentage = std::make_unique<KeyArray>(i.Parentage());
    }
    e.refs = std::make_unique<Refs>(i);
    return e;
  }

  Fields KeptFields() const { return Unpack<Fields>(numbers); }

  // Drops what did not change; false when nothing did (or the item never stayed).
  bool Compact(Document& doc) {
    if (!item) return false;
    const bool wasListed = spot.list != nullptr;
    const bool isListed = Listed();
    if (!wasListed && !isListed) return false;
    // Taken out but owned elsewhere: only a kept item can come back.
    if (wasListed && !isListed && !held) return false;
    if (texts && *texts == item->Texts()) texts.reset();
    if (refs && refs->SameAs(*item)) refs.reset();
    bool lineChanged = false;
    if constexpr (kIsEdge) {
      lineChanged = !(*line == Polyline::Of(*item));
      if (!lineChanged) line.reset();
      else CompactLine(doc);
    } else {
      if (parentage->isEqual(item->Parentage())) parentage.reset();
    }
    const bool dataChanged = numbers != NumbersOf(item->Fields()) || texts || parentage || lineChanged;
    if (!wasListed) role = Role::Created;
    else if (!isListed) role = Role::Removed;
    else if (dataChanged) role = Role::Changed;
    else if (refs || !(spot == Traits<Item>::SpotOf(*item))) role = Role::Bookkeeping;
    else return false;
    return true;
  }

  // The kept polyline goes when the kept fields' curve over the present one gives it; a
  // flip finds the present polyline as it is now, since steps flip in order.
  void CompactLine(Document& doc) {
    if (!line) return;
    const auto curve = CurveOf(doc, KeptFields(), Polyline::Of(*item));
    curved = curve && *curve == *line;
    if (curved) line.reset();
  }

  void SwapState(Document& doc) {
    Fields& live = ItemState::Fields(*item);
    if constexpr (kIsEdge) {
      if (curved) {
        // The polyline the item has now is kept unless its curve gives it again.
        line = std::make_unique<Polyline>(Polyline::Of(*item));
        SwapNumbers(live, numbers);
        Polyline kept = *CurveOf(doc, live, *line);
        kept.SwapWith(*item);
        curved = false;
        CompactLine(doc);
      } else {
        SwapNumbers(live, numbers);
        if (line) {
          line->SwapWith(*item);
          CompactLine(doc);
        }
      }
    } else {
      SwapNumbers(live, numbers);
      if (parentage) std::swap(*parentage, ItemState::Parentage(*item));
    }
    if (texts) std::swap(live.Texts, *texts);
    if (refs) refs->SwapWith(*item);
  }

  bool Listed() const { return Traits<Item>::SpotOf(*item).list != nullptr; }

  RECT Area(Document& doc) const {
    RECT r{};
    if (spot.list) r = UnionRect(r, ExtentOf(KeptFields()));
    if (Listed()) r = UnionRect(r, ExtentOf(item->Fields()));
    if constexpr (kIsEdge) {
      if (line) r = UnionRect(r, line->Extent());
      if (curved && spot.list) r = UnionRect(r, CurveOf(doc, KeptFields(), Polyline::Of(*item))->Extent());
      if (Listed()) r = UnionRect(r, Polyline::Of(*item).Extent());
    }
    return r;
  }

  std::size_t Bytes() const {
    std::size_t n = sizeof(Entry);
    if (texts) n += HeapBytes(*texts);
    // Most links are shared with the blobs' keys of now.
    if (parentage) n += sizeof(KeyArray) + parentage->UnsharedBytes();
    if (refs) n += refs->Bytes();
    if (line) n += sizeof(Polyline);
    return n;
  }
};

// A blob the action only put elsewhere in its list (a container moved away and back
// re-places its inside): its place, in a few bytes.
struct Replaced {
  TBlob* blob = nullptr;
  TBlobList::Spot spot;
};

// Lets go of an item nothing in the diagram refers to any more, without letting its
// destructor reach the items its stale references and end identifiers name.
void Dispose(std::unique_ptr<TBlob> b) {
  if (!b) return;
  ItemState::Starting(*b).flush();
  ItemState::Ending(*b).flush();
}

void Dispose(std::unique_ptr<TEdge> e) {
  if (!e) return;
  EdgeFields& f = ItemState::Fields(*e);
  f.StartId = f.EndId = 0;
  f.StartKind = f.EndKind = kind::None;
  ItemState::Starting(*e).flush();
  ItemState::Ending(*e).flush();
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
  std::vector<Replaced> replaced;
  std::unique_ptr<DocumentState> document;
  // While open: where each touched item's entry is.
  struct Open {
    std::unordered_map<const TBlob*, std::size_t> blobAt;
    std::unordered_map<const TEdge*, std::size_t> edgeAt;
    std::uint32_t touches = 0;
  };
  std::unique_ptr<Open> open = std::make_unique<Open>();
};

TEdit::TEdit(Document& doc, std::string name) : doc_(&doc), name_(std::move(name)), impl_(std::make_unique<Impl>()) {
  impl_->document = std::make_unique<DocumentState>(DocumentState::Of(doc));
}

TEdit::~TEdit() {
  for (auto& e : impl_->blobs) Dispose(std::move(e.held));
  for (auto& e : impl_->edges) Dispose(std::move(e.held));
}

void TEdit::Touch(TBlob& blob) {
  Impl::Open* open = impl_->open.get();
  if (!open || !open->blobAt.emplace(&blob, impl_->blobs.size()).second) return;
  impl_->blobs.push_back(Entry<TBlob>::Capture(blob, open->touches++));
}

void TEdit::Touch(TEdge& edge) {
  Impl::Open* open = impl_->open.get();
  if (!open || !open->edgeAt.emplace(&edge, impl_->edges.size()).second) return;
  impl_->edges.push_back(Entry<TEdge>::Capture(edge, open->touches++));
}

void TEdit::Keep(std::unique_ptr<TBlob> blob) {
  if (!blob || !impl_->open) return;
  Touch(*blob);
  impl_->blobs[impl_->open->blobAt.at(blob.get())].held = std::move(blob);
}

void TEdit::Keep(std::unique_ptr<TEdge> edge) {
  if (!edge || !impl_->open) return;
  Touch(*edge);
  impl_->edges[impl_->open->edgeAt.at(edge.get())].held = std::move(edge);
}

void TEdit::Gone(const TBlob* blob) {
  if (!impl_->open) return;
  auto& at = impl_->open->blobAt;
  if (const auto it = at.find(blob); it != at.end()) {
    impl_->blobs[it->second].item = nullptr;
    at.erase(it);
  }
}

void TEdit::Gone(const TEdge* edge) {
  if (!impl_->open) return;
  auto& at = impl_->open->edgeAt;
  if (const auto it = at.find(edge); it != at.end()) {
    impl_->edges[it->second].item = nullptr;
    at.erase(it);
  }
}

namespace {

template <class Item>
void CompactAll(std::vector<Entry<Item>>& entries, Document& doc, RECT& area, std::vector<Replaced>* replaced) {
  // In place: a step that keeps most of its entries (a delete of everything) moves none.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry<Item>& e = entries[i];
    if (!e.Compact(doc)) {
      // An item taken away and handed over, then never back: nothing refers to it.
      if (e.held && e.item) Dispose(std::move(e.held));
      continue;
    }
    area = UnionRect(area, e.Area(doc));
    if constexpr (std::is_same_v<Item, TBlob>) {
      if (e.role == Role::Bookkeeping && !e.refs) {
        replaced->push_back({e.item, e.spot});
        continue;
      }
    }
    if (kept != i) entries[kept] = std::move(e);
    ++kept;
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
  // The room left over goes where it is much: giving it back moves every entry.
  if (entries.capacity() > entries.size() + entries.size() / 4) entries.shrink_to_fit();
}

// Where each item goes, gathered by list, so that each list takes all its items in
// one pass.
template <class List, class Item>
using ByList = std::vector<std::pair<List*, std::vector<typename List::Return>>>;

template <class List, class Item>
void Gather(ByList<List, Item>& byList, List* list, Item* item, std::unique_ptr<Item> owner,
            typename List::Spot at) {
  auto it = std::find_if(byList.begin(), byList.end(), [&](const auto& p) { return p.first == list; });
  if (it == byList.end()) {
    byList.emplace_back(list, std::vector<typename List::Return>());
    it = byList.end() - 1;
  }
  typename List::Return r;
  if constexpr (std::is_same_v<Item, TBlob>) r.blob = item;
  else r.edge = item;
  r.owner = std::move(owner);
  r.at = at;
  it->second.push_back(std::move(r));
}

// Every item takes its kept state, and then its lists take it where that state puts it.
template <class Item>
void Swap(std::vector<Entry<Item>>& entries, std::vector<Replaced>* replaced, Document& doc) {
  using List = std::remove_pointer_t<decltype(Traits<Item>::Spot::list)>;
  ByList<List, Item> byList;
  std::unordered_map<const Item*, Entry<Item>*> leaving;
  for (auto& e : entries) {
    const auto now = Traits<Item>::SpotOf(*e.item);
    e.SwapState(doc);
    if (now.list && !e.spot.list) {
      doc.Forget(e.item);
      leaving.emplace(e.item, &e);
      Gather(byList, now.list, e.item, std::unique_ptr<Item>(), e.spot);
    } else if (e.spot.list) {
      Gather(byList, e.spot.list, e.item, std::move(e.held), e.spot);
    }
    e.spot = now;
  }
  if constexpr (std::is_same_v<Item, TBlob>) {
    for (Replaced& r : *replaced) {
      const TBlobList::Spot at = r.spot;
      r.spot = TBlobList::SpotOf(*r.blob);
      Gather(byList, at.list, r.blob, std::unique_ptr<TBlob>(), at);
    }
  }
  for (auto& [list, returns] : byList) {
    list->Restore(returns);
    for (auto& r : returns) {
      if (!r.owner) continue;
      Item* item;
      if constexpr (std::is_same_v<Item, TBlob>) item = r.blob;
      else item = r.edge;
      leaving.at(item)->held = std::move(r.owner);
    }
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
  m.open.reset();
  area_ = {};
  CompactAll(m.blobs, *doc_, area_, &m.replaced);
  CompactAll(m.edges, *doc_, area_, nullptr);
  m.replaced.shrink_to_fit();
  if (m.document && *m.document == DocumentState::Of(*doc_)) m.document.reset();
}

void TEdit::Flip() {
  Impl& m = *impl_;
  Swap(m.blobs, &m.replaced, *doc_);
  Swap(m.edges, nullptr, *doc_);
  if (m.document) m.document->SwapWith(*doc_);
}

bool TEdit::Empty() const {
  return impl_->blobs.empty() && impl_->edges.empty() && impl_->replaced.empty() && !impl_->document;
}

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
  const Impl& m = *impl_;
  std::size_t n = sizeof(TEdit) + sizeof(Impl) + HeapBytes(name_);
  if (m.document) n += sizeof(DocumentState) + HeapBytes(m.document->font.lfFaceName);
  n += m.blobs.capacity() * sizeof(Entry<TBlob>) - m.blobs.size() * sizeof(Entry<TBlob>);
  n += m.edges.capacity() * sizeof(Entry<TEdge>) - m.edges.size() * sizeof(Entry<TEdge>);
  n += m.replaced.capacity() * sizeof(Replaced);
  for (const auto& e : m.blobs) n += e.Bytes();
  for (const auto& e : m.edges) n += e.Bytes();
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
