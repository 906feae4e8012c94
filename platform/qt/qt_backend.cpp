// The Qt back end: the application, the keyboard through the accelerator table, and
// the dialogs and services of the window system.
#include "platform/qt/qt_backend.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMainWindow>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_book_dialogs.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_drawing_pool.h"
#include "platform/qt/qt_help.h"
#include "platform/qt/qt_print.h"
#include "platform/qt/qt_quiet.h"
#include "platform/qt/qt_settings.h"
#include "platform/qt/qt_list_panel.h"
#include "platform/qt/qt_tree_panel.h"
#include "platform/qt/qt_window.h"
#include "platform/stop_signals.h"

namespace platform::qt {

// Keys pressed in the main window go through the accelerator table first, as the
// message loop translates them; a key that is an accelerator becomes its command.
class KeyFilter : public QObject {
 public:
  KeyFilter(QtBackend& backend, Window& main, std::vector<Accelerator> table)
      : backend_(backend), main_(main), table_(std::move(table)) {}

  // Runs before the receiving object sees the key, since Run installs the filter on the
  // application. Returning true swallows the key, false lets it go on to the target. The order of
  // the tests matters: a widget that edits with the key wins over the context menu, and both win
  // over the accelerators, except during a gesture.
  bool eventFilter(QObject* target, QEvent* event) override {
    // An open dialog or popup menu keeps all its keys, so no command can start underneath it.
    if (event->type() != QEvent::KeyPress || QApplication::activeModalWidget() || QApplication::activePopupWidget())
      return false;
    // The application also delivers key events to objects that are not widgets, such as the native
    // window behind a frame. Those pass, and so do keys for other top-level windows, whose
    // window() is not the main frame.
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget || widget->window() != QtBackend::WidgetOf(&main_)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // During a gesture the drawing has the keys (Escape cancels it), whoever had them.
    if (!Canvas::Held() && Claims(*widget, *key)) return false;
    // The context-menu keys open the menu of the field or list that has them.
    if (!Canvas::Held() && AsksForContextMenu(*key) && widget != QtBackend::WidgetOf(&main_) &&
        !dynamic_cast<Canvas*>(widget)) {
      if (key->key() == Qt::Key_Menu) return false;  // Qt makes it a context menu event
      // The menu opens at the text cursor where the widget reports one, otherwise at the widget's
      // centre. The event wants the point twice, in widget and in screen coordinates.
      const QRect cursor = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
      const QPoint at = cursor.isValid() ? cursor.center() : widget->rect().center();
      QContextMenuEvent asked(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), key->modifiers());
      QCoreApplication::sendEvent(widget, &asked);
      return true;
    }
    const int command = Translate(*key);
    if (command == 0) return false;
    main_.SendCommand(command);
    // The command may have drawn into back buffers only, so the screen is brought up to date
    // before the key is finished.
    backend_.ShowBackBuffers();
    return true;
  }

 private:
  // F10 counts with Shift and no other modifier: Ctrl+Shift+F10 goes on to the accelerators.
  static bool AsksForContextMenu(const QKeyEvent& e) {
    return e.key() == Qt::Key_Menu || (e.key() == Qt::Key_F10 && e.modifiers() == Qt::ShiftModifier);
  }

  // A widget that edits with the key (a text field with letters, Delete or Ctrl+V)
  // keeps it: asked as Qt asks a widget before its shortcuts.
  static bool Claims(QWidget& widget, const QKeyEvent& e) {
    QKeyEvent probe(QEvent::ShortcutOverride, e.key(), e.modifiers(), e.text(), e.isAutoRepeat(),
                    static_cast<ushort>(e.count()));
    // A widget claims the key by accepting the probe. It starts out ignored because a new event
    // counts as accepted, which would make every key look claimed.
    probe.ignore();
    QCoreApplication::sendEvent(&widget, &probe);
    return probe.isAccepted();
  }

  // Turns a Qt key into the virtual key and character that the accelerator table is matched
  // against. Returns the command, or 0 when the caller should let the key through.
  int Translate(const QKeyEvent& e) const {
    const bool shift = e.modifiers() & Qt::ShiftModifier;
    const bool control = e.modifiers() & Qt::ControlModifier;
    const bool alt = e.modifiers() & Qt::AltModifier;
    int vk = 0;
    const int k = e.key();
    // Both sides number these keys consecutively, so an offset is enough: F5 is VK_F1 + 4. A key
    // with no match here or in the switch leaves vk at 0 and can still match by its character.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) vk = 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) vk = '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) vk = VK_F1 + (k - Qt::Key_F1);
    // Plus and minus have separate virtual keys on the keypad, and Qt tells them apart only by
    // this modifier.
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    switch (k) {
      case Qt::Key_Left: vk = VK_LEFT; break;
      case Qt::Key_Right: vk = VK_RIGHT; break;
      case Qt::Key_Up: vk = VK_UP; break;
      case Qt::Key_Down: vk = VK_DOWN; break;
      case Qt::Key_PageUp: vk = VK_PRIOR; break;
      case Qt::Key_PageDown: vk = VK_NEXT; break;
      case Qt::Key_Home: vk = VK_HOME; break;
      case Qt::Key_End: vk = VK_END; break;
      // The key that types "=" (and "+" with Shift on many layouts) and the one for "-".
      case Qt::Key_Equal: vk = VK_OEM_PLUS; break;
      case Qt::Key_Plus: vk = keypad ? VK_ADD : VK_OEM_PLUS; break;
      case Qt::Key_Minus: vk = keypad ? VK_SUBTRACT : VK_OEM_MINUS; break;
      case Qt::Key_Delete: vk = VK_DELETE; break;
      case Qt::Key_Insert: vk = VK_INSERT; break;
      case Qt::Key_Space: vk = VK_SPACE; break;
      case Qt::Key_Return:
      case Qt::Key_Enter: vk = VK_RETURN; break;
      case Qt::Key_Escape: vk = VK_ESCAPE; break;
      case Qt::Key_Tab: vk = VK_TAB; break;
      case Qt::Key_Backspace: vk = VK_BACK; break;
      case Qt::Key_Menu: vk = VK_APPS; break;
      default: break;
    }
    // The character typed: Ctrl with a letter types its control code (Ctrl+C is 3).
    int ch = 0;
    // For Ctrl+C, vk is 'C' (67), so ch is 67 - 65 + 1 = 3. Ctrl with anything but a letter leaves
    // ch at 0. Without Ctrl, a single typed character counts if its code is at most 255.
    if (control && vk >= 'A' && vk <= 'Z') {
      ch = vk - 'A' + 1;
    } else if (!control && e.text().size() == 1) {
      ch = e.text().at(0).unicode();
      if (ch > 255) ch = 0;
    }
    return TranslateAccelerator(table_, vk, ch, shift, control, alt);
  }

  // Held by reference, so the backend and the main window must outlive the filter; the table is
  // the filter's own.
  QtBackend& backend_;
  Window& main_;
  std::vector<Accelerator> table_;
};

namespace {

QWidget* Owner(Window* w) { return QtBackend::WidgetOf(w); }

// The program catches running out of memory where it can undo what was half done (a
// command, a gesture); whatever else runs out of memory while an event is handled (a
// repaint, a timer) ends with that event, and the loop goes on instead of aborting.
class GuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  // Only bad_alloc is caught here; other exceptions pass through. Returning true reports the event
  // as handled.
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
      if (!told_) std::fputs("tessaly: not enough memory to finish what the window system asked\n", stderr);
      told_ = true;
      return true;
    }
  }

 private:
  // Set after the first message, so a repaint that fails again and again does not flood stderr.
  bool told_ = false;
};

}  // namespace

// The comma expression runs InstallQuietMessages before the application is constructed, so it is
// already in force while Qt starts up. Qt keeps the reference to argc, so argc and argv must live
// as long as the application.
QtBackend::QtBackend(int& argc, char** argv)
    : app_((InstallQuietMessages(), std::make_unique<GuardedApplication>(argc, argv))) {
  QApplication::setApplicationName("Tessaly");
  QApplication::setDesktopFileName("tessaly");
  // Closing the last window does not end the loop in Run; something has to call exit or quit.
  QApplication::setQuitOnLastWindowClosed(false);
  KeepOneDrawingThread();
}

// Takes down what depends on the application while app_ still exists. app_ is the first member
// declared, so it is destroyed after all the others, and that order has to stay.
QtBackend::~QtBackend() {
  // The notifier exists only if WatchStopSignals gave a descriptor, so there is something to
  // unwatch only then.
  if (stopNotifier_) UnwatchStopSignals();
  stopNotifier_.reset();
  timers_.clear();
  if (keys_) app_->removeEventFilter(keys_.get());
  keys_.reset();
  help_.reset();
  clipboard_.reset();
  settings_.reset();
}

// Null for a null window, for one that has no peer yet and for a peer that is not a QtPeer.
// Callers pass the result on as "no owner".
QWidget* QtBackend::WidgetOf(Window* window) {
  if (!window) return nullptr;
  auto* peer = dynamic_cast<QtPeer*>(window->peer());
  return peer ? peer->frame() : nullptr;
}

// A child window is placed inside its parent's canvas, so the parent needs its peer first;
// otherwise the child gets a null parent widget.
std::unique_ptr<WindowPeer> QtBackend::CreatePeer(Window& window) {
  QWidget* parentCanvas = nullptr;
  if (window.Parent()) {
    auto* parentPeer = dynamic_cast<QtPeer*>(window.Parent()->peer());
    if (parentPeer) parentCanvas = parentPeer->canvas();
  }
  return std::make_unique<QtPeer>(*this, window, parentCanvas);
}

// The list does not own the peers. Each must be forgotten before it is destroyed, or
// ShowBackBuffers would call through a dangling pointer.
void QtBackend::Register(QtPeer* peer) { peers_.push_back(peer); }

void QtBackend::Forget(QtPeer* peer) { peers_.erase(std::remove(peers_.begin(), peers_.end(), peer), peers_.end()); }

void QtBackend::ShowBackBuffers() {
  for (QtPeer* p : peers_) p->ShowBackBuffer();
}

int QtBackend::MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned style) {
  const int answer = RunMessageBox(Owner(owner), text, caption, style);
  // Timers and repaints go on while the box is open, and what they drew is shown now.
  ShowBackBuffers();
  return answer;
}

bool QtBackend::GetFileName(Window* owner, FileDialogMode mode, std::string& path) {
  return RunFileDialog(Owner(owner), mode, path);
}

bool QtBackend::GetOpenFileName(Window* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                                std::string& path) {
  return RunOpenFileDialog(Owner(owner), caption, filters, path);
}

bool QtBackend::ChooseFont(Window* owner, LogFont& font) { return RunFontDialog(Owner(owner), font); }

// Takes x and y in the owner's canvas coordinates. Returns the chosen item's command, or 0 when
// the menu is dismissed or the owner has no canvas, so a command numbered 0 could not be told from
// no choice.
int QtBackend::TrackPopupMenu(Window& owner, const std::vector<MenuItem>& items, int x, int y) {
  auto* peer = dynamic_cast<QtPeer*>(owner.peer());
  if (!peer || !peer->canvas()) return 0;
  // menu.exec runs a loop of its own, so drawing still waiting in the back buffers is shown first
  // instead of staying stale behind the menu.
  ShowBackBuffers();
  QMenu menu(peer->canvas());
  for (const MenuItem& item : items) {
    if (item.IsSeparator()) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromLatin1(item.text.c_str()));
    action->setData(item.command);
    action->setEnabled(!item.grayed);
  }
  const QAction* chosen = menu.exec(peer->canvas()->mapToGlobal(QPoint(x, y)));
  return chosen ? chosen->data().toInt() : 0;
}

int QtBackend::ExecDialog(Dialog& dialog) {
  const DialogTemplate* tmpl = resources() ? resources()->Dialog(dialog.templateName()) : nullptr;
  // A dialog without its template cannot be made: it counts as cancelled.
  if (!tmpl) return IDCANCEL;
  const int answer = RunTemplateDialog(Owner(dialog.parent()), dialog, *tmpl);
  ShowBackBuffers();
  return answer;
}

bool QtBackend::ChooseBookTarget(Window* owner, BookTarget& target) {
  const bool chosen = RunBookDialog(Owner(owner), target);
  ShowBackBuffers();
  return chosen;
}

std::unique_ptr<Progress> QtBackend::ShowProgress(Window* owner, const std::string& caption, const std::string& text) {
  return StartProgress(Owner(owner), caption, text);
}

bool QtBackend::GetSaveFileName(Window* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                                std::string& path) {
  return RunSaveFileDialog(Owner(owner), caption, filters, path);
}

std::optional<PrintJob> QtBackend::PrintDlg(Window* owner, const PrintRequest& request) {
  return RunPrintDialog(Owner(owner), request, settings());
}

void QtBackend::WinHelp(Window* owner, const std::string& file, int command, int data) {
  (void)data;
  // Without resources the text is empty as well, so both cases end in the same message.
  const std::string html = resources() ? resources()->HelpHtml(file) : std::string();
  if (html.empty()) {
    RunMessageBox(Owner(owner), "The help file " + file + " cannot be found.", "Help", MB_OK | MB_ICONSTOP);
    return;
  }
  // One viewer is made on first use and serves every later request.
  if (!help_) help_ = std::make_unique<HelpViewer>();
  help_->Show(Owner(owner), "Tessaly Drawing Tool Help", html, command == HELP_INDEX ? "index" : QString());
}

// Made on first use and kept until the backend goes, so the reference stays valid that long;
// clipboard() works the same way.
Settings& QtBackend::settings() {
  if (!settings_) settings_ = CreateQtSettings();
  return *settings_;
}

Clipboard& QtBackend::clipboard() {
  if (!clipboard_) clipboard_ = CreateQtClipboard();
  return *clipboard_;
}

std::unique_ptr<TreePanel> QtBackend::CreateTreePanel(Window& mainWindow, const TreeContent& content,
                                                      TreeEvents& events) {
  // The panels attach to a QMainWindow. The result is null when the window has no widget yet or
  // its frame is of another kind, so callers must check it.
  auto* main = qobject_cast<QMainWindow*>(WidgetOf(&mainWindow));
  if (!main) return nullptr;
  return CreateQtTreePanel(main, content, events);
}

std::unique_ptr<ListPanel> QtBackend::CreateListPanel(Window& mainWindow, const std::string& title,
                                                      const ListContent& content, ListEvents& events) {
  auto* main = qobject_cast<QMainWindow*>(WidgetOf(&mainWindow));
  if (!main) return nullptr;
  return CreateQtListPanel(main, title, content, events);
}

// The window is created first because LabelShortcuts needs its peer, and the filter is in place
// before the window can receive a key. Returns the loop's exit code.
int QtBackend::Run(Window& mainWindow, const std::vector<Accelerator>& accelerators) {
  if (!mainWindow.IsCreated()) mainWindow.Create();
  if (auto* peer = dynamic_cast<QtPeer*>(mainWindow.peer())) peer->LabelShortcuts(accelerators);
  keys_ = std::make_unique<KeyFilter>(*this, mainWindow, accelerators);
  app_->installEventFilter(keys_.get());
  // The desktop session ending asks, like closing the window, whether to save first.
  QObject::connect(app_.get(), &QGuiApplication::commitDataRequest, app_.get(), [&mainWindow](QSessionManager& session) {
    // Qt allows questions to the user only once the session manager agrees; if it refuses, the
    // session ends without asking. cancel() stops the logout, and release() lets the session
    // manager go on once the question is answered.
    if (!session.allowsInteraction()) return;
    if (!mainWindow.CanClose()) session.cancel();
    session.release();
  });
  mainWindow.Show();
  return app_->exec();
}

int QtBackend::SetTimer(int milliseconds, std::function<void()> tick) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(milliseconds);
  // The callback is moved into the connection and lives as long as the timer. Its drawing is shown
  // after each tick.
  QObject::connect(timer.get(), &QTimer::timeout, [this, tick = std::move(tick)] {
    tick();
    ShowBackBuffers();
  });
  timer->start();
  // Ids count up from 1 and are not reused, so an old id cannot stop a newer timer.
  const int id = nextTimer_++;
  timers_[id] = std::move(timer);
  return id;
}

// Erasing destroys the QTimer, which stops it; an unknown id does nothing.
void QtBackend::KillTimer(int id) { timers_.erase(id); }

void QtBackend::OnStopSignal(std::function<void(int signal)> handler) {
  // A later call only replaces the handler. The notifier's callback reads onStop_ when a signal
  // arrives, so it need not be connected again.
  onStop_ = std::move(handler);
  if (stopNotifier_) return;
  const int fd = WatchStopSignals();
  if (fd < 0) return;
  stopNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(stopNotifier_.get(), &QSocketNotifier::activated, [this] {
    const int sig = TakeStopSignal();
    if (sig == 0) return;
    if (onStop_) onStop_(sig);
    // The handler runs first, while the loop is still alive. Then Run returns the shell's code for
    // death by a signal: SIGTERM, 15, gives 143.
    QCoreApplication::exit(128 + sig);
  });
}

}  // namespace platform::qt
