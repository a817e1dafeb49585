#include <gtest/gtest.h>

#include <cmath>

#include "statistics/core/F_TSubs.h"
#include "statistics/core/ODRINobj_Tests.h"
#include "statistics/core/tests/TestData.h"

using namespace odrin;
using namespace odrin::testing;

namespace {
// Rows as replicate lists: est[row], meas[row].
ODRINobj_DataObject byRows(const Columns& est, const Columns& meas) {
  ODRINobj_DataObject d;
  for (std::size_t r = 0; r < est.size(); ++r) {
    for (std::size_t c = 0; c < est[r].size(); ++c)
      if (est[r][c] != kMissing) d.Estimated(int(r + 1), int(c + 1), est[r][c]);
    for (std::size_t c = 0; c < meas[r].size(); ++c)
      if (meas[r][c] != kMissing) d.Measured(int(r + 1), int(c + 1), meas[r][c]);
  }
  return d;
}
}  // namespace

TEST(UnpairedTest, PooledWhenTheVariancesAgree) {
  // Estimated 1, 2, 3 (mean 2, variance 1); measured 2, 4, 6, 8, 10 (mean 6,
  // variance 10). F = 10 on (4, 2): tail 1 - (20/21)^2.
  ODRINobj_Tests t;
  EXPECT_EQ(t.Number_of_Observations(), 0);
  const ODRINvar_UnpairedTest r = t.Unpaired_Test(byRows({{1, 2, 3}}, {{2, 4, 6, 8, 10}}));
  EXPECT_EQ(t.Number_of_Observations(), 1);
  EXPECT_EQ(r.N_Est, 3);
  EXPECT_EQ(r.N_Meas, 5);
  EXPECT_REL(r.Average_Estimated(1), 2.0);
  EXPECT_REL(r.Average_Measured(1), 6.0);
  EXPECT_REL(r.Variance_Estimated(1), 1.0);
  EXPECT_REL(r.Variance_Measured(1), 10.0);
  EXPECT_REL(r.F(1), 10.0);
  EXPECT_EQ(r.Prob_F(1), double(float(41.0 / 441)));  // single precision
  const double se = std::sqrt((2 * 1.0 + 4 * 10.0) / 6) * std::sqrt(1.0 / 5 + 1.0 / 3);
  EXPECT_REL(r.t(1), 4 / se);
  EXPECT_REL(r.Prob_t(1), t_Probability(6, 4 / se));
}

TEST(UnpairedTest, SeparateVariancesWithWelchDegreesOfFreedom) {
  // Estimated 0, 10, 20 (mean 10, variance 100) over measured 19, 20, 21,
  // 20, 20 (mean 20, variance 0.5): F = 200 with the estimated variance on
  // top, so on (2, 4) degrees of freedom: tail (1 / 101)^2.
  ODRINobj_Tests t;
  const ODRINvar_UnpairedTest r = t.Unpaired_Test(byRows({{0, 10, 20}}, {{19, 20, 21, 20, 20}}));
  EXPECT_REL(r.F(1), 200.0);
  EXPECT_EQ(r.Prob_F(1), double(float(1.0 / (101.0 * 101.0))));
  const double vm = 0.5 / 5, ve = 100.0 / 3;
  const double df = (vm + ve) * (vm + ve) / (vm * vm / 4 + ve * ve / 2);
  EXPECT_NEAR(df, 2.01, 0.01);
  const double tt = 10 / std::sqrt(vm + ve);
  EXPECT_REL(r.t(1), tt);
  EXPECT_REL(r.Prob_t(1), tTwoTailed(tt, 2));  // df rounded to 2
}

TEST(UnpairedTest, EqualVariancesAndZeroVariance) {
  ODRINobj_Tests t;
  // Row 1: equal positive variances, F = 1 on (2, 2) with tail 0.5.
  // Row 2: constant estimates: no F and no test of the means.
  // Row 3: a missing measured replicate drops the row.
  const ODRINvar_UnpairedTest r =
      t.Unpaired_Test(byRows({{1, 2, 3}, {5, 5, 5}, {1, 2, 3}}, {{4, 5, 6}, {1, 2, 3}, {1, kMissing, 3}}));
  EXPECT_EQ(t.Number_of_Observations(), 2);
  ASSERT_EQ(r.t.ubound(), 2);
  EXPECT_EQ(r.F(1), 1);
  EXPECT_REL(r.Prob_F(1), 0.5);
  const double se = std::sqrt(2.0 / 3);
  EXPECT_REL(r.t(1), 3 / se);
  EXPECT_REL(r.Prob_t(1), t_Probability(4, 3 / se));
  EXPECT_EQ(r.Variance_Estimated(2), 0);
  EXPECT_EQ(r.F(2), kMissing);
  EXPECT_EQ(r.Prob_F(2), kMissing);
  EXPECT_EQ(r.t(2), kMissing);
  EXPECT_EQ(r.Prob_t(2), kMissing);
}

TEST(UnpairedTest, ColumnErrors) {
  ODRINobj_Tests t;
  expectError(
      [&] {
        t.Unpaired_Test(byRows({{1}}, {{1, 2, 3, 4}}));
      },
      1003, "ODRIN_DLL",
      "The Unpaired test is executed if at least two columns\r\n"
      "  are selected either for the measured or estimated series");
  expectError(
      [&] {
        t.Unpaired_Test(byRows({{1, 2}}, {{}}));
      },
      1010, texts::InitializeSource, texts::WrongColumnLayout);
}

TEST(PairedTest, MeanDifferenceOverItsStandardError) {
  // Measured 1, 2, 3 and estimated 2, 4, 4: differences 1, 2, 1 (mean 4/3,
  // s = sqrt(1/3)), sums 3, 6, 7.
  ODRINobj_Tests t;
  const ODRINvar_PairedTest r = t.Paired_Test(byRows({{2, 4, 4}}, {{1, 2, 3}}));
  EXPECT_EQ(t.Number_of_Observations(), 1);
  EXPECT_REL(r.Average_D(1), 4.0 / 3);
  const double tt = (4.0 / 3) / (std::sqrt(1.0 / 3) / std::sqrt(3.0));
  EXPECT_REL(r.t(1), tt);
  EXPECT_REL(r.t(1), 4.0);
  EXPECT_REL(r.Prob_t(1), tTwoTailed(4.0, 2));
  // Deviations of D: -1/3, 2/3, -1/3; of S: -7/3, 2/3, 5/3.
  const double rr = (2.0 / 3) / std::sqrt((2.0 / 3) * (78.0 / 9));
  EXPECT_REL(r.Correlation(1), rr);
  const double tc = rr / std::sqrt(1 - rr * rr);
  EXPECT_REL(r.t_Corr(1), tc);
  EXPECT_REL(r.Prob_t_Corr(1), tTwoTailed(tc, 1));
}

TEST(PairedTest, ConstantDifferenceAndManyRows) {
  ODRINobj_Tests t;
  // Row 1: every estimate the measurement plus 2. Row 2: a missing
  // estimate. Row 3: four columns.
  const ODRINvar_PairedTest r = t.Paired_Test(
      byRows({{3, 5, 9, 2}, {1, kMissing, 1, 1}, {1, 2, 3, 5}}, {{1, 3, 7, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}}));
  EXPECT_EQ(t.Number_of_Observations(), 2);
  ASSERT_EQ(r.t.ubound(), 2);
  EXPECT_EQ(r.Average_D(1), 2);
  EXPECT_EQ(r.t(1), 0);
  EXPECT_EQ(r.Prob_t(1), kMissing);
  EXPECT_EQ(r.Correlation(1), kMissing);
  EXPECT_EQ(r.t_Corr(1), 0);
  EXPECT_EQ(r.Prob_t_Corr(1), kMissing);
  // Row 3: D = -1, 0, 1, 3; S = 3, 4, 5, 7: S = D + 4, a perfect correlation.
  EXPECT_REL(r.Average_D(2), 0.75);
  const double sd = std::sqrt((1.75 * 1.75 + 0.75 * 0.75 + 0.25 * 0.25 + 2.25 * 2.25) / 3);
  EXPECT_REL(r.t(2), 0.75 / (sd / 2));
  EXPECT_REL(r.Prob_t(2), t_Probability(3, 0.75 / (sd / 2)));
  EXPECT_EQ(r.Correlation(2), 1);
  EXPECT_EQ(r.Prob_t_Corr(2), kMissing);
}

TEST(PairedTest, ColumnErrors) {
  ODRINobj_Tests t;
  expectError([&] { t.Paired_Test(byRows({{1, 2}}, {{1, 2}})); }, 1004, "ODRIN_DLL", texts::PairedTestColumns);
  expectError(
      [&] {
        t.Paired_Test(byRows({{1, 2, 3}}, {{1, 2, 3, 4}}));
      },
      1010, texts::InitializeSource, texts::WrongColumnLayout);
}

TEST(PairedTest, DifferencesOfDecimalsThatRoundAlike) {
  // Differences 0.1, 0.1, 0.1: their raw-sum variance rounds below zero,
  // which is no spread, not an invalid root.
  ODRINobj_Tests t;
  const ODRINvar_PairedTest r = t.Paired_Test(byRows({{0.1, 0.1, 0.1}}, {{0, 0, 0}}));
  EXPECT_EQ(r.Correlation(1), kMissing);
  EXPECT_EQ(r.Prob_t_Corr(1), kMissing);
}
