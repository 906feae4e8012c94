// The main window: construction, placement of the drawing window, the caption, the
// save question and the command table.
#include "app/main_window.h"


#include "app/check_pane.h"
#include "app/dialogs.h"
#include "app/recovery.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/edit_commands.h"
#include "app/outline_pane.h"
#include "render/diagram_drawing.h"

TMainWindow::TMainWindow(platform::Backend& backend, Document& doc, const std::string& title, const std::string& path)
    : platform::Window(backend, nullptr, title), TitleString(title), doc_(&doc) {
  toolWindow_ = std::make_unique<TToolWindow>(backend, this);
  drawWindow_ = std::make_unique<TDrawWindow>(backend, this, doc);
  ToolWindow = toolWindow_.get();
  DrawWindow = drawWindow_.get();
  ToolWindow->ZoomOutChosen = [this] { SendCommand(cmd::ZoomOut); };
  DrawWindow->BackToSelectTool = [this] { ToolWindow->ChooseTool(PaletteTool::Select); };
  DrawWindow->ToolInUse = [this] { return ToolWindow->CurrentTool; };
  DrawWindow->RunBlobDetails = [this](BlobDetailsRecord& r) { return RunBlobDetailsDialog(*DrawWindow, r); };
  DrawWindow->RunEdgeDetails = [this](EdgeDetailsRecord& r) { return RunEdgeDetailsDialog(*DrawWindow, r); };
  outlinePane_ = std::make_unique<TOutlinePane>(*this);
  checkPane_ = std::make_unique<TCheckPane>(*this);
  // A click selects or deselects: the edit commands grey or not as the selection goes.
  DrawWindow->MouseHandled = [this] {
    outlinePane_->Follow();
    ShowCommandStates();
  };
  Attr.menu = "COMMANDS";
  Attr.icon = "ICON_0";
  // Gestures end their steps in the drawing window: the Edit menu follows the history.
  historyListener_ = doc.History.Listen([this](const TEditReport&) { ShowCommandStates(); });
  DrawWindow->ContextMenuAt = [this](int x, int y, const Object* pressed) { ShowContextMenu(x, y, pressed); };
  // Paste is greyed or not as other programs fill the clipboard.
  backend.clipboard().OnChange([this] { ShowCommandStates(); });
  watchingClipboard_ = true;
  ShowCommandStates();
  if (doc.CommandLine.empty() || path.empty()) return;
  // A file that is no diagram must not be overwritten by the first Save.
  const io::LoadResult result = ReadAFile(path);
  if (result != io::LoadResult::Loaded && result != io::LoadResult::Unreadable) doc.FileName = kUntitled;
  if (result == io::LoadResult::Loaded) NoteRecent(path);
  // The window is not on screen yet: the caption it shows is the one it was made with.
  SetWindowText(title);
}

// The children go before the base window, whose peer holds theirs.
TMainWindow::~TMainWindow() {
  doc_->History.Unlisten(historyListener_);
  if (watchingClipboard_) backend().clipboard().OnChange(nullptr);
  checkPane_.reset();
  outlinePane_.reset();
  drawWindow_.reset();
  toolWindow_.reset();
}

// Right of the palette's cells, as wide as the client less the cells and their border.
void TMainWindow::WMSize(int width, int height) {
  DrawWindow->MoveWindow(TToolWindow::kCell, 0, width - TToolWindow::kPressableWidth, height, true);
}

void TMainWindow::ApplyTitle() {
  TitleString = std::string(kCaptionPrefix) + doc_->FileName;
  SetWindowText(TitleString);
}

bool TMainWindow::CanClose() {
  if (busy_ > 0 || !SaveQuestion()) return false;
  DrawingIsSafe();  // saved, or its changes given up
  return true;
}

bool TMainWindow::SaveQuestion() {
  if (doc_->HasChanged == 0) return true;
  const int answer = backend().MessageBox(this, "Do you want to save?", "Drawing has changed",
                                          platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
  if (answer == platform::ID_NO) return true;
  if (answer != platform::ID_YES) return false;
  // Closing after a failed or cancelled save would lose the drawing: stay open instead.
  lastSaveSucceeded_ = false;
  SendCommand(cmd::FileSave);
  return lastSaveSucceeded_ && doc_->HasChanged == 0;
}

// Every menu command and key passes here: the command's row says whether a gesture in
// progress ends first or the command waits for the button.
void TMainWindow::WMCommand(int id) {
  const tessaly::CommandRow* row = tessaly::CommandOf(id);
  if (!row || !row->run) return;
  // A greyed command's keys do nothing, as its item cannot be chosen.
  if (row->enabled && !row->enabled(*this)) return;
  if (DrawWindow->InGesture()) {
    if (row->duringGesture == tessaly::DuringGesture::Wait) return;
    if (row->duringGesture == tessaly::DuringGesture::End) DrawWindow->CancelGesture();
  }
  row->run(*this);
  ShowCommandStates();
  // Exit may have closed the window; the outline looks at what the command changed.
  if (outlinePane_) outlinePane_->Follow();
}

void TMainWindow::ShowCommandStates() {
  for (const tessaly::CommandRow& row : tessaly::Commands()) {
    if (!row.menu || (!row.state && !row.enabled && !row.checked)) continue;
    const platform::MenuItemState item = row.StateIn(*this);
    SetMenuItem(row.id, item.text, item.enabled, item.checked);
  }
}

void TMainWindow::WMOutOfMemory() {
  DrawWindow->CancelGesture();
  doc_->History.Abandon();
  // Open may have been cut short while it filled the outline.
  OutlinePane().Reload();
  InvalidateRect(true);
  ShowCommandStates();
  backend().MessageBox(this, "There is not enough memory to finish this.\n\nThe drawing is as it was before.",
                       "Not Enough Memory", platform::MB_OK | platform::MB_ICONSTOP);
}

void TMainWindow::DrawingIsSafe() {
  if (recovery_) recovery_->Discard();
}

void TMainWindow::SetBoundRect(RECT* r) const { render::SetBoundRect(*doc_, r); }
