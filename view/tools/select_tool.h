#pragma once
// Picks, selects, moves and resizes items, reshapes the single selected edge by its
// handles, and selects the items inside a dragged band. The press decides what the
// gesture does (its pending action); the moves show it; the release applies it.

#include "model/edge.h"
#include "view/selection.h"
#include "view/tools/rubber_band.h"
#include "view/tools/tool.h"

namespace tools {

class SelectTool : public Tool {
 public:
  SelectTool() : outline_(RectFigure) {}
  void Press(ToolHost& host, Gesture& g, POINT p) override;
  void Drag(ToolHost& host, Gesture& g, POINT p) override;
  void Release(ToolHost& host, Gesture& g, POINT p, std::uint16_t keys) override;
  void Cancel(ToolHost& host, Gesture& g) override;
  // What the gesture does, as the last press, move or release decided (action::).
  int16 Action() const { return action_; }

 private:
  bool PressEdgeHandle(Document& doc, POINT p);
  bool PressHotspot(Document& doc, Gesture& g, POINT p);
  bool PressItem(Document& doc, Gesture& g, POINT p);

  void DragEdgeHandle(ToolHost& host, Gesture& g, POINT p);
  void DragResize(Gesture& g, POINT p);
  void DragMove(Document& doc, Gesture& g, POINT p);

  void ReleaseEdgeHandle(ToolHost& host);
  void ReleaseResize(ToolHost& host, Gesture& g);
  void ReleaseMove(ToolHost& host, Gesture& g);
  void ReleaseDeselect(Document& doc, Gesture& g);
  void ReleaseClick(Document& doc, Gesture& g, std::uint16_t keys);
  void ReleaseBand(Document& doc, Gesture& g);

  void CancelEdgeHandle(ToolHost& host, Gesture& g);

  // The band, the resize outline or the move outline: one of them per gesture.
  RubberBand outline_;

  int16 action_ = action::None;
  // What a cancelled gesture puts back: the action before the press. The edge whose
  // handle is dragged comes back with the gesture's step.
  int16 actionBefore_ = action::None;
  // A resize: the bounds it starts from, and the rectangle dragged so far.
  RECT boundsBefore_{};
  RECT resizedTo_{};
  bool edgeReshaped_ = false;
};

}  // namespace tools
