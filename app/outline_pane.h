#pragma once
// The outline beside the drawing: the panel (made when first shown), the outline it
// shows, and the traffic between them and the drawing. A choice in the panel selects
// the blob and shows it in the drawing; the drawing's selection shows in the panel;
// the find field filters the panel and picks the blobs it finds.
#include <memory>
#include <vector>

#include "model/document.h"
#include "platform/tree_panel.h"
#include "view/outline.h"

class TMainWindow;

class TOutlinePane : public platform::TreeEvents {
 public:
  explicit TOutlinePane(TMainWindow& main);
  ~TOutlinePane();
  TOutlinePane(const TOutlinePane&) = delete;
  TOutlinePane& operator=(const TOutlinePane&) = delete;

  const Outline& outline() const { return outline_; }
  bool IsShown() const { return panel_ && panel_->IsVisible(); }

  // F4: shows or hides the panel.
  void Toggle();
  // Ctrl+F: the panel shown and the find field ready for typing.
  void Find();
  // F3: the next blob found after the one current in the panel.
  void FindNext();
  // After every user action: the panel shows the drawing's selection. (The outline
  // follows each step of the history as the history reports it.)
  void Follow();
  // The document holds another diagram (New, Open).
  void Reload();

  // TreeEvents.
  void Chosen(platform::TreeNode node) override;
  void Opened(platform::TreeNode node) override;
  void DeleteAsked(platform::TreeNode node) override;
  void ExpandedSet(platform::TreeNode node, bool expanded) override { outline_.SetExpanded(node, expanded); }
  void FindTextSet(const std::string& bytes) override { outline_.SetFindText(bytes); }
  void FindEntered() override;
  // The drawing keeps the middle of its view, and its scale, as the panel comes or goes.
  void RoomChanging() override;
  // An entry's menu: Renumber Children of its blob, or of its hierarchy's top level.
  std::vector<platform::TreeMenuItem> MenuFor(platform::TreeNode node) override;
  void MenuChosen(platform::TreeNode node, int command) override;

 private:
  void Show(bool shown);
  // Selects the blob as a click on it in the drawing does, and scrolls it into view;
  // `readably` (a blob found) zooms in where its title would be too small to read.
  bool Choose(const TBlob* blob, bool readably = false);
  void ShowSelection(bool always);
  // The blob or hierarchy of an entry: of the entry whose menu was asked for last, the
  // blob's, while it has that entry still.
  bool MenuTarget(platform::TreeNode node, TBlobList*& list, const TBlob*& parent) const;
  platform::TreeNode menuNode_ = nullptr;
  const TBlob* menuBlob_ = nullptr;

  TMainWindow& main_;
  Document& doc_;
  Outline outline_;
  int listener_ = 0;
  std::unique_ptr<platform::TreePanel> panel_;

  std::vector<const Object*> selectionShown_;
};
