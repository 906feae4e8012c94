#pragma once
// One palette tool's part of a gesture. The drawing window runs what every gesture
// shares (taking the context and the mouse, mapping pixels to world units, ending the
// gesture) and hands the tool the world point of each step.
#include <cstdint>

#include "model/geometry.h"

class TDrawWindow;

namespace tools {

class Tool {
 public:
  virtual ~Tool() = default;
  // The press at world point p; GestureDC is held and in not-xor-pen.
  virtual void Press(TDrawWindow& w, POINT p) = 0;
  // A pointer move with the button held; LastPt still holds the previous point.
  virtual void Drag(TDrawWindow& w, POINT p) = 0;
  // The release; `keys` are the message's key-state flags.
  virtual void Release(TDrawWindow& w, std::uint16_t keys) = 0;
};

// The zoom-out tool never runs a gesture of its own.
class NoTool : public Tool {
 public:
  void Press(TDrawWindow&, POINT) override {}
  void Drag(TDrawWindow&, POINT) override {}
  void Release(TDrawWindow&, std::uint16_t) override {}
};

}  // namespace tools
