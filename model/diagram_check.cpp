#include "diagram_check.h"

#include <algorithm>
#include <string_view>

#include "document.h"
#include "edit.h"
#include "natural_order.h"

namespace {

// A step touching more items than this puts the order of the lines right all at once,
// and its watcher hears of a reset.
constexpr std::size_t kOneByOne = 256;

bool Blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

void OnOneLine(std::string& s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
}

const char* Word(int list) { return list == 0 ? "Function" : "Process"; }

std::string Describe(const TBlob& b, int list) {
  const std::string label = ShortLabel(b);
  std::string text = std::string(Word(list)) + " " + (label.empty() ? "(no key)" : label);
  if (!Blank(b.Name().str())) text += " \"" + b.Name().str() + "\"";
  return text;
}

std::string Describe(const TEdge& e) {
  std::string text = "Edge " + (e.Key().empty() ? std::string("(no key)") : e.Key().str());
  if (!Blank(e.Name().str())) text += " \"" + e.Name().str() + "\"";
  return text;
}

std::string More(std::size_t others) {
  if (others == 0) return {};
  return " and " + std::to_string(others) + (others == 1 ? " other" : " others");
}

// Two rectangles overlap, drawn, when they share some area; two of one kind besides
// need neither to lie inside the other, as the hierarchy has it.
bool Overlap(const RECT& a, const RECT& b, bool sameKind) {
  const int ax0 = std::min(a.left, a.right), ax1 = std::max(a.left, a.right);
  const int ay0 = std::min(a.top, a.bottom), ay1 = std::max(a.top, a.bottom);
  const int bx0 = std::min(b.left, b.right), bx1 = std::max(b.left, b.right);
  const int by0 = std::min(b.top, b.bottom), by1 = std::max(b.top, b.bottom);
  if (std::max(ax0, bx0) >= std::min(ax1, bx1) || std::max(ay0, by0) >= std::min(ay1, by1)) return false;
  return !sameKind || (!TBlobList::RectInRect(a, b) && !TBlobList::RectInRect(b, a));
}

}  // namespace

TDiagramCheck::TDiagramCheck(const Document& doc) : doc_(&doc), labels_(doc) {}

TDiagramCheck::~TDiagramCheck() = default;

int TDiagramCheck::ListOf(const TBlob& blob) const { return &blob.HoldingList() == &doc_->FuncList ? 0 : 1; }

std::uint32_t TDiagramCheck::Target(int list, int16 id) {
  return static_cast<std::uint32_t>(list + 1) << 16 | static_cast<uint16>(id);
}

std::uint32_t TDiagramCheck::EndTarget(int16 kind, int16 id) {
  if (id == 0 || kind == kind::None) return 0;
  return Target(kind == kind::Function ? 0 : kind == kind::Process ? 1 : 2, id);
}

bool TDiagramCheck::Exists(std::uint32_t target) const {
  const auto id = static_cast<int16>(target & 0xFFFF);
  switch (target >> 16) {
    case 1: return doc_->FuncList.Find(id) != nullptr;
    case 2: return doc_->ProcList.Find(id) != nullptr;
    default: return doc_->EdgeList.Find(id) != nullptr;
  }
}

void TDiagramCheck::Locate(BlobState& s, const TBlob& blob) const {
  s.blob = &blob;
  s.list = ListOf(blob);
  s.id = blob.Id();
  s.rect = blob.Rect();
  s.box = CoveredBox(s.rect);
  s.gone = false;
}

void TDiagramCheck::Aim(EdgeState& s, const TEdge& edge) {
  s.id = edge.Id();
  s.start = EndTarget(edge.StartKind(), edge.StartId());
  s.end = EndTarget(edge.EndKind(), edge.EndId());
  s.gone = false;
}

void TDiagramCheck::Name(const TEdge& edge, const EdgeState& state) {
  for (const std::uint32_t t : {state.start, state.end})
    if (t != 0) naming_[t].push_back(&edge);
}

void TDiagramCheck::Unname(const TEdge& edge, const EdgeState& state) {
  for (const std::uint32_t t : {state.start, state.end}) {
    const auto it = naming_.find(t);
    if (it == naming_.end()) continue;
    auto& edges = it->second;
    if (const auto at = std::find(edges.begin(), edges.end(), &edge); at != edges.end()) edges.erase(at);
    if (edges.empty()) naming_.erase(it);
  }
}

void TDiagramCheck::NoteNaming(std::uint32_t target, Dirty& dirty) const {
  if (const auto it = naming_.find(target); it != naming_.end()) dirty.edges.insert(it->second.begin(), it->second.end());
}

void TDiagramCheck::NoteNeighbours(const TBlob& blob, const BlobState& state, Dirty& dirty) const {
  for (int list = 0; list < 2; ++list) {
    const bool sameKind = list == state.list;
    index_[list].ForEachOverlapping(state.box, [&](const Box&, const BlobState* other) {
      if (other->blob != &blob && Overlap(state.rect, other->rect, sameKind)) dirty.blobs.insert(other->blob);
    });
  }
}

TDiagramCheck::Partners TDiagramCheck::PartnersOf(const TBlob& blob, const BlobState& state, int list) const {
  Partners p;
  const bool sameKind = list == state.list;
  const BlobState* first = nullptr;
  index_[list].ForEachOverlapping(state.box, [&](const Box&, const BlobState* other) {
    if (other->blob == &blob || !Overlap(state.rect, other->rect, sameKind)) return;
    ++p.count;
    if (!first || std::pair(other->id, other->serial) < std::pair(first->id, first->serial)) first = other;
  });
  p.first = first ? first->blob : nullptr;
  return p;
}

std::vector<CheckLine> TDiagramCheck::LinesOf(const TBlob& blob) const {
  std::vector<CheckLine> out;
  const BlobState& s = blobs_.at(&blob);
  const std::string me = Describe(blob, s.list);
  const auto line = [&](CheckLine::Kind kind, std::string text) {
    OnOneLine(text);
    out.push_back({kind, &blob, std::move(text), 0, s.serial});
  };
  if (const TBlob* other = labels_.FirstOther(blob))
    line(CheckLine::Kind::RepeatedLabel,
         me + ": same label as " + Describe(*other, s.list) + More(labels_.Sharing(blob) - 2));
  if (const Partners p = PartnersOf(blob, s, s.list); p.first)
    line(CheckLine::Kind::Overlap, me + ": overlaps " + Describe(*p.first, s.list) + More(p.count - 1) +
                                       ", neither inside the other");
  if (Blank(blob.Name().str())) line(CheckLine::Kind::NoName, me + ": no name");
  if (const Partners p = PartnersOf(blob, s, 1 - s.list); p.first)
    line(CheckLine::Kind::FunctionProcessOverlap,
         me + ": overlaps " + Describe(*p.first, 1 - s.list) + More(p.count - 1));
  return out;
}

std::vector<CheckLine> TDiagramCheck::LinesOf(const TEdge& edge) const {
  std::vector<CheckLine> out;
  const EdgeState& s = edges_.at(&edge);
  const std::string me = Describe(edge);
  const auto line = [&](CheckLine::Kind kind, std::string text, int part) {
    OnOneLine(text);
    out.push_back({kind, &edge, std::move(text), part, s.serial});
  };
  for (int part = 0; part < 2; ++part) {
    const int16 kind = part == 0 ? edge.StartKind() : edge.EndKind();
    const int16 id = part == 0 ? edge.StartId() : edge.EndId();
    const std::string end = part == 0 ? "the start" : "the end";
    const std::uint32_t target = EndTarget(kind, id);
    if (target == 0) {
      line(CheckLine::Kind::EdgeEnd, me + ": " + end + " is free", part);
    } else if (!Exists(target)) {
      const char* item = kind == kind::Function ? "a Function blob" : kind == kind::Process ? "a Process blob" : "an edge";
      line(CheckLine::Kind::EdgeEnd, me + ": " + end + " is on " + item + " that no longer exists", part);
    }
  }
  if (Blank(edge.Name().str())) line(CheckLine::Kind::NoName, me + ": no name", 0);
  return out;
}

bool TDiagramCheck::Before(const CheckLine& a, const CheckLine& b) {
  if (a.kind != b.kind) return a.kind < b.kind;
  if (const int c = CompareNatural(a.text, b.text); c != 0) return c < 0;
  if (a.serial != b.serial) return a.serial < b.serial;
  return a.part < b.part;
}

namespace {

bool InOrder(const CheckLine* a, const CheckLine* b);

}  // namespace

void TDiagramCheck::Insert(std::unique_ptr<CheckLine> line, Owned& into, bool quietly) {
  const CheckLine* l = line.get();
  into.push_back(std::move(line));
  if (quietly) {
    order_.push_back(l);
    unsorted_ = true;
    return;
  }
  const auto at = std::upper_bound(order_.begin(), order_.end(), l, InOrder);
  const int row = static_cast<int>(at - order_.begin());
  if (watcher_) watcher_->WillInsert(row);
  order_.insert(at, l);
  if (watcher_) watcher_->DidInsert();
}

void TDiagramCheck::Remove(Owned& from, std::size_t i, bool quietly) {
  std::unique_ptr<CheckLine> line = std::move(from[i]);
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
  if (quietly) {
    gone_.push_back(std::move(line));
    unsorted_ = true;
    return;
  }
  const auto at = std::lower_bound(order_.begin(), order_.end(), line.get(), InOrder);
  if (at == order_.end() || *at != line.get()) return;  // never in the order
  const int row = static_cast<int>(at - order_.begin());
  if (watcher_) watcher_->WillRemove(row);
  order_.erase(at);
  if (watcher_) watcher_->DidRemove();
}

// Lines that stay as they were (the same kind, part and text) keep their place.
void TDiagramCheck::Replace(Owned& lines, std::vector<CheckLine> fresh, bool quietly) {
  for (std::size_t i = lines.size(); i-- > 0;) {
    const CheckLine& old = *lines[i];
    const auto same = std::find_if(fresh.begin(), fresh.end(), [&](const CheckLine& l) {
      return l.kind == old.kind && l.part == old.part && l.text == old.text;
    });
    if (same != fresh.end()) {
      fresh.erase(same);
      continue;
    }
    Remove(lines, i, quietly);
  }
  for (CheckLine& l : fresh) Insert(std::make_unique<CheckLine>(std::move(l)), lines, quietly);
}

void TDiagramCheck::SortQuietlyChanged() {
  if (!unsorted_) return;
  if (!gone_.empty()) {
    std::unordered_set<const CheckLine*> leaving;
    for (const auto& l : gone_) leaving.insert(l.get());
    std::erase_if(order_, [&](const CheckLine* l) { return leaving.count(l) != 0; });
    gone_.clear();
  }
  std::sort(order_.begin(), order_.end(), InOrder);
  unsorted_ = false;
}

void TDiagramCheck::Rebuild() {
  if (watcher_) watcher_->WillReset();
  order_.clear();
  gone_.clear();
  unsorted_ = false;
  blobs_.clear();
  edges_.clear();
  naming_.clear();
  for (auto& index : index_) index.Clear();
  nextSerial_ = 1;
  labels_.Rebuild();
  blobs_.reserve(doc_->FuncList.count() + doc_->ProcList.count());
  edges_.reserve(doc_->EdgeList.count());
  for (const TBlobList* list : {&doc_->FuncList, &doc_->ProcList})
    for (const TBlob& b : *list) {
      BlobState& s = blobs_[&b];
      s.serial = nextSerial_++;
      Locate(s, b);
      index_[s.list].Insert(&s, s.box);
    }
  for (const TEdge& e : doc_->EdgeList) {
    EdgeState& s = edges_[&e];
    s.serial = nextSerial_++;
    Aim(s, e);
    Name(e, s);
  }
  for (auto& [b, s] : blobs_)
    for (CheckLine& l : LinesOf(*b)) Insert(std::make_unique<CheckLine>(std::move(l)), s.lines, true);
  for (auto& [e, s] : edges_)
    for (CheckLine& l : LinesOf(*e)) Insert(std::make_unique<CheckLine>(std::move(l)), s.lines, true);
  SortQuietlyChanged();
  if (watcher_) watcher_->DidReset();
}

void TDiagramCheck::Apply(const TEditReport& step) {
  if (step.what == TEditReport::What::Replaced) {
    Rebuild();
    return;
  }
  Dirty dirty;
  for (const TBlob* b : labels_.Apply(step)) dirty.blobs.insert(b);
  // Where the blobs the step changed or took away lay, with the diagram as it was.
  for (const auto* blobs : {&step.removedBlobs, &step.changedBlobs})
    for (const TBlob* b : *blobs)
      if (const auto it = blobs_.find(b); it != blobs_.end()) NoteNeighbours(*b, it->second, dirty);
  // Now as the step leaves it: the items taken away first.
  for (const TBlob* b : step.removedBlobs) {
    const auto it = blobs_.find(b);
    if (it == blobs_.end()) continue;
    BlobState& s = it->second;
    index_[s.list].Erase(&s, s.box);
    s.gone = true;
    NoteNaming(Target(s.list, s.id), dirty);
    dirty.blobs.insert(b);
  }
  for (const TEdge* e : step.removedEdges) {
    const auto it = edges_.find(e);
    if (it == edges_.end()) continue;
    EdgeState& s = it->second;
    Unname(*e, s);
    s.gone = true;
    NoteNaming(Target(2, s.id), dirty);
    dirty.edges.insert(e);
  }
  std::vector<const TBlob*> placed;
  for (const auto* blobs : {&step.createdBlobs, &step.changedBlobs})
    for (const TBlob* b : *blobs) {
      auto [it, fresh] = blobs_.try_emplace(b);
      BlobState& s = it->second;
      if (fresh) {
        s.serial = nextSerial_++;
      } else {
        index_[s.list].Erase(&s, s.box);
        // Edges naming it by its old identifier no longer find it.
        NoteNaming(Target(s.list, s.id), dirty);
      }
      Locate(s, *b);
      index_[s.list].Insert(&s, s.box);
      NoteNaming(Target(s.list, s.id), dirty);
      dirty.blobs.insert(b);
      placed.push_back(b);
    }
  for (const TBlob* b : placed) NoteNeighbours(*b, blobs_.at(b), dirty);
  for (const auto* edges : {&step.createdEdges, &step.changedEdges})
    for (const TEdge* e : *edges) {
      auto [it, fresh] = edges_.try_emplace(e);
      EdgeState& s = it->second;
      if (fresh) {
        s.serial = nextSerial_++;
      } else {
        Unname(*e, s);
        if (s.id != e->Id()) NoteNaming(Target(2, s.id), dirty);
      }
      Aim(s, *e);
      Name(*e, s);
      NoteNaming(Target(2, s.id), dirty);
      dirty.edges.insert(e);
    }

  const bool quietly = dirty.blobs.size() + dirty.edges.size() > kOneByOne;
  if (quietly && watcher_) watcher_->WillReset();
  for (const TBlob* b : dirty.blobs) {
    const auto it = blobs_.find(b);
    if (it == blobs_.end()) continue;
    if (it->second.gone) {
      Replace(it->second.lines, {}, quietly);
      blobs_.erase(it);
      continue;
    }
    Replace(it->second.lines, LinesOf(*b), quietly);
  }
  for (const TEdge* e : dirty.edges) {
    const auto it = edges_.find(e);
    if (it == edges_.end()) continue;
    if (it->second.gone) {
      Replace(it->second.lines, {}, quietly);
      edges_.erase(it);
      continue;
    }
    Replace(it->second.lines, LinesOf(*e), quietly);
  }
  SortQuietlyChanged();
  if (quietly && watcher_) watcher_->DidReset();
}

int TDiagramCheck::RowOf(const Object* item) const {
  for (std::size_t i = 0; i < order_.size(); ++i)
    if (order_[i]->item == item) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> TDiagramCheck::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(order_.size());
  for (const CheckLine* l : order_) texts.push_back(l->text);
  return texts;
}

namespace {

bool InOrder(const CheckLine* a, const CheckLine* b) { return TDiagramCheck::Before(*a, *b); }

}  // namespace
