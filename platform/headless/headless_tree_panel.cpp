/*
 * Mirrors a tree from change notices and turns simulated user actions, addressed by label, into
 * TreeEvents calls. The mirror is three maps keyed by node: children, labels and warnings, with
 * the null node as parent of the top level. Inserts and moves take two calls, the first noting the
 * place and the second completing the change. What is shown depends on the content's own filter,
 * asked at the time of the call, while labels and warnings come from the mirror.
 */
#include "platform/headless/headless_tree_panel.h"

#include <algorithm>

namespace platform::headless {

HeadlessTreePanel::HeadlessTreePanel(const TreeContent& content, TreeEvents& events)
    : content_(content), events_(events) {
  DidReset();
  // The first fill is not a change the panel was told of, so its "reset" entry is dropped.
  log.clear();
}

// Copies the whole subtree below the parent, depth first. Even a leaf gets an empty child list,
// which Print and Warned rely on because they look nodes up with at(). The reference to the list
// stays good while the recursion adds entries, as a std::map does not move its elements.
void HeadlessTreePanel::Copy(TreeNode parent) {
  auto& kids = children_[parent];
  kids.clear();
  for (int row = 0; row < content_.ChildCount(parent); ++row) {
    const TreeNode node = content_.Child(parent, row);
    kids.push_back(node);
    Learn(node);
    Copy(node);
  }
}

void HeadlessTreePanel::Learn(TreeNode node) {
  labels_[node] = content_.Label(node);
  warnings_[node] = content_.Warning(node);
}

// Drops the subtree from the maps, the selection and the current node, children before their
// parent. The parent's child list is left alone, so the caller must take the node out of it.
void HeadlessTreePanel::Forget(TreeNode node) {
  for (TreeNode child : children_[node]) Forget(child);
  children_.erase(node);
  labels_.erase(node);
  warnings_.erase(node);
  selected_.erase(std::remove(selected_.begin(), selected_.end(), node), selected_.end());
  if (current_ == node) current_ = nullptr;
}

void HeadlessTreePanel::WillInsert(TreeNode parent, int row) {
  pendingParent_ = parent;
  pendingRow_ = row;
}

void HeadlessTreePanel::DidInsert() {
  const TreeNode node = content_.Child(pendingParent_, pendingRow_);
  auto& kids = children_[pendingParent_];
  // A row past the end is cut down to an append.
  kids.insert(kids.begin() + std::min<std::size_t>(pendingRow_, kids.size()), node);
  Learn(node);
  Copy(node);
  log.push_back("insert " + labels_[node]);
}

void HeadlessTreePanel::WillRemove(TreeNode parent, int row) {
  auto& kids = children_[parent];
  const TreeNode node = kids.at(static_cast<std::size_t>(row));
  // The label comes from the mirror and has to be logged before Forget erases it.
  log.push_back("remove " + labels_[node]);
  kids.erase(kids.begin() + row);
  Forget(node);
}

// The node leaves its old parent here, so the target row counts in the list without it: moving row
// 0 of A, B, C to row 2 gives B, C, A. Its descendants need no change, as their entries are keyed
// by node and not by position.
void HeadlessTreePanel::WillMove(TreeNode from, int fromRow, TreeNode to, int toRow) {
  auto& kids = children_[from];
  moving_ = kids.at(static_cast<std::size_t>(fromRow));
  kids.erase(kids.begin() + fromRow);
  movingTo_ = to;
  movingRow_ = toRow;
}

void HeadlessTreePanel::DidMove() {
  auto& kids = children_[movingTo_];
  kids.insert(kids.begin() + std::min<std::size_t>(movingRow_, kids.size()), moving_);
  log.push_back("move " + content_.Label(moving_));  // the label it has after the move
}

void HeadlessTreePanel::Relabelled(TreeNode node) {
  Learn(node);
  log.push_back("label " + labels_[node]);
}

void HeadlessTreePanel::DidReset() {
  children_.clear();
  labels_.clear();
  warnings_.clear();
  selected_.clear();
  current_ = nullptr;
  Copy(nullptr);
  log.push_back("reset");
}

void HeadlessTreePanel::Select(const std::vector<TreeNode>& nodes, TreeNode current) {
  selected_ = nodes;
  current_ = current;
}

// When several shown nodes share a label, the one first in the map's key order is found, which
// need not be the first on display.
TreeNode HeadlessTreePanel::Find(const std::string& label) const {
  for (const auto& [node, text] : labels_)
    if (text == label && ShowsAnything(node)) return node;
  return nullptr;
}

bool HeadlessTreePanel::Click(const std::string& label) {
  const TreeNode node = Find(label);
  if (!node) return false;
  current_ = node;
  selected_ = {node};
  events_.Chosen(node);
  return true;
}

bool HeadlessTreePanel::DoubleClick(const std::string& label) {
  if (!Click(label)) return false;
  // Chosen has run by now and may have changed the tree, so the node is found afresh.
  events_.Opened(Find(label));
  return true;
}

bool HeadlessTreePanel::PressDelete(const std::string& label) {
  const TreeNode node = Find(label);
  if (!node) return false;
  events_.DeleteAsked(node);
  return true;
}

// The panel keeps no expansion state of its own; the request just goes to the events, and Shown
// prints children regardless.
bool HeadlessTreePanel::SetExpanded(const std::string& label, bool expanded) {
  const TreeNode node = Find(label);
  if (!node) return false;
  events_.ExpandedSet(node, expanded);
  return true;
}

void HeadlessTreePanel::SetVisible(bool visible) {
  // Without this check, showing a visible panel again would take its width from the main window
  // twice.
  if (visible == visible_) return;
  events_.RoomChanging();
  visible_ = visible;
  if (takeRoom) takeRoom(visible ? kWidth : -kWidth);
}

void HeadlessTreePanel::CloseButton() { SetVisible(false); }

// The content answers for the nodes below, as it promises the real panel.
bool HeadlessTreePanel::ShowsAnything(TreeNode node) const { return content_.Kept(node); }

void HeadlessTreePanel::Print(TreeNode node, int depth, std::string& out) const {
  // A node left out takes its whole subtree with it, whatever the content answers for the nodes
  // below.
  if (!ShowsAnything(node)) return;
  out += std::string(2 * static_cast<std::size_t>(depth), ' ') + labels_.at(node) + "\n";
  for (TreeNode child : children_.at(node)) Print(child, depth + 1, out);
}

std::string HeadlessTreePanel::Shown() const {
  std::string out;
  for (TreeNode top : children_.at(nullptr)) Print(top, 0, out);
  return out;
}

// Besides comparing child lists, this checks that the content agrees with itself: Parent and Row
// must lead back to the place Child gave. The sizes are compared first, so indexing the mirror by
// row stays in range.
bool HeadlessTreePanel::Same(TreeNode parent) const {
  const auto it = children_.find(parent);
  const int count = content_.ChildCount(parent);
  if (it == children_.end() || static_cast<int>(it->second.size()) != count) return false;
  for (int row = 0; row < count; ++row) {
    const TreeNode node = content_.Child(parent, row);
    if (it->second[row] != node || content_.Parent(node) != parent || content_.Row(node) != row) return false;
    if (labels_.at(node) != content_.Label(node) || warnings_.at(node) != content_.Warning(node) || !Same(node))
      return false;
  }
  return true;
}

bool HeadlessTreePanel::SameAsContent() const { return Same(nullptr); }

std::vector<std::string> HeadlessTreePanel::SelectedLabels() const {
  std::vector<std::string> out;
  for (TreeNode node : selected_) out.push_back(labels_.at(node));
  return out;
}

std::string HeadlessTreePanel::WarningOf(const std::string& label) const {
  const TreeNode node = Find(label);
  return node ? warnings_.at(node) : std::string();
}

std::vector<std::string> HeadlessTreePanel::Warned() const {
  std::vector<std::string> out;
  std::vector<TreeNode> stack;
  const auto& tops = children_.at(nullptr);
  // Pushed in reverse so that the first node is popped first. With tops A and B, and A1 below A,
  // the order is A, A1, B.
  stack.assign(tops.rbegin(), tops.rend());
  while (!stack.empty()) {
    const TreeNode node = stack.back();
    stack.pop_back();
    if (!warnings_.at(node).empty()) out.push_back(labels_.at(node));
    const auto& kids = children_.at(node);
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  return out;
}

std::vector<TreeMenuItem> HeadlessTreePanel::RightClick(const std::string& label) {
  const TreeNode node = Find(label);
  return node ? events_.MenuFor(node) : std::vector<TreeMenuItem>{};
}

bool HeadlessTreePanel::ChooseFromMenu(const std::string& label, int command) {
  const TreeNode node = Find(label);
  if (!node) return false;
  // The menu is asked for afresh, and the first item with the command decides: if it is greyed,
  // nothing is sent.
  for (const TreeMenuItem& item : events_.MenuFor(node)) {
    if (item.command != command) continue;
    if (!item.enabled) return false;
    events_.MenuChosen(node, command);
    return true;
  }
  return false;
}

std::string HeadlessTreePanel::CurrentLabel() const { return current_ ? labels_.at(current_) : std::string(); }

}  // namespace platform::headless
