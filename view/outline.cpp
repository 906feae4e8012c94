#include "view/outline.h"

#include <algorithm>
#include <array>

#include "render/blob_drawing.h"
#include "view/outline_text.h"

namespace {

// The title as the drawing shows it with the hierarchy, the key and the name shown,
// whatever the display options: the outline is read by its numbers.
constexpr std::array<int16, 7> kTitleParts{1, 1, 1, 0, 0, 0, 0};

}  // namespace

// Whether hierarchy labels hold the find text, worked out along the chains of ancestors'
// keys that nested blobs share: each key once, from what the keys above it left (whether
// they hold the text, and their last characters, where the text may begin), so a nest
// thousands deep costs a key a blob and not a whole label. The document must not change
// while it is in use: it knows the chains by their links' addresses.
class Outline::LabelFinder {
 public:
  explicit LabelFinder(std::string_view part) : part_(part), keep_(part.empty() ? 0 : part.size() - 1) {}
  bool Finds(const TBlob& b) {
    const Seen& above = Through(b.Parentage().InnermostLink());
    return above.found || outline_text::ContainsFolded(above.tail + b.Key().str(), part_);
  }

 private:
  using Link = AncestorKeys::Link;
  struct Seen {
    bool found = false;
    std::string tail;  // the last characters of the dotted keys, one fewer than the text's
  };
  const Seen& Through(const Link* link) {
    if (!link) return none_;
    std::vector<const Link*> path;
    for (const Link* at = link; at && !seen_.count(at); at = at->up.get()) path.push_back(at);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const Link* at = *it;
      const Seen& above = at->up ? seen_.at(at->up.get()) : none_;
      Seen here;
      here.found = above.found;
      if (!here.found) {
        const std::string text = above.tail + at->key.str() + '.';
        here.found = outline_text::ContainsFolded(text, part_);
        here.tail = text.substr(text.size() - std::min(keep_, text.size()));
      }
      seen_.emplace(at, std::move(here));
    }
    return seen_.at(link);
  }
  std::string_view part_;
  std::size_t keep_;
  std::unordered_map<const Link*, Seen> seen_;  // its elements stay where they are
  Seen none_;
};

struct Outline::Item {
  enum class State : std::uint8_t { Idle, Pending, Placing, Gone };
  Item* parent = nullptr;
  std::vector<Item*> children;  // in key order
  const TBlob* blob = nullptr;  // null for the top-level nodes
  std::string label;            // the top-level nodes'
  // What a blob's label is made of, as it was last refreshed: the ancestors' keys are
  // shared with the blob's own, so that deep nesting does not keep a copy of every
  // ancestor's key in every label.
  KeyArray ancestors;
  std::string name;
  std::string key;
  std::string warning;  // empty while its label is its own
  int16 id = 0;
  std::uint64_t serial = 0;  // keeps the order total where keys and identifiers repeat
  int depth = 0;             // below the top-level node, which is at 0
  bool expanded = false;
  bool match = false;
  // The blobs found at and below this node: the panel keeps a node while it is not 0,
  // without looking through the nodes below.
  std::int64_t found = 0;
  State state = State::Idle;
};

// Sibling order: key order, then identifier, then the order the nodes were made in.
struct Outline::Less {
  struct Place {
    std::string_view key;
    int16 id;
    std::uint64_t serial;
  };
  static Place Of(const Item& i) { return {i.key, i.id, i.serial}; }
  static bool Before(const Place& a, const Place& b) {
    if (const int c = outline_text::CompareKeys(a.key, b.key); c != 0) return c < 0;
    if (a.id != b.id) return a.id < b.id;
    return a.serial < b.serial;
  }
  bool operator()(const Item* a, const Item* b) const { return Before(Of(*a), Of(*b)); }
  bool operator()(const Item* a, const Place& b) const { return Before(Of(*a), b); }
};

Outline::Outline(const Document& doc)
    : doc_(&doc), repeated_(doc), functions_(std::make_unique<Item>()), processes_(std::make_unique<Item>()) {
  functions_->label = kFunctions;
  processes_->label = kProcesses;
  functions_->expanded = processes_->expanded = true;
  Rebuild();
}

Outline::~Outline() = default;

Outline::Item* Outline::ItemOf(Node node) const { return static_cast<Item*>(const_cast<void*>(node)); }

Outline::Node Outline::Top(int kind) const {
  return kind == kind::Function ? functions_.get() : processes_.get();
}

Outline::Node Outline::NodeOf(const TBlob* blob) const {
  const auto it = nodes_.find(blob);
  return it == nodes_.end() ? nullptr : it->second.get();
}

const TBlob* Outline::BlobOf(Node node) const { return node ? ItemOf(node)->blob : nullptr; }

Outline::Item& Outline::TopFor(const TBlob& blob) {
  return &blob.HoldingList() == &doc_->FuncList ? *functions_ : *processes_;
}

bool Outline::FindsIn(const TBlob& b) const {
  if (find_.empty()) return false;
  // The hierarchy label ends with the key, so the key needs no look of its own.
  using outline_text::ContainsFolded;
  if (ContainsFolded(b.Name().str(), find_) || ContainsFolded(b.Definition().str(), find_)) return true;
  return labels_ ? labels_->Finds(b) : ContainsFolded(b.HierarchyLabel(), find_);
}

Outline::LabelScope::LabelScope(const Outline& o) : outline(o) {
  outline.labels_ = outline.find_.empty() ? nullptr : std::make_unique<LabelFinder>(outline.find_);
}

Outline::LabelScope::~LabelScope() { outline.labels_.reset(); }

void Outline::Refresh(Item& item) const {
  const TBlob& b = *item.blob;
  item.ancestors = b.Parentage();
  item.name = b.Name().str();
  item.key = b.Key().str();
  item.id = b.Id();
  item.warning = WarningFor(b);
  const bool was = item.match;
  item.match = FindsIn(b);
  item.found += int{item.match} - int{was};
}

std::string Outline::WarningFor(const TBlob& blob) const {
  const TBlob* other = repeated_.FirstOther(blob);
  if (!other) return {};
  std::string text = "Same label as " + ShortLabel(*other) + " | " + other->Name().str();
  if (const std::size_t more = repeated_.Sharing(blob) - 2; more > 0)
    text += " and " + std::to_string(more) + (more == 1 ? " other blob" : " other blobs");
  return text;
}

void Outline::Rewarn(const std::vector<const TBlob*>& blobs) {
  for (const TBlob* b : blobs) {
    const auto it = nodes_.find(b);
    if (it == nodes_.end()) continue;
    Item& item = *it->second;
    std::string warning = WarningFor(*b);
    if (warning == item.warning) continue;
    item.warning = std::move(warning);
    if (watcher_ && item.parent) watcher_->Relabelled(&item);
  }
}

void Outline::CountFound(Item* from, std::int64_t change) {
  if (change == 0) return;
  for (Item* i = from; i; i = i->parent) i->found += change;
}

void Outline::RecountFound() {
  std::vector<Item*> order{functions_.get(), processes_.get()};
  for (std::size_t i = 0; i < order.size(); ++i) {
    Item* item = order[i];
    item->found = item->match ? 1 : 0;
    order.insert(order.end(), item->children.begin(), item->children.end());
  }
  // Children after their parents: summed from the last one back.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if ((*it)->parent) (*it)->parent->found += (*it)->found;
}

std::unique_ptr<Outline::Item> Outline::MakeItem(const TBlob& blob) {
  auto item = std::make_unique<Item>();
  item->blob = &blob;
  item->serial = nextSerial_++;
  return item;
}

// The parent the blob's hierarchy names, in the list holding it; the top-level node
// when it names none that has a node.
Outline::Item* Outline::WantedParent(const TBlob& blob) {
  if (blob.ParentId() == 0) return nullptr;
  const TBlob* up = blob.HoldingList().Find(blob.ParentId());
  if (!up || up == &blob) return nullptr;
  const auto it = nodes_.find(up);
  return it == nodes_.end() ? nullptr : it->second.get();
}

std::uint32_t Outline::GoneKey(int16 id, bool inFunctions) {
  return (inFunctions ? 0x10000u : 0u) | static_cast<std::uint16_t>(id);
}

bool Outline::Below(const Item& item, const Item& ancestor) {
  for (const Item* i = &item; i; i = i->parent)
    if (i == &ancestor) return true;
  return false;
}

// --- Building everything.

void Outline::Rebuild() {
  expandedGone_.clear();
  current_ = nullptr;
  Build(nullptr);
}

void Outline::Build(const std::unordered_set<const TBlob*>* open) {
  const LabelScope labels(*this);
  if (watcher_) watcher_->WillReset();
  repeated_.Rebuild();
  nodes_.clear();
  functions_->children.clear();
  processes_->children.clear();
  for (const TBlobList* list : {&doc_->FuncList, &doc_->ProcList})
    for (const TBlob& b : *list) {
      auto item = MakeItem(b);
      Refresh(*item);
      if (open && (open->count(&b) ||
                   (!expandedGone_.empty() && expandedGone_.erase(GoneKey(b.Id(), list == &doc_->FuncList)))))
        item->expanded = true;
      nodes_.emplace(&b, std::move(item));
    }
  for (auto& [blob, item] : nodes_) {
    Item* up = WantedParent(*blob);
    item->parent = up ? up : &TopFor(*blob);
    item->parent->children.push_back(item.get());
  }
  // Hand-edited files can name parents round in a circle: such blobs, never reached
  // from the top, go to the top level.
  std::vector<Item*> stack;
  std::size_t reached = 0;
  const auto reach = [&](Item& from) {
    stack.push_back(&from);
    while (!stack.empty()) {
      Item* i = stack.back();
      stack.pop_back();
      if (i->blob) ++reached, i->state = Item::State::Placing;
      for (Item* c : i->children) stack.push_back(c);
    }
  };
  reach(*functions_);
  reach(*processes_);
  if (reached != nodes_.size()) {
    for (auto& [blob, item] : nodes_) {
      if (item->state == Item::State::Placing) continue;
      auto& siblings = item->parent->children;
      siblings.erase(std::find(siblings.begin(), siblings.end(), item.get()));
      item->parent = &TopFor(*blob);
      item->parent->children.push_back(item.get());
      reach(*item);
    }
  }
  ShowNoDeeperThanTheDeepest();
  for (auto& [blob, item] : nodes_) {
    item->state = Item::State::Idle;
    std::sort(item->children.begin(), item->children.end(), Less{});
  }
  std::sort(functions_->children.begin(), functions_->children.end(), Less{});
  std::sort(processes_->children.begin(), processes_->children.end(), Less{});
  RecountFound();
  if (watcher_) watcher_->DidReset();
}

// Parents before children: a node at the deepest level shown hands its children to its
// own parent, where they are shown beside it.
void Outline::ShowNoDeeperThanTheDeepest() {
  std::vector<Item*> order{functions_.get(), processes_.get()};
  for (std::size_t i = 0; i < order.size(); ++i) {
    Item* item = order[i];
    if (item->depth >= kDeepestShown) {
      for (Item* c : item->children) c->parent = item->parent, c->depth = item->depth;
      item->parent->children.insert(item->parent->children.end(), item->children.begin(), item->children.end());
      order.insert(order.end(), item->children.begin(), item->children.end());
      item->children.clear();
      continue;
    }
    for (Item* c : item->children) {
      c->depth = item->depth + 1;
      order.push_back(c);
    }
  }
}

// --- Following a change.

void Outline::Apply(const TEditReport& step) {
  const std::size_t touched = step.createdBlobs.size() + step.removedBlobs.size() + step.changedBlobs.size();
  if (touched > kLargeStep && touched * 4 > nodes_.size()) return Reload(step);
  const LabelScope labels(*this);
  const std::vector<const TBlob*> fellows = repeated_.Apply(step);
  std::vector<Item*> gone;
  for (const TBlob* b : step.removedBlobs) {
    const auto it = nodes_.find(b);
    if (it == nodes_.end() || it->second->state == Item::State::Gone) continue;
    Item& item = *it->second;
    item.state = Item::State::Gone;
    gone.push_back(&item);
    if (item.expanded) expandedGone_.insert(GoneKey(item.id, &TopFor(*b) == functions_.get()));
  }
  std::vector<Item*> work;
  const auto touch = [&](const TBlob* b) {
    auto it = nodes_.find(b);
    const bool fresh = it == nodes_.end();
    if (fresh) it = nodes_.emplace(b, MakeItem(*b)).first;
    Item& item = *it->second;
    if (!expandedGone_.empty() && (fresh || item.state == Item::State::Gone) &&
        expandedGone_.erase(GoneKey(b->Id(), &TopFor(*b) == functions_.get())))
      item.expanded = true;
    if (item.state == Item::State::Pending) return;
    item.state = Item::State::Pending;  // a blob removed and created again lives on
    work.push_back(&item);
  };
  for (const TBlob* b : step.createdBlobs) touch(b);
  for (const TBlob* b : step.changedBlobs) touch(b);
  // Blobs whose parent goes find their place again, whatever else the change says.
  for (Item* g : gone)
    for (Item* c : g->children)
      if (c->state == Item::State::Idle) c->state = Item::State::Pending, work.push_back(c);
  for (Item* item : work) Place(*item);

  Item* current = ItemOf(current_);
  while (current && current->state == Item::State::Gone) current = current->parent;
  current_ = current;
  for (Item* g : gone)
    if (g->state == Item::State::Gone && g->parent && g->parent->state != Item::State::Gone) Remove(*g);
  for (Item* g : gone)
    if (g->state == Item::State::Gone) nodes_.erase(g->blob);
  Rewarn(fellows);
}

// A step touching much of the outline (a delete of everything, its undo) is followed by
// building it anew, at once: node by node, each among thousands of siblings, would take
// time growing with their square. The nodes stay as expanded as they were, the removed
// ones are remembered so for an undo, and the current node stays, or its nearest
// ancestor that stays.
void Outline::Reload(const TEditReport& step) {
  std::unordered_set<const TBlob*> removed(step.removedBlobs.begin(), step.removedBlobs.end());
  std::unordered_set<const TBlob*> open;
  for (auto& [blob, item] : nodes_) {
    if (!item->expanded) continue;
    if (!removed.count(blob)) open.insert(blob);
    else expandedGone_.insert(GoneKey(item->id, &TopFor(*blob) == functions_.get()));
  }
  const Item* current = ItemOf(current_);
  while (current && current->blob && removed.count(current->blob)) current = current->parent;
  const TBlob* currentBlob = current ? current->blob : nullptr;
  const Item* currentTop = current && !current->blob ? current : nullptr;
  Build(&open);
  current_ = currentBlob ? NodeOf(currentBlob) : const_cast<Item*>(currentTop);
}

// Puts a pending item under the parent its blob names, its parent placed first.
void Outline::Place(Item& item) {
  if (item.state != Item::State::Pending) return;
  item.state = Item::State::Placing;
  Item* up = WantedParent(*item.blob);
  if (up && up->state == Item::State::Pending) Place(*up);
  if (up && up->depth >= kDeepestShown) up = up->parent;
  // A parent still being placed, or one below the item, would close a circle.
  if (up && (up->state == Item::State::Placing || up->state == Item::State::Gone || Below(*up, item))) up = nullptr;
  Item& parent = up ? *up : TopFor(*item.blob);
  if (item.parent)
    Move(item, parent);
  else
    Insert(item, parent);
  item.depth = parent.depth + 1;  // also where it stays: the levels above it changed
  item.state = Item::State::Idle;
}

void Outline::Insert(Item& item, Item& parent) {
  Refresh(item);
  auto& siblings = parent.children;
  const auto at = std::lower_bound(siblings.begin(), siblings.end(), Less::Of(item), Less{});
  const int row = static_cast<int>(at - siblings.begin());
  if (watcher_) watcher_->WillInsert(&parent, row);
  siblings.insert(at, &item);
  item.parent = &parent;
  CountFound(&parent, item.found);
  if (watcher_) watcher_->DidInsert();
}

void Outline::Move(Item& item, Item& parent) {
  Item& from = *item.parent;
  const int fromRow = Row(&item);
  const KeyArray ancestors = item.ancestors;
  const std::string name = item.name, key = item.key, warning = item.warning;
  const bool match = item.match;
  const TBlob& b = *item.blob;
  const Less::Place wanted{b.Key().str(), b.Id(), item.serial};
  auto& target = parent.children;
  int toRow = static_cast<int>(std::lower_bound(target.begin(), target.end(), wanted, Less{}) - target.begin());
  // Within one parent the row counts without the item itself.
  if (&from == &parent && fromRow < toRow) --toRow;
  if (&from == &parent && fromRow == toRow) {
    const std::int64_t before = item.found;
    Refresh(item);
    CountFound(&parent, item.found - before);
  } else {
    if (watcher_) watcher_->WillMove(&from, fromRow, &parent, toRow);
    from.children.erase(from.children.begin() + fromRow);
    CountFound(&from, -item.found);
    Refresh(item);
    target.insert(target.begin() + toRow, &item);
    item.parent = &parent;
    CountFound(&parent, item.found);
    if (watcher_) watcher_->DidMove();
  }
  const bool relabelled = (!item.ancestors.isEqual(ancestors) || item.name != name || item.key != key) &&
                          render::BlobTitle(ancestors, key, name, kTitleParts) != Label(&item);
  if (watcher_ && (relabelled || item.match != match || item.warning != warning)) watcher_->Relabelled(&item);
}

void Outline::Remove(Item& item) {
  Item& parent = *item.parent;
  const int row = Row(&item);
  if (watcher_) watcher_->WillRemove(&parent, row);
  parent.children.erase(parent.children.begin() + row);
  item.parent = nullptr;
  CountFound(&parent, -item.found);
  if (watcher_) watcher_->DidRemove();
}

// --- Expansion and find.

void Outline::SetExpanded(Node node, bool expanded) {
  if (Item* item = ItemOf(node)) item->expanded = expanded;
}

void Outline::SetFindText(std::string_view bytes) {
  // A zero byte (a character Windows-1252 lacks) is in no text: nothing is found.
  find_ = std::string(bytes);
  {
    const LabelScope labels(*this);
    for (auto& [blob, item] : nodes_) item->match = FindsIn(*blob);
  }
  RecountFound();
  if (watcher_) watcher_->KeptChanged();
}

bool Outline::Matches(Node node) const {
  const Item* item = ItemOf(node);
  return item && item->blob && item->match;
}

// Each parent before its children, Functions before Processes; null after the last.
const Outline::Item* Outline::NextInOrder(const Item* item) const {
  if (!item->children.empty()) return item->children.front();
  for (const Item* i = item; i; i = i->parent) {
    if (!i->parent) return i == functions_.get() ? processes_.get() : nullptr;
    const auto& siblings = i->parent->children;
    const std::size_t row = static_cast<std::size_t>(Row(i));
    if (row + 1 < siblings.size()) return siblings[row + 1];
  }
  return nullptr;
}

const TBlob* Outline::FirstMatch() const {
  for (const Item* i = functions_.get(); i; i = NextInOrder(i))
    if (i->match && i->blob) return i->blob;
  return nullptr;
}

const TBlob* Outline::NextMatch(const TBlob* after) const {
  const Item* start = ItemOf(NodeOf(after));
  if (!start) return FirstMatch();
  for (const Item* i = NextInOrder(start); i != start; i = i ? NextInOrder(i) : functions_.get())
    if (i && i->match && i->blob) return i->blob;
  return start->match ? start->blob : nullptr;
}

// --- What the panel reads.

int Outline::ChildCount(Node parent) const {
  if (!parent) return 2;
  return static_cast<int>(ItemOf(parent)->children.size());
}

Outline::Node Outline::Child(Node parent, int row) const {
  if (!parent) return row == 0 ? functions_.get() : row == 1 ? processes_.get() : nullptr;
  const auto& children = ItemOf(parent)->children;
  return row >= 0 && static_cast<std::size_t>(row) < children.size() ? children[row] : nullptr;
}

Outline::Node Outline::Parent(Node node) const { return node ? ItemOf(node)->parent : nullptr; }

int Outline::Row(Node node) const {
  const Item* item = ItemOf(node);
  if (!item->parent) return item == functions_.get() ? 0 : 1;
  const auto& siblings = item->parent->children;
  const auto at = std::lower_bound(siblings.begin(), siblings.end(), Less::Of(*item), Less{});
  if (at != siblings.end() && *at == item) return static_cast<int>(at - siblings.begin());
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), item) - siblings.begin());
}

std::string Outline::Label(Node node) const {
  const Item& item = *ItemOf(node);
  if (!item.blob) return item.label;
  return render::BlobTitle(item.ancestors, item.key, item.name, kTitleParts);
}

bool Outline::Kept(Node node) const {
  const Item* item = ItemOf(node);
  return !item->blob || find_.empty() || item->found > 0;
}

bool Outline::Expanded(Node node) const { return ItemOf(node)->expanded; }

std::string Outline::Warning(Node node) const { return ItemOf(node)->warning; }
