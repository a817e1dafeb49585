#pragma once
// Checked arithmetic: a division by zero, a root of a negative number or a
// result out of the Double range raises the run time's error instead of
// spreading an infinity or a NaN through the statistics.
#include <cmath>
#include <cstdint>

#include "statistics/core/Errors.h"

namespace odrin {

inline double checked(double v) {
  if (std::isnan(v)) raiseInvalidArgument();
  if (std::isinf(v)) raiseOverflow();
  return v;
}

inline double fdiv(double a, double b) {
  if (b == 0.0) raiseDivisionByZero();
  return checked(a / b);
}

inline double fsqrt(double x) {
  if (x < 0.0 || std::isnan(x)) raiseInvalidArgument();
  return checked(std::sqrt(x));
}

// Whole-number conversion of the run time: halves to the even neighbour,
// overflow outside the 32-bit range.
inline std::int32_t toLong(double v) {
  const double r = std::nearbyint(checked(v));
  if (r < -2147483648.0 || r > 2147483647.0) raiseOverflow();
  return static_cast<std::int32_t>(r);
}

}  // namespace odrin
