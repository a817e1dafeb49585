#pragma once
// Small routines over 1-based vectors shared by the data set, the rank
// correlation and the distribution functions.
#include <cstdint>

#include "statistics/core/BasedArrays.h"

namespace odrin {

struct Series_Moments {
  std::int32_t N = 0;
  double Average = 0;
  double Mean_AbsDeviation = 0;
  double StDev = 0;
  double Variance = 0;  // divisor N - 1
  double Skewness = 0;
  double Curtosis = 0;  // excess kurtosis
};

// Moments of x(1..n), n the upper bound; all zero when n is 1 or less.
Series_Moments Moments(const Array1& x);
// Median of x(1..n); leaves x(1..n) sorted ascending. The mean of the two
// middle values of values near the Double range's ends is an infinity: the
// caller judges it.
double Median(Array1& x, std::int32_t n);
// Sorts x(1..n) ascending in place.
void Heap_Sort(std::int32_t n, Array1& x);
// r(i) = mid-rank of x(i); r must be sized like x by the caller.
void Mid_Ranks(const Array1& x, Array1& r);
// Sort x(1..n) in place. The count is a 16-bit quantity: 32,767 or more
// values raise the overflow error.
void Sort_Ascending(std::int32_t n, Array1& x);
void Sort_Descending(std::int32_t n, Array1& x);

}  // namespace odrin
