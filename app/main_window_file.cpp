// The File menu: New, Open, Save, Save As and Print.
#include "app/main_window.h"
#include "app/print_command.h"
#include "io/file_commands.h"

void TMainWindow::CMFileNew() {
  Document& doc = *doc_;
  if (doc.HasChanged != 0 && !CanClose()) return;
  doc.Clear();
  // Blobs drawn after New still get identifiers never handed out before; edges restart.
  doc.EdgeList.NextId = 1;
  InvalidateRect(true);
  doc.FileName = kUntitled;
  ApplyTitle();
  doc.HasChanged = 0;
}

void TMainWindow::CMFileOpen() { io::CMFileOpen(*doc_, *this); }

void TMainWindow::CMFileSave() { lastSaveSucceeded_ = io::CMFileSave(*doc_, *this); }

void TMainWindow::CMFileSaveAs() { lastSaveSucceeded_ = io::CMFileSaveAs(*doc_, *this); }

void TMainWindow::CMFilePrint() { tessaly::CMFilePrint(*doc_, *this); }
