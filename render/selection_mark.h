#pragma once
// The selection mark of an item: a cross of fixed size drawn in not-xor-pen, so that
// drawing it a second time removes it.
#include "model/geometry.h"
#include "platform/dc.h"

namespace render {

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
