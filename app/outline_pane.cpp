#include "app/outline_pane.h"

#include <algorithm>

#include "app/commands.h"
#include "app/main_window.h"
#include "app/renumber_command.h"
#include "view/double_click.h"

TOutlinePane::TOutlinePane(TMainWindow& main)
    : main_(main), doc_(main.doc()), outline_(main.doc()) {
  listener_ = doc_.History.Listen([this](const TEditReport& step) { outline_.Apply(step); });
}

// The listener captures this, so it is taken off first. The outline lets go of its watcher before
// the panel it points to is destroyed.
TOutlinePane::~TOutlinePane() {
  doc_.History.Unlisten(listener_);
  outline_.SetWatcher(nullptr);
  panel_.reset();
}

void TOutlinePane::Show(bool shown) {
  // Hiding a panel that was never shown makes none.
  if (!panel_ && shown) {
    panel_ = main_.backend().CreateTreePanel(main_, outline_, *this);
    if (!panel_) return;
    outline_.SetWatcher(panel_.get());
  }
  if (!panel_) return;
  panel_->SetVisible(shown);
  if (shown) ShowSelection(true);
}

void TOutlinePane::Toggle() { Show(!IsShown()); }

void TOutlinePane::Find() {
  Show(true);
  if (panel_) panel_->FocusFind();
}

void TOutlinePane::FindNext() {
  const TBlob* next = outline_.NextMatch(outline_.BlobOf(outline_.Current()));
  Choose(next, true);
}

void TOutlinePane::FindEntered() { Choose(outline_.FirstMatch(), true); }

void TOutlinePane::Follow() { ShowSelection(false); }

void TOutlinePane::Reload() {
  outline_.Rebuild();
  selectionShown_.clear();
  ShowSelection(true);
}

void TOutlinePane::ShowSelection(bool always) {
  std::vector<const Object*> now(doc_.SelectList.begin(), doc_.SelectList.end());
  // Follow stops here when the same items are selected in the same order, which leaves the panel's
  // current node alone.
  if (!always && now == selectionShown_) return;
  selectionShown_ = std::move(now);
  std::vector<platform::TreeNode> nodes;
  for (Object* item : doc_.SelectList)
    if (platform::TreeNode node = outline_.NodeOf(AsBlob(item))) nodes.push_back(node);
  // The item pressed last is the current node, else the first selected.
  platform::TreeNode current = outline_.NodeOf(AsBlob(doc_.LastObject));
  if (!current && !nodes.empty()) current = nodes.front();
  // With only items that have no node selected, such as edges, the old current node stays and
  // FindNext continues from it; an empty selection clears it.
  if (current || doc_.SelectList.empty()) outline_.SetCurrent(current);
  if (panel_ && panel_->IsVisible()) panel_->Select(nodes, current);
}

bool TOutlinePane::Choose(const TBlob* blob, bool readably) {
  TDrawWindow& drawing = *main_.DrawWindow;
  if (!blob || drawing.InGesture()) return false;
  // Only live blobs have nodes; the drawing takes them as its own items.
  auto* item = const_cast<TBlob*>(blob);
  drawing.SelectOnly(*item);
  outline_.SetCurrent(outline_.NodeOf(blob));
  if (readably) drawing.ShowReadably(blob->Rect());
  else drawing.ShowArea(blob->Rect());
  ShowSelection(true);
  main_.ShowCommandStates();
  return true;
}

void TOutlinePane::RoomChanging() { main_.DrawWindow->KeepCentreThroughResize(); }

void TOutlinePane::Chosen(platform::TreeNode node) {
  if (const TBlob* blob = outline_.BlobOf(node)) {
    Choose(blob);
    return;
  }
  // A node without a blob becomes current only in the outline; the drawing's selection stays.
  outline_.SetCurrent(node);
}

void TOutlinePane::Opened(platform::TreeNode node) {
  if (!Choose(outline_.BlobOf(node))) return;
  double_click::EditSelectedItem(*main_.DrawWindow);
  Follow();
}

void TOutlinePane::DeleteAsked(platform::TreeNode node) {
  // A node among the drawing's selection takes the whole selection, as Delete in the
  // drawing does: what the panel shows selected goes.
  const TBlob* blob = outline_.BlobOf(node);
  if (!blob || main_.DrawWindow->InGesture()) return;
  const auto& selected = doc_.SelectList;
  if (std::find(selected.begin(), selected.end(), static_cast<const Object*>(blob)) == selected.end() && !Choose(blob))
    return;
  main_.CMEditDelete();
  Follow();
}

bool TOutlinePane::MenuTarget(platform::TreeNode node, TBlobList*& list, const TBlob*& parent) const {
  for (const int k : {kind::Function, kind::Process}) {
    if (node != outline_.Top(k)) continue;
    list = &doc_.BlobsOfKind(k);
    parent = nullptr;
    return true;
  }
  // The menu may have stayed open while the diagram changed: the node is looked at only
  // while the outline still has it for the blob it had.
  if (!node || node != menuNode_ || outline_.NodeOf(menuBlob_) != node) return false;
  parent = menuBlob_;
  list = &parent->HoldingList();
  return true;
}

std::vector<platform::TreeMenuItem> TOutlinePane::MenuFor(platform::TreeNode node) {
  menuNode_ = node;
  menuBlob_ = outline_.BlobOf(node);
  TBlobList* list = nullptr;
  const TBlob* parent = nullptr;
  if (!MenuTarget(node, list, parent)) return {};
  const bool enabled = !main_.DrawWindow->InGesture() && list->HasChildren(parent);
  return {{"Re&number Children", cmd::EditRenumber, enabled}};
}

void TOutlinePane::MenuChosen(platform::TreeNode node, int command) {
  TBlobList* list = nullptr;
  const TBlob* parent = nullptr;
  if (command != cmd::EditRenumber || main_.DrawWindow->InGesture() || !MenuTarget(node, list, parent)) return;
  // An entry's blob is chosen first, as a click on it chooses it.
  if (parent) Choose(parent);
  tessaly::RenumberChildren(main_, {{list, parent}});
  main_.ShowCommandStates();
  Follow();
}
