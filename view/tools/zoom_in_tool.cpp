#include "view/tools/zoom_in_tool.h"

#include "app/commands.h"
#include "view/tools/gesture.h"

namespace tools {

namespace {
constexpr double kZoomThreshold = 10.0;
}

void ZoomInTool::Press(TDrawWindow& w, POINT p) {
  ShapeTool::Press(w, p);
  SelectRubberPen(w, platform::PS_DASH);
}

void ZoomInTool::Release(TDrawWindow& w, std::uint16_t) {
  // A click without movement is no zoom and keeps the tool.
  if (!w.HasMoved) return;
  const RECT area = SpanRect(w.StartPt, w.LastPt);
  if (Distance(w.StartPt, w.LastPt) > kZoomThreshold) {
    w.ZoomTo(area);
  } else {
    EraseShape(w);
  }
  if (w.Parent()) w.Parent()->SendCommand(cmd::SelectButton);
}

}  // namespace tools
