// The File menu: New, Open, Save, Save As and Print, and reading a whole diagram file
// into the drawing. The reading and writing themselves are io/'s; here are the
// questions, the error boxes, the caption and the view.
#include <sys/stat.h>

#include <string_view>

#include "app/main_window.h"
#include "app/outline_pane.h"
#include "app/print_command.h"
#include "io/atomic_file.h"
#include "io/diagram_file.h"

namespace {

constexpr const char* kOpenErrorCaption = "File Open Error";
constexpr const char* kSaveErrorCaption = "File Save Error";
constexpr const char* kSaveCaption = " Tessaly File Save";
constexpr const char* kNotADiagram = "The file is not a Tessaly diagram.";

bool HasNoName(const std::string& name) { return name.empty() || name == kUntitled || name == kFilePattern; }

// Only the last path component decides: a dotted folder gives the file no extension.
std::string WithExtension(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string_view last = slash == std::string::npos ? std::string_view(path)
                                                           : std::string_view(path).substr(slash + 1);
  if (last.find('.') != std::string_view::npos) return path;
  return path + ".tsy";
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The path first, then why it failed.
std::string PathAndReason(const std::string& path, const std::string& reason) {
  return reason.empty() ? path : path + "\n\n" + reason;
}

}  // namespace

void TMainWindow::CMFileNew() {
  Document& doc = *doc_;
  if (doc.HasChanged != 0 && !CanClose()) return;
  doc.Clear();
  // Blobs drawn after New still get identifiers never handed out before; edges restart.
  doc.EdgeList.NextId = 1;
  OutlinePane().Reload();
  InvalidateRect(true);
  doc.FileName = kUntitled;
  ApplyTitle();
  doc.HasChanged = 0;
}

void TMainWindow::CMFileOpen() {
  Document& doc = *doc_;
  if (doc.HasChanged != 0 && !CanClose()) return;
  // A file that is no diagram leaves the drawing as it was, its name and changes too.
  const std::string previousName = doc.FileName;
  const std::uint32_t previousChanges = doc.HasChanged;
  doc.HasChanged = 0;
  doc.FileName = kFilePattern;
  std::string path = doc.FileName;
  if (!backend().GetFileName(this, platform::FileDialogMode::Open, path)) return;
  if (ReadAFile(path) != io::LoadResult::NotADiagram) return;
  doc.FileName = previousName;
  doc.HasChanged = previousChanges;
}

io::LoadResult TMainWindow::ReadAFile(const std::string& path) {
  Document& doc = *doc_;
  std::string reason;
  std::size_t notKept = 0;
  const io::LoadResult result = io::LoadDiagramFile(doc, path, &reason, &notKept);
  if (result == io::LoadResult::NotADiagram) {
    backend().MessageBox(this, PathAndReason(path, kNotADiagram), kOpenErrorCaption, platform::MB_OKCANCEL);
    return result;
  }
  doc.FileName = path;  // a later Save writes here even when the reading failed
  OutlinePane().Reload();
  InvalidateRect(true);
  if (result == io::LoadResult::Unreadable) {
    backend().MessageBox(this, PathAndReason(path, reason), kOpenErrorCaption, platform::MB_OKCANCEL);
    return result;
  }
  ApplyTitle();
  ZoomOut();  // the view fits the loaded diagram and the select tool is current
  if (notKept != 0)
    backend().MessageBox(this, path + "\n\n" + io::NotKeptMessage(notKept), "Tessaly", platform::MB_OK);
  return result;
}

void TMainWindow::CMFileSave() {
  Document& doc = *doc_;
  if (HasNoName(doc.FileName)) {
    CMFileSaveAs();
    return;
  }
  lastSaveSucceeded_ = false;
  std::string reason;
  bool created = false;
  if (!io::WriteFileAtomically(doc.FileName, io::DiagramText(doc), &reason, &created)) {
    // The previous file is as it was, and the document stays marked as changed.
    backend().MessageBox(this, PathAndReason(doc.FileName, reason), created ? kSaveErrorCaption : kOpenErrorCaption,
                         platform::MB_OKCANCEL);
    return;
  }
  doc.HasChanged = 0;
  lastSaveSucceeded_ = true;
}

void TMainWindow::CMFileSaveAs() {
  lastSaveSucceeded_ = false;
  std::string path = kFilePattern;
  if (!backend().GetFileName(this, platform::FileDialogMode::Save, path)) return;
  if (path.empty()) return;  // nothing chosen after all
  path = WithExtension(path);
  if (Exists(path)) {
    const int answer = backend().MessageBox(this, "File " + path + " exists. Overwrite?", kSaveCaption,
                                            platform::MB_YESNO | platform::MB_ICONSTOP);
    if (answer != platform::ID_YES) return;
  }
  doc_->FileName = path;
  ApplyTitle();
  CMFileSave();
}

void TMainWindow::CMFilePrint() { tessaly::CMFilePrint(*doc_, *this); }
