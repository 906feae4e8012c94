// The back end for tests: scripted answers, recorded calls, simulated input.
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "platform/stop_signals.h"
#include "platform/surfaces.h"

namespace platform::headless {

// --- Peers.

HeadlessPeer::HeadlessPeer(HeadlessBackend& backend, Window& w) : window(w), backend_(backend) {
  caption = w.GetWindowText();
  x = w.Attr.x;
  y = w.Attr.y;
  const bool topLevel = w.Parent() == nullptr;
  // A top-level window with no size of its own takes the backend's default; a child with none
  // stays at 0, and a negative size becomes 0.
  width = std::max(0, (topLevel && w.Attr.w <= 0) ? backend.defaultWidth : w.Attr.w);
  height = std::max(0, (topLevel && w.Attr.h <= 0) ? backend.defaultHeight : w.Attr.h);
  NewBuffer();
  // Child windows show with their parent, as on screen.
  if (!topLevel && w.Attr.visible) {
    visible = true;
    paintPending = erasePending = true;
  }
}

// The backend holds a bare pointer to the peer, which is taken out here; the backend must
// therefore outlive its peers.
HeadlessPeer::~HeadlessPeer() { backend_.Forget(this); }

void HeadlessPeer::NewBuffer() {
  // A buffer of no pixels still takes drawing; it is simply never seen. Resized in
  // place, so that a context a gesture holds stays valid.
  const int w = std::max(width, 1), h = std::max(height, 1);
  if (!surface_)
    surface_ = CreateRasterSurface(w, h, backend_.devicePixelRatio);
  else
    surface_->Resize(w, h, backend_.devicePixelRatio);
}

// A new position alone sends no message. The size is compared first because Resize sends WM_SIZE
// and asks for a paint even when nothing changed.
void HeadlessPeer::Move(int nx, int ny, int w, int h, bool repaint) {
  x = nx;
  y = ny;
  if (w != width || h != height) Resize(w, h);
  if (repaint) Invalidate(true);
}

// The buffer is replaced before WM_SIZE goes out, so a handler that draws at once already has the
// new size.
void HeadlessPeer::Resize(int w, int h) {
  width = std::max(0, w);
  height = std::max(0, h);
  NewBuffer();
  paintPending = erasePending = true;
  window.Dispatch(TMessage{WM_SIZE, 0, w, h});
}

// A wish to erase stays until the next paint: Invalidate(true) followed by Invalidate(false) still
// erases.
void HeadlessPeer::Invalidate(bool erase) {
  ++invalidations;
  if (erase) ++erasures;
  paintPending = true;
  erasePending = erasePending || erase;
}

std::unique_ptr<DC> HeadlessPeer::GetDC() { return surface_->CreateDC(); }

// The flag is set before WM_SIZE goes out, so a handler that calls Show again returns at once.
// After Close, Show runs in full again.
void HeadlessPeer::Show() {
  if (visible) return;
  // Showing a window the first time tells it its size and paints it, as on screen.
  visible = true;
  paintPending = erasePending = true;
  window.Dispatch(TMessage{WM_SIZE, 0, width, height});
}

void HeadlessPeer::Close() {
  closed = true;
  visible = false;
}

void HeadlessPeer::PaintNow() {
  // Cleared before the window paints, not after: an invalidation made while painting then stays
  // pending for the next round instead of being lost.
  paintPending = false;
  ++paints;
  // The background is erased first when an invalidation asked for it.
  if (erasePending) surface_->Fill(Color{255, 255, 255});
  erasePending = false;
  std::unique_ptr<DC> dc = surface_->CreateDC();
  window.Paint(*dc);
}

// Written as "x y width height", the form SetPlacement reads back.
std::string HeadlessPeer::Placement() const {
  return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " + std::to_string(height);
}

void HeadlessPeer::SetPlacement(const std::string& placement) {
  std::istringstream in(placement);
  int nx = 0, ny = 0, w = 0, h = 0;
  // Text with fewer than four numbers or with a size that is not positive leaves the window as it
  // was: "10 20 300 0" changes nothing.
  if (!(in >> nx >> ny >> w >> h) || w <= 0 || h <= 0) return;
  x = nx;
  y = ny;
  Resize(w, h);
}

double HeadlessPeer::ScreenScale() const { return backend_.devicePixelRatio; }

// --- Settings.

std::vector<std::string> MemorySettings::List(const std::string& key) const {
  // A key that was not stored and a key stored with no values both give an empty list.
  auto it = values_.find(key);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

// --- Clipboard.

int MemoryClipboard::RegisterFormat(const std::string& name) {
  // A known name keeps its number. New ones count up from 0xC000 by the names held so far: the
  // first gets 0xC000, the second 0xC001.
  auto it = names_.find(name);
  if (it != names_.end()) return it->second;
  const int number = 0xC000 + static_cast<int>(names_.size());
  names_[name] = number;
  return number;
}

// Opening does not nest: a second Open before Close is refused, as is any while refuseOpen is set.
bool MemoryClipboard::Open(Window*) {
  if (refuseOpen || open_) return false;
  open_ = true;
  return true;
}

// Between Open and Close a change is just noted, so emptying and then setting two formats tells
// the watcher once, at Close.
void MemoryClipboard::Empty() {
  data_.clear();
  Changing();
}

void MemoryClipboard::SetData(int format, std::vector<std::uint8_t> bytes) {
  data_[format] = std::move(bytes);
  Changing();
}

// A test writing without opening it is told at once.
void MemoryClipboard::Changing() {
  changing_ = true;
  if (!open_) Close();
}

// Other programs see a copy when the clipboard is closed, and so do the watchers.
void MemoryClipboard::Close() {
  open_ = false;
  // Closing without a write in between tells nobody. The flag is reset before the watcher is
  // called, so a change the watcher makes counts as a new one.
  if (!std::exchange(changing_, false)) return;
  if (changed_) changed_();
}

// The watcher is told at once here, even while the clipboard is open, and the open state is left
// as it is.
void MemoryClipboard::TakenByAnotherProgram() {
  data_.clear();
  if (changed_) changed_();
}

// No value means the format is absent; a format stored with no bytes answers an empty vector
// instead.
std::optional<std::vector<std::uint8_t>> MemoryClipboard::GetData(int format) {
  auto it = data_.find(format);
  if (it == data_.end()) return std::nullopt;
  return it->second;
}

std::vector<int> MemoryClipboard::Formats() const {
  std::vector<int> formats;
  for (const auto& [format, bytes] : data_) formats.push_back(format);
  return formats;
}

// --- Windows.

HeadlessBackend::HeadlessBackend() { EnsureGui(); }
HeadlessBackend::~HeadlessBackend() {
  // Watching is undone only if OnStopSignal managed to start it.
  if (watchingSignals_) UnwatchStopSignals();
}

// The caller owns the peer; peers_ keeps a plain pointer that the peer's destructor removes
// through Forget.
std::unique_ptr<WindowPeer> HeadlessBackend::CreatePeer(Window& window) {
  auto peer = std::make_unique<HeadlessPeer>(*this, window);
  peers_.push_back(peer.get());
  return peer;
}

void HeadlessBackend::Forget(HeadlessPeer* peer) {
  peers_.erase(std::remove(peers_.begin(), peers_.end(), peer), peers_.end());
}

// Null for a window without a peer and for one whose peer belongs to another back end; Peer turns
// that case into an abort.
HeadlessPeer* HeadlessBackend::PeerOf(const Window& w) const { return dynamic_cast<HeadlessPeer*>(w.peer()); }

HeadlessPeer& HeadlessBackend::Peer(const Window& w) const {
  HeadlessPeer* p = PeerOf(w);
  if (!p) std::abort();  // a test asked about a window it never created
  return *p;
}

void HeadlessBackend::SetClientSize(Window& w, int width, int height) {
  // The window is created first because Peer aborts on one without a peer.
  if (!w.IsCreated()) w.Create();
  Peer(w).Resize(width, height);
}

int HeadlessBackend::PaintPending() {
  int painted = 0;
  // Painting may invalidate again; each window paints once per call.
  const std::vector<HeadlessPeer*> snapshot = peers_;
  for (HeadlessPeer* p : snapshot) {
    // A paint may destroy other windows, so a pointer from the snapshot is looked up in peers_
    // before it is followed. Windows created meanwhile wait for the next call.
    if (std::find(peers_.begin(), peers_.end(), p) == peers_.end() || !p->paintPending) continue;
    p->PaintNow();
    ++painted;
  }
  return painted;
}

RasterSurface& HeadlessBackend::Surface(const Window& w) const { return *Peer(w).surface(); }

// Takes window pixels and scales them to device pixels, cutting off fractions: at a ratio of 1.5,
// x = 3 reads device column 4. The result is split from red in the high byte to blue in the low
// one, so 0x102030 gives 16, 32, 48.
Color HeadlessBackend::Pixel(const Window& w, int x, int y) const {
  const RasterSurface& s = Surface(w);
  const double dpr = s.DevicePixelRatio();
  const std::uint32_t rgb = s.Pixel(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
  return Color{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

// --- Mouse.

void HeadlessBackend::Send(Window& w, int message, int x, int y, std::uint16_t keys) {
  w.Dispatch(TMessage{message, keys, x, y});
}

// The held state is remembered, so that later Move calls carry MK_LBUTTON without the caller
// passing it, until Release.
void HeadlessBackend::Press(Window& w, int x, int y, std::uint16_t keys) {
  buttonHeld_ = true;
  Send(w, WM_LBUTTONDOWN, x, y, static_cast<std::uint16_t>(keys | MK_LBUTTON));
}

void HeadlessBackend::Move(Window& w, int x, int y, std::uint16_t keys) {
  if (buttonHeld_) keys |= MK_LBUTTON;
  if (middleHeld_) keys |= MK_MBUTTON;
  Send(w, WM_MOUSEMOVE, x, y, keys);
}

// The button counts as up by the time its message arrives, so MK_LBUTTON is removed even if the
// caller passed it.
void HeadlessBackend::Release(Window& w, int x, int y, std::uint16_t keys) {
  buttonHeld_ = false;
  Send(w, WM_LBUTTONUP, x, y, static_cast<std::uint16_t>(keys & ~MK_LBUTTON));
}

void HeadlessBackend::Click(Window& w, int x, int y, std::uint16_t keys) {
  Press(w, x, y, keys);
  Release(w, x, y, keys);
}

void HeadlessBackend::Drag(Window& w, POINT from, POINT to, std::uint16_t keys, int steps) {
  Press(w, from.x, from.y, keys);
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last move land exactly on `to`: from 0 to 10 in 4
    // steps the moves go to 2, 5, 7 and 10.
    Move(w, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, keys);
  }
  Release(w, to.x, to.y, keys);
}

// A window that takes double clicks gets down, up, double-click, up; another gets two plain
// clicks, as the second press then arrives as WM_LBUTTONDOWN.
void HeadlessBackend::DoubleClick(Window& w, int x, int y, std::uint16_t keys) {
  Click(w, x, y, keys);
  if (!w.Attr.doubleClicks) {
    Click(w, x, y, keys);
    return;
  }
  buttonHeld_ = true;
  Send(w, WM_LBUTTONDBLCLK, x, y, static_cast<std::uint16_t>(keys | MK_LBUTTON));
  Release(w, x, y, keys);
}

// Unlike the left and middle buttons, the right one is not remembered, so later moves carry
// MK_RBUTTON only if the caller passes it.
void HeadlessBackend::RightPress(Window& w, int x, int y, std::uint16_t keys) {
  Send(w, WM_RBUTTONDOWN, x, y, static_cast<std::uint16_t>(keys | MK_RBUTTON));
}

void HeadlessBackend::MiddlePress(Window& w, int x, int y, std::uint16_t keys) {
  middleHeld_ = true;
  Send(w, WM_MBUTTONDOWN, x, y, static_cast<std::uint16_t>(keys | MK_MBUTTON));
}

void HeadlessBackend::MiddleRelease(Window& w, int x, int y, std::uint16_t keys) {
  middleHeld_ = false;
  Send(w, WM_MBUTTONUP, x, y, static_cast<std::uint16_t>(keys & ~MK_MBUTTON));
}

void HeadlessBackend::Wheel(Window& w, int x, int y, int delta, std::uint16_t keys, bool horizontal, int pixels) {
  TMessage msg{horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, keys, x, y};
  msg.delta = delta;
  msg.pixels = pixels;
  w.Dispatch(msg);
}

// A window that declines the paths gets no WMDropFiles call, and the answer is false.
bool HeadlessBackend::DropFiles(Window& w, const std::vector<std::string>& paths) {
  if (!w.WantsDrop(paths)) return false;
  w.WMDropFiles(paths);
  return true;
}

// --- Keys.

void HeadlessBackend::SetAccelerators(Window& mainWindow, std::vector<Accelerator> table) {
  // Only a pointer is kept, so the window must still exist whenever Key or Char sends it a
  // command.
  mainWindow_ = &mainWindow;
  accelerators_ = std::move(table);
}

namespace {

// Tells the backend when the panel it points to goes.
class OwnedTreePanel : public HeadlessTreePanel {
 public:
  OwnedTreePanel(HeadlessBackend& backend, const TreeContent& content, TreeEvents& events)
      : HeadlessTreePanel(content, events), backend_(backend) {
    backend_.treePanel = this;
  }
  ~OwnedTreePanel() override {
    // If a newer panel has taken the slot since, its pointer must stay, so it is cleared only when
    // it still points here.
    if (backend_.treePanel == this) backend_.treePanel = nullptr;
  }

 private:
  HeadlessBackend& backend_;
};

// The list panel's counterpart of OwnedTreePanel: registers itself while it lives, so a test can
// reach it through the backend.
class OwnedListPanel : public HeadlessListPanel {
 public:
  OwnedListPanel(HeadlessBackend& backend, const std::string& title, const ListContent& content, ListEvents& events)
      : HeadlessListPanel(title, content, events), backend_(backend) {
    backend_.listPanel = this;
  }
  ~OwnedListPanel() override {
    if (backend_.listPanel == this) backend_.listPanel = nullptr;
  }

 private:
  HeadlessBackend& backend_;
};

}  // namespace

std::unique_ptr<ListPanel> HeadlessBackend::CreateListPanel(Window&, const std::string& title,
                                                            const ListContent& content, ListEvents& events) {
  return std::make_unique<OwnedListPanel>(*this, title, content, events);
}

std::unique_ptr<TreePanel> HeadlessBackend::CreateTreePanel(Window& main, const TreeContent& content,
                                                            TreeEvents& events) {
  auto panel = std::make_unique<OwnedTreePanel>(*this, content, events);
  // Narrows the main window by the panel's width: 800 less 200 leaves 600, and the result stops at
  // 0. A window without a peer is left alone, where SetClientSize would create it. The function
  // refers to `main` and the backend, so both must outlive its use.
  panel->takeRoom = [this, &main](int pixels) {
    const HeadlessPeer* peer = PeerOf(main);
    if (peer) SetClientSize(main, std::max(0, peer->width - pixels), peer->height);
  };
  return panel;
}

// Answers the command sent to the main window, or 0 if no accelerator matched or no table was set.
// A character passed in `ch` is used as it is; otherwise it is derived: the S key gives 's', with
// Shift 'S', and with Ctrl 19 (83 - 65 + 1).
int HeadlessBackend::Key(int vk, bool shift, bool control, int ch, bool alt) {
  if (!mainWindow_) return 0;
  // A plain letter types itself; Ctrl with a letter types its control character.
  if (ch == 0 && vk >= 'A' && vk <= 'Z') ch = control ? vk - 'A' + 1 : (shift ? vk : vk - 'A' + 'a');
  if (ch == 0 && vk == VK_SPACE) ch = ' ';
  const int command = TranslateAccelerator(accelerators_, vk, ch, shift, control, alt);
  if (command != 0) mainWindow_->SendCommand(command);
  return command;
}

// For characters typed without a known key: the lookup gets key code 0 and no modifiers.
int HeadlessBackend::Char(int ch) {
  if (!mainWindow_) return 0;
  const int command = TranslateAccelerator(accelerators_, 0, ch, false, false);
  if (command != 0) mainWindow_->SendCommand(command);
  return command;
}

// Returns right after showing the window; there is no event loop, as the test sends the input
// itself.
int HeadlessBackend::Run(Window& mainWindow, const std::vector<Accelerator>& accelerators) {
  SetAccelerators(mainWindow, accelerators);
  mainWindow.Show();
  return 0;
}

// --- Scripted answers.

int HeadlessBackend::MessageBox(Window*, const std::string& text, const std::string& caption, unsigned style) {
  // A scripted answer is used without checking that the box has such a button. With none left, the
  // cautious choice is given: No for a Yes/No box, Cancel for other boxes that have more than OK.
  int answer = 0;
  if (!boxAnswers_.empty()) {
    answer = boxAnswers_.front();
    boxAnswers_.pop_front();
  } else {
    // The low four bits of the style select the set of buttons; icon and default-button flags lie
    // above them and are masked off.
    switch (style & 0x0F) {
      case MB_OK: answer = ID_OK; break;
      case MB_YESNO: answer = ID_NO; break;
      default: answer = ID_CANCEL; break;
    }
  }
  messageBoxes.push_back(MessageBoxCall{text, caption, style, answer});
  return answer;
}

const MessageBoxCall& HeadlessBackend::LastMessageBox() const {
  // Stands in while no box has been shown, since back() on an empty container is undefined.
  static const MessageBoxCall none;
  return messageBoxes.empty() ? none : messageBoxes.back();
}

// False both when the script has run out and when the next entry is an empty optional, a scripted
// cancel; `path` is left untouched in either case.
bool HeadlessBackend::NextFileAnswer(std::string& path) {
  if (fileAnswers_.empty()) return false;
  std::optional<std::string> answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  if (!answer) return false;
  path = *answer;
  return true;
}

bool HeadlessBackend::GetFileName(Window*, FileDialogMode mode, std::string& path) {
  // Recorded before the answer is fetched, so the call keeps the path the program proposed, not
  // the one chosen.
  fileDialogs.push_back(FileDialogCall{mode, path, "", {}});
  return NextFileAnswer(path);
}

bool HeadlessBackend::GetOpenFileName(Window*, const std::string& caption, const std::vector<FileFilter>& filters,
                                      std::string& path) {
  fileDialogs.push_back(FileDialogCall{FileDialogMode::Open, path, caption, filters});
  return NextFileAnswer(path);
}

bool HeadlessBackend::GetSaveFileName(Window*, const std::string& caption, const std::vector<FileFilter>& filters,
                                      std::string& path) {
  fileDialogs.push_back(FileDialogCall{FileDialogMode::Save, path, caption, filters});
  return NextFileAnswer(path);
}

// One line per item, with separators as "-" and grayed items in brackets: Cut, a separator and a
// grayed Paste give "Cut", "-" and "(Paste)".
std::string PopupMenuCall::Shown() const {
  std::string out;
  for (const MenuItem& item : items) {
    if (!out.empty()) out += '\n';
    if (item.IsSeparator()) out += '-';
    else out += item.grayed ? "(" + item.text + ")" : item.text;
  }
  return out;
}

int HeadlessBackend::TrackPopupMenu(Window& owner, const std::vector<MenuItem>& items, int x, int y) {
  int answer = 0;
  if (!popupAnswers_.empty()) {
    const int wanted = popupAnswers_.front();
    popupAnswers_.pop_front();
    // The scripted command counts only if the menu offers it enabled. Otherwise the answer is 0,
    // though the script entry has been used up.
    for (const MenuItem& item : items)
      if (item.command == wanted && !item.grayed && !item.IsSeparator()) answer = wanted;
  }
  popupMenus.push_back(PopupMenuCall{&owner, items, x, y, answer});
  return answer;
}

bool HeadlessBackend::ChooseFont(Window*, LogFont& font) {
  ++fontDialogs;
  return onChooseFont_ ? onChooseFont_(font) : false;
}

bool HeadlessBackend::ChooseBookTarget(Window*, BookTarget& target) {
  bookDialogs.push_back(target);
  if (bookAnswers_.empty()) return false;
  const std::optional<BookTarget> answer = bookAnswers_.front();
  bookAnswers_.pop_front();
  if (!answer) return false;
  // An answer naming neither a PDF nor a folder accepts the proposed target and changes just its
  // webPages setting; any other answer replaces the target whole.
  const bool proposed = answer->pdf.empty() && answer->folder.empty();
  target.webPages = answer->webPages;
  if (!proposed) target = *answer;
  return true;
}

namespace {

// Writes through a reference into progressBars, so that entry must stay in place until this object
// is gone; its destructor marks the bar closed.
class RecordedProgress : public Progress {
 public:
  RecordedProgress(HeadlessBackend::ProgressCall& call, int& steps, int stopAt)
      : call_(call), steps_(steps), stopAt_(stopAt) {}
  ~RecordedProgress() override { call_.closed = true; }
  bool Step(std::size_t done, std::size_t total) override {
    call_.steps.emplace_back(done, total);
    // The count is shared by successive bars and not reset per bar. With a stop at 3, the step
    // that brings the count to 3 answers false, and later ones answer true again.
    return ++steps_ != stopAt_;
  }

 private:
  HeadlessBackend::ProgressCall& call_;
  int& steps_;
  int stopAt_;
};

}  // namespace

std::unique_ptr<Progress> HeadlessBackend::ShowProgress(Window*, const std::string& caption, const std::string& text) {
  progressBars.push_back({caption, text, {}, false});
  return std::make_unique<RecordedProgress>(progressBars.back(), progressSteps_, stopAtStep_);
}

int HeadlessBackend::ExecDialog(Dialog& dialog) {
  dialogTemplates.push_back(dialog.templateName());
  // A handler takes precedence and leaves the queued answers unused; with neither, the dialog is
  // cancelled.
  if (onDialog_) return onDialog_(dialog);
  if (dialogAnswers_.empty()) return IDCANCEL;
  const int answer = dialogAnswers_.front();
  dialogAnswers_.pop_front();
  return answer;
}

std::optional<PrintJob> HeadlessBackend::PrintDlg(Window* owner, const PrintRequest& request) {
  ++printDialogs;
  // Kept even when no handler is set and the dialog counts as cancelled, so a test can still
  // inspect what was asked.
  lastPrintRequest = request;
  if (!onPrint_) return std::nullopt;
  return onPrint_(owner);
}

void HeadlessBackend::WinHelp(Window*, const std::string& file, int command, int data) {
  helpCalls.push_back(HelpCall{file, command, data});
}

// --- Time and signals.

int HeadlessBackend::SetTimer(int milliseconds, std::function<void()> tick) {
  // At least 1, because a timer with interval 0 would stay due forever and AdvanceClock would not
  // end.
  const std::int64_t interval = std::max(milliseconds, 1);
  timers_.push_back(Timer{nextTimer_, interval, clock_ + interval, std::move(tick)});
  return nextTimer_++;
}

void HeadlessBackend::KillTimer(int id) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
                timers_.end());
}

// Runs due timers in order of time, setting the clock to each due time before its tick. With
// timers of 30 and 50 set at 0, advancing by 100 ticks at 30, 50, 60, 90 and 100; one due exactly
// at the end still runs.
void HeadlessBackend::AdvanceClock(std::int64_t milliseconds) {
  const std::int64_t end = clock_ + milliseconds;
  for (;;) {
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due; });
    if (next == timers_.end() || next->due > end) break;
    clock_ = next->due;
    // Moved on before the tick runs, since the tick may change timers_ and leave `next` invalid.
    next->due += next->interval;
    // The tick may set or kill timers: call a copy.
    auto tick = next->tick;
    tick();
  }
  clock_ = end;
}

void HeadlessBackend::OnStopSignal(std::function<void(int signal)> handler) {
  onStop_ = std::move(handler);
  // A later call replaces the handler without watching twice; if watching failed to start, the
  // next call tries again.
  if (!watchingSignals_) watchingSignals_ = WatchStopSignals() >= 0;
}

// Takes one waiting signal and answers 0 if there is none. The handler runs before stoppedBy is
// set, and a signal without a handler is still recorded there.
int HeadlessBackend::DeliverStopSignal() {
  const int sig = TakeStopSignal();
  if (sig == 0) return 0;
  if (onStop_) onStop_(sig);
  stoppedBy = sig;
  return sig;
}

}  // namespace platform::headless
