#pragma once
// One of our windows on screen: a frame (the main window, or a bordered child with its
// scroll bars), the client-area canvas that shows the back buffer, and the peer that
// ties them to the Window.
#include <memory>
#include <utility>
#include <vector>

#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include "platform/backend.h"
#include "platform/surfaces.h"
#include "platform/window.h"

class QAction;

namespace platform::qt {

class QtBackend;
class QtPeer;

// The client area: shows the back buffer and passes the mouse on as messages. A click
// on it takes the keyboard, so that the keys reach the accelerators from it whatever
// held them before (the outline's tree, the menu bar after a menu closed with Escape).
class Canvas : public QWidget {
 public:
  Canvas(QtPeer& peer, QWidget* parent);
  ~Canvas() override;
  // Whether a mouse button pressed on one of the canvases is still held: a gesture.
  // (A release taken by a dialog the press opened never comes here.)
  static bool Held();
  QtPeer& peer() const { return peer_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  QtPeer& peer_;
  static Canvas* held_;
};

// A child window's frame: an optional one-pixel border, the canvas and the scroll bars.
class ChildFrame : public QFrame {
 public:
  ChildFrame(const WindowAttr& attr, QWidget* parent);
  void Place(Canvas* canvas, QScrollBar* hbar, QScrollBar* vbar);
  // The canvas's rectangle for a frame of this size.
  QRect ClientRectFor(QSize frameSize) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Arrange();
  QPointer<Canvas> canvas_;
  QPointer<QScrollBar> hbar_, vbar_;
  int border_ = 0;
};

// The main window's frame: asks the window whether it may close.
class MainFrame : public QMainWindow {
 public:
  MainFrame(QtPeer& peer) : peer_(peer) { setAcceptDrops(true); }
  // No menu of the window's own on the right button: the panels beside the drawing come
  // and go through the program's commands, which keep the drawing's view.
  QMenu* createPopupMenu() override { return nullptr; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  QtPeer& peer_;
};

class QtPeer : public WindowPeer {
 public:
  QtPeer(QtBackend& backend, Window& window, QWidget* parentCanvas);
  ~QtPeer() override;

  void SetText(const std::string& text) override;
  void Move(int x, int y, int w, int h, bool repaint) override;
  RECT ClientRect() const override;
  void Invalidate(bool erase) override;
  void SetCapture(bool on) override;
  void SetCursor(Cursor c) override;
  void ScrollerChanged() override;
  void DoubleClicksChanged() override {}
  std::unique_ptr<DC> GetDC() override;
  void Show() override;
  void Close() override;
  void DrawIcon(const std::string& name, int x, int y) override;
  void SubmenuChanged(int popupCommand) override;
  std::string Placement() const override;
  void SetPlacement(const std::string& placement) override;
  double ScreenScale() const override;
  void PaintNow() override;
  void AccessibleStateChanged() override;

  Window& window() const { return window_; }
  QWidget* frame() const { return frame_; }
  Canvas* canvas() const { return canvas_; }
  // Shows pending drawing: runs a pending Paint, then shows the back buffer.
  void PaintTo(QPainter& painter);
  void Mouse(int message, const QMouseEvent& e);
  void Wheel(const QWheelEvent& e);
  void ClientResized();
  // The frame is asked to close by the user or the desktop.
  bool MayClose();
  void ShowBackBuffer();
  // Adds the desktop shortcuts of the accelerator table to the menu's labels.
  void LabelShortcuts(const std::vector<Accelerator>& table);
  void MenuItemChanged(int command, const MenuItemState& state) override;

 private:
  void BuildMenu();
  void ScrollBarMoved();
  RasterSurface& Buffer();

  QtBackend& backend_;
  Window& window_;
  QPointer<QWidget> frame_;
  QPointer<Canvas> canvas_;
  QPointer<QScrollBar> hbar_, vbar_;
  std::unique_ptr<RasterSurface> buffer_;
  std::vector<std::pair<QAction*, int>> actions_;
  std::vector<std::pair<QPointer<QMenu>, int>> submenus_;
  bool paintPending_ = true;
  bool erasePending_ = true;
  bool closing_ = false;
  bool updatingBars_ = false;
  bool waitCursor_ = false;
};

// A name or caption: UTF-8 when it is valid UTF-8 (file paths), else Windows-1252 bytes.
QString CaptionToQString(const std::string& text);

}  // namespace platform::qt
