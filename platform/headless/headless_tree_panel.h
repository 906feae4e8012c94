#pragma once
// The tree panel without a screen: it keeps its own copy of the tree, built only from
// what it is told of each change (as a real tree view does), and the user's actions
// are simulated on it by label.
//
//   HeadlessTreePanel& panel = *ui.treePanel;
//   panel.Click("1.2 | Pump");           // Chosen
//   panel.TypeFind("pump"); panel.Enter();
//   EXPECT_EQ(panel.Shown(), "Functions\n  1 | Plant\n...");
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/tree_panel.h"

namespace platform::headless {

class HeadlessTreePanel : public TreePanel {
 public:
  HeadlessTreePanel(const TreeContent& content, TreeEvents& events);

  // TreeWatcher.
  void WillInsert(TreeNode parent, int row) override;
  void DidInsert() override;
  void WillRemove(TreeNode parent, int row) override;
  void DidRemove() override {}
  void WillMove(TreeNode from, int fromRow, TreeNode to, int toRow) override;
  void DidMove() override;
  void Relabelled(TreeNode node) override;
  void WillReset() override {}
  void DidReset() override;
  void KeptChanged() override { log.push_back("kept"); }
  // TreePanel.
  // Shown, it takes kWidth pixels from the main window's client area, as a docked panel
  // does, through `takeRoom` (given the pixels taken, negative when given back).
  static constexpr int kWidth = 200;
  void SetVisible(bool visible) override;
  bool IsVisible() const override { return visible_; }
  void Select(const std::vector<TreeNode>& nodes, TreeNode current) override;
  void FocusFind() override { findFocused = true; }

  // The user's actions; a label that is not shown fails the call (false).
  bool Click(const std::string& label);
  bool DoubleClick(const std::string& label);
  bool PressDelete(const std::string& label);
  bool SetExpanded(const std::string& label, bool expanded);
  void TypeFind(const std::string& bytes) { events_.FindTextSet(bytes); }
  void Enter() { events_.FindEntered(); }
  void CloseButton();
  // The right button on a node: the items of its menu (none for an unknown label); and
  // the item with this command chosen from the menu of the node, false when the menu
  // has no such item or it is greyed.
  std::vector<TreeMenuItem> RightClick(const std::string& label);
  bool ChooseFromMenu(const std::string& label, int command);

  // The copy as shown: one node a line, indented two blanks a level, the nodes the
  // find text leaves out omitted (a node shows with its ancestors).
  std::string Shown() const;
  // Whether the copy is the content node for node and label for label.
  bool SameAsContent() const;
  std::vector<std::string> SelectedLabels() const;
  // The warning the node with this label is marked with, as the panel was told of it;
  // empty for none.
  std::string WarningOf(const std::string& label) const;
  // The labels of the nodes marked with a warning, in the order shown.
  std::vector<std::string> Warned() const;
  std::string CurrentLabel() const;

  // What it was told: "insert L", "remove L", "move L" (with the label after), "label L",
  // "reset", "kept".
  std::vector<std::string> log;
  bool findFocused = false;
  std::function<void(int pixels)> takeRoom;

 private:
  TreeNode Find(const std::string& label) const;
  void Copy(TreeNode parent);
  void Forget(TreeNode node);
  bool ShowsAnything(TreeNode node) const;
  void Print(TreeNode node, int depth, std::string& out) const;
  bool Same(TreeNode parent) const;

  const TreeContent& content_;
  TreeEvents& events_;
  std::map<TreeNode, std::vector<TreeNode>> children_;
  std::map<TreeNode, std::string> labels_;
  std::map<TreeNode, std::string> warnings_;
  void Learn(TreeNode node);  // its label and warning
  TreeNode pendingParent_ = nullptr;
  int pendingRow_ = 0;
  TreeNode moving_ = nullptr;
  TreeNode movingTo_ = nullptr;
  int movingRow_ = 0;
  std::vector<TreeNode> selected_;
  TreeNode current_ = nullptr;
  bool visible_ = false;
};

}  // namespace platform::headless
