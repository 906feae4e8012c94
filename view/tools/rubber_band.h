#pragma once
// A figure that follows the pointer, drawn in not-xor-pen so that drawing it a second
// time removes it. It remembers where it is on screen, so that it is removed only
// when it is there and exactly where it was drawn.
#include "model/geometry.h"
#include "platform/dc.h"

namespace tools {

using Figure = void (*)(platform::DC& dc, POINT from, POINT to);

void RectFigure(platform::DC& dc, POINT from, POINT to);
void LineFigure(platform::DC& dc, POINT from, POINT to);
// The outline a new Process blob gets: corners rounded as a Process blob's are.
void RoundRectFigure(platform::DC& dc, POINT from, POINT to);

class RubberBand {
 public:
  explicit RubberBand(Figure figure) : figure_(figure) {}
  // Removes the figure from its old place, if shown, and draws it at the new one.
  void Show(platform::DC& dc, POINT from, POINT to);
  void Erase(platform::DC& dc);
  bool shown() const { return shown_; }
  // A new gesture starts with nothing on screen.
  void Forget() { shown_ = false; }

 private:
  Figure figure_;
  POINT from_, to_;
  bool shown_ = false;
};

}  // namespace tools
