/*
 * Checks the Pearson and Spearman correlations of ODRINobj_Regression against a local reference
 * formula, for each way of pairing estimated with measured values: by column, by row, as pooled
 * replicates, and as one result per replicate. Each result holds Value, t_Student and Prob_t
 * arrays indexed from 1, one element per correlation. The tests also follow the
 * Number_of_Observations counter, which is set once pairing succeeds, even when the pair count
 * then proves too small. Edge cases cover constant series, perfect correlation, too few pairs,
 * unknown modes, data with no complete row, and a row lag.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "statistics/core/F_TSubs.h"
#include "statistics/core/ODRINobj_Regression.h"
#include "statistics/core/tests/TestData.h"

using namespace odrin;
using namespace odrin::testing;

namespace {
// Reference product-moment correlation over explicit pairs.
double pearson(const std::vector<double>& x, const std::vector<double>& y) {
  // Both means are accumulated in one pass as sums of x[i] / n. y must be at least as long as x,
  // because both loops index y by the size of x.
  const double n = x.size();
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i] / n, my += y[i] / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

// Returns the magnitude of the t statistic for r over n pairs, with n − 2 degrees of freedom; it
// is never negative.
double tOf(double r, double n) { return std::sqrt(r * r * (n - 2) / (1 - r * r)); }

// Three estimated and three measured columns of ten rows.
ODRINobj_DataObject threeColumns() {
  // Each estimated column rises with slope c + 1 and each measured column with slope 1, plus small
  // sine and cosine terms, so the three correlations are high but differ and none is exactly ±1.
  Columns est(3), meas(3);
  for (int r = 1; r <= 10; ++r)
    for (int c = 0; c < 3; ++c) {
      est[c].push_back(r * (c + 1) + std::sin(r * 1.3 + c));
      meas[c].push_back(r + std::cos(r * 0.7 * (c + 1)));
    }
  return makeData(est, meas);
}
}  // namespace

TEST(Correlation, PearsonOnTheHandSet) {
  ODRINobj_Regression reg;
  // A new object reports zero observations until a correlation is computed.
  EXPECT_EQ(reg.Number_of_Observations(), 0);
  const ODRINvar_r r = reg.r_Pearson(handSet(), Paired_Columns);
  // Paired_Columns on a one-column data set gives exactly one element.
  ASSERT_EQ(r.Value.ubound(), 1);
  // Sxy 6, Sxx 6, Syy 10.
  EXPECT_REL(r.Value(1), 6 / std::sqrt(60.0));
  EXPECT_NEAR(r.Value(1), 0.7746, 1e-4);
  // r² = 36 / 60 = 0.6 over 5 pairs gives t = √(0.6 × 3 / 0.4) = √4.5, with 5 − 2 = 3 degrees of
  // freedom.
  EXPECT_REL(r.t_Student(1), std::sqrt(4.5));
  EXPECT_REL(r.Prob_t(1), tTwoTailed(std::sqrt(4.5), 3));
  // The counter now holds the five rows of the hand set.
  EXPECT_EQ(reg.Number_of_Observations(), 5);
}

TEST(Correlation, SpearmanOnTheHandSet) {
  // Ranks of 2, 4, 5, 4, 5 are 1, 2.5, 4.5, 2.5, 4.5: Sxy 7, Sxx 9, Syy 10.
  ODRINobj_Regression reg;
  // Spearman applies the Pearson formula to mid-ranks, so tied values share the average of the
  // ranks they cover.
  const ODRINvar_r r = reg.r_Spearman(handSet(), Paired_Columns);
  const double rs = 7 / std::sqrt(90.0);
  EXPECT_REL(r.Value(1), rs);
  // The t statistic and its probability follow from the rank correlation exactly as for Pearson,
  // with n − 2 = 3 degrees of freedom.
  EXPECT_REL(r.t_Student(1), tOf(rs, 5));
  EXPECT_REL(r.Prob_t(1), tTwoTailed(tOf(rs, 5), 3));
}

TEST(Correlation, PairedColumnsGivesOneElementPerColumnPair) {
  const ODRINobj_DataObject d = threeColumns();
  ODRINobj_Regression reg;
  const ODRINvar_r r = reg.r_Pearson(d, Paired_Columns);
  ASSERT_EQ(r.Value.ubound(), 3);
  EXPECT_EQ(reg.Number_of_Observations(), 10);
  for (int c = 1; c <= 3; ++c) {
    std::vector<double> x, y;
    // The reference pairs rows 1 to 10 of estimated column c with the same rows of measured column
    // c.
    for (int row = 1; row <= 10; ++row) x.push_back(d.Estimated(row, c)), y.push_back(d.Measured(row, c));
    EXPECT_REL(r.Value(c), pearson(x, y));
    // Ten pairs per column give 8 degrees of freedom.
    EXPECT_REL(r.Prob_t(c), t_Probability(8, tOf(pearson(x, y), 10)));
  }
}

TEST(Correlation, PairedRowsCorrelatesAcrossTheColumnsOfEachRow) {
  Columns est(4), meas(4);
  for (int r = 1; r <= 6; ++r)
    for (int c = 0; c < 4; ++c) {
      est[c].push_back(r + c * c + 0.5 * std::sin(r + c));
      meas[c].push_back(r * c + std::cos(r * c));
    }
  const ODRINobj_DataObject d = makeData(est, meas);
  ODRINobj_Regression reg;
  // Paired_rows gives one correlation per row, each over the four columns of that row, yet the
  // counter reports the six rows.
  const ODRINvar_r r = reg.r_Pearson(d, Paired_rows);
  ASSERT_EQ(r.Value.ubound(), 6);
  EXPECT_EQ(reg.Number_of_Observations(), 6);
  for (int row = 1; row <= 6; ++row) {
    std::vector<double> x, y;
    for (int c = 1; c <= 4; ++c) x.push_back(d.Estimated(row, c)), y.push_back(d.Measured(row, c));
    const double rr = pearson(x, y);
    EXPECT_REL(r.Value(row), rr);
    EXPECT_REL(r.Prob_t(row), tTwoTailed(tOf(rr, 4), 2));  // 2 degrees of freedom
  }
}

TEST(Correlation, UnpairedModesPoolOrSplitTheReplicates) {
  // One measured column, three estimated replicate columns, five rows.
  const Columns est{{1, 2, 4, 3, 6}, {2, 2, 3, 5, 5}, {0, 3, 3, 4, 7}};
  const Columns meas{{1, 2, 3, 4, 5}};
  const ODRINobj_DataObject d = makeData(est, meas);
  ODRINobj_Regression reg;

  // Unpaired_Average sets each replicate column against the single measured column and pools all 3
  // × 5 = 15 pairs into one correlation. The counter still reports five rows, but the probability
  // uses 15 − 2 = 13 degrees of freedom.
  const ODRINvar_r pooled = reg.r_Pearson(d, Unpaired_Average);
  ASSERT_EQ(pooled.Value.ubound(), 1);
  EXPECT_EQ(reg.Number_of_Observations(), 5);
  std::vector<double> x, y;  // X is the one-column side
  for (const auto& col : est)
    for (int j = 0; j < 5; ++j) x.push_back(meas[0][j]), y.push_back(col[j]);
  EXPECT_REL(pooled.Value(1), pearson(x, y));
  EXPECT_REL(pooled.Prob_t(1), t_Probability(13, tOf(pearson(x, y), 15)));

  // Unpaired_One_to_One keeps the replicates apart: it gives one correlation for each estimated
  // column against the same measured column.
  const ODRINvar_r split = reg.r_Pearson(d, Unpaired_One_to_One);
  ASSERT_EQ(split.Value.ubound(), 3);
  for (int c = 0; c < 3; ++c) EXPECT_REL(split.Value(c + 1), pearson(meas[0], est[c]));

  // Pooled ranks span all fifteen pairs.
  const ODRINvar_r ranks = reg.r_Spearman(d, Unpaired_Average);
  ASSERT_EQ(ranks.Value.ubound(), 1);
  // The mid-rank of a is the count of smaller values plus its mean position among its ties. For 2,
  // 2, 3, each 2 gets 0 + (2 + 1) / 2 = 1.5 and the 3 gets 2 + (1 + 1) / 2 = 3.
  auto midRanks = [](const std::vector<double>& v) {
    std::vector<double> r;
    for (double a : v) {
      double below = 0, equal = 0;
      for (double b : v) below += b < a, equal += b == a;
      r.push_back(below + (equal + 1) / 2);
    }
    return r;
  };
  EXPECT_REL(ranks.Value(1), pearson(midRanks(x), midRanks(y)));
}

TEST(Correlation, ConstantSeriesAndPerfectCorrelation) {
  // Column 1 constant estimated values, column 2 normal.
  const ODRINobj_DataObject d = makeData({{2, 2, 2, 2}, {1, 3, 2, 5}}, {{1, 2, 3, 4}, {4, 3, 1, 2}});
  ODRINobj_Regression reg;
  const ODRINvar_r r = reg.r_Pearson(d, Paired_Columns);
  // A constant column has no spread, so its r, t and probability all come back as the missing
  // marker; the second column is still computed normally.
  EXPECT_EQ(r.Value(1), kMissing);
  EXPECT_EQ(r.t_Student(1), kMissing);
  EXPECT_EQ(r.Prob_t(1), kMissing);
  EXPECT_REL(r.Value(2), pearson({1, 3, 2, 5}, {4, 3, 1, 2}));

  const ODRINvar_r up = reg.r_Pearson(makeData({{1, 2, 3, 4, 5}}, {{3, 5, 7, 9, 11}}), Paired_Columns);
  // r is exactly 1, but 1 − r² = 0 leaves t undefined, so t and its probability are the missing
  // marker.
  EXPECT_EQ(up.Value(1), 1);
  EXPECT_EQ(up.t_Student(1), kMissing);
  EXPECT_EQ(up.Prob_t(1), kMissing);
  const ODRINvar_r down = reg.r_Pearson(makeData({{1, 2, 3, 4, 5}}, {{-1, -2, -3, -4, -5}}), Paired_Columns);
  EXPECT_EQ(down.Value(1), -1);
  EXPECT_EQ(down.Prob_t(1), kMissing);
}

TEST(Correlation, NegatedCorrelationKeepsItsTest) {
  ODRINobj_Regression reg;
  const ODRINvar_r pos = reg.r_Pearson(makeData({{1, 2, 3, 4}}, {{1, 3, 2, 4}}), Paired_Columns);
  const ODRINvar_r neg = reg.r_Pearson(makeData({{1, 2, 3, 4}}, {{-1, -3, -2, -4}}), Paired_Columns);
  // t_Student and Prob_t carry no sign: negating the measured values only negates r.
  EXPECT_REL(neg.Value(1), -pos.Value(1));
  EXPECT_REL(neg.t_Student(1), pos.t_Student(1));
  EXPECT_REL(neg.Prob_t(1), pos.Prob_t(1));
}

TEST(Correlation, RanksOfAMonotoneCurve) {
  // Each measured value is the cube of its estimate, so the ranks match exactly while the points
  // lie on a curve.
  const ODRINobj_DataObject d = makeData({{-2, -1, 0.5, 1, 3}}, {{-8, -1, 0.125, 1, 27}});
  ODRINobj_Regression reg;
  EXPECT_EQ(reg.r_Spearman(d, Paired_Columns).Value(1), 1);
  EXPECT_LT(reg.r_Pearson(d, Paired_Columns).Value(1), 0.99);
}

TEST(Correlation, TooFewPairsAndWrongLayouts) {
  ODRINobj_Regression reg;
  expectError(
      [&] {
        // Two pairs leave no degrees of freedom and raise 1002.
        reg.r_Pearson(makeData({{1, 2}}, {{2, 3}}), Paired_Columns);
      },
      1002, "ODRIN_DLL", texts::InsufficientDataRegression);
  EXPECT_EQ(reg.Number_of_Observations(), 2) << "set before the count check";
  expectError(
      [&] {
        // One estimated and one measured column is refused with 1010 in this unpaired mode.
        reg.r_Spearman(makeData({{1, 2}}, {{2, 3}}), Unpaired_One_to_One);
      },
      1010, texts::InitializeSource, texts::WrongColumnLayout);
  EXPECT_EQ(reg.Number_of_Observations(), 2) << "unchanged by a failed pairing";
  // Mode values 0, 5 and −1 lie outside the accepted modes and raise 1010.
  for (int mode : {0, 5, -1}) expectErrorNumber([&] { reg.r_Pearson(handSet(), mode); }, 1010);
  // No row holds both an estimate and a measurement, so the pairing comes out empty and raises
  // error 9.
  expectErrorNumber([&] { reg.r_Pearson(makeData({{1, kMissing}}, {{kMissing, 1}}), Paired_Columns); }, 9);
}

TEST(Correlation, RowLagAppliesToTheEstimates) {
  // Lagging by one pairs estimates 2, 4, 5, 4 with measurements 2, 3, 4, 5.
  ODRINobj_Regression reg;
  // The third argument shifts the estimated rows by one against the measured rows, so one pair
  // drops and 5 rows give 4.
  const ODRINvar_r r = reg.r_Pearson(handSet(), Paired_Columns, 1);
  EXPECT_EQ(reg.Number_of_Observations(), 4);
  EXPECT_REL(r.Value(1), pearson({2, 4, 5, 4}, {2, 3, 4, 5}));
}
