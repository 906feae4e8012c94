// Windows of our own window layer: message routing and the services every window
// offers, carried out by the back end's peer once the window exists on screen.
#include "platform/window.h"

#include <algorithm>
#include <new>

#include "platform/backend.h"

namespace platform {

// The parent only lists the child and does not own it; no peer exists until Create.
Window::Window(Backend& backend, Window* parent, std::string title)
    : backend_(&backend), parent_(parent), title_(std::move(title)) {
  if (parent_) parent_->children_.push_back(this);
}

Window::~Window() {
  // The peer goes first, while the window it was created for still has its members.
  peer_.reset();
  // Children are orphaned, not deleted; clearing their parent_ keeps their own destructors from
  // reaching into this window.
  for (Window* child : children_) child->parent_ = nullptr;
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

// Peers are made parent before child. A repeated call fills in only windows still without one,
// such as children added since.
void Window::Create() {
  if (!peer_) peer_ = backend_->CreatePeer(*this);
  for (Window* child : children_) child->Create();
}

namespace {

// Messages being handled now: a command sent while handling another is part of it.
thread_local int handling = 0;

struct Handling {
  Handling() { ++handling; }
  ~Handling() { --handling; }
  Handling(const Handling&) = delete;
  Handling& operator=(const Handling&) = delete;
};

}  // namespace

void Window::Dispatch(const TMessage& msg) {
  if (handling > 0) {
    const Handling nested;
    return Deliver(msg);
  }
  bool outOfMemory = false;
  {
    const Handling outermost;
    try {
      Deliver(msg);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  }
  if (outOfMemory) WMOutOfMemory();
}

void Window::WMOutOfMemory() {
  if (parent_) parent_->WMOutOfMemory();
}

void Window::Deliver(const TMessage& msg) {
  switch (msg.message) {
    case WM_SIZE: WMSize(msg.x, msg.y); return;
    case WM_ACTIVATE: WMActivate(); return;
    case WM_LBUTTONDOWN: WMLButtonDown(msg); return;
    case WM_LBUTTONUP: WMLButtonUp(msg); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(msg); return;
    case WM_RBUTTONDOWN: WMRButtonDown(msg); return;
    case WM_MBUTTONDOWN: WMMButtonDown(msg); return;
    case WM_MBUTTONUP: WMMButtonUp(msg); return;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: WMMouseWheel(msg); return;
    case WM_MOUSEMOVE: WMMouseMove(msg); return;
    case WM_COMMAND: WMCommand(msg.wParam); return;
    case WM_INITMENU: WMInitMenu(); return;
    default: return;
  }
}

void Window::SetWindowText(const std::string& text) {
  title_ = text;
  if (peer_) peer_->SetText(text);
}

void Window::SetMenuItem(int command, const std::string& text, bool enabled, bool checked) {
  MenuItemState& state = menuItems_[command];
  if (state.text == text && state.enabled == enabled && state.checked == checked) return;
  state = {text, enabled, checked};
  if (peer_) peer_->MenuItemChanged(command, state);
}

const MenuItemState* Window::ShownMenuItem(int command) const {
  const auto it = menuItems_.find(command);
  return it == menuItems_.end() ? nullptr : &it->second;
}

void Window::MoveWindow(int x, int y, int w, int h, bool repaint) {
  Attr.x = x;
  Attr.y = y;
  Attr.w = w;
  Attr.h = h;
  if (peer_) peer_->Move(x, y, w, h, repaint);
}

// Before there is a peer the size comes from Attr, with negative sizes taken as 0.
RECT Window::GetClientRect() const {
  if (peer_) return peer_->ClientRect();
  return SetRect(0, 0, std::max(Attr.w, 0), std::max(Attr.h, 0));
}

void Window::InvalidateRect(bool erase) {
  if (peer_) peer_->Invalidate(erase);
  for (Window* child : children_) child->InvalidateRect(erase);
}

void Window::RepaintNow() {
  if (!peer_) return;
  peer_->Invalidate(true);
  peer_->PaintNow();
}

void Window::SetCapture() {
  captured_ = true;
  if (peer_) peer_->SetCapture(true);
}

void Window::ReleaseCapture() {
  captured_ = false;
  if (peer_) peer_->SetCapture(false);
}

// Null until the window has a peer, so callers must check.
std::unique_ptr<DC> Window::GetDC() {
  if (!peer_) return nullptr;
  return peer_->GetDC();
}

Cursor Window::SetCursor(Cursor c) {
  const Cursor previous = cursor_;
  cursor_ = c;
  if (peer_) peer_->SetCursor(c);
  return previous;
}

void Window::SetScrollPos(int x, int y) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  // With rangeX 100, x 150 becomes 100; with rangeX -5, every x becomes 0.
  scroller_.x = std::clamp(x, 0, std::max(scroller_.rangeX, 0));
  scroller_.y = std::clamp(y, 0, std::max(scroller_.rangeY, 0));
  if (peer_) peer_->ScrollerChanged();
}

void Window::SetDoubleClicks(bool on) {
  if (Attr.doubleClicks == on) return;
  Attr.doubleClicks = on;
  if (peer_) peer_->DoubleClicksChanged();
}

void Window::DrawIcon(const std::string& name, int x, int y) {
  if (peer_) peer_->DrawIcon(name, x, y);
}

void Window::SetSubmenu(int popupCommand, std::vector<MenuItem> items) {
  auto it = std::find_if(submenus_.begin(), submenus_.end(), [&](const auto& s) { return s.first == popupCommand; });
  if (it == submenus_.end())
    submenus_.emplace_back(popupCommand, std::move(items));
  else
    it->second = std::move(items);
  // The peer is told only the command, after the items are stored, so Submenu already answers with
  // the new list.
  if (peer_) peer_->SubmenuChanged(popupCommand);
}

// The pointer looks into the stored list, so a later SetSubmenu may change or invalidate it.
const std::vector<MenuItem>* Window::Submenu(int popupCommand) const {
  for (const auto& [command, items] : submenus_)
    if (command == popupCommand) return &items;
  return nullptr;
}

void Window::Show() {
  if (!peer_) Create();
  // Checked again because Create may have left the window without a peer.
  if (peer_) peer_->Show();
}

// CanClose may refuse, and then nothing is closed; without a peer an agreed close still answers
// true.
bool Window::CloseWindow() {
  if (!CanClose()) return false;
  if (peer_) peer_->Close();
  return true;
}

// Virtual keys are tried over the whole table before any character entry, whatever their order in
// it. The answer 0 means no match.
int TranslateAccelerator(const std::vector<Accelerator>& table, int vk, int ch, bool shift, bool control, bool alt) {
  for (const Accelerator& a : table) {
    // Shift and control must match exactly, but alt matters only if the entry asks for it: a
    // Ctrl+Z entry ignores Ctrl+Shift+Z yet accepts Ctrl+Alt+Z.
    if (a.type == Accelerator::Type::VirtualKey && vk != 0 && a.key == vk && a.shift == shift &&
        a.control == control && (!a.alt || alt))
      return a.command;
  }
  if (ch == 0) return 0;
  for (const Accelerator& a : table) {
    // Character entries compare the character alone and ignore the modifier flags.
    if (a.type == Accelerator::Type::Char && a.key == ch) return a.command;
  }
  return 0;
}

}  // namespace platform
