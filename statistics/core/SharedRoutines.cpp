#include "statistics/core/SharedRoutines.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Declarations.h"

namespace odrin {

Series_Moments Moments(const Array1& x) {
  Series_Moments m;
  const std::int32_t n = x.ubound();
  if (n <= 1) return m;
  m.N = n;
  double sum = 0;
  for (std::int32_t i = 1; i <= n; ++i) sum += x(i);
  m.Average = checked(sum / n);
  double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double d = x(i) - m.Average;
    s1 += std::abs(d);
    s2 += d * d;
    s3 += d * d * d;
    s4 += d * d * d * d;
  }
  m.Mean_AbsDeviation = checked(s1 / n);
  m.Variance = checked(s2 / (n - 1));
  m.StDev = std::sqrt(m.Variance);
  if (m.Variance == 0.0) {
    m.Skewness = kMissing;
    m.Curtosis = kMissing;
  } else {
    m.Skewness = checked(s3 / (n * m.StDev * m.StDev * m.StDev));
    m.Curtosis = checked(s4 / (n * m.Variance * m.Variance) - 3.0);
  }
  return m;
}

void Heap_Sort(std::int32_t n, Array1& x) {
  if (n < 2) return;
  if (n > x.ubound()) raiseSubscriptOutOfRange();
  auto first = x.values().begin();
  std::make_heap(first, first + n);
  std::sort_heap(first, first + n);
}

double Median(Array1& x, std::int32_t n) {
  Heap_Sort(n, x);
  const std::int32_t h = n / 2;
  return n % 2 != 0 ? x(h + 1) : (x(h + 1) + x(h)) * 0.5;
}

void Mid_Ranks(const Array1& x, Array1& r) {
  const std::int32_t n = x.ubound();
  for (std::int32_t i = 1; i <= n; ++i) {
    std::int32_t below = 0, equal = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
      if (x(j) < x(i))
        ++below;
      else if (x(j) == x(i))
        ++equal;
    }
    r(i) = equal * 0.5 + below + 0.5;
  }
}

namespace {
template <class Compare>
void sortPrefix(std::int32_t n, Array1& x, Compare cmp) {
  if (n >= 32767) raiseOverflow();
  if (n < 2) return;
  if (n > x.ubound()) raiseSubscriptOutOfRange();
  auto first = x.values().begin();
  std::sort(first, first + n, cmp);
}
}  // namespace

void Sort_Ascending(std::int32_t n, Array1& x) { sortPrefix(n, x, std::less<double>()); }
void Sort_Descending(std::int32_t n, Array1& x) { sortPrefix(n, x, std::greater<double>()); }

}  // namespace odrin
