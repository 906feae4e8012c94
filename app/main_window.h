#pragma once
// The main frame window: the tool palette and the drawing window as children, the
// menu "COMMANDS", the caption, the save question and every command of the menu and
// the accelerators, dispatched by number through one table.
#include <memory>
#include <string>

#include "io/diagram_file.h"
#include "model/document.h"
#include "platform/backend.h"
#include "platform/window.h"
#include "view/draw_window.h"
#include "view/tool_window.h"

class TOutlinePane;

class TMainWindow : public platform::Window {
 public:
  // Creates the palette and the drawing window (in that order), attaches the menu and,
  // when the document's CommandLine is not empty, reads the file `path` into it.
  TMainWindow(platform::Backend& backend, Document& doc, const std::string& title, const std::string& path = "");
  ~TMainWindow() override;

  Document& doc() const { return *doc_; }
  TToolWindow* ToolWindow;
  TDrawWindow* DrawWindow;

  void WMSize(int width, int height) override;
  void WMCommand(int id) override;
  bool CanClose() override;
  // Exit closes the window, which asks CanClose first.
  void CMExit() { CloseWindow(); }

  // The title rule: the prefix followed by the document's name.
  void ApplyTitle();
  void SetBoundRect(RECT* r) const;

  // File menu (main_window_file.cpp).
  void CMFileNew();
  void CMFileOpen();
  void CMFileSave();
  void CMFileSaveAs();
  void CMFilePrint();
  // Replaces the drawing by the file's diagram, names it, retitles and fits the view;
  // a file that is no diagram leaves everything as it was. Failures show a box.
  io::LoadResult ReadAFile(const std::string& path);
  // Edit menu (main_window_edit.cpp).
  void CMEditCut();
  void CMEditCopy();
  void CMEditPaste();
  void CMEditDelete();
  void CMEditRedraw();
  void CMSelectButton();
  void CMCancel();
  void ZoomOut();
  // Option menu (main_window_options.cpp).
  void CMOptionDisplay();
  void CMOptionFonts();
  // The outline (main_window_outline.cpp): F4 shows or hides it, Ctrl+F finds in it,
  // F3 finds the next.
  void CMOptionOutline();
  void CMEditFind();
  void CMEditFindNext();
  TOutlinePane& OutlinePane() const { return *outlinePane_; }
  // Help menu (main_window_help.cpp).
  void CMHelpShort();
  void CMHelpAbout();

  // Whether the last Save or Save As wrote the whole document.
  bool LastSaveSucceeded() const { return lastSaveSucceeded_; }

 private:
  Document* doc_;
  std::unique_ptr<TToolWindow> toolWindow_;
  std::unique_ptr<TDrawWindow> drawWindow_;
  std::unique_ptr<TOutlinePane> outlinePane_;
  bool lastSaveSucceeded_ = false;
};

// The About box's text: its first line names the program.
extern const char* const kAboutText;
