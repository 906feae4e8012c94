#pragma once
// A panel docked beside the main window's drawing: a search field above a tree. The
// program owns what the tree holds (TreeContent) and tells the panel of every change
// to it, row by row (TreeWatcher), so that the panel keeps what the user expanded and
// where they stand; the panel tells the program what the user does (TreeEvents).
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A node of the content, or null for the invisible root above the top-level nodes.
using TreeNode = const void*;

class TreeContent {
 public:
  virtual int ChildCount(TreeNode parent) const = 0;
  virtual TreeNode Child(TreeNode parent, int row) const = 0;
  virtual TreeNode Parent(TreeNode node) const = 0;
  virtual int Row(TreeNode node) const = 0;
  // Bytes, shown as Windows-1252 characters. Never looks at the diagram: the panel may
  // paint in the middle of a change to it. Built when asked for: labels under thousands
  // of ancestors are long, and the panel shows a few at a time.
  virtual std::string Label(TreeNode node) const = 0;
  // Whether the find text keeps the node: it or a node below it is found (a node is
  // shown with its ancestors), answered without looking through the nodes below.
  virtual bool Kept(TreeNode node) const = 0;
  virtual bool Expanded(TreeNode node) const = 0;
  // A warning the node is marked with (an icon, the text as its tooltip), in bytes as
  // the label; empty for none. Never looks at the diagram, as Label.
  virtual std::string Warning(TreeNode) const { return {}; }

 protected:
  ~TreeContent() = default;
};

// An item of a node's context menu.
struct TreeMenuItem {
  std::string text;  // "Re&number Children": the label, with its mnemonic
  int command = 0;
  bool enabled = true;
};

// Every change comes as a Will call, the change, then the matching Did call. Rows of a
// move are the node's row before it and the row it takes after it.
class TreeWatcher {
 public:
  virtual void WillInsert(TreeNode parent, int row) = 0;
  virtual void DidInsert() = 0;
  virtual void WillRemove(TreeNode parent, int row) = 0;  // the node and all below it
  virtual void DidRemove() = 0;
  virtual void WillMove(TreeNode from, int fromRow, TreeNode to, int toRow) = 0;
  virtual void DidMove() = 0;
  virtual void Relabelled(TreeNode node) = 0;
  virtual void WillReset() = 0;  // everything anew
  virtual void DidReset() = 0;
  virtual void KeptChanged() = 0;  // the find text changed what is kept

 protected:
  ~TreeWatcher() = default;
};

class TreeEvents {
 public:
  virtual void Chosen(TreeNode node) = 0;       // clicked, or reached with the keys
  virtual void Opened(TreeNode node) = 0;       // double-clicked
  virtual void DeleteAsked(TreeNode node) = 0;  // Delete in the tree
  virtual void ExpandedSet(TreeNode node, bool expanded) = 0;
  // Windows-1252 bytes; a character it lacks comes as a zero byte, which no text holds.
  virtual void FindTextSet(const std::string& bytes) = 0;
  virtual void FindEntered() = 0;               // Enter in the search field
  // The panel, shown or hidden by the program or by the user, is about to take its room
  // from the main window's drawing or give it back.
  virtual void RoomChanging() {}
  // The right button (or the menu key) on a node: the items of its context menu, none
  // for no menu; and the item then chosen.
  virtual std::vector<TreeMenuItem> MenuFor(TreeNode) { return {}; }
  virtual void MenuChosen(TreeNode, int /*command*/) {}

 protected:
  ~TreeEvents() = default;
};

// For a panel whose user's doings nobody follows (benchmarks, stories of the tree alone).
class IgnoredTreeEvents final : public TreeEvents {
 public:
  void Chosen(TreeNode) override {}
  void Opened(TreeNode) override {}
  void DeleteAsked(TreeNode) override {}
  void ExpandedSet(TreeNode, bool) override {}
  void FindTextSet(const std::string&) override {}
  void FindEntered() override {}
};

class TreePanel : public TreeWatcher {
 public:
  virtual ~TreePanel() = default;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  // The selected nodes and the current one, set by the program (not a user's choice).
  virtual void Select(const std::vector<TreeNode>& nodes, TreeNode current) = 0;
  // Keyboard focus to the search field, its text selected.
  virtual void FocusFind() = 0;
};

}  // namespace platform
