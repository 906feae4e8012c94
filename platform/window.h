#pragma once
// Windows of our own window layer: handlers bound to messages and command numbers,
// the services the program's windows use, and the back-end peer that shows them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "platform/dc.h"

namespace platform {

class Backend;

// Message numbers.
constexpr int WM_SIZE = 0x0005;
constexpr int WM_COMMAND = 0x0111;
constexpr int WM_MOUSEMOVE = 0x0200;
constexpr int WM_LBUTTONDOWN = 0x0201;
constexpr int WM_LBUTTONUP = 0x0202;
constexpr int WM_LBUTTONDBLCLK = 0x0203;
constexpr int WM_RBUTTONDOWN = 0x0204;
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
  virtual void WMLButtonDown(const TMessage&) {}
  virtual void WMLButtonUp(const TMessage&) {}
  virtual void WMLButtonDblClk(const TMessage&) {}
  virtual void WMRButtonDown(const TMessage&) {}
  virtual void WMMouseMove(const TMessage&) {}
  // Called whenever the window is painted, with a context on its back buffer.
  virtual void Paint(DC& dc) { (void)dc; }
  // Command numbers from menus, accelerators and SendMessage.
  virtual void WMCommand(int id) { (void)id; }
  virtual bool CanClose() { return true; }
  // The scroller's position changed through the scroll bars.
  virtual void WMScroll() {}

  // Routes a message to its handler: how the back end and SendMessage deliver.
  void Dispatch(const TMessage& msg);
  void SendMessage(const TMessage& msg) { Dispatch(msg); }
  void SendCommand(int id) { Dispatch(TMessage{WM_COMMAND, static_cast<std::uint16_t>(id), 0, 0}); }

  // Services.
  void SetWindowText(const std::string& text);
  const std::string& GetWindowText() const { return title_; }
  void MoveWindow(int x, int y, int w, int h, bool repaint);
  RECT GetClientRect() const;  // origin (0, 0)
  // The whole window and its children are painted again.
  void InvalidateRect(bool erase = true);
  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const { return captured_; }
  std::unique_ptr<DC> GetDC();  // released by destroying it
  Cursor SetCursor(Cursor c);   // returns the previous one
  Cursor GetCursor() const { return cursor_; }
  Scroller& scroller() { return scroller_; }
  void SetScrollPos(int x, int y);  // clamped to the range
  void SetDoubleClicks(bool on);
  // Draws a named icon into the back buffer at client pixel (x, y).
  void DrawIcon(const std::string& name, int x, int y);
  void Show();
  // Closes the window when CanClose() agrees; answers whether it closed.
  bool CloseWindow();

  WindowAttr Attr;

 private:
  Backend* backend_;
  Window* parent_;
  std::vector<Window*> children_;
  std::string title_;
  std::unique_ptr<WindowPeer> peer_;
  Scroller scroller_;
  Cursor cursor_ = Cursor::Arrow;
  bool captured_ = false;
};

}  // namespace platform
