/*
 * Builds and evaluates cubic splines. Spline_SecondDerivatives solves the tridiagonal system for
 * the second derivatives at the knots once. Spline_Evaluate then uses those derivatives to
 * interpolate at any x. The two-dimensional pair works in two stages. Spline2D_Prepare first fits
 * a spline along x2a to each row of the table. At evaluation, each row is splined at x2, and a new
 * one-dimensional spline is fitted through those m values along x1.
 */
#include "statistics/indices/Spline.h"

#include "statistics/core/Arithmetic.h"

namespace odrin {

namespace {
// Copies row j of a matrix into a vector of n values, so that a table row can go where a
// one-dimensional spline expects an Array1.
Array1 row(const Array2& a, std::int32_t j, std::int32_t n) {
  Array1 r(n);
  for (std::int32_t i = 1; i <= n; ++i) r(i) = a(j, i);
  return r;
}
}  // namespace

Array1 Spline_SecondDerivatives(const Array1& x, const Array1& y, std::int32_t n, double yp1, double ypn) {
  Array1 y2(n), u(n);
  // A first derivative above the threshold means a natural end, so the second derivative and the
  // carried term both start at 0.
  if (yp1 > kNaturalEndThreshold) {
    y2(1) = u(1) = 0;
  } else {
    y2(1) = -0.5;
    u(1) = fdiv(3, x(2) - x(1)) * (fdiv(y(2) - y(1), x(2) - x(1)) - yp1);
  }
  // Forward sweep of the tridiagonal elimination: y2 holds each elimination factor for now, and u
  // holds the carried right-hand side.
  for (std::int32_t i = 2; i <= n - 1; ++i) {
    const double sig = fdiv(x(i) - x(i - 1), x(i + 1) - x(i - 1));
    const double pv = sig * y2(i - 1) + 2;
    y2(i) = fdiv(sig - 1, pv);
    const double slopes = fdiv(y(i + 1) - y(i), x(i + 1) - x(i)) - fdiv(y(i) - y(i - 1), x(i) - x(i - 1));
    u(i) = fdiv(fdiv(6 * slopes, x(i + 1) - x(i - 1)) - sig * u(i - 1), pv);
  }
  double qn = 0, un = 0;
  // This end condition mirrors the start: for a natural end, qn and un stay 0.
  if (!(ypn > kNaturalEndThreshold)) {
    qn = 0.5;
    un = fdiv(3, x(n) - x(n - 1)) * (ypn - fdiv(y(n) - y(n - 1), x(n) - x(n - 1)));
  }
  y2(n) = fdiv(un - qn * u(n - 1), qn * y2(n - 1) + 1);
  // Back substitution turns the stored factors into the second derivatives, from the last knot
  // down to the first.
  for (std::int32_t k = n - 1; k >= 1; --k) y2(k) = y2(k) * y2(k + 1) + u(k);
  return y2;
}

double Spline_Evaluate(const Array1& xa, const Array1& ya, const Array1& y2a, std::int32_t n, double x) {
  // Bisection narrows klo..khi to the interval holding x, which requires xa to be increasing.
  std::int32_t klo = 1, khi = n;
  while (khi - klo > 1) {
    const std::int32_t k = (klo + khi) / 2;
    if (xa(k) > x)
      khi = k;
    else
      klo = k;
  }
  const double h = xa(khi) - xa(klo);
  const double a = fdiv(xa(khi) - x, h), b = fdiv(x - xa(klo), h);
  // a and b weight the two ends linearly. At x = xa(klo), a = 1 and b = 0, and both cubic terms
  // vanish, so the result is ya(klo).
  return checked(a * ya(klo) + b * ya(khi) + ((a * a * a - a) * y2a(klo) + (b * b * b - b) * y2a(khi)) * h * h / 6);
}

Array2 Spline2D_Prepare(const Array1& /*x1a*/, const Array1& x2a, const Array2& ya, std::int32_t m, std::int32_t n) {
  Array2 y2a(m, n);
  for (std::int32_t j = 1; j <= m; ++j) {
    const Array1 d = Spline_SecondDerivatives(x2a, row(ya, j, n), n, kNaturalEnd, kNaturalEnd);
    for (std::int32_t i = 1; i <= n; ++i) y2a(j, i) = d(i);
  }
  return y2a;
}

double Spline2D_Evaluate(const Array1& x1a, const Array1& x2a, const Array2& ya, const Array2& y2a, std::int32_t m,
                         std::int32_t n, double x1, double x2) {
  Array1 yy(m);
  for (std::int32_t j = 1; j <= m; ++j) yy(j) = Spline_Evaluate(x2a, row(ya, j, n), row(y2a, j, n), n, x2);
  const Array1 y2 = Spline_SecondDerivatives(x1a, yy, m, kNaturalEnd, kNaturalEnd);
  return Spline_Evaluate(x1a, yy, y2, m, x1);
}

}  // namespace odrin
