#pragma once
// Windows of our own window layer: handlers bound to messages and command numbers,
// the services the program's windows use, and the back-end peer that shows them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/geometry.h"
#include "platform/dc.h"

namespace platform {

class Backend;

// Message numbers.
constexpr int WM_SIZE = 0x0005;
constexpr int WM_ACTIVATE = 0x0006;  // a top-level window became the active one
constexpr int WM_COMMAND = 0x0111;
constexpr int WM_INITMENU = 0x0116;  // a menu of the window is about to open
constexpr int WM_MOUSEMOVE = 0x0200;
constexpr int WM_LBUTTONDOWN = 0x0201;
constexpr int WM_LBUTTONUP = 0x0202;
constexpr int WM_LBUTTONDBLCLK = 0x0203;
constexpr int WM_RBUTTONDOWN = 0x0204;
constexpr int WM_MBUTTONDOWN = 0x0207;
constexpr int WM_MBUTTONUP = 0x0208;
constexpr int WM_MOUSEWHEEL = 0x020A;
constexpr int WM_MOUSEHWHEEL = 0x020E;
// One notch of a mouse wheel, in the units of TMessage::delta.
constexpr int WHEEL_DELTA = 120;
// Key-state flags of mouse messages.
constexpr std::uint16_t MK_LBUTTON = 0x0001;
constexpr std::uint16_t MK_RBUTTON = 0x0002;
constexpr std::uint16_t MK_SHIFT = 0x0004;
constexpr std::uint16_t MK_CONTROL = 0x0008;
constexpr std::uint16_t MK_MBUTTON = 0x0010;

struct TMessage {
  int message = 0;
  std::uint16_t wParam = 0;  // key-state flags, or the command number of WM_COMMAND
  int x = 0;                 // client pixel point of mouse messages, or the new size of WM_SIZE
  int y = 0;
  // Wheel messages: the turn, WHEEL_DELTA a notch (forward or to the right is
  // positive), and the pixels a touchpad scrolled by, 0 when the device tells none.
  int delta = 0;
  int pixels = 0;
};

// A menu as a resource: popups hold items; an item with no text is a separator; an
// item with a command and no items is a command (also directly on the menu bar). A
// popup whose items the program sets while it runs is marked `submenu` and named by
// its command.
struct MenuItem {
  std::string text;  // "&Cut\tShift+Del": the label, a tab, the shortcut shown at the right
  int command = 0;
  std::vector<MenuItem> items;
  bool submenu = false;
  bool checkable = false;  // shows a check mark when on (MenuItemState::checked)
  bool grayed = false;     // of a context menu's item: shown, but cannot be chosen
  bool IsSeparator() const { return text.empty() && items.empty() && !submenu; }
  bool IsPopup() const { return submenu || !items.empty(); }
};

enum class Cursor { Arrow, Cross, Wait };

// Scroll state of a window: unit in pixels, range and position in units.
struct Scroller {
  int unitX = 1, unitY = 1;
  int rangeX = 0, rangeY = 0;
  int x = 0, y = 0;
};

struct WindowAttr {
  bool child = false;
  bool visible = true;
  bool border = false;
  bool hscroll = false;
  bool vscroll = false;
  bool doubleClicks = false;  // the class delivers WM_LBUTTONDBLCLK
  int x = 0, y = 0, w = 0, h = 0;
  std::string menu;   // named menu resource of a top-level window
  std::string icon;   // named class icon
  // What assistive technologies call the client area, and what it is: a tool bar holds
  // buttons (AccessibleParts), a canvas is a drawing.
  std::string accessibleName;
  enum class Role { Plain, ToolBar, Canvas } accessibleRole = Role::Plain;
};

// What a menu command shows now, where the program changed it: its label and whether
// it can be chosen.
struct MenuItemState {
  std::string text;
  bool enabled = true;
  bool checked = false;  // of a checkable item
};

// A part of a window that assistive technologies show as an object of its own, such as
// one cell of the tool palette: its name, the key that chooses it (empty when none),
// where it lies in client pixels, and whether it is the one chosen.
struct AccessiblePart {
  std::string name;
  std::string shortcut;
  RECT area{};
  bool checked = false;
};

// What a back end does for one window.
class WindowPeer {
 public:
  virtual ~WindowPeer() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual void Move(int x, int y, int w, int h, bool repaint) = 0;
  virtual RECT ClientRect() const = 0;
  virtual void Invalidate(bool erase) = 0;
  virtual void SetCapture(bool on) = 0;
  virtual void SetCursor(Cursor c) = 0;
  virtual void ScrollerChanged() = 0;  // range or position changed by the program
  virtual void DoubleClicksChanged() = 0;
  // A context drawing into the window's back buffer, which is what the screen shows.
  virtual std::unique_ptr<DC> GetDC() = 0;
  virtual void Show() = 0;
  virtual void Close() = 0;
  // Draws the named icon resource into the back buffer, its top-left corner at the
  // client pixel (x, y). Back ends without pictures draw nothing.
  virtual void DrawIcon(const std::string& name, int x, int y) { (void)name; (void)x; (void)y; }
  // The menu command's label and state changed (Window::SetMenuItem).
  virtual void MenuItemChanged(int command, const MenuItemState& state) { (void)command; (void)state; }
  // The items of a submenu changed (Window::SetSubmenu).
  virtual void SubmenuChanged(int popupCommand) { (void)popupCommand; }
  // A top-level window's size and place on the desktop, as an opaque text, and back.
  virtual std::string Placement() const { return ""; }
  virtual void SetPlacement(const std::string& placement) { (void)placement; }
  // Device pixels per window pixel of the screen the window is on.
  virtual double ScreenScale() const { return 1.0; }
  // Paints the whole window now (background erased), not when the system next asks.
  virtual void PaintNow() {}
  // The window's accessible parts changed their state (which is checked).
  virtual void AccessibleStateChanged() {}
};

class Window {
 public:
  Window(Backend& backend, Window* parent, std::string title);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Backend& backend() const { return *backend_; }
  Window* Parent() const { return parent_; }
  const std::vector<Window*>& Children() const { return children_; }

  // Creates the back-end window, then those of the children, in creation order.
  void Create();
  bool IsCreated() const { return peer_ != nullptr; }
  WindowPeer* peer() const { return peer_.get(); }

  // Handlers. Defaults do nothing.
  virtual void WMSize(int width, int height) { (void)width; (void)height; }
  // The window (a top-level one) became the active window again: the user came back to it.
  virtual void WMActivate() {}
  virtual void WMLButtonDown(const TMessage&) {}
  virtual void WMLButtonUp(const TMessage&) {}
  virtual void WMLButtonDblClk(const TMessage&) {}
  virtual void WMRButtonDown(const TMessage&) {}
  virtual void WMMButtonDown(const TMessage&) {}
  virtual void WMMButtonUp(const TMessage&) {}
  virtual void WMMouseMove(const TMessage&) {}
  // WM_MOUSEWHEEL and WM_MOUSEHWHEEL.
  virtual void WMMouseWheel(const TMessage&) {}
  // Files dragged over the window: whether it takes them, and the drop itself.
  virtual bool WantsDrop(const std::vector<std::string>& paths) const { (void)paths; return false; }
  virtual void WMDropFiles(const std::vector<std::string>& paths) { (void)paths; }
  // Called whenever the window is painted, with a context on its back buffer.
  virtual void Paint(DC& dc) { (void)dc; }
  // Command numbers from menus, accelerators and SendMessage.
  virtual void WMCommand(int id) { (void)id; }
  virtual bool CanClose() { return true; }
  // The scroller's position changed through the scroll bars.
  virtual void WMScroll() {}
  // One of the window's menus is about to open: its items show what they can do now.
  virtual void WMInitMenu() {}
  // The parts assistive technologies show inside the client area, and what their
  // "press" action does with part `index`.
  virtual std::vector<AccessiblePart> AccessibleParts() const { return {}; }
  virtual void PressAccessiblePart(int index) { (void)index; }
  // Tells assistive technologies that the parts' states changed.
  void AccessiblePartsChanged() {
    if (peer_) peer_->AccessibleStateChanged();
  }

  // Routes a message to its handler: how the back end and SendMessage deliver.
  void Dispatch(const TMessage& msg);
  // Handling a message ran out of memory (std::bad_alloc): the message and every one it
  // sent are abandoned, and this runs once the outermost has ended, to put right what
  // was left half done and tell the user. By default the parent window is told.
  virtual void WMOutOfMemory();
  void SendMessage(const TMessage& msg) { Dispatch(msg); }
  void SendCommand(int id) { Dispatch(TMessage{WM_COMMAND, static_cast<std::uint16_t>(id), 0, 0}); }

  // Services.
  void SetWindowText(const std::string& text);
  const std::string& GetWindowText() const { return title_; }
  void MoveWindow(int x, int y, int w, int h, bool repaint);
  RECT GetClientRect() const;  // origin (0, 0)
  // The whole window and its children are painted again.
  void InvalidateRect(bool erase = true);
  // The window alone is painted again at once, its background erased.
  void RepaintNow();
  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const { return captured_; }
  std::unique_ptr<DC> GetDC();  // released by destroying it
  Cursor SetCursor(Cursor c);   // returns the previous one
  Cursor GetCursor() const { return cursor_; }
  Scroller& scroller() { return scroller_; }
  void SetScrollPos(int x, int y);  // clamped to the range
  void SetDoubleClicks(bool on);
  // Relabels a command of the window's menu, greys it or not and checks it or not; a
  // back end building the menu later shows it so too.
  void SetMenuItem(int command, const std::string& text, bool enabled, bool checked = false);
  const MenuItemState* ShownMenuItem(int command) const;
  // Draws a named icon into the back buffer at client pixel (x, y).
  void DrawIcon(const std::string& name, int x, int y);
  // The items of the submenu named by `popupCommand` in the window's menu.
  void SetSubmenu(int popupCommand, std::vector<MenuItem> items);
  const std::vector<MenuItem>* Submenu(int popupCommand) const;
  std::string Placement() const { return peer_ ? peer_->Placement() : std::string(); }
  void SetPlacement(const std::string& placement) {
    if (peer_) peer_->SetPlacement(placement);
  }
  double ScreenScale() const { return peer_ ? peer_->ScreenScale() : 1.0; }
  void Show();
  // Closes the window when CanClose() agrees; answers whether it closed.
  bool CloseWindow();

  WindowAttr Attr;

 private:
  void Deliver(const TMessage& msg);
  Backend* backend_;
  Window* parent_;
  std::vector<Window*> children_;
  std::string title_;
  std::unique_ptr<WindowPeer> peer_;
  Scroller scroller_;
  std::vector<std::pair<int, std::vector<MenuItem>>> submenus_;
  Cursor cursor_ = Cursor::Arrow;
  bool captured_ = false;
  std::map<int, MenuItemState> menuItems_;
};

}  // namespace platform
