#pragma once
// One palette tool's part of a gesture. The drawing window runs what every gesture
// shares (taking the context and the mouse, mapping pixels to world units, ending the
// gesture) and hands the tool the world point of each step.
#include <cstdint>

#include "model/geometry.h"
#include "view/tools/gesture.h"
#include "view/tools/tool_host.h"

namespace tools {

class Tool {
 public:
  virtual ~Tool() = default;
  // The press at world point p; the gesture's context is in not-xor-pen.
  virtual void Press(ToolHost& host, Gesture& g, POINT p) = 0;
  // A pointer move with the button held; g.LastPt still holds the previous point.
  virtual void Drag(ToolHost& host, Gesture& g, POINT p) = 0;
  // The release at p; `keys` are the message's key-state flags.
  virtual void Release(ToolHost& host, Gesture& g, POINT p, std::uint16_t keys) = 0;
  // The gesture is abandoned: its feedback is erased and the diagram stays as it was
  // before the press.
  virtual void Cancel(ToolHost& host, Gesture& g) = 0;
};

// The zoom-out tool never runs a gesture of its own.
class NoTool : public Tool {
 public:
  void Press(ToolHost&, Gesture&, POINT) override {}
  void Drag(ToolHost&, Gesture&, POINT) override {}
  void Release(ToolHost&, Gesture&, POINT, std::uint16_t) override {}
  void Cancel(ToolHost&, Gesture&) override {}
};

}  // namespace tools
