// The File menu: New, Open, Save, Save As and Print.
#include "app/main_window.h"
#include "app/print_command.h"
#include "io/diagram_file.h"
#include "io/file_commands.h"
#include "app/commands.h"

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

void TMainWindow::CMFileSave() {
  lastSaveSucceeded_ = io::CMFileSave(*doc_, *this);
  if (lastSaveSucceeded_) DrawingIsSafe();
}

void TMainWindow::CMFileSaveAs() {
  lastSaveSucceeded_ = io::CMFileSaveAs(*doc_, *this);
  if (lastSaveSucceeded_) DrawingIsSafe();
}

void TMainWindow::ShowRecovered(std::string_view text, const std::string& path) {
  Document& doc = *doc_;
  doc.Clear();
  io::ReadRecords(doc, text);
  doc.FileName = path.empty() ? kUntitled : path;
  ApplyTitle();
  SendCommand(cmd::ZoomOut);
  doc.HasChanged = 1;
  InvalidateRect(true);
}

void TMainWindow::CMFilePrint() { tessaly::CMFilePrint(*doc_, *this); }
