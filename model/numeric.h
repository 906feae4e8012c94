#pragma once
// Real numbers becoming drawing coordinates.
#include <cmath>

#include "geometry.h"

// Truncates toward zero and keeps the low 16 bits, as coordinates always have. Defined
// for every double: values beyond the int range wrap instead of being undefined, and a
// value that is not a number becomes 0.
inline int16 Trunc16(double v) {
  if (v > -2147483648.0 && v < 2147483648.0) return Wrap16(static_cast<long>(v));  // truncates
  if (!std::isfinite(v)) return 0;
  const double low = std::fmod(std::trunc(v), 65536.0);  // exact
  return Wrap16(static_cast<long>(low));
}
