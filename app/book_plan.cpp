#include "app/book_plan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "view/outline_text.h"

namespace tessaly::book {
namespace {

constexpr char kEllipsis = '\x85';  // Windows-1252's horizontal ellipsis
constexpr std::size_t kLabelHead = 24, kLabelTail = 30;

// A name from an identifier: letters, digits and '-' only, as file names and anchors
// take them everywhere.
std::string NameOf(char prefix, int id, std::unordered_set<std::string>& taken) {
  std::string name(1, prefix);
  if (id < 0) name += 'm';
  name += std::to_string(id < 0 ? -id : id);
  // Identifiers are unique within a list; a hand-edited file may still repeat one.
  std::string unique = name;
  for (int n = 2; !taken.insert(unique).second; ++n) unique = name + "-" + std::to_string(n);
  return unique;
}

// Where an edge's end lies, for deciding which decompositions show it: on a blob, or at
// a point, inside the innermost blob of each hierarchy that contains it.
struct End {
  int attached = -1;            // the entry of the blob it is attached to
  POINT at{};
  std::vector<int> chain;       // the attached blob and its ancestors, innermost first
  std::vector<int> containers[2];  // free: the containing blobs of each hierarchy, innermost first
  std::string label;            // what it lies on, for a cut at the border
};

// How an end stands to one decomposition.
enum class Stand { Outside, Border, Inside, Child, Deep };
struct Standing {
  Stand stand = Stand::Outside;
  int child = -1;
};

// Finds an entry's place in a chain; short chains are searched, long ones indexed.
class ChainIndex {
 public:
  explicit ChainIndex(const std::vector<int>& chain) : chain_(chain) {
    if (chain.size() > 16)
      for (std::size_t i = 0; i < chain.size(); ++i) at_.emplace(chain[i], static_cast<int>(i));
  }
  int Find(int entry) const {
    if (at_.empty()) {
      const auto it = std::find(chain_.begin(), chain_.end(), entry);
      return it == chain_.end() ? -1 : static_cast<int>(it - chain_.begin());
    }
    const auto it = at_.find(entry);
    return it == at_.end() ? -1 : it->second;
  }

 private:
  const std::vector<int>& chain_;
  std::unordered_map<int, int> at_;
};

bool Within(const RECT& r, POINT p) { return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom; }

}  // namespace

std::string ShortLabel(const TBlob& blob) {
  const KeyArray& keys = blob.Parentage();
  if (keys.DottedSize() + blob.Key().str().size() <= kLongestLabel) return blob.HierarchyLabel();
  // The outermost keys, up to a whole key, and the innermost ones with the blob's own.
  std::string head = keys.DottedHead(kLabelHead);
  if (const auto dot = head.rfind('.'); dot != std::string::npos && dot > 0) head.resize(dot + 1);
  std::string tail = blob.Key().str();
  for (const AncestorKeys::Link* link = keys.InnermostLink(); link && tail.size() < kLabelTail; link = link->up.get())
    tail = link->key.str() + "." + tail;
  if (tail.size() > kLongestLabel - head.size() - 1) tail = tail.substr(tail.size() - (kLongestLabel - head.size() - 1));
  return head + kEllipsis + tail;
}

int Plan::PageShowing(int entry) const {
  const BlobEntry& b = blobs[static_cast<std::size_t>(entry)];
  if (b.page >= 0) return b.page;
  return b.parent >= 0 ? blobs[static_cast<std::size_t>(b.parent)].page : -1;
}

std::vector<int> Plan::Ancestors(int entry) const {
  std::vector<int> up;
  for (int e = blobs[static_cast<std::size_t>(entry)].parent; e >= 0; e = blobs[static_cast<std::size_t>(e)].parent)
    up.push_back(e);
  std::reverse(up.begin(), up.end());
  return up;
}

namespace {

// The node tree, in the outline's order: parents before children, siblings by key
// (numbers as numbers), then identifier, then list order. Unlike the outline's panel,
// which shows blobs nested deeper than it can indent side by side, the book keeps every
// level: each has its page. Parents named round in a circle (a hand-edited file) put
// the blobs they leave unreached at the top level, as the outline does.
void AddTree(const Document& doc, Plan& plan, std::unordered_map<const TBlob*, int>& entryOf) {
  std::unordered_set<std::string> taken;
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList}) {
    const bool function = list == &doc.FuncList;
    std::vector<const TBlob*> blobs;
    std::unordered_map<const TBlob*, std::size_t> place;
    for (const TBlob& b : *list) {
      place.emplace(&b, blobs.size());
      blobs.push_back(&b);
    }
    const std::size_t n = blobs.size();
    std::vector<std::vector<std::size_t>> children(n + 1);  // n: the top level
    std::vector<std::size_t> parentOf(n, n);
    for (std::size_t i = 0; i < n; ++i) {
      const TBlob& b = *blobs[i];
      const TBlob* up = b.ParentId() != 0 ? list->Find(b.ParentId()) : nullptr;
      const auto it = up && up != &b ? place.find(up) : place.end();
      parentOf[i] = it == place.end() ? n : it->second;
      children[parentOf[i]].push_back(i);
    }
    std::vector<bool> reached(n, false);
    const auto reach = [&](std::size_t from) {
      std::vector<std::size_t> stack{from};
      while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        if (i < n) reached[i] = true;
        for (const std::size_t c : children[i]) stack.push_back(c);
      }
    };
    reach(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (reached[i]) continue;
      auto& siblings = children[parentOf[i]];
      siblings.erase(std::find(siblings.begin(), siblings.end(), i));
      parentOf[i] = n;
      children[n].push_back(i);
      reach(i);
    }
    const auto before = [&](std::size_t a, std::size_t b) {
      const int c = outline_text::CompareKeys(blobs[a]->Key().str(), blobs[b]->Key().str());
      if (c != 0) return c < 0;
      if (blobs[a]->Id() != blobs[b]->Id()) return blobs[a]->Id() < blobs[b]->Id();
      return a < b;
    };
    for (auto& c : children) std::sort(c.begin(), c.end(), before);
    struct Visit {
      std::size_t blob;
      int depth, parent;
    };
    std::vector<Visit> stack;
    for (auto it = children[n].rbegin(); it != children[n].rend(); ++it) stack.push_back({*it, 0, -1});
    while (!stack.empty()) {
      const Visit v = stack.back();
      stack.pop_back();
      const TBlob* blob = blobs[v.blob];
      BlobEntry e;
      e.blob = blob;
      e.function = function;
      e.depth = v.depth;
      e.parent = v.parent;
      e.name = NameOf(function ? 'f' : 'p', blob->Id(), taken);
      e.label = ShortLabel(*blob);
      const int index = static_cast<int>(plan.blobs.size());
      entryOf.emplace(blob, index);
      plan.blobs.push_back(std::move(e));
      const auto& below = children[v.blob];
      for (auto it = below.rbegin(); it != below.rend(); ++it) stack.push_back({*it, v.depth + 1, index});
    }
    if (function) plan.functions = plan.blobs.size();
  }
}

// Every blob holding others gets a decomposition; each blob is drawn in its parent's
// with its texts and in its grandparent's as an outline, in the window's order.
void AddPages(const Document& doc, Plan& plan, const std::unordered_map<const TBlob*, int>& entryOf) {
  for (const BlobEntry& e : plan.blobs)
    if (e.parent >= 0 && plan.blobs[static_cast<std::size_t>(e.parent)].page < 0)
      plan.blobs[static_cast<std::size_t>(e.parent)].page = 0;
  for (std::size_t i = 0; i < plan.blobs.size(); ++i) {
    if (plan.blobs[i].page < 0) continue;
    plan.blobs[i].page = static_cast<int>(plan.pages.size());
    plan.pageBlob.push_back(static_cast<int>(i));
    plan.pages.push_back({plan.blobs[i].blob, {}, {}, {}, {}});
  }
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (const TBlob& b : *list) {
      const auto it = entryOf.find(&b);
      if (it == entryOf.end()) continue;
      const int parent = plan.blobs[static_cast<std::size_t>(it->second)].parent;
      if (parent < 0) continue;
      const BlobEntry& up = plan.blobs[static_cast<std::size_t>(parent)];
      plan.pages[static_cast<std::size_t>(up.page)].children.push_back(&b);
      if (up.parent >= 0)
        plan.pages[static_cast<std::size_t>(plan.blobs[static_cast<std::size_t>(up.parent)].page)].grandchildren.push_back(&b);
    }
}

// `attached` is the blob the end is registered with, as the edge details describe it.
End EndOf(const Document& doc, const Plan& plan, const std::unordered_map<const TBlob*, int>& entryOf,
          const TBlob* attached, int16 kindCode, int16 id, POINT at) {
  End end;
  end.at = at;
  const auto chainFrom = [&](int entry) {
    std::vector<int> chain;
    for (int e = entry; e >= 0; e = plan.blobs[static_cast<std::size_t>(e)].parent) chain.push_back(e);
    return chain;
  };
  if (kind::IsBlob(kindCode)) {
    if (const TBlob* b = id != 0 ? attached : nullptr) {
      const auto it = entryOf.find(b);
      if (it != entryOf.end()) {
        end.attached = it->second;
        end.chain = chainFrom(it->second);
        end.label = plan.blobs[static_cast<std::size_t>(it->second)].label;
        return end;
      }
    }
  } else if (kindCode != kind::None && id != 0) {
    if (const TEdge* e = doc.EdgeList.Find(id); e && !e->Key().empty()) end.label = "<" + e->Key().str() + ">";
  }
  // A free end, or one on an edge: the blobs around its point.
  const RECT point = SetRect(at.x, at.y, at.x + 1, at.y + 1);
  for (int list = 0; list < 2; ++list) {
    const TBlobList& blobs = list == 0 ? doc.FuncList : doc.ProcList;
    int16 parentId = 0;
    blobs.GetLevel(point, &parentId, nullptr);
    const TBlob* container = parentId != 0 ? blobs.Find(parentId) : nullptr;
    const auto it = container ? entryOf.find(container) : entryOf.end();
    if (it != entryOf.end()) end.containers[list] = chainFrom(it->second);
  }
  return end;
}

Standing StandOf(const Plan& plan, const End& end, const std::vector<ChainIndex>& index, int entry) {
  if (end.attached >= 0) {
    const int pos = index[0].Find(entry);
    if (pos < 0) return {};
    if (pos == 0) return {Stand::Border};
    return {pos == 1 ? Stand::Child : Stand::Deep, end.chain[static_cast<std::size_t>(pos - 1)]};
  }
  const BlobEntry& b = plan.blobs[static_cast<std::size_t>(entry)];
  if (!Within(b.blob->Rect(), end.at)) return {};
  const int list = b.function ? 0 : 1;
  const int pos = index[static_cast<std::size_t>(1 + list)].Find(entry);
  if (pos <= 0) return {Stand::Inside};
  return {Stand::Deep, end.containers[list][static_cast<std::size_t>(pos - 1)]};
}

bool InPicture(Stand s) { return s != Stand::Outside; }
bool OnAChild(Stand s) { return s == Stand::Child || s == Stand::Deep; }

// Which decompositions show each edge: whole in the one where its ends lie on two
// different children (or on the blob, a child or free within it), cut at the border in
// each one that holds only one of its ends.
void AddEdges(const Document& doc, Plan& plan, const std::unordered_map<const TBlob*, int>& entryOf) {
  std::unordered_set<std::string> taken;
  for (const TEdge& e : doc.EdgeList) {
    EdgeEntry entry;
    entry.edge = &e;
    entry.name = NameOf('e', e.Id(), taken);
    const End start = EndOf(doc, plan, entryOf, e.StartBlob(), e.StartKind(), e.StartId(), e.Start());
    const End finish = EndOf(doc, plan, entryOf, e.EndBlob(), e.EndKind(), e.EndId(), e.End());
    // As the edge details name them, with the blob's hierarchy: labels repeat across the two.
    const auto described = [&](const End& end, int16 kindCode) {
      if (!kind::IsBlob(kindCode)) return std::string("<none>");
      if (end.attached < 0) return end.label;
      return std::string(plan.blobs[static_cast<std::size_t>(end.attached)].function ? "Function " : "Process ") + end.label;
    };
    entry.start = described(start, e.StartKind());
    entry.end = described(finish, e.EndKind());
    // The decompositions that may show it: those above a blob an end is attached to, and
    // those around an end's point.
    std::vector<int> candidates;
    for (const End* end : {&start, &finish}) {
      if (end->attached >= 0) candidates.insert(candidates.end(), end->chain.begin() + 1, end->chain.end());
      for (const auto& c : end->containers) candidates.insert(candidates.end(), c.begin(), c.end());
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const std::vector<ChainIndex> startIndex{ChainIndex(start.chain), ChainIndex(start.containers[0]),
                                             ChainIndex(start.containers[1])};
    const std::vector<ChainIndex> finishIndex{ChainIndex(finish.chain), ChainIndex(finish.containers[0]),
                                              ChainIndex(finish.containers[1])};
    int cutPage = -1;
    for (const int candidate : candidates) {
      const int page = plan.blobs[static_cast<std::size_t>(candidate)].page;
      if (page < 0) continue;
      const Standing s = StandOf(plan, start, startIndex, candidate);
      const Standing f = StandOf(plan, finish, finishIndex, candidate);
      render::Decomposition& d = plan.pages[static_cast<std::size_t>(page)];
      if (InPicture(s.stand) && InPicture(f.stand)) {
        // Both on the blob's own border belong to the picture it is drawn in; both within
        // one child, to that child's.
        if (s.stand == Stand::Border && f.stand == Stand::Border) continue;
        if (OnAChild(s.stand) && OnAChild(f.stand) && s.child == f.child &&
            (s.stand == Stand::Deep || f.stand == Stand::Deep))
          continue;
        d.edges.push_back(&e);
        entry.page = page;
      } else if (InPicture(s.stand) != InPicture(f.stand)) {
        const Stand within = InPicture(s.stand) ? s.stand : f.stand;
        if (within == Stand::Border) continue;  // it only touches the border from outside
        // The other hierarchy's labels say which they are.
        const End& outside = InPicture(s.stand) ? finish : start;
        std::string label = outside.label;
        if (outside.attached >= 0 && plan.blobs[static_cast<std::size_t>(outside.attached)].function !=
                                         plan.blobs[static_cast<std::size_t>(candidate)].function)
          label = std::string(plan.blobs[static_cast<std::size_t>(outside.attached)].function ? "Function " : "Process ") + label;
        d.cut.push_back({&e, InPicture(s.stand), label});
        if (cutPage < 0 || page < cutPage) cutPage = page;
      }
    }
    if (entry.page < 0) entry.page = cutPage;
    plan.edges.push_back(std::move(entry));
  }
}

// Level by level: the blobs of both hierarchies whose keys so far are equal share a
// place, and their children are merged in key order below it.
void SortGlossary(Plan& plan) {
  std::vector<std::vector<int>> children(plan.blobs.size());
  std::vector<int> tops;
  for (std::size_t i = 0; i < plan.blobs.size(); ++i) {
    const int p = plan.blobs[i].parent;
    (p < 0 ? tops : children[static_cast<std::size_t>(p)]).push_back(static_cast<int>(i));
  }
  const auto keyOf = [&](int e) -> const std::string& { return plan.blobs[static_cast<std::size_t>(e)].blob->Key().str(); };
  // Entries are in node-tree order: Functions first, and siblings in the outline's order.
  const auto before = [&](int a, int b) {
    const int c = outline_text::CompareKeys(keyOf(a), keyOf(b));
    return c != 0 ? c < 0 : a < b;
  };
  // A group is sorted and cut into runs of one key; each run is shown, then the group
  // of everything below it, before the next run.
  struct Work {
    bool show;
    std::vector<int> entries;
  };
  std::vector<Work> stack{{false, tops}};
  while (!stack.empty()) {
    Work work = std::move(stack.back());
    stack.pop_back();
    if (work.show) {
      plan.glossaryBlobs.insert(plan.glossaryBlobs.end(), work.entries.begin(), work.entries.end());
      continue;
    }
    std::vector<int>& group = work.entries;
    std::sort(group.begin(), group.end(), before);
    std::vector<Work> runs;
    for (std::size_t i = 0; i < group.size();) {
      std::size_t j = i + 1;
      while (j < group.size() && keyOf(group[j]) == keyOf(group[i])) ++j;
      Work run{true, std::vector<int>(group.begin() + static_cast<std::ptrdiff_t>(i), group.begin() + static_cast<std::ptrdiff_t>(j))};
      Work below{false, {}};
      for (const int e : run.entries) {
        const auto& c = children[static_cast<std::size_t>(e)];
        below.entries.insert(below.entries.end(), c.begin(), c.end());
      }
      runs.push_back(std::move(run));
      runs.push_back(std::move(below));
      i = j;
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
      if (it->show || !it->entries.empty()) stack.push_back(std::move(*it));
  }
}

}  // namespace

Plan MakePlan(const Document& doc) {
  Plan plan;
  std::unordered_map<const TBlob*, int> entryOf;
  AddTree(doc, plan, entryOf);
  AddPages(doc, plan, entryOf);
  AddEdges(doc, plan, entryOf);
  SortGlossary(plan);
  for (std::size_t i = 0; i < plan.edges.size(); ++i) plan.glossaryEdges.push_back(static_cast<int>(i));
  std::stable_sort(plan.glossaryEdges.begin(), plan.glossaryEdges.end(), [&](int a, int b) {
    const TEdge& x = *plan.edges[static_cast<std::size_t>(a)].edge;
    const TEdge& y = *plan.edges[static_cast<std::size_t>(b)].edge;
    const int c = outline_text::CompareKeys(x.Key().str(), y.Key().str());
    return c != 0 ? c < 0 : x.Id() < y.Id();
  });
  return plan;
}

}  // namespace tessaly::book
