// The File menu: New, Open, Save, Save As, Export, Print and the recent diagrams,
// diagrams dropped on the window, and reading a whole diagram file into the drawing.
// The reading and writing themselves are io/'s; here are the questions, the error
// boxes, the caption and the view.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/book.h"
#include "app/commands.h"
#include "app/converter.h"
#include "app/edit_commands.h"
#include "app/export_formats.h"
#include "app/main_window.h"
#include "app/outline_pane.h"
#include "app/print_command.h"
#include "app/recent_files.h"
#include "app/wait_cursor.h"
#include "io/atomic_file.h"
#include "io/diagram_file.h"
#include "io/list_import.h"
#include "platform/surfaces.h"

namespace {

constexpr const char* kOpenErrorCaption = "File Open Error";
constexpr const char* kSaveErrorCaption = "File Save Error";
constexpr const char* kSaveCaption = " Tessaly File Save";
constexpr const char* kNotADiagram = "The file is not a Tessaly diagram.";

bool HasNoName(const std::string& name) { return name.empty() || name == kUntitled || name == kFilePattern; }

// A file that is no diagram, one refused before reading, and one too large for the
// memory leave the drawing, its name and its changes as they were.
bool KeepsTheDrawing(io::LoadResult result) {
  return result == io::LoadResult::NotADiagram || result == io::LoadResult::Refused ||
         result == io::LoadResult::OutOfMemory;
}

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

bool IsDiagramFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".tsy";
}

// Where the model book of the diagram goes at first: beside it, by its name, or for an
// unnamed diagram in the folder the program was started in.
std::string ProposedBookStem(const Document& doc) {
  if (HasNoName(doc.FileName)) {
    std::error_code ec;
    return (std::filesystem::current_path(ec) / "Untitled").string();
  }
  return std::filesystem::path(doc.FileName).replace_extension().string();
}

// The diagram's own name with the extension of the first kind offered, or nothing for
// an unnamed one.
std::string ProposedExportName(const Document& doc) {
  if (HasNoName(doc.FileName)) return "";
  return std::filesystem::path(doc.FileName).replace_extension(tessaly::ExportFilters().front().extension).string();
}

}  // namespace

void TMainWindow::CMFileNew() {
  Document& doc = *doc_;
  if (doc.HasChanged != 0 && !CanClose()) return;
  doc.Clear();
  // Blobs drawn after New still get identifiers never handed out before; edges restart.
  doc.EdgeList.NextId = 1;
  OutlinePane().Reload();
  doc.FileName = kUntitled;
  ApplyTitle();
  doc.HasChanged = 0;
  Know("", std::nullopt);
}

// The changes go only once another diagram takes their place: a cancelled dialog leaves
// the drawing, its name, its changes, its history and its recovery copy as they were.
void TMainWindow::CMFileOpen() {
  if (!SaveQuestion()) return;
  std::string path = kFilePattern;
  if (!backend().GetFileName(this, platform::FileDialogMode::Open, path)) return;
  ReplaceDrawing(path);
}

namespace {

constexpr const char* kImportCaption = "Import List";
// The most lines of a list's problems one box shows.
constexpr std::size_t kProblemsShown = 20;

// What was not taken as the list gives it, and what was taken one of two ways.
std::string ImportReport(const std::string& path, const io::ImportedList& list) {
  std::string text = path + "\n\n";
  std::vector<std::string> lines = list.Problems();
  if (!lines.empty()) text += "The list was imported, but not every row as it stands:\n";
  else text += "The list was imported:\n";
  lines.insert(lines.end(), list.Notes().begin(), list.Notes().end());
  for (std::size_t i = 0; i < lines.size() && i < kProblemsShown; ++i) text += "\n" + lines[i];
  if (lines.size() > kProblemsShown) text += "\n... and " + std::to_string(lines.size() - kProblemsShown) + " more";
  return text;
}

}  // namespace

void TMainWindow::CMFileImportList() {
  if (!SaveQuestion()) return;
  static const std::vector<platform::FileFilter> kFilters{
      {"Lists and text tables (*.tsv *.csv *.txt)", ".tsv"},
      {"All files (*)", ""},
  };
  std::string path;
  if (!backend().GetOpenFileName(this, kImportCaption, kFilters, path) || path.empty()) return;
  std::string bytes, reason;
  // A pipe, a device or a file larger than any list is refused before it is read.
  const io::ReadResult read = io::ReadFileContent(path, bytes, &reason);
  if (read != io::ReadResult::Read) {
    backend().MessageBox(this, read == io::ReadResult::Refused ? reason : PathAndReason(path, reason), kImportCaption,
                         platform::MB_OK | platform::MB_ICONSTOP);
    return;
  }
  Document& doc = *doc_;
  std::optional<io::ImportedList> list;
  {
    tessaly::WaitCursor wait(*this);
    list.emplace(io::ImportedList::Read(bytes, doc.LogFont, &platform::MeasureFont));
  }
  if (!list->Refusal().empty()) {
    backend().MessageBox(this, path + "\n\nThe list cannot be imported: " + list->Refusal() + ".", kImportCaption,
                         platform::MB_OK | platform::MB_ICONSTOP);
    return;
  }
  // As New, then the list's diagram in it: unsaved, in no file.
  DrawingIsSafe();
  {
    // One new diagram, reported to the drawing window once it is filled.
    THistory::Building replaced(doc.History);
    doc.Clear();
    doc.EdgeList.NextId = 1;
    list->Fill(doc);
  }
  OutlinePane().Reload();
  doc.FileName = kUntitled;
  ApplyTitle();
  ZoomOut();
  doc.HasChanged = 1;
  doc.History.NeverSaved();
  Know("", std::nullopt);
  if (!list->Problems().empty() || !list->Notes().empty())
    backend().MessageBox(this, ImportReport(path, *list), kImportCaption, platform::MB_OK);
}

bool TMainWindow::ReplaceDrawing(const std::string& path) {
  Document& doc = *doc_;
  const std::string previousName = doc.FileName;
  const std::uint32_t previousChanges = doc.HasChanged;
  doc.HasChanged = 0;
  const io::LoadResult result = ReadAFile(path);
  if (KeepsTheDrawing(result)) {
    doc.FileName = previousName;
    doc.HasChanged = previousChanges;
    return false;
  }
  DrawingIsSafe();
  if (result == io::LoadResult::Loaded) NoteRecent(path);
  return result == io::LoadResult::Loaded;
}

io::LoadResult TMainWindow::ReadAFile(const std::string& path) {
  Document& doc = *doc_;
  std::string reason;
  io::ReadNotes notes;
  const bool hadItems = !doc.FuncList.empty() || !doc.ProcList.empty() || !doc.EdgeList.empty();
  // Taken before the reading: a change while it reads is a change all the same.
  const std::optional<io::FileStamp> stamp = io::StampOf(path);
  const io::LoadResult result = io::LoadDiagramFile(doc, path, &reason, &notes);
  if (result == io::LoadResult::NotADiagram) {
    backend().MessageBox(this, PathAndReason(path, kNotADiagram), kOpenErrorCaption, platform::MB_OKCANCEL);
    return result;
  }
  // A pipe, a device or a file larger than any diagram is refused before it is read.
  if (result == io::LoadResult::Refused) {
    backend().MessageBox(this, reason, kOpenErrorCaption, platform::MB_OKCANCEL);
    return result;
  }
  if (result == io::LoadResult::OutOfMemory) {
    // The drawing could only be lost when the diagram was read once beside it and then
    // not in its place: it must not be saved over its file empty.
    const bool lost = hadItems && doc.FuncList.empty() && doc.ProcList.empty() && doc.EdgeList.empty();
    if (lost) {
      doc.FileName = kUntitled;
      ApplyTitle();
      OutlinePane().Reload();
    }
    backend().MessageBox(this,
                         path + "\n\nThere is not enough memory to open this diagram." +
                             (lost ? "" : " The drawing is as it was."),
                         kOpenErrorCaption, platform::MB_OK | platform::MB_ICONSTOP);
    return lost ? io::LoadResult::Unreadable : result;
  }
  // A later Save writes here even when the reading failed, whatever the working folder.
  doc.FileName = io::AbsolutePath(path);
  Know(doc.FileName, result == io::LoadResult::Loaded ? stamp : std::nullopt);
  OutlinePane().Reload();
  if (result == io::LoadResult::Unreadable) {
    backend().MessageBox(this, PathAndReason(path, reason), kOpenErrorCaption, platform::MB_OKCANCEL);
    return result;
  }
  ApplyTitle();
  ZoomOut();  // the view fits the loaded diagram and the select tool is current
  // What could not be read is said once the diagram is shown, with what was read.
  std::string told;
  for (std::string line : notes.Lines()) {
    line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    told += "\n\n" + line;
  }
  if (!told.empty()) backend().MessageBox(this, path + told, "Tessaly", platform::MB_OK);
  return result;
}

void TMainWindow::CMFileSave() {
  Document& doc = *doc_;
  if (HasNoName(doc.FileName)) {
    CMFileSaveAs();
    return;
  }
  lastSaveSucceeded_ = false;
  // Another editor, or any program, wrote the file since: its work is not lost unasked.
  if (ChangedOnDisk()) {
    const int answer =
        backend().MessageBox(this, doc.FileName + " has been changed by another program since it was opened.\n\nSave over it?",
                             kSaveCaption, platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::ID_YES) return;
  }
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
  Know(doc.FileName, io::StampOf(doc.FileName));
  DrawingIsSafe();
  NoteRecent(doc.FileName);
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
  doc_->FileName = io::AbsolutePath(path);
  ApplyTitle();
  // The overwrite question has asked about the file there.
  Know("", std::nullopt);
  CMFileSave();
}

bool TMainWindow::ChangedOnDisk() const {
  if (!known_.stamp || known_.path != doc_->FileName) return false;
  // A file gone meanwhile is simply written again.
  const std::optional<io::FileStamp> now = io::StampOf(known_.path);
  return now && *now != *known_.stamp;
}

void TMainWindow::WMActivate() {
  // Unsaved changes are asked about at Save instead; a gesture or a box is left alone.
  if (busy_ > 0 || doc_->HasChanged != 0 || DrawWindow->InGesture() || !ChangedOnDisk()) return;
  const std::string path = doc_->FileName;
  // Asked once for each change on disk.
  known_.stamp = io::StampOf(path);
  const int answer = backend().MessageBox(this, path + " has been changed by another program.\n\nRead it again?",
                                          "File Changed", platform::MB_YESNO | platform::MB_ICONQUESTION);
  if (answer != platform::ID_YES || doc_->HasChanged != 0) return;
  OpenDiagram(path);
  ShowCommandStates();
}

void TMainWindow::ShowRecovered(std::string_view text, const std::string& path) {
  Document& doc = *doc_;
  {
    THistory::Building replacing(doc.History);
    doc.Clear();
    io::ReadRecords(doc, text);
  }
  OutlinePane().Reload();
  doc.FileName = path.empty() ? kUntitled : path;
  ApplyTitle();
  ZoomOut();  // as after reading a file
  // Unsaved however far back undo goes: the drawing it starts from is in no file.
  doc.HasChanged = 1;
  doc.History.NeverSaved();
  Know("", std::nullopt);
}

void TMainWindow::CMFilePrint() { tessaly::CMFilePrint(*doc_, *this, DrawWindow->WorldRect); }

// Writes what `tessaly --export` writes, with the texts the window shows, smooth when the
// window is.
void TMainWindow::CMFileExport() {
  static const std::vector<platform::FileFilter> kFilters = tessaly::ExportFilters();
  std::string path = ProposedExportName(*doc_);
  if (!backend().GetSaveFileName(this, "Export", kFilters, path) || path.empty()) return;
  tessaly::PictureOptions options;
  options.show = doc_->display_state;
  options.smooth = DrawWindow->SmoothDrawing();
  std::string message;
  bool written = false;
  {
    tessaly::WaitCursor wait(*this);
    written = tessaly::WriteConversion(*doc_, path, options, &message);
  }
  if (!written) backend().MessageBox(this, message, "Export Error", platform::MB_OK | platform::MB_ICONSTOP);
}

void TMainWindow::CMFileExportBook() {
  constexpr const char* kCaption = "Export Model Book";
  platform::BookTarget target;
  const std::string stem = ProposedBookStem(*doc_);
  target.pdf = stem + ".pdf";
  target.folder = stem + " book";
  if (!backend().ChooseBookTarget(this, target)) return;
  std::string path = target.webPages ? target.folder : target.pdf;
  if (path.empty()) return;
  if (target.webPages) {
    // A folder whatever its name looks like.
    if (path.back() != '/') path += '/';
  } else if (tessaly::book::FormOf(path) != tessaly::book::Form::Pdf) {
    path += ".pdf";
  }
  // A folder just made for the book is no earlier one to ask about.
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec) &&
                      !(std::filesystem::is_directory(path, ec) && std::filesystem::is_empty(path, ec));
  if (exists && backend().MessageBox(this, path + " already exists.\n\nReplace it?", kCaption,
                                     platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::ID_YES)
    return;
  tessaly::book::Options options =
      tessaly::book::OptionsFor(HasNoName(doc_->FileName) ? std::string() : doc_->FileName, doc_->HasChanged != 0);
  options.show = doc_->display_state;
  std::string message;
  bool written = false, stopped = false;
  {
    tessaly::WaitCursor wait(*this);
    const std::unique_ptr<platform::Progress> progress =
        backend().ShowProgress(this, kCaption, "Writing the model book of " + options.title + "...");
    options.progress = [&](std::size_t done, std::size_t total) {
      stopped = !progress->Step(done, total);
      return !stopped;
    };
    struct Busy {
      int& count;
      explicit Busy(int& c) : count(c) { ++count; }
      ~Busy() { --count; }
    } busy(busy_);
    written = tessaly::book::WriteBook(*doc_, path, options, &message);
  }
  if (!written && !stopped) backend().MessageBox(this, message, "Export Error", platform::MB_OK | platform::MB_ICONSTOP);
}

// As Open does with the file chosen.
bool TMainWindow::OpenDiagram(const std::string& path) { return SaveQuestion() && ReplaceDrawing(path); }

void TMainWindow::CMFileRecent(int n) {
  tessaly::RecentFiles recent(backend().settings());
  const std::vector<std::string> paths = recent.Paths();
  if (n < 0 || n >= static_cast<int>(paths.size())) return;
  const std::string path = paths[static_cast<std::size_t>(n)];
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    backend().MessageBox(this, path + "\n\nThis diagram is no longer there; it is taken off the recent files.",
                         kOpenErrorCaption, platform::MB_OK | platform::MB_ICONSTOP);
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
  if (diagram == paths.end() || busy_ > 0 || DrawWindow->InGesture()) return;
  OpenDiagram(*diagram);
}
