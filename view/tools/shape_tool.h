#pragma once
// A tool whose drag shows one figure from the press point to the pointer: the zoom-in
// rectangle, a new blob's outline, a new edge's line.
#include "view/tools/rubber_band.h"
#include "view/tools/tool.h"

namespace tools {

class ShapeTool : public Tool {
 public:
  explicit ShapeTool(Figure figure) : band_(figure) {}
  void Press(ToolHost&, Gesture& g, POINT p) override {
    g.StartPt = p;
    band_.Forget();
  }
  void Drag(ToolHost&, Gesture& g, POINT p) override { band_.Show(g.dc(), g.StartPt, p); }
  void Cancel(ToolHost&, Gesture& g) override { EraseShape(g); }

 protected:
  void EraseShape(Gesture& g) { band_.Erase(g.dc()); }

 private:
  RubberBand band_;
};

}  // namespace tools
