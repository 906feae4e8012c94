#pragma once
// The wait cursor over a window and its children while a command works; each window
// gets its own cursor back afterwards.
#include <utility>
#include <vector>

#include "platform/window.h"

namespace tessaly {

class WaitCursor {
 public:
  explicit WaitCursor(platform::Window& window) { Show(window); }
  ~WaitCursor() {
    for (auto it = before_.rbegin(); it != before_.rend(); ++it) it->first->SetCursor(it->second);
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  void Show(platform::Window& window) {
    before_.emplace_back(&window, window.SetCursor(platform::Cursor::Wait));
    for (platform::Window* child : window.Children()) Show(*child);
  }
  std::vector<std::pair<platform::Window*, platform::Cursor>> before_;
};

}  // namespace tessaly
