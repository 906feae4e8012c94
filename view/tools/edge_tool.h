#pragma once
// Drags out a new edge of one style; ends dropped on a blob's outline snap onto it and
// leave or enter it at right angles.
#include "view/tools/shape_tool.h"

namespace tools {

class EdgeTool : public ShapeTool {
 public:
  explicit EdgeTool(int16 style) : ShapeTool(LineFigure), style_(style) {}
  void Press(ToolHost& host, Gesture& g, POINT p) override;
  void Release(ToolHost& host, Gesture& g, POINT p, std::uint16_t keys) override;

 private:
  int16 style_;
};

}  // namespace tools
