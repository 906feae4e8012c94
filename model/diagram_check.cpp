#include "diagram_check.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "document.h"
#include "edit.h"
#include "natural_order.h"

namespace {

// A step touching more items than this puts the order of the lines right all at once,
// and its watcher hears of a reset.
constexpr std::size_t kOneByOne = 256;
// A step touching more blobs than this is followed by looking at every blob's partners
// at once, as a rebuild does, rather than at each blob's surroundings one by one: moving
// the outermost blob of a deep nest changes every blob inside it.
constexpr std::size_t kWide = 1024;

bool Blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// A line break (CR LF, or either alone) and any other control character become a blank.
void OnOneLine(std::string& s) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    const auto c = static_cast<unsigned char>(s[i]);
    s[kept++] = c < 0x20 || c == 0x7F ? ' ' : s[i];
  }
  s.resize(kept);
}

const char* Word(int list) { return list == 0 ? "Function" : "Process"; }

std::string Describe(const TBlob& b, int list) {
  std::string text = Word(list);
  text += ' ';
  const std::size_t at = text.size();
  AppendShortLabel(text, b);
  if (text.size() == at) text += "(no key)";
  if (!Blank(b.Name().str())) text.append(" \"").append(b.Name().str()) += '"';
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

void TDiagramCheck::Hold(std::uint32_t target) {
  if (held_.size() <= target) held_.resize(std::size_t{4} << 16);
  ++held_[target];
}

void TDiagramCheck::Release(std::uint32_t target) {
  if (target < held_.size() && held_[target] > 0) --held_[target];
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

void TDiagramCheck::StartFollowing() {
  if (following_) return;
  for (auto& [b, s] : blobs_) index_[s.list].Insert(&s, s.box);
  for (const auto& [e, s] : edges_) Name(*e, s);
  following_ = true;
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

void TDiagramCheck::Partners::Add(const BlobState& o) {
  ++count;
  if (!first || std::pair(o.id, o.serial) < std::pair(first->id, first->serial)) first = &o;
}

TDiagramCheck::Partners TDiagramCheck::PartnersOf(const BlobState& state, int list) const {
  if (state.swept) return list == state.list ? state.same : state.other;
  Partners p;
  const bool sameKind = list == state.list;
  index_[list].ForEachOverlapping(state.box, [&](const Box&, const BlobState* other) {
    if (other != &state && Overlap(state.rect, other->rect, sameKind)) p.Add(*other);
  });
  return p;
}

// In strips across the plane, and along each from left to right, each blob met against
// the blobs begun before it that reach past its left side. A pair lying in several
// strips counts in the one where their common part begins. Blobs nested deep all reach
// across one another: when blobs of one kind have met too often, those pairs are found
// from where the blobs' borders meet instead.
void TDiagramCheck::SweepPartners() {
  constexpr unsigned kStrip = 10;  // 1024 units high
  struct Swept {
    Box box;
    BlobState* state;
  };
  std::vector<std::vector<Swept>> strips((std::size_t{1} << 16 >> kStrip) + 1);
  for (auto& [b, s] : blobs_) {
    s.same = s.other = {};
    s.swept = true;
    if (s.gone || s.box.x1 <= s.box.x0 || s.box.y1 <= s.box.y0) continue;
    for (unsigned k = s.box.y0 >> kStrip; k <= (s.box.y1 - 1) >> kStrip; ++k) strips[k].push_back({s.box, &s});
  }
  std::size_t budget = 8 * blobs_.size() + 65536;  // meetings of one kind
  bool sameKind = true;
  std::vector<Swept> reaching[2];  // of each list
  for (unsigned k = 0; k < strips.size(); ++k) {
    std::vector<Swept>& strip = strips[k];
    std::sort(strip.begin(), strip.end(), [](const Swept& a, const Swept& b) { return a.box.x0 < b.box.x0; });
    for (auto& r : reaching) r.clear();
    for (const Swept& a : strip) {
      BlobState& x = *a.state;
      for (int list = 0; list < 2; ++list) {
        const bool same = list == x.list;
        // Once given up, blobs of one kind are no longer met here; the others still
        // meet them, and leave out those that no longer reach.
        if (same && !sameKind) continue;
        std::vector<Swept>& r = reaching[list];
        std::size_t kept = 0;
        for (const Swept& b : r) {
          if (b.box.x1 <= a.box.x0) continue;
          r[kept++] = b;
          if (same && budget-- == 0) sameKind = false;
          if (same && !sameKind) continue;
          if (b.box.y0 >= a.box.y1 || a.box.y0 >= b.box.y1 || (std::max(a.box.y0, b.box.y0) >> kStrip) != k) continue;
          BlobState& y = *b.state;
          if (!Overlap(x.rect, y.rect, same)) continue;
          (same ? x.same : x.other).Add(y);
          (same ? y.same : y.other).Add(x);
        }
        r.resize(kept);
      }
      reaching[x.list].push_back(a);
    }
  }
  if (sameKind) return;
  for (auto& [b, s] : blobs_) s.same = {};
  SameKindByBorders();
}

// Two blobs of one kind that overlap with neither inside the other have borders that
// meet (cross or touch), unless one of them has its corners the other way round, which
// holds nothing: a side of one meets a side of the other across it. Along the plane
// from left to right, each upright side is met against the level sides spanning its
// place, looked up by their height.
void TDiagramCheck::SameKindByBorders() {
  std::vector<BlobState*> all;
  all.reserve(blobs_.size());
  for (auto& [b, s] : blobs_)
    if (!s.gone && s.box.x1 > s.box.x0 && s.box.y1 > s.box.y0) all.push_back(&s);
  // By x: a level side comes (0) before the upright sides there (1), and goes after them (2).
  struct Event {
    unsigned x;
    int what;
    std::uint32_t blob;
    unsigned lo, hi;  // a level side's height twice, an upright side's span
  };
  std::vector<Event> events;
  events.reserve(8 * all.size());
  std::vector<std::uint32_t> inverted;
  for (std::uint32_t i = 0; i < all.size(); ++i) {
    const Box& b = all[i]->box;
    for (const unsigned y : {b.y0, b.y1}) {
      events.push_back({b.x0, 0, i, y, y});
      events.push_back({b.x1, 2, i, y, y});
    }
    for (const unsigned x : {b.x0, b.x1}) events.push_back({x, 1, i, b.y0, b.y1});
    const RECT& r = all[i]->rect;
    if (r.left > r.right || r.top > r.bottom) inverted.push_back(i);
  }
  std::sort(events.begin(), events.end(),
            [](const Event& a, const Event& b) { return a.x != b.x ? a.x < b.x : a.what < b.what; });
  std::vector<std::uint64_t> pairs;
  const auto pair = [&](std::uint32_t a, std::uint32_t b) {
    if (a != b && all[a]->list == all[b]->list) pairs.push_back(std::uint64_t{std::min(a, b)} << 32 | std::max(a, b));
  };
  std::set<std::pair<unsigned, std::uint32_t>> level;  // the level sides spanning the sweep's place
  for (const Event& e : events) {
    if (e.what == 0) level.insert({e.lo, e.blob});
    else if (e.what == 2) level.erase({e.lo, e.blob});
    else
      for (auto it = level.lower_bound({e.lo, 0}); it != level.end() && it->first <= e.hi; ++it) pair(e.blob, it->second);
  }
  for (const std::uint32_t i : inverted)
    for (std::uint32_t j = 0; j < all.size(); ++j) pair(i, j);
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  for (const std::uint64_t p : pairs) {
    BlobState& x = *all[p >> 32];
    BlobState& y = *all[p & 0xFFFFFFFF];
    if (!Overlap(x.rect, y.rect, true)) continue;
    x.same.Add(y);
    y.same.Add(x);
  }
}

void TDiagramCheck::LinesOf(const BlobState& s, Fresh& out) const {
  const TBlob& blob = *s.blob;
  std::string me;
  const auto line = [&](int place, std::string_view what, const TBlob* other, int otherList, std::size_t more) {
    if (me.empty()) me = Describe(blob, s.list);
    std::string& text = out[static_cast<std::size_t>(place)];
    text.reserve(me.size() + 100);
    text.append(me).append(": ").append(what);
    if (other) text += Describe(*other, otherList);
    text += More(more);
    OnOneLine(text);
  };
  if (const LabelIndex::Fellows f = labels_.FellowsOf(blob); f.first)
    line(0, "same label as ", f.first, s.list, f.sharing - 2);
  if (const Partners p = PartnersOf(s, s.list); p.first) {
    line(1, "overlaps ", p.first->blob, s.list, p.count - 1);
    out[1] += ", neither inside the other";
  }
  if (Blank(blob.Name().str())) line(2, "no name", nullptr, 0, 0);
  if (const Partners p = PartnersOf(s, 1 - s.list); p.first) line(3, "overlaps ", p.first->blob, 1 - s.list, p.count - 1);
}

void TDiagramCheck::LinesOf(const TEdge& edge, Fresh& out) const {
  const std::string me = Describe(edge);
  for (int part = 0; part < 2; ++part) {
    const int16 kind = part == 0 ? edge.StartKind() : edge.EndKind();
    const int16 id = part == 0 ? edge.StartId() : edge.EndId();
    const std::string end = part == 0 ? ": the start" : ": the end";
    const std::uint32_t target = EndTarget(kind, id);
    std::string& text = out[static_cast<std::size_t>(part)];
    if (target == 0) {
      text = me + end + " is free";
    } else if (!Exists(target)) {
      const char* item = kind == kind::Function ? "a Function blob" : kind == kind::Process ? "a Process blob" : "an edge";
      text = me + end + " is on " + item + " that no longer exists";
    }
  }
  if (Blank(edge.Name().str())) out[2] = me + ": no name";
  for (std::string& text : out) OnOneLine(text);
}

bool TDiagramCheck::Before(const CheckLine& a, const CheckLine& b) {
  if (a.kind != b.kind) return a.kind < b.kind;
  if (const int c = CompareNatural(a.text, b.text); c != 0) return c < 0;
  if (a.serial != b.serial) return a.serial < b.serial;
  return a.part < b.part;
}

namespace {

bool InOrder(const CheckLine* a, const CheckLine* b) { return TDiagramCheck::Before(*a, *b); }

constexpr CheckLine::Kind kBlobKinds[] = {CheckLine::Kind::RepeatedLabel, CheckLine::Kind::Overlap,
                                          CheckLine::Kind::NoName, CheckLine::Kind::FunctionProcessOverlap};
constexpr CheckLine::Kind kEdgeKinds[] = {CheckLine::Kind::EdgeEnd, CheckLine::Kind::EdgeEnd,
                                          CheckLine::Kind::NoName, CheckLine::Kind::NoName};

}  // namespace

void TDiagramCheck::Insert(const CheckLine& line) {
  const auto at = std::upper_bound(order_.begin(), order_.end(), &line, InOrder);
  const int row = static_cast<int>(at - order_.begin());
  if (watcher_) watcher_->WillInsert(row);
  order_.insert(at, &line);
  if (watcher_) watcher_->DidInsert();
}

void TDiagramCheck::Remove(const CheckLine& line) {
  const auto at = std::lower_bound(order_.begin(), order_.end(), &line, InOrder);
  if (at == order_.end() || *at != &line) return;  // never in the order
  const int row = static_cast<int>(at - order_.begin());
  if (watcher_) watcher_->WillRemove(row);
  order_.erase(at);
  if (watcher_) watcher_->DidRemove();
}

// A line that stays as it was (the same text in its place) keeps its row.
void TDiagramCheck::Replace(const Object* item, std::uint64_t serial, Lines& lines, const Fresh& fresh, bool edge,
                            bool quietly) {
  for (int i = 0; i < kPlaces; ++i) {
    CheckLine& l = lines.line[i];
    const std::string& text = fresh[static_cast<std::size_t>(i)];
    if (lines.used[i] && l.text == text) continue;
    if (lines.used[i]) {
      if (!quietly) Remove(l);
      lines.used[i] = false;
    }
    if (text.empty()) continue;
    l = CheckLine{edge ? kEdgeKinds[i] : kBlobKinds[i], item, text, edge && i < 2 ? i : 0, serial};
    lines.used[i] = true;
    if (!quietly) Insert(l);
  }
}

void TDiagramCheck::Reorder() {
  order_.clear();
  const auto take = [&](const Lines& lines) {
    for (int i = 0; i < kPlaces; ++i)
      if (lines.used[i]) order_.push_back(&lines.line[i]);
  };
  for (const auto& [b, s] : blobs_) take(s.lines);
  for (const auto& [e, s] : edges_) take(s.lines);
  std::sort(order_.begin(), order_.end(), InOrder);
}

void TDiagramCheck::Rebuild() {
  if (watcher_) watcher_->WillReset();
  order_.clear();
  blobs_.clear();
  edges_.clear();
  following_ = false;
  naming_.clear();
  held_.clear();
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
      Hold(Target(s.list, s.id));
    }
  for (const TEdge& e : doc_->EdgeList) {
    EdgeState& s = edges_[&e];
    s.serial = nextSerial_++;
    Aim(s, e);
    Hold(Target(2, s.id));
  }
  SweepPartners();
  Fresh fresh;
  for (auto& [b, s] : blobs_) {
    for (std::string& text : fresh) text.clear();
    LinesOf(s, fresh);
    Replace(b, s.serial, s.lines, fresh, false, true);
    s.swept = false;
  }
  for (auto& [e, s] : edges_) {
    for (std::string& text : fresh) text.clear();
    LinesOf(*e, fresh);
    Replace(e, s.serial, s.lines, fresh, true, true);
  }
  Reorder();
  if (watcher_) watcher_->DidReset();
}

void TDiagramCheck::Apply(const TEditReport& step) {
  if (step.what == TEditReport::What::Replaced) {
    Rebuild();
    return;
  }
  StartFollowing();
  const bool wide = step.removedBlobs.size() + step.createdBlobs.size() + step.changedBlobs.size() > kWide;
  Dirty dirty;
  for (const TBlob* b : labels_.Apply(step)) dirty.blobs.insert(b);
  // Where the blobs the step changed or took away lay, with the diagram as it was.
  for (const auto* blobs : {&step.removedBlobs, &step.changedBlobs})
    for (const TBlob* b : *blobs)
      if (const auto it = blobs_.find(b); it != blobs_.end() && !wide) NoteNeighbours(*b, it->second, dirty);
  // Now as the step leaves it: the items taken away first.
  for (const TBlob* b : step.removedBlobs) {
    const auto it = blobs_.find(b);
    if (it == blobs_.end()) continue;
    BlobState& s = it->second;
    index_[s.list].Erase(&s, s.box);
    Release(Target(s.list, s.id));
    s.gone = true;
    NoteNaming(Target(s.list, s.id), dirty);
    dirty.blobs.insert(b);
  }
  for (const TEdge* e : step.removedEdges) {
    const auto it = edges_.find(e);
    if (it == edges_.end()) continue;
    EdgeState& s = it->second;
    Unname(*e, s);
    Release(Target(2, s.id));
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
        Release(Target(s.list, s.id));
        // Edges naming it by its old identifier no longer find it.
        NoteNaming(Target(s.list, s.id), dirty);
      }
      Locate(s, *b);
      index_[s.list].Insert(&s, s.box);
      Hold(Target(s.list, s.id));
      NoteNaming(Target(s.list, s.id), dirty);
      dirty.blobs.insert(b);
      placed.push_back(b);
    }
  if (wide) {
    SweepPartners();
    for (const auto& [b, s] : blobs_) dirty.blobs.insert(b);
  } else {
    for (const TBlob* b : placed) NoteNeighbours(*b, blobs_.at(b), dirty);
  }
  for (const auto* edges : {&step.createdEdges, &step.changedEdges})
    for (const TEdge* e : *edges) {
      auto [it, fresh] = edges_.try_emplace(e);
      EdgeState& s = it->second;
      if (fresh) {
        s.serial = nextSerial_++;
      } else {
        Unname(*e, s);
        Release(Target(2, s.id));
        if (s.id != e->Id()) NoteNaming(Target(2, s.id), dirty);
      }
      Aim(s, *e);
      Name(*e, s);
      Hold(Target(2, s.id));
      NoteNaming(Target(2, s.id), dirty);
      dirty.edges.insert(e);
    }

  const bool quietly = dirty.blobs.size() + dirty.edges.size() > kOneByOne;
  // Quietly, the lines of the items touched leave the order first and join it again,
  // sorted among themselves, at the end.
  const auto eachLine = [&](const auto& visit) {
    for (const TBlob* b : dirty.blobs)
      if (const auto it = blobs_.find(b); it != blobs_.end()) visit(it->second.lines);
    for (const TEdge* e : dirty.edges)
      if (const auto it = edges_.find(e); it != edges_.end()) visit(it->second.lines);
  };
  if (quietly) {
    if (watcher_) watcher_->WillReset();
    std::unordered_set<const CheckLine*> leaving;
    eachLine([&](const Lines& lines) {
      for (int i = 0; i < kPlaces; ++i)
        if (lines.used[i]) leaving.insert(&lines.line[i]);
    });
    std::erase_if(order_, [&](const CheckLine* l) { return leaving.count(l) != 0; });
  }
  Fresh fresh;
  for (const TBlob* b : dirty.blobs) {
    const auto it = blobs_.find(b);
    if (it == blobs_.end()) continue;
    BlobState& s = it->second;
    for (std::string& text : fresh) text.clear();
    if (!s.gone) LinesOf(s, fresh);
    Replace(b, s.serial, s.lines, fresh, false, quietly);
    if (s.gone) blobs_.erase(it);
  }
  for (const TEdge* e : dirty.edges) {
    const auto it = edges_.find(e);
    if (it == edges_.end()) continue;
    EdgeState& s = it->second;
    for (std::string& text : fresh) text.clear();
    if (!s.gone) LinesOf(*e, fresh);
    Replace(e, s.serial, s.lines, fresh, true, quietly);
    if (s.gone) edges_.erase(it);
  }
  if (wide)
    for (auto& [b, s] : blobs_) s.swept = false;
  if (!quietly) return;
  const std::size_t kept = order_.size();
  eachLine([&](const Lines& lines) {
    for (int i = 0; i < kPlaces; ++i)
      if (lines.used[i]) order_.push_back(&lines.line[i]);
  });
  std::sort(order_.begin() + static_cast<std::ptrdiff_t>(kept), order_.end(), InOrder);
  std::inplace_merge(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(kept), order_.end(), InOrder);
  if (watcher_) watcher_->DidReset();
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
