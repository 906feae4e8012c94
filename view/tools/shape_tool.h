#pragma once
// A tool whose drag shows one figure from the press point to the pointer: the zoom-in
// rectangle, a new blob's outline, a new edge's line.
#include "view/draw_window.h"
#include "view/tools/rubber_band.h"
#include "view/tools/tool.h"

namespace tools {

class ShapeTool : public Tool {
 public:
  explicit ShapeTool(Figure figure) : band_(figure) {}
  void Press(TDrawWindow& w, POINT p) override {
    w.StartPt = p;
    band_.Forget();
  }
  void Drag(TDrawWindow& w, POINT p) override { band_.Show(*w.GestureDC, w.StartPt, p); }

 protected:
  void EraseShape(TDrawWindow& w) { band_.Erase(*w.GestureDC); }

 private:
  RubberBand band_;
};

}  // namespace tools
