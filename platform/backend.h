#pragma once
// What the program takes from the window system besides windows and drawing: message
// boxes, the file dialog, the font chooser, modal dialogs, printing, help, the
// clipboard and the message loop. Qt implements it for the real program; the headless
// back end answers from scripts for tests.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/log_font.h"
#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/list_panel.h"
#include "platform/settings.h"
#include "platform/tree_panel.h"
#include "platform/window.h"

namespace platform {

class Dialog;

// Message box styles and answers.
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_ICONSTOP = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr int ID_OK = 1, ID_CANCEL = 2, ID_YES = 6, ID_NO = 7;

enum class FileDialogMode { Open, Save };

// The help command that shows the help page's index.
constexpr int HELP_INDEX = 3;

// One kind of file a save dialog offers: its label, such as "PNG picture (*.png)", and
// the extension a name typed without one gets, such as ".png".
struct FileFilter {
  std::string label;
  std::string extension;
};

// Where the model book goes, as its dialog settles it: the two forms' places are
// proposed on entry; on OK `webPages` tells the form chosen and its field the place.
struct BookTarget {
  bool webPages = false;  // web pages in a folder; else one PDF file
  std::string pdf;        // the PDF file
  std::string folder;     // the folder of web pages
};

// A bar telling how far a long task has come, over the window that started it. It
// shows only once the task has taken a moment, so that a short one shows nothing, and
// goes when it is destroyed.
class Progress {
 public:
  virtual ~Progress() = default;
  // Answers false once the user asked to stop.
  virtual bool Step(std::size_t done, std::size_t total) = 0;
};

// Clipboard formats.
constexpr int CF_TEXT = 1;
constexpr int CF_METAFILEPICT = 3;  // the picture: vector drawing (SVG bytes)
constexpr int CF_PNG = 0x0100;      // the same picture as a bitmap, for programs that take only those

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual int RegisterFormat(const std::string& name) = 0;
  virtual bool Open(Window* owner) = 0;
  virtual void Empty() = 0;
  virtual void SetData(int format, std::vector<std::uint8_t> bytes) = 0;
  virtual bool IsFormatAvailable(int format) = 0;
  virtual std::optional<std::vector<std::uint8_t>> GetData(int format) = 0;
  virtual void Close() = 0;
  // `changed` runs whenever a program, this one or another, puts something new on the
  // clipboard; null stops it.
  virtual void OnChange(std::function<void()> changed) { (void)changed; }
};

// What the print dialog proposes.
struct PrintRequest {
  bool landscape = false;
};

// A printer page chosen in the print dialog.
struct PrintJob {
  std::unique_ptr<DC> dc;       // StartDoc/StartPage/EndPage/EndDoc go through it
  bool selectionRange = false;  // the user chose to print the shown area
};

struct Accelerator {
  enum class Type { VirtualKey, Char } type = Type::VirtualKey;
  int key = 0;             // virtual-key code or character code
  bool shift = false;
  bool control = false;
  int command = 0;
  bool alt = false;  // a virtual key that wants Alt held; the others ignore Alt
};

// Virtual-key codes; letters and digits are their upper-case character codes.
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
              VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
              VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
              VK_APPS = 0x5D, VK_F1 = 0x70, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_OEM_PLUS = 0xBB, VK_OEM_MINUS = 0xBD;

// The command a key press stands for in the table, or 0. A virtual-key accelerator
// matches the key with exactly its Shift and Ctrl state; a character accelerator
// matches the character the press types (`ch`, 0 when it types none), so Ctrl+X is
// character 24 and "r" is only the lower-case letter.
int TranslateAccelerator(const std::vector<Accelerator>& table, int vk, int ch, bool shift, bool control,
                         bool alt = false);

// The program's named resources, as the back end needs them to build what it shows.
class Resources {
 public:
  virtual ~Resources() = default;
  virtual const std::vector<MenuItem>* Menu(const std::string& name) const = 0;
  virtual const std::vector<Accelerator>* Accelerators(const std::string& name) const = 0;
  virtual const DialogTemplate* Dialog(const std::string& name) const = 0;
  virtual std::string IconSvg(const std::string& name) const = 0;  // empty when unknown
  // The help page of a help file name as HTML; empty when unknown.
  virtual std::string HelpHtml(const std::string& file) const = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual std::unique_ptr<WindowPeer> CreatePeer(Window& window) = 0;

  // Where menus, dialog templates, icons and help come from; set once at start-up.
  void SetResources(const Resources* resources) { resources_ = resources; }
  const Resources* resources() const { return resources_; }

  virtual int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned style) = 0;
  // `path` holds the pattern on entry and the chosen path on OK.
  virtual bool GetFileName(Window* owner, FileDialogMode mode, std::string& path) = 0;
  // A save dialog offering `filters`; `path` holds the proposed name on entry and the
  // chosen path on OK, with the chosen filter's extension when none was typed.
  virtual bool GetSaveFileName(Window* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                               std::string& path) = 0;
  // An open dialog for an existing file of one of `filters` (the first shown first);
  // `path` holds the chosen path on OK.
  virtual bool GetOpenFileName(Window* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                               std::string& path) = 0;
  virtual bool ChooseFont(Window* owner, LogFont& font) = 0;
  // A context menu of `items` at client pixel (x, y) of `owner`, shown until the user
  // chooses or dismisses it; the command chosen, 0 for none. Greyed items cannot be chosen.
  virtual int TrackPopupMenu(Window& owner, const std::vector<MenuItem>& items, int x, int y) = 0;
  // The model book's dialog: one PDF or web pages in a folder, and where.
  virtual bool ChooseBookTarget(Window* owner, BookTarget& target) = 0;
  virtual std::unique_ptr<Progress> ShowProgress(Window* owner, const std::string& caption, const std::string& text) = 0;
  virtual int ExecDialog(Dialog& dialog) = 0;
  virtual std::optional<PrintJob> PrintDlg(Window* owner, const PrintRequest& request) = 0;
  virtual void WinHelp(Window* owner, const std::string& file, int command, int data) = 0;
  virtual Clipboard& clipboard() = 0;
  virtual Settings& settings() = 0;
  // A tree panel docked at the right of the main window, hidden until shown; the
  // content and the events outlive it.
  virtual std::unique_ptr<TreePanel> CreateTreePanel(Window& mainWindow, const TreeContent& content,
                                                     TreeEvents& events) = 0;
  // A list panel titled `title` docked below the drawing, hidden until shown; the
  // content and the events outlive it.
  virtual std::unique_ptr<ListPanel> CreateListPanel(Window& mainWindow, const std::string& title,
                                                     const ListContent& content, ListEvents& events) = 0;

  // Runs the message loop with the main window until it closes; the exit status.
  virtual int Run(Window& mainWindow, const std::vector<Accelerator>& accelerators) = 0;

  // A repeating timer: `tick` runs on the message loop, between messages, every
  // `milliseconds`. Answers its number for KillTimer.
  virtual int SetTimer(int milliseconds, std::function<void()> tick) = 0;
  virtual void KillTimer(int id) = 0;
  // Milliseconds of a clock that never goes back; the one timers follow.
  virtual std::int64_t Clock() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // After SIGTERM or SIGHUP, `handler` runs on the message loop with the signal, and
  // then the loop ends with the status 128 + the signal, without asking to save.
  virtual void OnStopSignal(std::function<void(int signal)> handler) = 0;

 private:
  const Resources* resources_ = nullptr;
};

}  // namespace platform
