#pragma once
// Cubic splines through tabulated points, in one and two dimensions.
// Vectors and matrices count from 1.
#include <cstdint>

#include "statistics/core/BasedArrays.h"

namespace odrin {

// A first derivative above this marks a natural end (second derivative 0).
inline constexpr double kNaturalEndThreshold = 9.9E+31;
inline constexpr double kNaturalEnd = 1E+38;

// Second derivatives of the spline through (x(i), y(i)), x increasing.
Array1 Spline_SecondDerivatives(const Array1& x, const Array1& y, std::int32_t n, double yp1, double ypn);
// The spline's value at x; outside the knots the end cubic goes on.
double Spline_Evaluate(const Array1& xa, const Array1& ya, const Array1& y2a, std::int32_t n, double x);
// Second derivatives of each row j of ya along x2a, natural ends.
Array2 Spline2D_Prepare(const Array1& x1a, const Array1& x2a, const Array2& ya, std::int32_t m, std::int32_t n);
// Value at (x1, x2): each row splined at x2, then those values along x1.
double Spline2D_Evaluate(const Array1& x1a, const Array1& x2a, const Array2& ya, const Array2& y2a, std::int32_t m,
                         std::int32_t n, double x1, double x2);

}  // namespace odrin
