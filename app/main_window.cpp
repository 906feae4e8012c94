// The main window: construction, placement of the drawing window, the caption, the
// save question and the command table.
#include "app/main_window.h"

#include <algorithm>
#include <array>

#include "app/dialogs.h"
#include "app/recovery.h"
#include "app/commands.h"
#include "app/edit_commands.h"
#include "app/outline_pane.h"
#include "render/diagram_drawing.h"

TMainWindow::TMainWindow(platform::Backend& backend, Document& doc, const std::string& title, const std::string& path)
    : platform::Window(backend, nullptr, title), doc_(&doc) {
  doc.CurrentTool = ToolNumber(PaletteTool::Select);
  doc.PreviousTool = 0;
  toolWindow_ = std::make_unique<TToolWindow>(backend, this, doc);
  drawWindow_ = std::make_unique<TDrawWindow>(backend, this, doc);
  ToolWindow = toolWindow_.get();
  DrawWindow = drawWindow_.get();
  ToolWindow->ZoomOutChosen = [this] { SendCommand(cmd::ZoomOut); };
  DrawWindow->BackToSelectTool = [this] { ToolWindow->ChooseTool(PaletteTool::Select); };
  DrawWindow->RunBlobDetails = [this](BlobDetailsRecord& r) { return RunBlobDetailsDialog(*DrawWindow, r); };
  DrawWindow->RunEdgeDetails = [this](EdgeDetailsRecord& r) { return RunEdgeDetailsDialog(*DrawWindow, r); };
  outlinePane_ = std::make_unique<TOutlinePane>(*this);
  DrawWindow->MouseHandled = [this] { outlinePane_->Follow(); };
  Attr.menu = "COMMANDS";
  Attr.icon = "ICON_0";
  // Gestures end their steps in the drawing window: the Edit menu follows the history.
  historyListener_ = doc.History.Listen([this](const TEditReport&) { tessaly::ShowUndoAndRedo(*doc_, *this); });
  tessaly::ShowUndoAndRedo(doc, *this);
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
  outlinePane_.reset();
  drawWindow_.reset();
  toolWindow_.reset();
}

// Right of the palette's cells, as wide as the client less the cells and their border.
void TMainWindow::WMSize(int width, int height) {
  DrawWindow->MoveWindow(TToolWindow::kCell, 0, width - TToolWindow::kPressableWidth, height, true);
}

void TMainWindow::ApplyTitle() {
  doc_->TitleString = std::string(kCaptionPrefix) + doc_->FileName;
  SetWindowText(doc_->TitleString);
}

bool TMainWindow::CanClose() {
  if (!SaveQuestion()) return false;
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

namespace {

// What a command does while a mouse button is held in the drawing. End: the gesture ends
// first, as Escape ends it (what it changed is put back), and the command runs on the
// drawing as it was before the press. Wait: nothing happens until the button is let go
// (moving the view under a band or an outline would leave its inverted figure behind).
// Go: the command runs beside the gesture, which it leaves alone.
enum class DuringGesture { End, Wait, Go };
constexpr DuringGesture End = DuringGesture::End, Wait = DuringGesture::Wait, Go = DuringGesture::Go;

struct CommandEntry {
  int id;
  void (TMainWindow::*handler)();
  DuringGesture duringGesture;
};

constexpr std::array<CommandEntry, 33> kCommands{{
    {cmd::FileNew, &TMainWindow::CMFileNew, End},
    {cmd::FileOpen, &TMainWindow::CMFileOpen, End},
    {cmd::FileSave, &TMainWindow::CMFileSave, End},
    {cmd::FileSaveAs, &TMainWindow::CMFileSaveAs, End},
    {cmd::FilePrint, &TMainWindow::CMFilePrint, End},
    {cmd::EditCut, &TMainWindow::CMEditCut, End},
    {cmd::EditCopy, &TMainWindow::CMEditCopy, End},
    {cmd::EditPaste, &TMainWindow::CMEditPaste, End},
    {cmd::EditDelete, &TMainWindow::CMEditDelete, End},
    {cmd::EditUndo, &TMainWindow::CMEditUndo, Wait},
    {cmd::EditRedo, &TMainWindow::CMEditRedo, Wait},
    {cmd::EditRedraw, &TMainWindow::CMEditRedraw, End},
    {cmd::OptionDisplay, &TMainWindow::CMOptionDisplay, End},
    {cmd::OptionFonts, &TMainWindow::CMOptionFonts, End},
    {cmd::HelpContents, &TMainWindow::CMHelpShort, End},
    {cmd::HelpAbout, &TMainWindow::CMHelpAbout, End},
    {cmd::SelectButton, &TMainWindow::CMSelectButton, Go},
    {cmd::ZoomOut, &TMainWindow::CMZoomOut, Wait},
    {cmd::Cancel, &TMainWindow::CMCancel, Go},
    {cmd::Exit, &TMainWindow::CMExit, End},
    {cmd::FileExport, &TMainWindow::CMFileExport, End},
    {cmd::EditSelectAll, &TMainWindow::CMEditSelectAll, Wait},
    {cmd::ZoomInStep, &TMainWindow::CMZoomInStep, Wait},
    {cmd::ZoomOutStep, &TMainWindow::CMZoomOutStep, Wait},
    {cmd::ScrollLeft, &TMainWindow::CMScrollLeft, Wait},
    {cmd::ScrollRight, &TMainWindow::CMScrollRight, Wait},
    {cmd::ScrollUp, &TMainWindow::CMScrollUp, Wait},
    {cmd::ScrollDown, &TMainWindow::CMScrollDown, Wait},
    {cmd::PageUp, &TMainWindow::CMPageUp, Wait},
    {cmd::PageDown, &TMainWindow::CMPageDown, Wait},
    {cmd::OptionOutline, &TMainWindow::CMOptionOutline, End},
    {cmd::EditFind, &TMainWindow::CMEditFind, End},
    {cmd::EditFindNext, &TMainWindow::CMEditFindNext, End},
}};

}  // namespace

void TMainWindow::WMCommand(int id) {
  const bool recent = id >= cmd::FileRecentFirst && id <= cmd::FileRecentLast;
  const auto entry = std::find_if(kCommands.begin(), kCommands.end(), [id](const CommandEntry& e) { return e.id == id; });
  if (!recent && entry == kCommands.end()) return;
  // The one gate of every menu command and key: a gesture in progress ends or waits.
  const DuringGesture during = recent ? End : entry->duringGesture;
  if (DrawWindow->InGesture()) {
    if (during == Wait) return;
    if (during == End) DrawWindow->CancelGesture();
  }
  if (recent) CMFileRecent(id - cmd::FileRecentFirst);
  else (this->*entry->handler)();
  tessaly::ShowUndoAndRedo(*doc_, *this);
  // Exit may have closed the window; the outline looks at what the command changed.
  if (outlinePane_) outlinePane_->Follow();
}

void TMainWindow::WMOutOfMemory() {
  DrawWindow->CancelGesture();
  doc_->History.Abandon();
  // Open may have been cut short while it filled the outline.
  OutlinePane().Reload();
  InvalidateRect(true);
  tessaly::ShowUndoAndRedo(*doc_, *this);
  backend().MessageBox(this, "There is not enough memory to finish this.\n\nThe drawing is as it was before.",
                       "Not Enough Memory", platform::MB_OK | platform::MB_ICONSTOP);
}

void TMainWindow::DrawingIsSafe() {
  if (recovery_) recovery_->Discard();
}

void TMainWindow::SetBoundRect(RECT* r) const { render::SetBoundRect(*doc_, r); }
