/*
 * Checks ODRINobj_Regression's least-squares and reduced-major-axis fits against hand-computed
 * values. These cover slope, intercept and their standard errors, t statistics against 0 and 1
 * with two-tailed probabilities, and the joint F test of intercept 0 and slope 1 with its upper
 * tail. handSet from TestData supplies five pairs, and other data sets cover exact fits, a
 * constant abscissa or ordinate, zero correlation, the choice of independent variable, pooled
 * replicate columns, and the count and layout errors. Each fit returns an ODRINvar_Regression with
 * one entry per series the mode forms.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "statistics/core/F_TSubs.h"
#include "statistics/core/ODRINobj_Regression.h"
#include "statistics/core/tests/TestData.h"

using namespace odrin;
using namespace odrin::testing;

namespace {
// Upper tail of F(2, df2): x^(df2/2) with x = 1 / (1 + 2F/df2).
double tailF2(double F, int df2) { return std::pow(1 / (1 + 2 * F / df2), df2 / 2.0); }
}  // namespace

TEST(RegressionLS, HandSetWithMeasuredAbscissa) {
  // X = measured 1..5, Y = estimated 2, 4, 5, 4, 5: Sxx 10, Syy 6, Sxy 6.
  ODRINobj_Regression reg;
  // The slope is Sxy/Sxx = 6/10 = 0.6, and the intercept is mean Y minus slope times mean X, 4 −
  // 0.6·3 = 2.2.
  const ODRINvar_Regression r = reg.Regression_LS(handSet(), Paired_Columns, Measured_Variable);
  ASSERT_EQ(r.Slope.ubound(), 1);
  EXPECT_REL(r.Intercept(1), 2.2);
  EXPECT_REL(r.Slope(1), 0.6);
  const double M = (6 - 36.0 / 10) / 3;  // residual mean square 0.8
  // The slope's standard error is √(M/Sxx) = √0.08 ≈ 0.2828.
  EXPECT_REL(r.Slope_StandError(1), std::sqrt(M / 10));
  EXPECT_NEAR(r.Slope_StandError(1), 0.2828, 1e-4);
  // The intercept's error uses mean X squared over Sxx plus 1/n: (9/10 + 1/5)·0.8 = 0.88.
  EXPECT_REL(r.Intercept_StandError(1), std::sqrt((9.0 / 10 + 1.0 / 5) * M));
  EXPECT_REL(r.Slope_Tvs0(1), 0.6 / std::sqrt(0.08));
  // The t against 1 uses 1 − b = 0.4 over the same slope error.
  EXPECT_REL(r.Slope_Tvs1(1), 0.4 / std::sqrt(0.08));
  EXPECT_REL(r.Intercept_Tvs0(1), 2.2 / std::sqrt(0.88));
  // Probabilities are two-tailed with n − 2 = 3 degrees of freedom.
  EXPECT_REL(r.Slope_Prob_Tvs0(1), tTwoTailed(0.6 / std::sqrt(0.08), 3));
  EXPECT_REL(r.Slope_Prob_Tvs1(1), tTwoTailed(0.4 / std::sqrt(0.08), 3));
  EXPECT_REL(r.Intercept_Prob_Tvs0(1), tTwoTailed(2.2 / std::sqrt(0.88), 3));
  // Joint test of intercept 0 and slope 1: the line y = x leaves residuals
  // 1, 2, 2, 0, 0 (SSE 9) against the fitted line's 2.4.
  const double F = ((9 - 2.4) / 2) / (2.4 / 3);
  // The fitted SSE is Syy − Sxy²/Sxx = 6 − 3.6 = 2.4, so F = 3.3/0.8 = 4.125 on (2, 3) degrees of
  // freedom.
  EXPECT_REL(r.F(1), F);
  EXPECT_REL(r.F(1), 4.125);
  EXPECT_REL(r.Prob_F(1), tailF2(F, 3));
  // The object keeps the pair count of its last pairing.
  EXPECT_EQ(reg.Number_of_Observations(), 5);
}

TEST(RegressionLS, HandSetWithEstimatedAbscissa) {
  // X = estimated (mean 4, Sxx 6), Y = measured (mean 3): b = 1, a = -1.
  ODRINobj_Regression reg;
  const ODRINvar_Regression r = reg.Regression_LS(handSet(), Paired_Columns, Estimated_Variable);
  // Sxy is 6 in this direction too, so b = 6/6 = 1 and a = 3 − 4 = −1. With Syy 10 on the measured
  // side, M is 4/3, and a slope of exactly 1 gives a t against 1 of 0 with probability 1.
  EXPECT_REL(r.Slope(1), 1.0);
  EXPECT_REL(r.Intercept(1), -1.0);
  const double M = (10 - 36.0 / 6) / 3;
  EXPECT_REL(r.Slope_StandError(1), std::sqrt(M / 6));
  EXPECT_REL(r.Slope_Tvs1(1), 0.0);
  EXPECT_REL(r.Slope_Prob_Tvs1(1), 1.0);
  // Residuals of y = x: -1, -2, -2, 0, 0 (SSE 9); fitted SSE 4.
  EXPECT_REL(r.F(1), ((9 - 4.0) / 2) / (4.0 / 3));
  // The least-squares slopes of the two directions multiply to r^2.
  const ODRINvar_Regression other = reg.Regression_LS(handSet(), Paired_Columns, Measured_Variable);
  // 6/6 times 6/10 gives 0.6, which is Sxy² over Sxx·Syy.
  EXPECT_REL(r.Slope(1) * other.Slope(1), 0.6);
}

TEST(RegressionRMA, HandSet) {
  ODRINobj_Regression reg;
  const ODRINvar_Regression r = reg.Regression_RMA(handSet(), Paired_Columns, Measured_Variable);
  // r = 6/√60 = √0.6, so b = 0.6/r = √0.6 ≈ 0.775 and a = 4 − 3b. The variances divide by n − 1 =
  // 4.
  const double rr = std::sqrt(0.6), b = 0.6 / rr, a = 4 - b * 3;
  const double sx2 = 10.0 / 4, sy2 = 6.0 / 4;
  EXPECT_REL(r.Slope(1), b);
  EXPECT_REL(r.Intercept(1), a);
  // Kermack and Haldane's intercept error: 0.753 here.
  const double seA = std::sqrt(sy2 / 5 * (1 - rr) * (2 + 9 * (1 + rr) / sx2));
  EXPECT_NEAR(r.Intercept_StandError(1), 0.7531, 1e-4);
  // Here that is √(0.4/5 · 1.5/2.5) = √0.048.
  const double seB = std::sqrt((1 - rr * rr) / 5 * sy2 / sx2);
  EXPECT_REL(r.Intercept_StandError(1), seA);
  EXPECT_REL(r.Slope_StandError(1), seB);
  EXPECT_REL(r.Intercept_Tvs0(1), a / seA);
  EXPECT_REL(r.Intercept_Prob_Tvs0(1), tTwoTailed(a / seA, 3));
  EXPECT_REL(r.Slope_Tvs0(1), b / seB);
  EXPECT_REL(r.Slope_Tvs1(1), (1 - b) / seB);
  EXPECT_REL(r.Slope_Prob_Tvs0(1), tTwoTailed(b / seB, 3));
  EXPECT_REL(r.Slope_Prob_Tvs1(1), tTwoTailed((1 - b) / seB, 3));
  // The joint test takes the axis line with the least-squares residual error.
  const double F = (5 * a * a + 2 * 5 * 3 * a * (b - 1) + (b - 1) * (b - 1) * 55) / (2 * 0.8);
  EXPECT_REL(r.F(1), F);
  EXPECT_REL(r.Prob_F(1), tailF2(F, 3));
  EXPECT_EQ(reg.Number_of_Observations(), 5);
  // The axis slopes of the two directions are reciprocal.
  const ODRINvar_Regression other = reg.Regression_RMA(handSet(), Paired_Columns, Estimated_Variable);
  // √(Syy/Sxx) times √(Sxx/Syy) is 1.
  EXPECT_REL(r.Slope(1) * other.Slope(1), 1.0);
}

TEST(Regression, ExactFit) {
  const ODRINobj_DataObject d = makeData({{1, 2, 3}}, {{3, 5, 7}});
  ODRINobj_Regression reg;
  // Y = 1 + 2X exactly. Least squares reports standard errors and t values of 0 but the marker for
  // probabilities and F, while the axis fit below puts the marker in the t fields as well.
  const ODRINvar_Regression ls = reg.Regression_LS(d, Paired_Columns, Estimated_Variable);
  EXPECT_REL(ls.Intercept(1), 1.0);
  EXPECT_REL(ls.Slope(1), 2.0);
  EXPECT_EQ(ls.Slope_StandError(1), 0);
  EXPECT_EQ(ls.Intercept_StandError(1), 0);
  EXPECT_EQ(ls.Slope_Tvs0(1), 0);
  EXPECT_EQ(ls.Slope_Tvs1(1), 0);
  EXPECT_EQ(ls.Intercept_Tvs0(1), 0);
  EXPECT_EQ(ls.Slope_Prob_Tvs0(1), kMissing);
  EXPECT_EQ(ls.Slope_Prob_Tvs1(1), kMissing);
  EXPECT_EQ(ls.Intercept_Prob_Tvs0(1), kMissing);
  EXPECT_EQ(ls.F(1), kMissing);
  EXPECT_EQ(ls.Prob_F(1), kMissing);

  const ODRINvar_Regression rma = reg.Regression_RMA(d, Paired_Columns, Estimated_Variable);
  EXPECT_REL(rma.Slope(1), 2.0);
  EXPECT_REL(rma.Intercept(1), 1.0);
  EXPECT_EQ(rma.Slope_StandError(1), 0);
  EXPECT_EQ(rma.Intercept_StandError(1), 0);
  for (const Array1* a : {&rma.Slope_Tvs0, &rma.Slope_Tvs1, &rma.Intercept_Tvs0, &rma.Slope_Prob_Tvs0,
                          &rma.Slope_Prob_Tvs1, &rma.Intercept_Prob_Tvs0, &rma.F, &rma.Prob_F})
    EXPECT_EQ((*a)(1), kMissing);
}

TEST(Regression, ConstantAbscissaGivesTheMarkerInEveryField) {
  // No line through a constant X: no t either, in both members.
  const ODRINobj_DataObject d = makeData({{2, 2, 2}}, {{1, 4, 2}});
  ODRINobj_Regression reg;
  const ODRINvar_Regression ls = reg.Regression_LS(d, Paired_Columns, Estimated_Variable);
  const ODRINvar_Regression rma = reg.Regression_RMA(d, Paired_Columns, Estimated_Variable);
  for (const ODRINvar_Regression* r : {&ls, &rma})
    for (const Array1* a : {&r->Intercept, &r->Intercept_StandError, &r->Intercept_Tvs0, &r->Intercept_Prob_Tvs0,
                            &r->Slope, &r->Slope_StandError, &r->Slope_Tvs0, &r->Slope_Tvs1, &r->Slope_Prob_Tvs0,
                            &r->Slope_Prob_Tvs1, &r->F, &r->Prob_F})
      EXPECT_EQ((*a)(1), kMissing) << (r == &ls ? "least squares" : "reduced major axis");
}

TEST(Regression, ZeroCorrelation) {
  // X 1, 2, 3, 4, 5 and Y 2, 1, 0, 1, 2: Sxy = 0.
  const ODRINobj_DataObject d = makeData({{1, 2, 3, 4, 5}}, {{2, 1, 0, 1, 2}});
  ODRINobj_Regression reg;
  const ODRINvar_Regression ls = reg.Regression_LS(d, Paired_Columns, Estimated_Variable);
  // With Sxy = 0 the least-squares slope is 0 and the intercept is mean Y, 6/5 = 1.2. The axis fit
  // reports the marker for slope, intercept and F.
  EXPECT_NEAR(ls.Slope(1), 0, 1e-12);
  EXPECT_REL(ls.Intercept(1), 1.2);
  const ODRINvar_Regression rma = reg.Regression_RMA(d, Paired_Columns, Estimated_Variable);
  EXPECT_EQ(rma.Slope(1), kMissing);
  EXPECT_EQ(rma.Intercept(1), kMissing);
  EXPECT_EQ(rma.F(1), kMissing);
}

TEST(Regression, IndependentVariableChoice) {
  ODRINobj_Regression reg;
  // Values 0 and 3 are neither variable choice and raise 1001 with the AssignXandY source.
  for (int indVar : {0, 3})
    expectError([&] { reg.Regression_LS(handSet(), Paired_Columns, indVar); }, 1001, texts::AssignXandYSource,
                texts::IndependentVariableRequired);
  expectErrorNumber([&] { reg.Regression_RMA(handSet(), Paired_Columns, 0); }, 1001);
  EXPECT_EQ(reg.Number_of_Observations(), 5) << "set by the pairing before the error";

  // Unpaired modes ignore it: the one-column side is the abscissa.
  const ODRINobj_DataObject d = makeData({{1, 2, 3, 4}, {2, 2, 4, 5}}, {{1, 2, 3, 5}});
  // Two estimated columns against one measured column give two series. Series 2 matches a direct
  // fit of the second estimated column against the measured one.
  const ODRINvar_Regression r = reg.Regression_LS(d, Unpaired_One_to_One, 0);
  ASSERT_EQ(r.Slope.ubound(), 2);
  const ODRINvar_Regression direct =
      reg.Regression_LS(makeData({{2, 2, 4, 5}}, {{1, 2, 3, 5}}), Paired_Columns, Measured_Variable);
  EXPECT_REL(r.Slope(2), direct.Slope(1));
  EXPECT_REL(r.Intercept(2), direct.Intercept(1));
}

TEST(Regression, PooledReplicatesEqualTheStackedPairs) {
  // One measured column against three estimated replicates over five rows.
  const Columns est{{1, 2, 4, 3, 6}, {2, 2, 3, 5, 5}, {0, 3, 3, 4, 7}};
  const std::vector<double> meas{1, 2, 3, 4, 5};
  Columns stackedEst(1), stackedMeas(1);
  for (const auto& col : est)
    for (int j = 0; j < 5; ++j) stackedEst[0].push_back(col[j]), stackedMeas[0].push_back(meas[j]);
  ODRINobj_Regression reg;
  const ODRINvar_Regression stacked =
      reg.Regression_LS(makeData(stackedEst, stackedMeas), Paired_Columns, Measured_Variable);
  const ODRINvar_Regression stackedRma =
      reg.Regression_RMA(makeData(stackedEst, stackedMeas), Paired_Columns, Measured_Variable);
  const ODRINvar_Regression pooled = reg.Regression_LS(makeData(est, {meas}), Unpaired_Average, 0);
  // The count is 5, the number of rows, not the 15 pairs the pooled fit uses.
  EXPECT_EQ(reg.Number_of_Observations(), 5);
  const ODRINvar_Regression pooledRma = reg.Regression_RMA(makeData(est, {meas}), Unpaired_Average, 0);
  ASSERT_EQ(pooled.Slope.ubound(), 1);
  auto same = [](const ODRINvar_Regression& a, const ODRINvar_Regression& b) {
    for (auto f :
         {&ODRINvar_Regression::Intercept, &ODRINvar_Regression::Intercept_StandError,
          &ODRINvar_Regression::Intercept_Tvs0, &ODRINvar_Regression::Intercept_Prob_Tvs0, &ODRINvar_Regression::Slope,
          &ODRINvar_Regression::Slope_StandError, &ODRINvar_Regression::Slope_Tvs0, &ODRINvar_Regression::Slope_Tvs1,
          &ODRINvar_Regression::Slope_Prob_Tvs0, &ODRINvar_Regression::Slope_Prob_Tvs1, &ODRINvar_Regression::F,
          &ODRINvar_Regression::Prob_F})
      EXPECT_REL((a.*f)(1), (b.*f)(1));
  };
  same(pooled, stacked);
  same(pooledRma, stackedRma);
  // Fifteen pairs: 13 degrees of freedom for t, (2, 13) for F.
  EXPECT_REL(pooled.Slope_Prob_Tvs0(1), t_Probability(13, pooled.Slope_Tvs0(1)));
  EXPECT_REL(pooled.Prob_F(1), tailF2(pooled.F(1), 13));
}

TEST(Regression, CountCheckAndLayout) {
  ODRINobj_Regression reg;
  expectError(
      [&] {
        // Two pairs are too few; the axis fit below raises the same 1002.
        reg.Regression_LS(makeData({{1, 2}}, {{1, 3}}), Paired_Columns, 1);
      },
      1002, "ODRIN_DLL", texts::InsufficientDataRegression);
  expectErrorNumber([&] { reg.Regression_RMA(makeData({{1, 2}}, {{1, 3}}), Paired_Columns, 1); }, 1002);
  // Mode 9 forms no series and gives the layout error 1010.
  expectErrorNumber([&] { reg.Regression_LS(handSet(), 9, 1); }, 1010);
  // Paired rows: two usable rows of three columns each are enough.
  const ODRINvar_Regression rows =
      reg.Regression_LS(makeData({{1, 2}, {2, 3}, {4, 4}}, {{1, 1}, {2, 2}, {3, 4}}), Paired_rows, 1);
  // Three columns of two rows: each row becomes a series of three pairs, so Paired_rows gives two
  // entries.
  EXPECT_EQ(rows.Slope.ubound(), 2);
  EXPECT_REL(rows.Slope(1), 9.0 / 14);  // X 1, 2, 4 and Y 1, 2, 3: Sxy 3, Sxx 14/3
}

TEST(RegressionRMA, ConstantOrdinateOfDecimals) {
  // X 1..5 against a constant Y: the axis line is Y = mean with slope 0 and
  // no spread about it, whether Y is a whole number or a decimal that sums
  // with rounding.
  for (double y : {2.0, 0.1, 0.7}) {
    const ODRINobj_DataObject d = makeData({{1, 2, 3, 4, 5}}, {{y, y, y, y, y}});
    ODRINobj_Regression reg;
    const ODRINvar_Regression r = reg.Regression_RMA(d, Paired_Columns, Estimated_Variable);
    EXPECT_REL(r.Intercept(1), y) << y;
    EXPECT_NEAR(r.Slope(1), 0, 1e-12) << y;
    EXPECT_EQ(r.Intercept_StandError(1), 0) << y;
    EXPECT_EQ(r.Slope_StandError(1), 0) << y;
    for (const Array1* a : {&r.Intercept_Tvs0, &r.Intercept_Prob_Tvs0, &r.Slope_Tvs0, &r.Slope_Tvs1, &r.Slope_Prob_Tvs0,
                            &r.Slope_Prob_Tvs1})
      EXPECT_EQ((*a)(1), kMissing) << y;
  }
}
