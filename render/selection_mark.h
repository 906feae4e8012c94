#pragma once
// The selection mark of an item: a cross of fixed size drawn in not-xor-pen, so that
// drawing it a second time removes it.
#include <cstdlib>

#include "model/geometry.h"
#include "platform/dc.h"

namespace render {

// Half the side of a hotspot or handle square: 5 device pixels, in the drawing units
// of the view `dc` is mapped to, so that the squares keep their size at any zoom.
inline int16 HotSpotSizeOn(const platform::DC& dc) {
  constexpr int16 kPixels = 5;
  POINT origin{0, 0}, corner{kPixels, kPixels};
  dc.DPtoLP(&origin, 1);
  dc.DPtoLP(&corner, 1);
  return Wrap16(std::abs(origin.x - corner.x));
}

inline void DrawMarkCross(platform::DC& dc, POINT at) {
  constexpr int kHalf = 5;  // drawing units, whatever the zoom
  const int old = dc.SetROP2(platform::R2_NOTXORPEN);
  dc.MoveTo(at.x - kHalf, at.y - kHalf);
  dc.LineTo(at.x + kHalf, at.y + kHalf);
  dc.MoveTo(at.x + kHalf, at.y - kHalf);
  dc.LineTo(at.x - kHalf, at.y + kHalf);
  dc.SetROP2(old);
}

}  // namespace render
