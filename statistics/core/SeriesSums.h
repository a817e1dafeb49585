#pragma once
// Raw and deviation sums of one series of (X, Y) pairs, shared by the
// correlation and regression members.
#include <vector>

namespace odrin {

struct SeriesSums {
  double n = 0;
  double sumX = 0, sumY = 0, sumXY = 0, sumX2 = 0, sumY2 = 0;
  double meanX = 0, meanY = 0;
  double Sxx = 0, Syy = 0, Sxy = 0;
};

// Raw sums in a first pass, deviation sums about the means in a second.
SeriesSums seriesSums(const std::vector<double>& x, const std::vector<double>& y);

// Sxy / sqrt(Sxx Syy), kept within [-1, 1] against rounding; 1E+40 when
// either spread is zero.
double correlationOf(const SeriesSums& s);

// Raises the run time's error when any element is not a finite number.
void checkFinite(const std::vector<double>& values);

}  // namespace odrin
