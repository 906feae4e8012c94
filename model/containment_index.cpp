/*
 * Turns rectangles of signed coordinates into the half-open, unsigned boxes that the containment
 * index files and searches by.
 */
#include "containment_index.h"

namespace {

// Clamping keeps far-off coordinates on the rim: -40000 gives 0, 40000 gives 65536.
unsigned Shift(int v) { return static_cast<unsigned>(std::clamp(v + 32768, 0, 65536)); }

}  // namespace

Box HoldingBox(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return {};
  return {Shift(r.left), Shift(r.top), Shift(r.right), Shift(r.bottom)};
}

Box CoveredBox(const RECT& r) {
  const int lox = std::min<int>(r.left, r.right), hix = std::max<int>(r.left, r.right);
  const int loy = std::min<int>(r.top, r.bottom), hiy = std::max<int>(r.top, r.bottom);
  if (lox == hix || loy == hiy) return {};
  return {Shift(lox), Shift(loy), Shift(hix), Shift(hiy)};
}

Box BorderBox(const RECT& r, int tol) {
  const int lox = std::min<int>(r.left, r.right), hix = std::max<int>(r.left, r.right);
  const int loy = std::min<int>(r.top, r.bottom), hiy = std::max<int>(r.top, r.bottom);
  // The far sides are exclusive, hence the 1: before shifting, right 10 with tol 2 gives 13, so 12
  // still counts.
  return {Shift(lox - tol), Shift(loy - tol), Shift(hix + tol + 1), Shift(hiy + tol + 1)};
}
