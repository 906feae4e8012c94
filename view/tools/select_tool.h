#pragma once
// Picks, selects, moves and resizes items, reshapes the single selected edge by its
// handles, and selects the items inside a dragged band. The press decides what the
// gesture does (the selection's Action); the moves show it; the release applies it.
#include "view/tools/rubber_band.h"
#include "view/tools/tool.h"

namespace tools {

// Values of TSelList::Action.
namespace action {
constexpr int16 None = 0, Added = 1, AlreadySelected = 2, Move = 4, Deselected = 5, Band = 6;
constexpr int16 FirstResize = 7, LastResize = 14;
constexpr int16 DragStart = 15, DragStartHandle = 16, DragEnd = 17, DragEndHandle = 18;
constexpr bool IsResize(int a) { return a >= FirstResize && a <= LastResize; }
constexpr bool IsEdgeHandle(int a) { return a >= DragStart && a <= DragEndHandle; }
}  // namespace action

class SelectTool : public Tool {
 public:
  SelectTool() : outline_(RectFigure) {}
  void Press(TDrawWindow& w, POINT p) override;
  void Drag(TDrawWindow& w, POINT p) override;
  void Release(TDrawWindow& w, std::uint16_t keys) override;

 private:
  bool PressEdgeHandle(TDrawWindow& w, POINT p);
  bool PressHotspot(TDrawWindow& w, POINT p);
  bool PressItem(TDrawWindow& w, POINT p);

  void DragEdgeHandle(TDrawWindow& w, POINT p);
  void DragResize(TDrawWindow& w, POINT p);
  void DragMove(TDrawWindow& w, POINT p);

  void ReleaseEdgeHandle(TDrawWindow& w);
  void ReleaseResize(TDrawWindow& w);
  void ReleaseMove(TDrawWindow& w);
  void ReleaseDeselect(TDrawWindow& w);
  void ReleaseClick(TDrawWindow& w, std::uint16_t keys);
  void ReleaseBand(TDrawWindow& w);

  // The band, the resize outline or the move outline: one of them per gesture.
  RubberBand outline_;
};

}  // namespace tools
