#pragma once
// The outline of the diagram's hierarchies: two top-level nodes, "Functions" and
// "Processes", and under them every blob of that list as the drawing titles it
// ("1.2.3 | Name"), each under its parent (down to kDeepestShown levels), siblings in
// key order. It follows the diagram from what each change touched, keeping the nodes
// the change left alone, so a panel showing it keeps what the user expanded and where
// they stand. Its find text keeps the blobs whose hierarchy label, key, name or
// definition contain it. An entry whose label another blob of its hierarchy carries too
// is marked with a warning naming that blob.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/document.h"
#include "model/edit.h"
#include "model/label_index.h"
#include "platform/tree_panel.h"

class Outline : public platform::TreeContent {
 public:
  static constexpr const char* kFunctions = "Functions";
  static constexpr const char* kProcesses = "Processes";
  // Blobs are shown at most this many levels below their top-level node: deeper ones
  // are shown side by side at that level (each label tells the whole hierarchy), so a
  // nest thousands deep does not make a tree thousands of levels deep, which the panel
  // could only lay out and paint in time growing with the square of the depth.
  static constexpr int kDeepestShown = 32;

  explicit Outline(const Document& doc);
  ~Outline();
  Outline(const Outline&) = delete;
  Outline& operator=(const Outline&) = delete;

  // The one watcher told of every change (the panel), or null.
  void SetWatcher(platform::TreeWatcher* watcher) { watcher_ = watcher; }

  // Everything anew from the document (a new or opened diagram). The top-level nodes
  // keep whether they were expanded.
  void Rebuild();
  // Follows a step of the history as it reports it (done, undone or redone). Each blob
  // created gets its node, each removed loses it (removed blobs are never looked at),
  // each changed is relabelled and moved where its parent and key put it.
  void Apply(const TEditReport& step);

  using Node = platform::TreeNode;
  Node Top(int kind) const;  // kind::Function or kind::Process
  Node NodeOf(const TBlob* blob) const;  // null when it has none
  const TBlob* BlobOf(Node node) const;  // null for the top-level nodes
  std::size_t BlobCount() const { return nodes_.size(); }

  void SetExpanded(Node node, bool expanded);
  void SetCurrent(Node node) { current_ = node; }
  Node Current() const { return current_; }

  void SetFindText(std::string_view bytes);
  const std::string& FindText() const { return find_; }
  bool Matches(Node node) const;
  // The matching blobs in outline order (Functions first, each parent before its
  // children): the first, and the one after `after` (round to the first again).
  const TBlob* FirstMatch() const;
  const TBlob* NextMatch(const TBlob* after) const;

  // TreeContent.
  int ChildCount(Node parent) const override;
  Node Child(Node parent, int row) const override;
  Node Parent(Node node) const override;
  int Row(Node node) const override;
  std::string Label(Node node) const override;
  bool Kept(Node node) const override;
  bool Expanded(Node node) const override;
  std::string Warning(Node node) const override;

 private:
  struct Item;
  struct Less;
  class LabelFinder;
  // What the finder learns holds while the document stands still: it lives for one
  // look at the diagram (a rebuild, a step followed, a new find text).
  struct LabelScope {
    explicit LabelScope(const Outline& o);
    ~LabelScope();
    const Outline& outline;
  };
  Item* ItemOf(Node node) const;
  std::unique_ptr<Item> MakeItem(const TBlob& blob);
  Item& TopFor(const TBlob& blob);
  Item* WantedParent(const TBlob& blob);
  void Refresh(Item& item) const;
  std::string WarningFor(const TBlob& blob) const;
  // The entries of blobs whose fellows changed, and whose warning the change left out
  // of date, show their new one.
  void Rewarn(const std::vector<const TBlob*>& blobs);
  // Adds `change` to the blobs found at and below `from` and every node above it.
  static void CountFound(Item* from, std::int64_t change);
  void RecountFound();
  static constexpr std::size_t kLargeStep = 1000;
  // Every node anew, those of `open` and those remembered as removed expanded opening.
  void Build(const std::unordered_set<const TBlob*>* open);
  void Reload(const TEditReport& step);
  void ShowNoDeeperThanTheDeepest();
  bool FindsIn(const TBlob& blob) const;
  void Place(Item& item);
  void Insert(Item& item, Item& parent);
  void Move(Item& item, Item& parent);
  void Remove(Item& item);
  void DropSubtree(Item& item);
  static bool Below(const Item& item, const Item& ancestor);
  const Item* NextInOrder(const Item* item) const;

  const Document* doc_;
  LabelIndex repeated_;
  std::unique_ptr<Item> functions_, processes_;
  std::unordered_map<const TBlob*, std::unique_ptr<Item>> nodes_;
  // The blobs removed while expanded, by list and identifier: an undo brings them back
  // as they were.
  std::unordered_set<std::uint32_t> expandedGone_;
  static std::uint32_t GoneKey(int16 id, bool inFunctions);
  std::uint64_t nextSerial_ = 1;
  std::string find_;
  mutable std::unique_ptr<LabelFinder> labels_;
  Node current_ = nullptr;
  platform::TreeWatcher* watcher_ = nullptr;
};
