#pragma once
// A back end without a screen, for tests: windows get peers with a settable client
// size and a raster back buffer; dialogs, message boxes, the file dialog, the font
// chooser and the print dialog answer from scripts; every box and help call is
// recorded; the clipboard lives in memory; mouse and keys are simulated.
//
//   platform::headless::HeadlessBackend ui;
//   TMainWindow main(ui, doc, "Tessaly Drawing Tool- Untitled");
//   main.Show();                         // creates the peers (client 640 x 480)
//   ui.SetClientSize(main, 800, 600);    // resizes and sends WM_SIZE
//   ui.AnswerMessageBox(platform::ID_NO);
//   ui.AnswerFileDialog("/tmp/a.tsy");   // or ui.CancelFileDialog()
//   ui.OnDialog([](platform::Dialog& d) { d.TypeText(101, "A1"); return platform::IDOK; });
//   ui.Click(*drawWindow, 10, 10);       // press and release at client pixels
//   ui.Drag(*drawWindow, {10, 10}, {90, 60});
//   ui.Key(platform::VK_SPACE);          // through the accelerator table to the main window
//   ui.Wheel(*drawWindow, 100, 100, -platform::WHEEL_DELTA);  // one notch towards the user
//   ui.DropFiles(main, {"/tmp/a.tsy"});
//   ui.PaintPending();                   // runs the paints the invalidations asked for
//   EXPECT_EQ(ui.LastMessageBox().caption, "Drawing has changed");
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/headless/headless_list_panel.h"
#include "platform/headless/headless_tree_panel.h"
#include "platform/window.h"

namespace platform {
class RasterSurface;
}

namespace platform::headless {

class HeadlessBackend;

// The stand-in for a window on screen.
class HeadlessPeer : public WindowPeer {
 public:
  HeadlessPeer(HeadlessBackend& backend, Window& window);
  ~HeadlessPeer() override;

  void SetText(const std::string& text) override { caption = text; }
  void Move(int x, int y, int w, int h, bool repaint) override;
  RECT ClientRect() const override { return SetRect(0, 0, width, height); }
  void Invalidate(bool erase) override;
  void SetCapture(bool on) override { captured = on; }
  void SetCursor(Cursor c) override { cursor = c; }
  void ScrollerChanged() override { ++scrollerChanges; }
  void DoubleClicksChanged() override {}
  std::unique_ptr<DC> GetDC() override;
  void Show() override;
  void Close() override;
  void DrawIcon(const std::string& name, int x, int y) override { icons.push_back({name, x, y}); }
  // "x y width height" of the client area.
  std::string Placement() const override;
  void SetPlacement(const std::string& placement) override;
  double ScreenScale() const override;

  // Resizes the client area and the back buffer, then tells the window (WM_SIZE).
  void Resize(int w, int h);
  // Paints now on a context over the back buffer, as the screen does after an invalidation.
  void PaintNow() override;
  RasterSurface* surface() const { return surface_.get(); }

  Window& window;
  std::string caption;
  int x = 0, y = 0, width = 0, height = 0;
  int invalidations = 0;  // InvalidateRect calls since creation
  int erasures = 0;       // of those, the ones that erase the background
  int paints = 0;
  bool paintPending = false;
  bool erasePending = false;
  bool captured = false;
  bool visible = false;
  bool closed = false;
  Cursor cursor = Cursor::Arrow;
  int scrollerChanges = 0;
  struct IconDrawn {
    std::string name;
    int x = 0, y = 0;
  };
  std::vector<IconDrawn> icons;  // every DrawIcon, in order

 private:
  void NewBuffer();
  HeadlessBackend& backend_;
  std::unique_ptr<RasterSurface> surface_;
};

class MemorySettings : public Settings {
 public:
  std::vector<std::string> List(const std::string& key) const override;
  void SetList(const std::string& key, const std::vector<std::string>& values) override { values_[key] = values; }

 private:
  std::map<std::string, std::vector<std::string>> values_;
};

// A clipboard in memory; registered formats are numbered from 0xC000, one number per name.
class MemoryClipboard : public Clipboard {
 public:
  int RegisterFormat(const std::string& name) override;
  bool Open(Window* owner) override;
  void Empty() override;
  void SetData(int format, std::vector<std::uint8_t> bytes) override;
  bool IsFormatAvailable(int format) override { return data_.count(format) != 0; }
  std::optional<std::vector<std::uint8_t>> GetData(int format) override;
  void Close() override;
  void OnChange(std::function<void()> changed) override { changed_ = std::move(changed); }
  // Another program takes the clipboard and leaves it empty.
  void TakenByAnotherProgram();

  bool isOpen() const { return open_; }
  std::vector<int> Formats() const;
  bool refuseOpen = false;  // simulates a clipboard held by another program

 private:
  std::map<std::string, int> names_;
  void Changing();
  std::map<int, std::vector<std::uint8_t>> data_;
  bool open_ = false;
  bool changing_ = false;  // written to since it was opened
  std::function<void()> changed_;
};

struct MessageBoxCall {
  std::string text;
  std::string caption;
  unsigned style = 0;
  int answer = 0;
};

struct FileDialogCall {
  FileDialogMode mode = FileDialogMode::Open;
  std::string pattern;  // what the path held on entry
  std::string caption;  // of save dialogs with filters
  std::vector<FileFilter> filters;
};

// A context menu shown: its items as they were offered and where.
struct PopupMenuCall {
  const Window* owner = nullptr;
  std::vector<MenuItem> items;
  int x = 0, y = 0;
  int answer = 0;
  // The items' texts one a line, "-" for a separator, a greyed one in brackets.
  std::string Shown() const;
};

struct HelpCall {
  std::string file;
  int command = 0;
  int data = 0;
};

// It must outlive the windows it made peers for.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // --- Windows.
  // Client size a top-level window gets when its peer is created (child windows get
  // the size of their MoveWindow/Attr).
  int defaultWidth = 640, defaultHeight = 480;
  double devicePixelRatio = 1.0;  // back buffers are this many device pixels per pixel
  HeadlessPeer* PeerOf(const Window& w) const;
  HeadlessPeer& Peer(const Window& w) const;  // creates nothing: the window must exist
  void SetClientSize(Window& w, int width, int height);
  // Paints every window that was invalidated since its last paint; answers how many.
  int PaintPending();
  RasterSurface& Surface(const Window& w) const;
  Color Pixel(const Window& w, int x, int y) const;  // of the back buffer, in client pixels

  // --- Mouse, at client pixels; `keys` adds MK_SHIFT / MK_CONTROL.
  void Press(Window& w, int x, int y, std::uint16_t keys = 0);
  void Move(Window& w, int x, int y, std::uint16_t keys = 0);  // MK_LBUTTON added while pressed
  void Release(Window& w, int x, int y, std::uint16_t keys = 0);
  void Click(Window& w, int x, int y, std::uint16_t keys = 0);
  // Press, `steps` moves along the line, release.
  void Drag(Window& w, POINT from, POINT to, std::uint16_t keys = 0, int steps = 4);
  // Down, up, then the second press (WM_LBUTTONDBLCLK when the window takes
  // double-clicks, else a plain press) and its release.
  void DoubleClick(Window& w, int x, int y, std::uint16_t keys = 0);
  void RightPress(Window& w, int x, int y, std::uint16_t keys = 0);
  // Middle button down and up; moves in between carry MK_MBUTTON.
  void MiddlePress(Window& w, int x, int y, std::uint16_t keys = 0);
  void MiddleRelease(Window& w, int x, int y, std::uint16_t keys = 0);
  // A wheel turned with the pointer at (x, y): `delta` in WHEEL_DELTA a notch, `pixels`
  // as a touchpad reports them; `horizontal` for a tilt or a sideways swipe.
  void Wheel(Window& w, int x, int y, int delta, std::uint16_t keys = 0, bool horizontal = false, int pixels = 0);
  // The user comes back to the top-level window from another program.
  void Activate(Window& w) { Send(w, WM_ACTIVATE, 0, 0, 0); }
  // Files dropped on the window; answers whether it took them.
  bool DropFiles(Window& w, const std::vector<std::string>& paths);
  bool ButtonHeld() const { return buttonHeld_ || middleHeld_; }

  // --- Keys, through the accelerator table of Run (or SetAccelerators) to the main
  // window; answers the command sent, 0 when the key is no accelerator.
  void SetAccelerators(Window& mainWindow, std::vector<Accelerator> table);
  int Key(int vk, bool shift = false, bool control = false, int ch = 0, bool alt = false);
  int Char(int ch);

  // --- Time and signals. The clock stands still until a test moves it; timers fire as
  // it passes their times, in order.
  void AdvanceClock(std::int64_t milliseconds);
  // Runs the stop-signal handler for a SIGTERM or SIGHUP that arrived (raise() one
  // first), as the message loop would; answers the signal, 0 when none came.
  int DeliverStopSignal();
  int stoppedBy = 0;  // the signal that ended the (simulated) message loop

  // --- Scripted answers.
  void AnswerMessageBox(int answer) { boxAnswers_.push_back(answer); }
  void AnswerFileDialog(const std::string& path) { fileAnswers_.push_back(path); }
  void CancelFileDialog() { fileAnswers_.push_back(std::nullopt); }
  // The dialog callback may TypeText / ClickCheckBox and returns IDOK or IDCANCEL.
  void OnDialog(std::function<int(Dialog&)> f) { onDialog_ = std::move(f); }
  void AnswerDialog(int answer) { dialogAnswers_.push_back(answer); }  // used before OnDialog
  void OnChooseFont(std::function<bool(LogFont&)> f) { onChooseFont_ = std::move(f); }
  void OnPrintDlg(std::function<std::optional<PrintJob>(Window*)> f) { onPrint_ = std::move(f); }
  // The next context menu is answered by choosing the item of this command (nothing,
  // 0, when the item is greyed or not offered); unscripted menus are dismissed.
  void AnswerPopupMenu(int command) { popupAnswers_.push_back(command); }
  // The model book's dialog answers with `target` (the proposals as given when it holds
  // none), or is cancelled.
  void AnswerBookDialog(const BookTarget& target) { bookAnswers_.push_back(target); }
  void CancelBookDialog() { bookAnswers_.push_back(std::nullopt); }
  // Progress bars: the user asks to stop at the step given (counted from 1 over all bars).
  void StopProgressAtStep(int step) { stopAtStep_ = step; }

  // --- What happened. Unscripted boxes answer OK, Cancel, No or Cancel by their style;
  // unscripted file, font, print and template dialogs are cancelled.
  std::vector<MessageBoxCall> messageBoxes;
  std::vector<FileDialogCall> fileDialogs;
  std::vector<std::string> dialogTemplates;
  std::vector<HelpCall> helpCalls;
  std::vector<PopupMenuCall> popupMenus;
  int fontDialogs = 0;
  std::vector<BookTarget> bookDialogs;  // the proposals each showed
  struct ProgressCall {
    std::string caption, text;
    std::vector<std::pair<std::size_t, std::size_t>> steps;  // done, total
    bool closed = false;
  };
  std::deque<ProgressCall> progressBars;  // a deque: the bars keep theirs
  int printDialogs = 0;
  PrintRequest lastPrintRequest;
  const MessageBoxCall& LastMessageBox() const;
  MemoryClipboard& memoryClipboard() { return clipboard_; }
  MemorySettings& memorySettings() { return settings_; }

  // Backend.
  std::unique_ptr<WindowPeer> CreatePeer(Window& window) override;
  int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned style) override;
  bool GetFileName(Window* owner, FileDialogMode mode, std::string& path) override;
  bool GetOpenFileName(Window* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                       std::string& path) override;
  bool GetSaveFileName(Window* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                       std::string& path) override;
  bool ChooseFont(Window* owner, LogFont& font) override;
  int TrackPopupMenu(Window& owner, const std::vector<MenuItem>& items, int x, int y) override;
  bool ChooseBookTarget(Window* owner, BookTarget& target) override;
  std::unique_ptr<Progress> ShowProgress(Window* owner, const std::string& caption, const std::string& text) override;
  int ExecDialog(Dialog& dialog) override;
  std::optional<PrintJob> PrintDlg(Window* owner, const PrintRequest& request) override;
  void WinHelp(Window* owner, const std::string& file, int command, int data) override;
  Clipboard& clipboard() override { return clipboard_; }
  Settings& settings() override { return settings_; }
  std::unique_ptr<TreePanel> CreateTreePanel(Window& mainWindow, const TreeContent& content,
                                             TreeEvents& events) override;
  // The tree panel made last, while it lives.
  HeadlessTreePanel* treePanel = nullptr;
  // The list panel made last, while it lives.
  std::unique_ptr<ListPanel> CreateListPanel(Window& mainWindow, const std::string& title,
                                             const ListContent& content, ListEvents& events) override;
  HeadlessListPanel* listPanel = nullptr;
  // Shows the main window and keeps the accelerators; returns at once with 0, since
  // tests drive the program through the methods above.
  int Run(Window& mainWindow, const std::vector<Accelerator>& accelerators) override;
  int SetTimer(int milliseconds, std::function<void()> tick) override;
  void KillTimer(int id) override;
  std::int64_t Clock() const override { return clock_; }
  void OnStopSignal(std::function<void(int signal)> handler) override;

 private:
  friend class HeadlessPeer;
  void Forget(HeadlessPeer* peer);
  void Send(Window& w, int message, int x, int y, std::uint16_t keys);
  bool NextFileAnswer(std::string& path);

  std::vector<HeadlessPeer*> peers_;
  MemoryClipboard clipboard_;
  MemorySettings settings_;
  std::deque<int> boxAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::deque<int> dialogAnswers_;
  std::deque<int> popupAnswers_;
  std::deque<std::optional<BookTarget>> bookAnswers_;
  int stopAtStep_ = 0, progressSteps_ = 0;
  std::function<int(Dialog&)> onDialog_;
  std::function<bool(LogFont&)> onChooseFont_;
  std::function<std::optional<PrintJob>(Window*)> onPrint_;
  Window* mainWindow_ = nullptr;
  std::vector<Accelerator> accelerators_;
  bool buttonHeld_ = false;
  struct Timer {
    int id;
    std::int64_t interval, due;
    std::function<void()> tick;
  };
  std::vector<Timer> timers_;
  int nextTimer_ = 1;
  std::int64_t clock_ = 0;
  std::function<void(int)> onStop_;
  bool watchingSignals_ = false;
  bool middleHeld_ = false;
};

}  // namespace platform::headless
