// Our windows as Qt widgets: frames, canvases over back buffers, scroll bars, menus.
#include "platform/qt/qt_window.h"

#include <algorithm>
#include <cstdio>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>
#include <QStyle>
#include <QSvgRenderer>

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_raster_dc.h"

namespace platform::qt {

// Puts the program's windows on screen as Qt widgets and turns Qt's events into messages for the
// Window behind them. A window without a parent gets a MainFrame with menu and icon, one with a
// parent a ChildFrame with optional scroll bars; in both, a Canvas shows the client area. Drawing
// goes through a back buffer: Invalidate or a new size marks a paint as pending, and the canvas's
// next paintEvent calls PaintTo, which runs the window's Paint into the buffer if one is pending
// and then copies the buffer to the screen. Handlers may also draw straight into the buffer
// through GetDC, so input handling ends by asking for the back buffers to be shown.
QString CaptionToQString(const std::string& text) {
  // Valid UTF-8 is tried first because other encodings rarely pass the test by chance: the bytes
  // 63 61 66 E9 fail, as E9 opens a sequence that never comes, and are read byte by byte, while 63
  // 61 66 C3 A9 pass and also give "café".
  if (QUtf8StringView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8())
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return BytesToQString(text.data(), static_cast<int>(text.size()));
}

// --- Canvas.

Canvas* Canvas::held_ = nullptr;

Canvas::Canvas(QtPeer& peer, QWidget* parent) : QWidget(parent), peer_(peer) {
  InstallCanvasAccessibility();
  // Without tracking, Qt reports moves only while a button is down, and the window would get no
  // WM_MOUSEMOVE from a hovering pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  // PaintTo covers the whole client area with the buffer, so Qt need not clear it first; clearing
  // would only flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

Canvas::~Canvas() {
  // Held tests this shared pointer only for null, so one left behind by a deleted canvas would let
  // a later press elsewhere count as a gesture.
  if (held_ == this) held_ = nullptr;
}

// The live button state is asked as well, since held_ stays set when the release went to another
// widget.
bool Canvas::Held() { return held_ && QGuiApplication::mouseButtons() != Qt::NoButton; }

void Canvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  peer_.PaintTo(painter);
}

void Canvas::resizeEvent(QResizeEvent*) { peer_.ClientResized(); }

void Canvas::mousePressEvent(QMouseEvent* e) {
  // Set before the message goes out, so that code run by the press already sees Held() answer
  // true.
  held_ = this;
  if (e->button() == Qt::LeftButton) peer_.Mouse(WM_LBUTTONDOWN, *e);
  if (e->button() == Qt::RightButton) peer_.Mouse(WM_RBUTTONDOWN, *e);
  if (e->button() == Qt::MiddleButton) peer_.Mouse(WM_MBUTTONDOWN, *e);
}

void Canvas::mouseReleaseEvent(QMouseEvent* e) {
  // In a release event buttons() lists what is still down: with left and right pressed, letting go
  // of the left keeps the gesture alive until the right is released too.
  if (e->buttons() == Qt::NoButton && held_ == this) held_ = nullptr;
  if (e->button() == Qt::LeftButton) peer_.Mouse(WM_LBUTTONUP, *e);
  if (e->button() == Qt::MiddleButton) peer_.Mouse(WM_MBUTTONUP, *e);
}

void Canvas::wheelEvent(QWheelEvent* e) { peer_.Wheel(*e); }

// The second press of a double-click is a double-click only for windows that take them.
void Canvas::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press arrives here instead of in mousePressEvent, so it has to mark the canvas as
  // held too; a drag may begin with it.
  held_ = this;
  if (e->button() == Qt::LeftButton)
    peer_.Mouse(peer_.window().Attr.doubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, *e);
  if (e->button() == Qt::RightButton) peer_.Mouse(WM_RBUTTONDOWN, *e);
  if (e->button() == Qt::MiddleButton) peer_.Mouse(WM_MBUTTONDOWN, *e);
}

void Canvas::mouseMoveEvent(QMouseEvent* e) { peer_.Mouse(WM_MOUSEMOVE, *e); }

// --- Child frames.

ChildFrame::ChildFrame(const WindowAttr& attr, QWidget* parent) : QFrame(parent) {
  if (attr.border) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    border_ = 1;
  }
}

// The canvas and bars are children of this frame and so are made after it; this hands them over
// and lays them out. Either bar may be null.
void ChildFrame::Place(Canvas* canvas, QScrollBar* hbar, QScrollBar* vbar) {
  canvas_ = canvas;
  hbar_ = hbar;
  vbar_ = vbar;
  Arrange();
}

// Both Arrange and QtPeer::ClientRect use this calculation, so the size told to the window is the
// size laid out. With a border and a vertical bar 16 wide, a 200 x 100 frame leaves 182 x 98 at
// (1, 1). A frame too small for its border and bars gives an empty size, not a negative one.
QRect ChildFrame::ClientRectFor(QSize size) const {
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int w = size.width() - 2 * border_ - (vbar_ ? bar : 0);
  const int h = size.height() - 2 * border_ - (hbar_ ? bar : 0);
  return QRect(border_, border_, std::max(w, 0), std::max(h, 0));
}

void ChildFrame::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  Arrange();
}

void ChildFrame::Arrange() {
  const QRect client = ClientRectFor(size());
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (canvas_) canvas_->setGeometry(client);
  // QRect::right() is the last column inside, so one more is the first free one: a client at 1
  // that is 182 wide ends at 182, and the bar starts at 183.
  if (vbar_) vbar_->setGeometry(client.right() + 1, border_, bar, client.height());
  if (hbar_) hbar_->setGeometry(border_, client.bottom() + 1, client.width(), bar);
}

// --- Main frame.

void MainFrame::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open; accepting it also ends the message loop.
  if (!peer_.MayClose()) {
    e->ignore();
    return;
  }
  e->accept();
  QCoreApplication::quit();
}

bool MainFrame::event(QEvent* e) {
  // Qt's own handling comes first and its answer is returned unchanged; the message to the window
  // does not affect it.
  const bool handled = QMainWindow::event(e);
  // Coming back from another program or from one of our own boxes: while a box is up,
  // the box is what is active.
  if (e->type() == QEvent::WindowActivate && !QApplication::activeModalWidget())
    peer_.window().Dispatch(TMessage{WM_ACTIVATE, 0, 0, 0});
  return handled;
}

namespace {

// Only URLs of local files count, as names in the file system's encoding. Missing data or a drag
// without such files gives an empty list, which is still passed to WantsDrop.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  return paths;
}

}  // namespace

void MainFrame::dragEnterEvent(QDragEnterEvent* e) {
  // Qt sends the later moves and the drop only if the drag was accepted on entering.
  if (peer_.window().WantsDrop(LocalFiles(e->mimeData()))) e->acceptProposedAction();
}

void MainFrame::dragMoveEvent(QDragMoveEvent* e) {
  if (peer_.window().WantsDrop(LocalFiles(e->mimeData()))) e->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* e) {
  const std::vector<std::string> paths = LocalFiles(e->mimeData());
  if (!peer_.window().WantsDrop(paths)) return;
  e->acceptProposedAction();
  peer_.window().WMDropFiles(paths);
  // The drop does not pass through Mouse, so what the window drew in response has to be shown from
  // here.
  peer_.ShowBackBuffer();
}

// --- Peer.

QtPeer::QtPeer(QtBackend& backend, Window& window, QWidget* parentCanvas) : backend_(backend), window_(window) {
  const WindowAttr& a = window.Attr;
  // The parent decides the kind of frame; a window without one makes no use of parentCanvas.
  if (!window.Parent()) {
    auto* main = new MainFrame(*this);
    frame_ = main;
    canvas_ = new Canvas(*this, main);
    main->setCentralWidget(canvas_);
    if (a.w > 0 && a.h > 0) {
      main->resize(a.w, a.h);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
      // Three quarters of the desktop's free area, centred on it.
      const QRect room = screen->availableGeometry();
      // Multiplying before dividing keeps the integer result exact to the pixel: a free area of
      // 1920 x 1040 gives 1440 x 780, placed 240 and 130 in from its edges.
      const QSize size(room.width() * 3 / 4, room.height() * 3 / 4);
      main->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, room));
    }
    BuildMenu();
    const Resources* res = backend.resources();
    const std::string svg = res && !a.icon.empty() ? res->IconSvg(a.icon) : std::string();
    if (!svg.empty()) {
      QSvgRenderer renderer(QByteArray::fromStdString(svg));
      QIcon icon;
      // Each size is rendered from the vector picture itself, so small icons are not shrunk from a
      // large one.
      for (int side : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        // A new pixmap's contents are undefined, so it is cleared before the picture is drawn over
        // it.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        renderer.render(&p);
        icon.addPixmap(pixmap);
      }
      main->setWindowIcon(icon);
    }
  } else {
    auto* child = new ChildFrame(a, parentCanvas);
    frame_ = child;
    canvas_ = new Canvas(*this, child);
    if (a.hscroll) hbar_ = new QScrollBar(Qt::Horizontal, child);
    if (a.vscroll) vbar_ = new QScrollBar(Qt::Vertical, child);
    for (QScrollBar* bar : {hbar_.data(), vbar_.data()}) {
      if (bar) QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int) { ScrollBarMoved(); });
    }
    child->setGeometry(a.x, a.y, std::max(a.w, 0), std::max(a.h, 0));
    child->Place(canvas_, hbar_, vbar_);
    // Must follow Place: the page steps come from ClientRect, which leaves room for the bars only
    // once the frame knows them.
    ScrollerChanged();
    if (a.visible) child->show();
  }
  frame_->setWindowTitle(CaptionToQString(window.GetWindowText()));
  if (!a.accessibleName.empty()) canvas_->setAccessibleName(QString::fromUtf8(a.accessibleName.c_str()));
  backend_.Register(this);
}

QtPeer::~QtPeer() {
  // The backend forgets the peer before the widgets go, so it cannot reach a half-destroyed one.
  backend_.Forget(this);
  // The override cursor belongs to the whole application; left in place, it would outlive this
  // window.
  if (waitCursor_) QGuiApplication::restoreOverrideCursor();
  // Deletes the canvas, bars and menus with it as the frame's children. They refer to this peer
  // and must not outlive it. If the frame is already gone, the pointer is null and nothing
  // happens.
  delete frame_.data();
}

void QtPeer::BuildMenu() {
  const Resources* res = backend_.resources();
  const std::vector<MenuItem>* menu = res && !window_.Attr.menu.empty() ? res->Menu(window_.Attr.menu) : nullptr;
  if (!menu) return;
  // The cast holds because the constructor builds a menu only for a MainFrame.
  auto* main = static_cast<QMainWindow*>(frame_.data());
  QMenuBar* bar = main->menuBar();
  auto addCommand = [this](QAction* action, const MenuItem& item) {
    const int command = item.command;
    // Kept so that MenuItemChanged and LabelShortcuts can find the action by its command.
    actions_.emplace_back(action, command);
    action->setCheckable(item.checkable);
    // A state the window already has for the command replaces the label from the resources;
    // without one the resource text stays.
    if (const MenuItemState* state = window_.ShownMenuItem(command)) {
      action->setText(QString::fromLatin1(state->text.c_str()));
      action->setEnabled(state->enabled);
      action->setChecked(state->checked);
    }
    QObject::connect(action, &QAction::triggered, action, [this, command] {
      window_.SendCommand(command);
      backend_.ShowBackBuffers();
    });
  };
  for (const MenuItem& item : *menu) {
    if (!item.IsPopup()) {
      addCommand(bar->addAction(QString::fromLatin1(item.text.c_str())), item);
      continue;
    }
    QMenu* popup = bar->addMenu(QString::fromLatin1(item.text.c_str()));
    // Its items show what they can do now (Paste follows the clipboard of other programs).
    QObject::connect(popup, &QMenu::aboutToShow, popup, [this] {
      window_.Dispatch(TMessage{WM_INITMENU, 0, 0, 0});
      backend_.ShowBackBuffers();
    });
    for (const MenuItem& entry : item.items) {
      if (entry.IsSeparator()) {
        popup->addSeparator();
        continue;
      }
      if (entry.IsPopup()) {
        // Recorded before the call below, which finds the menu through submenus_. Its entries come
        // from the window's Submenu list, not from the resource item.
        submenus_.emplace_back(popup->addMenu(QString::fromLatin1(entry.text.c_str())), entry.command);
        SubmenuChanged(entry.command);
        continue;
      }
      addCommand(popup->addAction(QString::fromLatin1(entry.text.c_str())), entry);
    }
  }
}

void QtPeer::MenuItemChanged(int command, const MenuItemState& state) {
  // The search goes on after a match, since a command may stand in more than one menu.
  for (auto& [action, c] : actions_) {
    if (c != command) continue;
    action->setText(QString::fromLatin1(state.text.c_str()));
    action->setEnabled(state.enabled);
    action->setChecked(state.checked);
  }
}

void QtPeer::SubmenuChanged(int popupCommand) {
  const std::vector<MenuItem>* items = window_.Submenu(popupCommand);
  for (auto& [menu, command] : submenus_) {
    if (command != popupCommand || !menu) continue;
    // Clearing deletes the menu's own actions and their connections. That is why the actions made
    // below are not put in actions_, whose plain pointers would dangle.
    menu->clear();
    if (!items) continue;
    for (const MenuItem& entry : *items) {
      if (entry.IsSeparator()) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(CaptionToQString(entry.text));
      // An item without a command only tells something, such as that the list is empty.
      action->setEnabled(entry.command != 0);
      // Copied, so that the connection does not depend on the list, which the command itself may
      // change.
      const int id = entry.command;
      QObject::connect(action, &QAction::triggered, action, [this, id] {
        window_.SendCommand(id);
        backend_.ShowBackBuffers();
      });
    }
  }
}

// The place is kept as readable text, "WIDTHxHEIGHT+X+Y" as X11 geometries are written,
// followed by " maximized" or " full-screen" when the window was shown so.
namespace {
constexpr const char* kMaximized = "maximized";
constexpr const char* kFullScreen = "full-screen";
}  // namespace

std::string QtPeer::Placement() const {
  if (!frame_ || window_.Parent()) return "";
  // The normal geometry is the place the window returns to from maximized or full-screen, so that
  // is what is kept, not the size of the screen.
  const QRect normal = frame_->normalGeometry().isValid() ? frame_->normalGeometry() : frame_->geometry();
  char text[96];
  // The forced sign separates the numbers: 1200 x 800 at (40, -20) becomes "1200x800+40-20". Four
  // ints take at most 45 characters, well within the buffer.
  std::snprintf(text, sizeof text, "%dx%d%+d%+d", normal.width(), normal.height(), normal.x(), normal.y());
  std::string placement = text;
  if (frame_->isFullScreen()) placement += std::string(" ") + kFullScreen;
  else if (frame_->isMaximized()) placement += std::string(" ") + kMaximized;
  return placement;
}

void QtPeer::SetPlacement(const std::string& placement) {
  if (!frame_ || window_.Parent() || placement.empty()) return;
  int w = 0, h = 0, x = 0, y = 0, end = 0;
  // %d reads the signs along with the numbers, and %n is not counted in the result, so 4 means all
  // were read. For "1200x800+40-20 maximized", end is 14 and the rest holds the state.
  if (std::sscanf(placement.c_str(), "%dx%d%d%d%n", &w, &h, &x, &y, &end) != 4 || w <= 0 || h <= 0) {
    // Earlier versions kept Qt's own binary geometry, in base64.
    frame_->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(placement)));
    return;
  }
  // A screen that has gone since, or a smaller one: the window stays whole on a screen.
  QRect place(x, y, w, h);
  // The window belongs to the screen its centre lies on; if that is on none, the primary screen
  // takes it.
  QScreen* screen = QGuiApplication::screenAt(place.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect room = screen->availableGeometry();
    // Shrinking first ensures that the upper limits below are not less than the lower ones, as
    // std::clamp requires. On a room 1920 wide starting at 0, a window 1200 wide at x = 1000 has
    // an upper limit of 720 and moves there.
    place.setSize(place.size().boundedTo(room.size()));
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() - place.width() + 1));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() - place.height() + 1));
  }
  // Set before the state, so that leaving full-screen or maximized returns to this place.
  frame_->setGeometry(place);
  const std::string state = placement.substr(static_cast<std::size_t>(end));
  if (state.find(kFullScreen) != std::string::npos) frame_->setWindowState(Qt::WindowFullScreen);
  else if (state.find(kMaximized) != std::string::npos) frame_->setWindowState(Qt::WindowMaximized);
}

double QtPeer::ScreenScale() const {
  if (frame_ && frame_->screen()) return frame_->screen()->devicePixelRatio();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

void QtPeer::LabelShortcuts(const std::vector<Accelerator>& table) {
  for (auto& [action, command] : actions_) {
    // A tab means the label already names a shortcut, so a second call adds nothing.
    if (action->text().contains('\t')) continue;
    for (const Accelerator& a : table) {
      // Only virtual-key entries with Control are shown, and the first match in the table wins.
      if (a.command != command || a.type != Accelerator::Type::VirtualKey || !a.control) continue;
      // For letters and digits, virtual key codes and Qt::Key values are both the ASCII codes:
      // 0x53 with Control and Shift is Ctrl+Shift+S.
      const QKeySequence keys(Qt::ControlModifier | (a.shift ? Qt::ShiftModifier : Qt::NoModifier) | Qt::Key(a.key));
      action->setText(action->text() + '\t' + keys.toString(QKeySequence::NativeText));
      break;
    }
  }
}

void QtPeer::SetText(const std::string& text) {
  if (frame_) frame_->setWindowTitle(CaptionToQString(text));
}

void QtPeer::Move(int x, int y, int w, int h, bool repaint) {
  if (!frame_) return;
  // A child goes exactly where it is told and may shrink to nothing; the main window only takes
  // the size, at least 1 x 1, and its position is left alone.
  if (window_.Parent())
    frame_->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
  else
    frame_->resize(std::max(w, 1), std::max(h, 1));
  if (repaint) Invalidate(true);
}

RECT QtPeer::ClientRect() const {
  if (!canvas_) return RECT{};
  QSize size = canvas_->size();
  // A child's canvas follows its frame at once, even before the frame is on screen.
  if (auto* child = dynamic_cast<ChildFrame*>(frame_.data())) size = child->ClientRectFor(child->size()).size();
  return SetRect(0, 0, size.width(), size.height());
}

void QtPeer::Invalidate(bool erase) {
  paintPending_ = true;
  // A wish to erase is kept until the next paint, even if a later call does not ask for it. Qt
  // merges repeated updates, so several calls may lead to one paint.
  erasePending_ = erasePending_ || erase;
  if (canvas_) canvas_->update();
}

void QtPeer::SetCapture(bool on) {
  // The canvas keeps the mouse while its button is down; a capture asked for
  // without a pressed button takes it explicitly.
  if (!canvas_) return;
  if (on && QGuiApplication::mouseButtons() == Qt::NoButton) canvas_->grabMouse();
  if (!on && QWidget::mouseGrabber() == canvas_) canvas_->releaseMouse();
}

void QtPeer::SetCursor(Cursor c) {
  if (!canvas_) return;
  if (c == Cursor::Wait) {
    // Override cursors stack up, so the flag lets repeated waits push only one, matched by the
    // single restore below.
    if (!waitCursor_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
    return;
  }
  if (waitCursor_) QGuiApplication::restoreOverrideCursor();
  waitCursor_ = false;
  canvas_->setCursor(c == Cursor::Cross ? Qt::CrossCursor : Qt::ArrowCursor);
}

void QtPeer::ScrollerChanged() {
  const Scroller& s = window_.scroller();
  const RECT client = ClientRect();
  // setRange and setValue emit valueChanged. Without this flag ScrollBarMoved would write a
  // half-updated position back into the scroller and scroll the window.
  updatingBars_ = true;
  if (hbar_) {
    // The range goes first, because setValue is limited to the current range.
    hbar_->setRange(0, s.rangeX);
    hbar_->setSingleStep(1);
    // A page is the number of whole units that fit: 300 pixels with units of 15 give 20. The
    // limits prevent a division by zero and a page of nothing.
    hbar_->setPageStep(std::max(1, client.right / std::max(s.unitX, 1)));
    hbar_->setValue(s.x);
  }
  if (vbar_) {
    vbar_->setRange(0, s.rangeY);
    vbar_->setSingleStep(1);
    vbar_->setPageStep(std::max(1, client.bottom / std::max(s.unitY, 1)));
    vbar_->setValue(s.y);
  }
  updatingBars_ = false;
}

void QtPeer::ScrollBarMoved() {
  if (updatingBars_) return;
  Scroller& s = window_.scroller();
  // An axis without a bar keeps its position.
  if (hbar_) s.x = hbar_->value();
  if (vbar_) s.y = vbar_->value();
  window_.WMScroll();
  backend_.ShowBackBuffers();
}

RasterSurface& QtPeer::Buffer() {
  const RECT client = ClientRect();
  const int w = std::max<int>(client.right, 1), h = std::max<int>(client.bottom, 1);
  // The ratio can change without a resize, as when the window moves to another screen, and then
  // the buffer needs a different number of image pixels.
  const double dpr = canvas_ ? canvas_->devicePixelRatioF() : 1.0;
  if (!buffer_) {
    buffer_ = CreateRasterSurface(w, h, dpr);
    paintPending_ = erasePending_ = true;
  } else if (buffer_->Width() != w || buffer_->Height() != h || buffer_->DevicePixelRatio() != dpr) {
    // Resized in place: contexts held by a gesture stay valid.
    buffer_->Resize(w, h, dpr);
    // Resizing clears the picture to white, so the window has to draw all of it again.
    paintPending_ = erasePending_ = true;
  }
  return *buffer_;
}

// Drawing through this context reaches only the buffer; it is seen once the canvas is updated.
std::unique_ptr<DC> QtPeer::GetDC() { return Buffer().CreateDC(); }

void QtPeer::PaintTo(QPainter& painter) {
  // Fetched before the pending flag is tested, since creating or resizing the buffer sets it.
  RasterSurface& buffer = Buffer();
  if (paintPending_) {
    // Cleared before Paint runs, so that an Invalidate made while painting stays pending for the
    // next round.
    paintPending_ = false;
    if (erasePending_) buffer.Fill(Color{255, 255, 255});
    erasePending_ = false;
    std::unique_ptr<DC> dc = buffer.CreateDC();
    window_.Paint(*dc);
  }
  // The target is in client pixels while the image may hold more: at ratio 2, an 800 x 600 area
  // shows 1600 x 1200 image pixels.
  painter.drawImage(QRect(0, 0, buffer.Width(), buffer.Height()), AsQt(buffer).Image());
}

void QtPeer::AccessibleStateChanged() {
  if (!canvas_ || !QAccessible::isActive()) return;
  const int parts = static_cast<int>(window_.AccessibleParts().size());
  for (int i = 0; i < parts; ++i) {
    QAccessibleInterface* part = PartInterface(*canvas_, i);
    if (!part) continue;
    QAccessible::State changed;
    // The event's state names which flags changed, not their new values. The caller does not say
    // which part changed, so it is announced for each part that has an interface.
    changed.checked = true;
    QAccessibleStateChangeEvent event(part, changed);
    QAccessible::updateAccessibility(&event);
  }
}

void QtPeer::PaintNow() {
  paintPending_ = true;
  erasePending_ = true;
  RasterSurface& buffer = Buffer();
  // Reset only after Buffer(), which may set them again; otherwise the next paintEvent would erase
  // this picture and run Paint once more.
  paintPending_ = erasePending_ = false;
  buffer.Fill(Color{255, 255, 255});
  std::unique_ptr<DC> dc = buffer.CreateDC();
  window_.Paint(*dc);
  if (canvas_) canvas_->update();
}

void QtPeer::DrawIcon(const std::string& name, int x, int y) {
  const Resources* res = backend_.resources();
  const std::string svg = res ? res->IconSvg(name) : std::string();
  if (svg.empty()) return;
  RasterSurface& buffer = Buffer();
  // The image is ours while no context paints on it (Image() ends their painting).
  auto& image = const_cast<QImage&>(AsQt(buffer).Image());
  const double dpr = buffer.DevicePixelRatio();
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Client pixels become image pixels: at ratio 2, an icon at (10, 5) fills 64 x 64 image pixels
  // from (20, 10).
  renderer.render(&painter, QRectF(x * dpr, y * dpr, 32 * dpr, 32 * dpr));
}

void QtPeer::Mouse(int message, const QMouseEvent& e) {
  std::uint16_t keys = 0;
  // On a release, buttons() no longer includes the button let go, so its flag is missing from the
  // up message.
  if (e.buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (e.buttons() & Qt::RightButton) keys |= MK_RBUTTON;
  if (e.buttons() & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (e.modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (e.modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  const QPoint p = e.position().toPoint();
  window_.Dispatch(TMessage{message, keys, p.x(), p.y()});
  backend_.ShowBackBuffers();
}

void QtPeer::Wheel(const QWheelEvent& e) {
  std::uint16_t keys = 0;
  if (e.buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (e.buttons() & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (e.modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (e.modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  const QPoint p = e.position().toPoint();
  // Qt counts a turn to the left as positive; our horizontal wheel counts to the right.
  const QPoint angle = e.angleDelta(), pixels = e.pixelDelta();
  // A device may report angles, pixels or both, so either starts a message. A diagonal turn sends
  // two, the vertical one first.
  if (angle.y() != 0 || pixels.y() != 0) {
    TMessage msg{WM_MOUSEWHEEL, keys, p.x(), p.y()};
    msg.delta = angle.y();
    msg.pixels = pixels.y();
    window_.Dispatch(msg);
  }
  if (angle.x() != 0 || pixels.x() != 0) {
    TMessage msg{WM_MOUSEHWHEEL, keys, p.x(), p.y()};
    msg.delta = -angle.x();
    msg.pixels = -pixels.x();
    window_.Dispatch(msg);
  }
  backend_.ShowBackBuffers();
}

void QtPeer::ClientResized() {
  paintPending_ = erasePending_ = true;
  const RECT client = ClientRect();
  // The page steps depend on the client size, so the bars are brought up to date before the window
  // hears of its new size.
  ScrollerChanged();
  window_.Dispatch(TMessage{WM_SIZE, 0, client.right, client.bottom});
}

bool QtPeer::MayClose() { return closing_ || window_.CanClose(); }

void QtPeer::Show() {
  if (!frame_) return;
  frame_->show();
  if (!window_.Parent()) frame_->activateWindow();
}

void QtPeer::Close() {
  // Set before the frame closes: closeEvent asks MayClose, which then agrees without putting the
  // question to the window.
  closing_ = true;
  if (frame_) frame_->close();
}

void QtPeer::ShowBackBuffer() {
  // Only schedules a paintEvent; a pending Paint still runs first, in PaintTo.
  if (canvas_) canvas_->update();
}

}  // namespace platform::qt
