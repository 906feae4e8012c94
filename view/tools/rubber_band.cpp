/*
 * Show and Erase run the same figure function over the same stored points, so a figure must depend
 * on those points alone.
 */
#include "view/tools/rubber_band.h"

#include <cstdlib>

namespace tools {

void RectFigure(platform::DC& dc, POINT from, POINT to) { dc.Rectangle(from.x, from.y, to.x, to.y); }

void LineFigure(platform::DC& dc, POINT from, POINT to) {
  dc.MoveTo(from.x, from.y);
  dc.LineTo(to.x, to.y);
}

void RoundRectFigure(platform::DC& dc, POINT from, POINT to) {
  // A span of 200 by 100 gives corners of (200 + 100) / 10 = 30.
  const int corner = std::abs((to.x - from.x) + (to.y - from.y)) / 10;
  dc.RoundRect(from.x, from.y, to.x, to.y, corner, corner);
}

void RubberBand::Show(platform::DC& dc, POINT from, POINT to) {
  Erase(dc);
  figure_(dc, from, to);
  from_ = from;
  to_ = to;
  shown_ = true;
}

void RubberBand::Erase(platform::DC& dc) {
  if (!shown_) return;
  figure_(dc, from_, to_);
  shown_ = false;
}

}  // namespace tools
