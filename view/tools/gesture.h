#pragma once
// One press-to-release gesture: the context its feedback is drawn in, held in
// not-xor-pen from the press, and the points the tools share. What several tools do
// with it lives here too.
#include <memory>
#include <string>

#include "model/geometry.h"
#include "platform/dc.h"

namespace tools {

class Gesture {
 public:
  // Takes the window's context, already mapped to world units, for the whole gesture.
  explicit Gesture(std::unique_ptr<platform::DC> dc);
  // Gives back the pen and the raster mode the gesture replaced.
  ~Gesture();
  Gesture(const Gesture&) = delete;
  Gesture& operator=(const Gesture&) = delete;

  platform::DC& dc() { return *dc_; }

  // Selects a one-pixel blue feedback pen (dashed or dotted).
  void SelectRubberPen(int penStyle);
  // Puts back the pen the feedback pen replaced, if it is still selected.
  void PutBackPen();

  POINT StartPt{};
  POINT LastPt{};  // the previous pointer position while a move is handled
  bool HasMoved = false;
  POINT DragOffset{};  // how far a moved selection has travelled

 private:
  std::unique_ptr<platform::DC> dc_;
  int savedRop_;
  platform::Pen rubberPen_;
  platform::Pen savedPen_;
  bool rubberPenSelected_ = false;
};

// Distance between two points of the plane, in floating point.
double Distance(POINT from, POINT to);

// A text for a 60-character dialog line: kept whole when it fits, else its last
// characters (the innermost keys) after "...".
std::string FitDialogLine(const std::string& text);

}  // namespace tools
