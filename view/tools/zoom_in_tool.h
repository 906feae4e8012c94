#pragma once
// Drags a rectangle that becomes the part of the plane shown; the select tool is
// current again afterwards.
#include "view/tools/shape_tool.h"

namespace tools {

class ZoomInTool : public ShapeTool {
 public:
  ZoomInTool() : ShapeTool(RectFigure) {}
  void Press(ToolHost& host, Gesture& g, POINT p) override;
  void Release(ToolHost& host, Gesture& g, POINT p, std::uint16_t keys) override;
};

}  // namespace tools
