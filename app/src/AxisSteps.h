#pragma once
// Round steps for chart axes: labels and ticks fall on whole multiples of
// 1, 2 or 5 times a power of ten, whatever the axis' own range.
#include <cmath>

namespace qelm::app {

// The smallest round step that puts at most about `maxLabels` steps on
// `span` (a whole number of steps counts, as labels on whole days do).
inline double RoundStep(double span, int maxLabels) {
  if (!(span > 0) || maxLabels < 1) return 1;
  double power = std::pow(10.0, std::floor(std::log10(span / maxLabels)));
  for (;; power *= 10)
    for (double mantissa : {1.0, 2.0, 5.0})
      if (std::floor(span / (mantissa * power) + 1e-9) <= maxLabels) return mantissa * power;
}

}  // namespace qelm::app
