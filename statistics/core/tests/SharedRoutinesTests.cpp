/*
 * Checks the shared numeric routines against hand-worked values. It covers series moments,
 * including the single-value and constant-series cases, and Median, which also sorts its array. It
 * compares Heap_Sort with std::sort, finds the count at which the selection sorts raise error 6,
 * checks mid-ranks of ties, and checks the 1-based bounds of Array1 and Array2, which raise error
 * 9.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "statistics/core/SharedRoutines.h"
#include "statistics/core/tests/TestData.h"

using namespace odrin;
using namespace odrin::testing;

// Deviations from 2.5 are ±1.5 and ±0.5, so the mean absolute deviation is 4/4 = 1 and the sample
// variance 5/3. The fourth powers sum to 10.25, so kurtosis is 10.25 / (4 · 25/9) − 3 = −2.0775.
TEST(Moments, OneToFour) {
  const Series_Moments m = Moments(Array1{1, 2, 3, 4});
  EXPECT_EQ(m.N, 4);
  EXPECT_REL(m.Average, 2.5);
  EXPECT_REL(m.Mean_AbsDeviation, 1.0);
  EXPECT_REL(m.Variance, 5.0 / 3);
  EXPECT_REL(m.StDev, std::sqrt(5.0 / 3));
  EXPECT_REL(m.Skewness, 0.0);
  EXPECT_REL(m.Curtosis, 10.25 / (4 * (5.0 / 3) * (5.0 / 3)) - 3);
  EXPECT_REL(m.Curtosis, -2.0775);
}

TEST(Moments, SkewedSeries) {
  // 1, 2, 3, 10: deviations -3, -2, -1, 6 from the mean 4.
  const Series_Moments m = Moments(Array1{1, 2, 3, 10});
  const double var = 50.0 / 3;
  EXPECT_REL(m.Average, 4.0);
  EXPECT_REL(m.Mean_AbsDeviation, 3.0);
  EXPECT_REL(m.Variance, var);
  // Cubed deviations sum to −27 − 8 − 1 + 216 = 180 and fourth powers to 81 + 16 + 1 + 1296 =
  // 1394, each over N times a power of the sample variance.
  EXPECT_REL(m.Skewness, 180 / (4 * std::pow(var, 1.5)));
  EXPECT_REL(m.Curtosis, 1394 / (4 * var * var) - 3);
}

TEST(Moments, SingleAndConstantValues) {
  // One value yields N 0 and zero moments. A constant series keeps zero variance and deviation but
  // reports skewness and kurtosis as kMissing.
  const Series_Moments one = Moments(Array1{7});
  EXPECT_EQ(one.N, 0);
  EXPECT_EQ(one.Average, 0);
  EXPECT_EQ(one.Variance, 0);
  EXPECT_EQ(one.Skewness, 0);
  const Series_Moments same = Moments(Array1{5, 5, 5});
  EXPECT_EQ(same.Variance, 0);
  EXPECT_EQ(same.StDev, 0);
  EXPECT_EQ(same.Skewness, kMissing);
  EXPECT_EQ(same.Curtosis, kMissing);
}

TEST(Median, OddEvenAndSingle) {
  Array1 odd{3, 1, 2};
  EXPECT_EQ(Median(odd, 3), 2);
  EXPECT_EQ(odd.values(), (std::vector<double>{1, 2, 3}));
  Array1 even{4, 1, 3, 2};
  // With an even count the median is the mean of the middle pair, (2 + 3) / 2.
  EXPECT_EQ(Median(even, 4), 2.5);
  Array1 single{7};
  EXPECT_EQ(Median(single, 1), 7);
}

TEST(Sorts, HeapSortMatchesAnAscendingSort) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-100, 100);
  Array1 x(257);
  for (double& v : x.values()) v = u(gen);
  std::vector<double> expected = x.values();
  std::sort(expected.begin(), expected.end());
  Heap_Sort(x.ubound(), x);
  EXPECT_EQ(x.values(), expected);
}

TEST(Sorts, SelectionSortsAndTheirCountLimit) {
  Array1 d{1, 3, 2};
  Sort_Descending(3, d);
  EXPECT_EQ(d.values(), (std::vector<double>{3, 2, 1}));
  Array1 a{4};
  Sort_Ascending(1, a);
  EXPECT_EQ(a(1), 4);
  Array1 partial{3, 2, 1};
  Sort_Ascending(2, partial);  // only the first two
  EXPECT_EQ(partial.values(), (std::vector<double>{2, 3, 1}));
  Array1 big(32767);
  expectErrorNumber([&] { Sort_Ascending(32767, big); }, 6);
  expectErrorNumber([&] { Sort_Descending(32767, big); }, 6);
  EXPECT_NO_THROW(Sort_Ascending(32766, big));
}

TEST(MidRanks, TiesShareTheirMeanRank) {
  Array1 x{10, 20, 20, 30}, r(4);
  Mid_Ranks(x, r);
  // Positions 2 and 3 tie, so each takes (2 + 3) / 2; other values keep their plain rank.
  EXPECT_EQ(r.values(), (std::vector<double>{1, 2.5, 2.5, 4}));
  Array1 y{1, 2, 2, 3}, ry(4);
  Mid_Ranks(y, ry);
  EXPECT_EQ(ry.values(), (std::vector<double>{1, 2.5, 2.5, 4}));
}

TEST(BasedArrays, IndexOutsideBoundsRaisesSubscriptError) {
  Array1 v(3);
  expectError([&] { (void)v(0); }, 9, "ODRIN_DLL", "Subscript out of range");
  expectErrorNumber([&] { (void)v(4); }, 9);
  Array2 m(2, 3);
  m(2, 3) = 5;
  // Element (2, 3) of a 2 × 3 array is the last of its six stored values.
  EXPECT_EQ(m.values()[5], 5);
  expectErrorNumber([&] { (void)m(3, 1); }, 9);
}
