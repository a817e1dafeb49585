#include "statistics/core/SeriesSums.h"

#include <algorithm>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Declarations.h"

namespace odrin {

SeriesSums seriesSums(const std::vector<double>& x, const std::vector<double>& y) {
  SeriesSums s;
  s.n = static_cast<double>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    s.sumX += x[i];
    s.sumY += y[i];
    s.sumXY += x[i] * y[i];
    s.sumX2 += x[i] * x[i];
    s.sumY2 += y[i] * y[i];
  }
  s.meanX = fdiv(s.sumX, s.n);
  s.meanY = fdiv(s.sumY, s.n);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double dx = x[i] - s.meanX, dy = y[i] - s.meanY;
    s.Sxx += dx * dx;
    s.Syy += dy * dy;
    s.Sxy += dx * dy;
  }
  checkFinite({s.sumXY, s.sumX2, s.sumY2, s.Sxx, s.Syy, s.Sxy});
  return s;
}

double correlationOf(const SeriesSums& s) {
  if (s.Sxx == 0.0 || s.Syy == 0.0) return kMissing;
  return std::clamp(fdiv(s.Sxy, fsqrt(checked(s.Sxx * s.Syy))), -1.0, 1.0);
}

void checkFinite(const std::vector<double>& values) {
  for (double v : values) checked(v);
}

}  // namespace odrin
