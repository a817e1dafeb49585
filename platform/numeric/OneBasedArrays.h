#pragma once
// Statistics over one-based arrays: element 0 takes no part; n is the
// array's upper bound (size - 1). Shared by the main window and the
// objective functions of the evaluation and calibration.
#include <cmath>
#include <cstddef>
#include <vector>

namespace qelm::platform {

inline double ArrayMax(const std::vector<double>& values) {
  double max = values.at(1);
  for (std::size_t i = 2; i < values.size(); ++i)
    if (values[i] > max) max = values[i];
  return max;
}

inline double ArraySum(const std::vector<double>& values) {
  double sum = 0;
  for (std::size_t i = 1; i < values.size(); ++i) sum += values[i];
  return sum;
}

inline double ArrayMean(const std::vector<double>& values) {
  return ArraySum(values) / static_cast<double>(values.size() - 1);
}

// Population form, divisor n.
inline double ArrayStdDev(const std::vector<double>& values) {
  const double mean = ArrayMean(values);
  double sum = 0;
  for (std::size_t i = 1; i < values.size(); ++i) sum += (values[i] - mean) * (values[i] - mean);
  return std::sqrt(sum / static_cast<double>(values.size() - 1));
}

}  // namespace qelm::platform
