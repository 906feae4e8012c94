#pragma once
// The main frame window: the tool palette and the drawing window as children, the
// menu "COMMANDS", the caption, the save question and the handlers of the commands of
// the menu and the accelerators, dispatched by number from the command table.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/diagram_file.h"
#include "io/file_stamp.h"
#include "model/document.h"
#include "platform/backend.h"
#include "platform/window.h"
#include "view/draw_window.h"
#include "view/tool_window.h"

class TRecovery;
class TOutlinePane;
class TCheckPane;

class TMainWindow : public platform::Window {
 public:
  // Creates the palette and the drawing window (in that order), attaches the menu and,
  // when the document's CommandLine is not empty, reads the file `path` into it.
  TMainWindow(platform::Backend& backend, Document& doc, const std::string& title, const std::string& path = "");
  ~TMainWindow() override;

  Document& doc() const { return *doc_; }
  TToolWindow* ToolWindow;
  TDrawWindow* DrawWindow;
  // The caption: "Tessaly Drawing Tool- " followed by the document's name.
  std::string TitleString;

  void WMSize(int width, int height) override;
  // Runs a command by its row in app/command_table.cpp.
  void WMCommand(int id) override;
  // The menu items that follow the drawing (Undo, Redo, the greyed edit commands, the
  // check marks) show their text and state.
  void ShowCommandStates();
  // A menu opens: what other programs put on the clipboard may have changed Paste.
  void WMInitMenu() override { ShowCommandStates(); }
  // The drawing's context menu (app/context_menu.cpp) for a right press at client pixel
  // (x, y) of the drawing over `pressed` (null: empty space); the item chosen runs.
  void ShowContextMenu(int x, int y, const Object* pressed);
  bool CanClose() override;
  // A command or gesture that ran out of memory: its step is undone, so the drawing is
  // as before it, and a box says so.
  void WMOutOfMemory() override;
  // Coming back to the window: a drawing with nothing unsaved whose file another program
  // changed meanwhile is offered to be read again.
  void WMActivate() override;
  // Exit closes the window, which asks CanClose first.
  void CMExit() { CloseWindow(); }

  // The title rule: the prefix followed by the document's name.
  void ApplyTitle();
  void SetBoundRect(RECT* r) const;

  // File menu (main_window_file.cpp).
  void CMFileNew();
  void CMFileOpen();
  // A new, unsaved drawing made from a list (io/list_import.h).
  void CMFileImportList();
  void CMFileSave();
  void CMFileSaveAs();
  void CMFilePrint();
  // Replaces the drawing by the file's diagram, names it, retitles and fits the view;
  // a file that is no diagram leaves everything as it was. Failures show a box.
  io::LoadResult ReadAFile(const std::string& path);
  void CMFileExport();
  // The model book (app/book.h), as the dialog says: one PDF or web pages in a folder,
  // with the texts the window shows and a progress bar that can stop it.
  void CMFileExportBook();
  // Opens a recent diagram (0 the most recent); a file that is gone is reported and
  // leaves the list.
  void CMFileRecent(int n);
  // Replaces the drawing by the diagram at `path`, asking first whether to save a
  // changed one; answers whether it was read.
  bool OpenDiagram(const std::string& path);
  // The diagram was read from or written to `path`: it heads the recent files.
  void NoteRecent(const std::string& path);
  void UpdateRecentMenu();
  // A .tsy file dropped on the window is opened.
  bool WantsDrop(const std::vector<std::string>& paths) const override;
  void WMDropFiles(const std::vector<std::string>& paths) override;
  // Edit menu (main_window_edit.cpp).
  void CMEditCut();
  void CMEditCopy();
  void CMEditPaste();
  void CMEditDelete();
  void CMEditUndo();
  void CMEditRedo();
  void CMEditRedraw();
  void CMEditSelectAll();
  void CMSelectButton();
  void CMCancel();
  // The context menu's Details...: the selected item's dialog, as a double-click opens it.
  void CMEditDetails();
  void ZoomOut();
  // Navigation keys (main_window_view.cpp). Each waits while a gesture is held.
  void CMZoomOut();
  // Ctrl+2: the selection fills the window, with a margin.
  void CMZoomToSelection();
  void CMZoomInStep();
  void CMZoomOutStep();
  void CMScrollLeft();
  void CMScrollRight();
  void CMScrollUp();
  void CMScrollDown();
  void CMPageUp();
  void CMPageDown();
  // Option menu (main_window_options.cpp).
  void CMOptionDisplay();
  void CMOptionFonts();
  // Smooth Drawing: antialiased lines, curves, outlines and text in the window, the
  // Export dialog's pictures and the clipboard's; kept in the settings.
  void CMOptionSmooth();
  // As the settings keep it: on unless they say otherwise.
  void ApplySmoothSetting();
  // The outline (main_window_outline.cpp): F4 shows or hides it, Ctrl+F finds in it,
  // F3 finds the next.
  void CMOptionOutline();
  void CMEditFind();
  void CMEditFindNext();
  TOutlinePane& OutlinePane() const { return *outlinePane_; }
  // Modelling aids (main_window_check.cpp): F7 shows the problems panel; Renumber
  // Children renumbers the children of the selected blobs.
  void CMEditCheck();
  void CMEditRenumber();
  TCheckPane& CheckPane() const { return *checkPane_; }
  // Help menu (main_window_help.cpp).
  void CMHelpShort();
  void CMHelpAbout();

  // Whether the last Save or Save As wrote the whole document.
  bool LastSaveSucceeded() const { return lastSaveSucceeded_; }

  // The recovery copy, told when the drawing is safe (saved or its changes given up).
  void SetRecovery(TRecovery* recovery) { recovery_ = recovery; }
  // Shows a recovered drawing: read as Open reads a file, named `path` (Untitled when
  // empty) and marked as changed, so the user still decides where to save it.
  void ShowRecovered(std::string_view text, const std::string& path);

 private:
  Document* doc_;
  std::unique_ptr<TToolWindow> toolWindow_;
  std::unique_ptr<TDrawWindow> drawWindow_;
  std::unique_ptr<TOutlinePane> outlinePane_;
  std::unique_ptr<TCheckPane> checkPane_;
  bool lastSaveSucceeded_ = false;
  // While a long command lets the window system's events through (a progress bar),
  // nothing that would change or replace the drawing may run.
  int busy_ = 0;
  // The save question of a changed drawing (Yes saves it first): whether it may be
  // replaced or closed. Nothing is given up yet.
  bool SaveQuestion();
  // Reads `path` in place of the drawing, whose changes were saved or given up; a file
  // that is no diagram leaves the drawing, its name and its changes as they were.
  bool ReplaceDrawing(const std::string& path);
  int historyListener_ = 0;
  bool watchingClipboard_ = false;
  TRecovery* recovery_ = nullptr;
  void DrawingIsSafe();
  // The file as the drawing last read or wrote it: a Save over a file that has changed
  // since asks first.
  struct KnownFile {
    std::string path;
    std::optional<io::FileStamp> stamp;
  } known_;
  void Know(const std::string& path, std::optional<io::FileStamp> stamp) { known_ = {path, stamp}; }
  bool ChangedOnDisk() const;
};

// The About box's text: its first line names the program.
extern const char* const kAboutText;
