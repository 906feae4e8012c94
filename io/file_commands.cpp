/*
 * Connects the file dialog and message boxes to the reading and writing of records. Opening runs
 * from CMFileOpen into ReadAFile, which refills the document; saving ends in CMFileSave, which
 * turns the document into text and writes it. CMFileSave and CMFileSaveAs call each other: the
 * first asks for a name when there is none, the second sets one and goes back to write. What they
 * share is the document's FileName, which decides where a save goes, and HasChanged, which decides
 * whether opening asks first.
 */
#include "io/file_commands.h"

#include <sys/stat.h>

#include "io/atomic_file.h"
#include "io/diagram_file.h"
#include "app/commands.h"
#include "platform/backend.h"

namespace io {

namespace {

constexpr const char* kOpenErrorCaption = "File Open Error";
constexpr const char* kSaveErrorCaption = "File Save Error";
constexpr const char* kSaveCaption = " Tessaly File Save";

void Retitle(Document& doc, platform::Window& mainWindow) {
  doc.TitleString = std::string(kCaptionPrefix) + doc.FileName;
  mainWindow.SetWindowText(doc.TitleString);
}

// The file pattern counts as no name because CMFileOpen puts it in FileName before its dialog; a
// Save after a cancelled dialog therefore asks for a name.
bool HasNoName(const std::string& name) { return name.empty() || name == kUntitled || name == kFilePattern; }

// Only the last path component decides: a dotted folder gives the file no extension.
std::string WithExtension(const std::string& path) {
  // For "/a.b/plan" only "plan" is searched, giving "/a.b/plan.tsy"; "/a.b/plan.txt" stays as it
  // is.
  const auto slash = path.rfind('/');
  const std::string_view last = slash == std::string::npos ? std::string_view(path)
                                                           : std::string_view(path).substr(slash + 1);
  if (last.find('.') != std::string_view::npos) return path;
  return path + ".tsy";
}

// A folder counts as existing too, and a path for which stat fails for whatever reason counts as
// absent.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void CMFileOpen(Document& doc, platform::Window& mainWindow) {
  if (doc.HasChanged != 0 && !mainWindow.CanClose()) return;
  doc.HasChanged = 0;
  doc.FileName = kFilePattern;
  std::string path = doc.FileName;
  if (!mainWindow.backend().GetFileName(&mainWindow, platform::FileDialogMode::Open, path)) return;
  doc.FileName = path;
  ReadAFile(doc, mainWindow, path);
}

bool ReadAFile(Document& doc, platform::Window& mainWindow, const std::string& path) {
  doc.FileName = path;  // a later Save writes here even when the reading fails
  // ReadRecords adds to what the document holds, so the old items must go first.
  doc.Clear();
  mainWindow.InvalidateRect(true);
  std::string bytes;
  if (!ReadFileBytes(path, bytes, nullptr)) {
    mainWindow.backend().MessageBox(&mainWindow, path, kOpenErrorCaption, platform::MB_OKCANCEL);
    return false;
  }
  const std::size_t notKept = ReadRecords(doc, bytes);
  Retitle(doc, mainWindow);
  mainWindow.SendCommand(cmd::ZoomOut);
  if (notKept != 0)
    mainWindow.backend().MessageBox(&mainWindow, path + "\n\n" + NotKeptMessage(notKept), "Tessaly", platform::MB_OK);
  return true;
}

bool CMFileSave(Document& doc, platform::Window& mainWindow) {
  if (HasNoName(doc.FileName)) return CMFileSaveAs(doc, mainWindow);
  std::string error;
  bool created = false;
  if (!WriteFileAtomically(doc.FileName, DiagramText(doc), &error, &created)) {
    // The previous file is as it was, and the document stays marked as changed.
    if (!created)
      mainWindow.backend().MessageBox(&mainWindow, doc.FileName, kOpenErrorCaption, platform::MB_OKCANCEL);
    else
      mainWindow.backend().MessageBox(&mainWindow, doc.FileName + "\n\n" + error, kSaveErrorCaption,
                                      platform::MB_OKCANCEL);
    return false;
  }
  // Reached only after a successful write, so a failed save still makes Open ask.
  doc.HasChanged = 0;
  return true;
}

bool CMFileSaveAs(Document& doc, platform::Window& mainWindow) {
  std::string path = kFilePattern;
  if (!mainWindow.backend().GetFileName(&mainWindow, platform::FileDialogMode::Save, path)) return false;
  if (path.empty()) return false;  // nothing chosen after all
  // Must come before the existence check, so that the question names the file that will be
  // written.
  path = WithExtension(path);
  if (Exists(path)) {
    const int answer = mainWindow.backend().MessageBox(&mainWindow, "File " + path + " exists. Overwrite?",
                                                       kSaveCaption, platform::MB_YESNO | platform::MB_ICONSTOP);
    if (answer != platform::ID_YES) return false;
  }
  // CMFileSave takes its target from FileName, so the name must be set before the call.
  doc.FileName = path;
  Retitle(doc, mainWindow);
  return CMFileSave(doc, mainWindow);
}

}  // namespace io
