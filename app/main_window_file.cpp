// The File menu: New, Open, Save, Save As, Export, Print and the recent diagrams, and
// diagrams dropped on the window.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/commands.h"
#include "app/converter.h"
#include "app/main_window.h"
#include "app/print_command.h"
#include "app/recent_files.h"
#include "app/wait_cursor.h"
#include "io/file_commands.h"

namespace {

bool IsDiagramFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".tsy";
}

// The diagram's own name with the picture's extension, or nothing for an unnamed one.
std::string ProposedExportName(const Document& doc) {
  if (doc.FileName.empty() || doc.FileName == kUntitled || doc.FileName == kFilePattern) return "";
  return std::filesystem::path(doc.FileName).replace_extension(".png").string();
}

}  // namespace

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

void TMainWindow::CMFileOpen() {
  if (io::CMFileOpen(*doc_, *this)) NoteRecent(doc_->FileName);
}

void TMainWindow::CMFileSave() {
  lastSaveSucceeded_ = io::CMFileSave(*doc_, *this);
  if (lastSaveSucceeded_) NoteRecent(doc_->FileName);
}

void TMainWindow::CMFileSaveAs() {
  lastSaveSucceeded_ = io::CMFileSaveAs(*doc_, *this);
  if (lastSaveSucceeded_) NoteRecent(doc_->FileName);
}

void TMainWindow::CMFilePrint() { tessaly::CMFilePrint(*doc_, *this); }

// Writes what `tessaly --export` writes, with the texts the window shows.
void TMainWindow::CMFileExport() {
  static const std::vector<platform::FileFilter> kFilters{
      {"PNG picture (*.png)", ".png"},
      {"SVG picture (*.svg)", ".svg"},
      {"PDF document (*.pdf)", ".pdf"},
      {"Tab-separated text (*.tsv)", ".tsv"},
  };
  std::string path = ProposedExportName(*doc_);
  if (!backend().GetSaveFileName(this, "Export", kFilters, path) || path.empty()) return;
  tessaly::PictureOptions options;
  options.show = doc_->display_state;
  std::string message;
  bool written = false;
  {
    tessaly::WaitCursor wait(*this);
    written = tessaly::WriteConversion(*doc_, path, options, &message);
  }
  if (!written) backend().MessageBox(this, message, "Export Error", platform::MB_OK | platform::MB_ICONSTOP);
}

bool TMainWindow::OpenDiagram(const std::string& path) {
  Document& doc = *doc_;
  if (doc.HasChanged != 0 && !CanClose()) return false;
  doc.HasChanged = 0;
  if (!io::ReadAFile(doc, *this, path)) return false;
  NoteRecent(path);
  return true;
}

void TMainWindow::CMFileRecent(int n) {
  tessaly::RecentFiles recent(backend().settings());
  const std::vector<std::string> paths = recent.Paths();
  if (n < 0 || n >= static_cast<int>(paths.size())) return;
  const std::string path = paths[static_cast<std::size_t>(n)];
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    backend().MessageBox(this, path + "\n\nThis diagram is no longer there; it is taken off the recent files.",
                         "File Open Error", platform::MB_OK | platform::MB_ICONSTOP);
    recent.Remove(path);
    UpdateRecentMenu();
    return;
  }
  OpenDiagram(path);
}

void TMainWindow::NoteRecent(const std::string& path) {
  tessaly::RecentFiles(backend().settings()).Add(path);
  UpdateRecentMenu();
}

void TMainWindow::UpdateRecentMenu() {
  const std::vector<std::string> paths = tessaly::RecentFiles(backend().settings()).Paths();
  std::vector<platform::MenuItem> items;
  for (std::size_t i = 0; i < paths.size(); ++i)
    items.push_back({tessaly::RecentFiles::ItemText(static_cast<int>(i), paths[i]),
                     cmd::FileRecentFirst + static_cast<int>(i), {}});
  if (items.empty()) items.push_back({"(none)", 0, {}});
  SetSubmenu(cmd::FileRecentMenu, std::move(items));
}

bool TMainWindow::WantsDrop(const std::vector<std::string>& paths) const {
  return std::any_of(paths.begin(), paths.end(), IsDiagramFile);
}

void TMainWindow::WMDropFiles(const std::vector<std::string>& paths) {
  const auto diagram = std::find_if(paths.begin(), paths.end(), IsDiagramFile);
  if (diagram == paths.end() || DrawWindow->ButtonDown) return;
  OpenDiagram(*diagram);
}
