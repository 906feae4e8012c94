#include "view/tools/zoom_in_tool.h"

namespace tools {

namespace {
constexpr double kZoomThreshold = 10.0;
}

void ZoomInTool::Press(ToolHost& host, Gesture& g, POINT p) {
  ShapeTool::Press(host, g, p);
  g.SelectRubberPen(platform::PS_DASH);
}

void ZoomInTool::Release(ToolHost& host, Gesture& g, POINT, std::uint16_t) {
  // A click without movement is no zoom and keeps the tool.
  if (!g.HasMoved) return;
  const RECT area = SpanRect(g.StartPt, g.LastPt);
  if (Distance(g.StartPt, g.LastPt) > kZoomThreshold) {
    host.ZoomTo(area);
  } else {
    EraseShape(g);
  }
  host.ToolFinished();
}

}  // namespace tools
