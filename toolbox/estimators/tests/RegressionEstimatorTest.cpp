#include "toolbox/estimators/RegressionEstimator.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/numerics/Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

constexpr int kCc = RegressionEstimator::kCc, kRcc = RegressionEstimator::kRcc, kPcc = RegressionEstimator::kPcc,
              kPrcc = RegressionEstimator::kPrcc, kSrc = RegressionEstimator::kSrc, kSrrc = RegressionEstimator::kSrrc,
              kSmirnov = RegressionEstimator::kSmirnov;

struct Analysis {
  Owned<FactorSet> factors;
  SampleDesign sample, outputs;
  RegressionEstimator estimator;
  int result = 0;
};

void compute(Analysis &run, int outputs = 1) {
  run.estimator.setFactorCount(run.factors->factorCount());
  run.estimator.setOutputCount(outputs);
  run.result = run.estimator.compute(*run.factors, run.sample, run.outputs);
}

double valueOf(const RegressionEstimator &e, int record, int o, int k) {
  return e.records()[record].values[RegressionEstimator::kValuesPerOutput * o + k];
}

void expectAllFinite(const RegressionEstimator &e) {
  for (const SaIndexRecord &r : e.records())
    for (double v : r.values) EXPECT_TRUE(std::isfinite(v)) << r.name;
  for (int o = 0; o < e.outputCount(); ++o) {
    double a = 0, b = 0;
    if (e.getR2(o, a, b)) {
      EXPECT_TRUE(std::isfinite(a) && std::isfinite(b));
    }
    if (e.getAdjustedR2(o, a, b)) {
      EXPECT_TRUE(std::isfinite(a) && std::isfinite(b));
    }
  }
}

// y = 2 x1 + x2 + 0.5 x3 + noise (sd 0.05) on uniform factors. The noise
// keeps the correlation matrix regular; chance correlations between the
// Latin hypercube's columns stay well inside the tolerance.
Analysis linearRun(int n) {
  Analysis run;
  run.factors = makeFactors("uuu");
  run.sample = latinHypercube(n, 3, 1);
  std::mt19937 random(101);
  std::normal_distribution<double> noise(0, 0.05);
  run.outputs = outputsOf(run.sample, [&](const double *x) { return 2 * x[0] + x[1] + 0.5 * x[2] + noise(random); });
  compute(run);
  return run;
}

TEST(RegressionEstimator, LinearModelCoefficientsMatchTheAnalyticOnes) {
  Analysis run = linearRun(1000);
  ASSERT_EQ(run.result, 1);
  const double b[3] = {2, 1, 0.5};
  const double sy = std::sqrt(5.25 / 12 + 0.0025);
  double src[3], cc[3], pcc[3], ranks[3], flags[3];
  ASSERT_EQ(run.estimator.getSrc(0, src), 1);
  ASSERT_EQ(run.estimator.getCc(0, cc), 1);
  ASSERT_EQ(run.estimator.getPcc(0, pcc), 1);
  ASSERT_EQ(run.estimator.getRank(0, kSrc, ranks), 1);
  ASSERT_EQ(run.estimator.getTest(0, kSrc, flags), 1);
  for (int i = 0; i < 3; ++i) {
    double analytic = b[i] / std::sqrt(12.0) / sy;
    EXPECT_NEAR(src[i], analytic, 0.01) << "factor " << i;
    EXPECT_NEAR(cc[i], analytic, 0.03) << "factor " << i;
    // Partial correlation: the factor's share against the noise alone.
    double own = b[i] * b[i] / 12;
    EXPECT_NEAR(pcc[i], std::sqrt(own / (own + 0.0025)), 0.01);
    EXPECT_EQ(ranks[i], i + 1);
    EXPECT_EQ(flags[i], 1);
  }
  double r2 = 0, r2Ranks = 0;
  ASSERT_EQ(run.estimator.getR2(0, r2, r2Ranks), 1);
  EXPECT_NEAR(r2, 1 - 0.0025 / (sy * sy), 0.01);
  EXPECT_EQ(run.estimator.retainedCount(), 3);
  expectAllFinite(run.estimator);
}

TEST(RegressionEstimator, NegativeCoefficientsAreNeverFlagged) {
  Analysis run;
  run.factors = makeFactors("uu");
  run.sample = latinHypercube(200, 2, 3);
  run.outputs = outputsOf(run.sample, [](const double *x) { return -2 * x[0] + 0.3 * std::sin(40 * x[1]); });
  compute(run);
  ASSERT_EQ(run.result, 1);
  EXPECT_LT(valueOf(run.estimator, 0, 0, kCc), -0.9);
  for (int k : {kCc, kRcc, kSrc, kSrrc}) EXPECT_EQ(valueOf(run.estimator, 0, 0, 14 + k), 0) << k;
  EXPECT_EQ(valueOf(run.estimator, 0, 0, 14 + kPcc), 1);
}

TEST(RegressionEstimator, IdenticalFactorIsDroppedAsCollinear) {
  Analysis run;
  run.factors = makeFactors("uuu");
  SampleDesign base = latinHypercube(100, 2, 7);
  run.sample.setSize(100, 3);
  for (int r = 0; r < 100; ++r) {
    double row[3] = {base.row(r)[0], base.row(r)[0], base.row(r)[1]};
    run.sample.appendRow(row);
  }
  run.outputs = outputsOf(run.sample, [](const double *x) { return 3 * x[0] + 0.3 * std::cos(3 * x[2]); });
  compute(run);
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.estimator.records()[1].status, kStatusCollinear);
  EXPECT_EQ(run.estimator.retainedCount(), 2);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(valueOf(run.estimator, 1, 0, k), 0) << k;
  EXPECT_GT(valueOf(run.estimator, 0, 0, kSrc), 0.5);
}

TEST(RegressionEstimator, OppositeFactorsMakeASingularMatrix) {
  // Correlation -1 is no collinearity, but the matrix has no inverse: the
  // output's indices become 1 and nothing past them is read.
  Analysis run;
  run.factors = makeFactors("uuc");
  // Values chosen so that the correlation is exactly -1 in floating point.
  run.sample = matrixOf({{0, 2, 4}, {1, 1, 4}, {2, 0, 4}});
  run.outputs = matrixOf({{0.3, 1}, {-1, 5}, {2, 2}});
  compute(run, 2);
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.estimator.computed(), 1);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(valueOf(run.estimator, 0, 0, k), 1);
    EXPECT_EQ(valueOf(run.estimator, 1, 0, k), 1);
    EXPECT_EQ(valueOf(run.estimator, 2, 0, k), 0);  // constant
    EXPECT_EQ(valueOf(run.estimator, 0, 1, k), 0);  // later output: not computed
  }
  // The rank regression never ran: its flags say so; later outputs flag nothing.
  EXPECT_EQ(valueOf(run.estimator, 0, 0, 14 + kSrrc), 0);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(valueOf(run.estimator, 0, 1, 14 + k), 0) << k;
  double r2 = 0, r2Ranks = 0;
  run.estimator.getR2(0, r2, r2Ranks);
  EXPECT_EQ(r2, 1);
  EXPECT_EQ(r2Ranks, 1);
  expectAllFinite(run.estimator);
}

TEST(RegressionEstimator, AnExactlyLinearOutputMakesASingularMatrixWhateverTheRounding) {
  // y = 2 a + 3 b (+ 0.5 c ...): the output's column is a combination of the
  // factors', so the matrix is singular, though rounding leaves its last
  // pivot a few units of the last place away from zero. Every sample gives
  // the answer of a singular matrix, never a partial correlation of -1 or +1
  // by chance.
  struct Size {
    int runs, factors;
    unsigned seeds;
  };
  for (const Size size : {Size{10, 2, 40}, Size{200, 11, 5}, Size{2000, 3, 5}}) {
    for (unsigned seed = 1; seed <= size.seeds; ++seed) {
      Analysis run;
      run.factors = makeFactors(std::string(static_cast<std::size_t>(size.factors), 'u'));
      run.sample = latinHypercube(size.runs, size.factors, seed);
      run.outputs = outputsOf(run.sample, [&](const double *x) {
        double y = 2 * x[0] + 3 * x[1];
        for (int i = 2; i < size.factors; ++i) y += 0.5 * i * x[i];
        return y;
      });
      compute(run);
      const std::string which = std::to_string(size.runs) + " runs, seed " + std::to_string(seed);
      ASSERT_EQ(run.result, 1) << which;
      for (int record = 0; record < size.factors; ++record)
        for (int k = 0; k < 7; ++k) EXPECT_EQ(valueOf(run.estimator, record, 0, k), 1) << which << ", value " << k;
      double r2 = 0, r2Ranks = 0;
      run.estimator.getR2(0, r2, r2Ranks);
      EXPECT_EQ(r2, 1) << which;
    }
  }
}

TEST(RegressionEstimator, ExactCorrelationIsFlagged) {
  Analysis run;
  run.factors = makeFactors("uu");
  run.sample = latinHypercube(30, 2, 9);
  run.outputs = outputsOf(run.sample, [](const double *x) { return x[0] + 1e-3 * x[1] * x[1]; });
  compute(run);
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(valueOf(run.estimator, 0, 0, kRcc), 1);  // monotone: ranks agree exactly
  EXPECT_EQ(valueOf(run.estimator, 0, 0, 14 + kRcc), 1);
}

TEST(RegressionEstimator, OutputEqualToAFactorIsFlagged) {
  // y = x1: the matrix has no inverse, CC becomes exactly 1 and its test
  // takes the perfect-correlation case.
  Analysis run;
  run.factors = makeFactors("uu");
  run.sample = matrixOf({{0.1, 0.7}, {0.4, 0.2}, {0.9, 0.5}, {0.3, 0.9}, {0.6, 0.1}});
  run.outputs = outputsOf(run.sample, [](const double *x) { return x[0]; });
  compute(run);
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(valueOf(run.estimator, 0, 0, kCc), 1);
  EXPECT_EQ(valueOf(run.estimator, 0, 0, 14 + kCc), 1);
}

TEST(RegressionEstimator, RegressionFlagsFollowTheirTTests) {
  // From the reported coefficients: b = s_y c / s_x, residuals of the fit
  // without a constant term, s = sqrt(SSE / (N - m - 2)) (or / N when
  // N <= m + 2), se = s / (sqrt(N - 1) s_x); the SRC flag compares b / se
  // with the t quantile of N - m degrees of freedom, the SRRC flag (rank
  // standard deviations, the same residuals) with that of N - F. A constant
  // factor makes m = 2 and F = 3 differ.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> u(0, 1);
  int decided[2] = {0, 0};
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 4 + trial % 9;
    Analysis run;
    run.factors = makeFactors("ucu");
    std::vector<std::vector<double>> rows;
    for (int r = 0; r < n; ++r) rows.push_back({u(random), 2.0, u(random)});
    run.sample = matrixOf(rows);
    const double slope = 4 * u(random) - 1, noise = 2 * u(random);
    run.outputs = outputsOf(run.sample, [&](const double *x) { return slope * x[0] + x[2] + noise * u(random); });
    compute(run);
    ASSERT_EQ(run.result, 1);
    if (run.estimator.retainedCount() != 2) continue;
    auto columnSd = [&](auto value) {
      double mean = 0, squares = 0;
      for (int r = 0; r < n; ++r) mean += value(r);
      mean /= n;
      for (int r = 0; r < n; ++r) squares += (value(r) - mean) * (value(r) - mean);
      return std::sqrt(squares / (n - 1));
    };
    auto rankOf = [&](int column, bool output, int r) {
      auto at = [&](int q) { return output ? run.outputs.row(q)[0] : run.sample.row(q)[column]; };
      int rank = 1;
      for (int q = 0; q < n; ++q) rank += at(q) < at(r) || (at(q) == at(r) && q < r);
      return static_cast<double>(rank);
    };
    for (int ranks = 0; ranks < 2; ++ranks) {
      const int index = ranks ? kSrrc : kSrc;
      const double sy = ranks ? columnSd([&](int r) { return rankOf(0, true, r); })
                              : columnSd([&](int r) { return run.outputs.row(r)[0]; });
      double b[3] = {0, 0, 0}, sx[3] = {0, 0, 0};
      for (int i : {0, 2}) {
        sx[i] = ranks ? columnSd([&](int r) { return rankOf(i, false, r); })
                      : columnSd([&](int r) { return run.sample.row(r)[i]; });
        b[i] = sy * valueOf(run.estimator, i, 0, index) / sx[i];
      }
      double sse = 0;
      for (int r = 0; r < n; ++r) {
        double fitted = b[0] * run.sample.row(r)[0] + b[2] * run.sample.row(r)[2];
        sse += (fitted - run.outputs.row(r)[0]) * (fitted - run.outputs.row(r)[0]);
      }
      const double s = n > 4 ? std::sqrt(sse / (n - 4)) : std::sqrt(sse / n);
      const double critical = coefficientTable(ranks ? n - 3 : n - 2, 0.95f);
      for (int i : {0, 2}) {
        const double t = b[i] / (s / (std::sqrt(n - 1.0) * sx[i]));
        if (std::fabs(t - critical) < 1e-6) continue;
        EXPECT_EQ(valueOf(run.estimator, i, 0, 14 + index), t > critical ? 1 : 0)
            << "trial " << trial << " ranks " << ranks << " t " << t << " critical " << critical;
        ++decided[t > critical ? 1 : 0];
      }
    }
  }
  // Both outcomes occur, so the comparison says something.
  EXPECT_GT(decided[0], 50);
  EXPECT_GT(decided[1], 50);
}

TEST(RegressionEstimator, SmirnovOfTenRuns) {
  // Threshold 9: the top group is the run with the largest output, which
  // also holds the factor's largest value, so the groups separate fully.
  Analysis run;
  run.factors = makeFactors("uu");
  run.sample = matrixOf({{0.1, 0.3},
                         {0.5, 0.2},
                         {0.2, 0.1},
                         {0.9, 0.6},
                         {0.3, 0.7},
                         {0.6, 0.4},
                         {0.8, 0.05},
                         {0.4, 0.8},
                         {0.7, 0.5},
                         {0.05, 0.95}});
  // The square keeps the output off the factors' plane (an exactly linear
  // output makes the matrix singular); the top run stays the same.
  run.outputs = outputsOf(run.sample, [](const double *x) { return 3 * x[0] + x[1] + 0.1 * x[1] * x[1]; });
  compute(run);
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(valueOf(run.estimator, 0, 0, kSmirnov), 1);
  // Factor 2 at the top run is 0.6 with six of the nine others below it.
  EXPECT_NEAR(valueOf(run.estimator, 1, 0, kSmirnov), 6.0 / 9, 1e-12);
  EXPECT_EQ(valueOf(run.estimator, 0, 0, 14 + kSmirnov), 1);
}

TEST(RegressionEstimator, ConstantFactorTakesTheLowestRanks) {
  Analysis run;
  run.factors = makeFactors("ucu");
  run.sample = latinHypercube(50, 3, 13);
  run.outputs = outputsOf(run.sample, [](const double *x) { return x[0] + 2 * x[2] + 0.05 * std::sin(50 * x[1]); });
  compute(run);
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.estimator.records()[1].status, kStatusConstant);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(valueOf(run.estimator, 1, 0, 7 + k), 3) << k;
  EXPECT_EQ(valueOf(run.estimator, 2, 0, 7 + kSrc), 1);
}

TEST(RegressionEstimator, DegenerateInputsGiveZeroNotNaN) {
  struct Case {
    const char *what;
    int runs;
    bool constantOutput;
  } cases[] = {{"one run", 1, false},
               {"runs equal to retained factors", 3, false},
               {"two runs", 2, false},
               {"constant output", 40, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Analysis run;
    run.factors = makeFactors("uuu");
    run.sample = latinHypercube(c.runs, 3, 21);
    run.outputs = outputsOf(run.sample, [&](const double *x) { return c.constantOutput ? 2.0 : x[0] - x[2]; });
    compute(run);
    ASSERT_EQ(run.result, 1);
    expectAllFinite(run.estimator);
    double adjusted = 0, adjustedRanks = 0;
    run.estimator.getAdjustedR2(0, adjusted, adjustedRanks);
    if (c.runs == 1) {
      EXPECT_EQ(adjusted, 0);
      EXPECT_EQ(adjustedRanks, 0);
    }
    // Equal outputs still get distinct ranks, so only the value forms
    // are certain to say nothing.
    for (int i = 0; i < 3 && (c.runs == 1 || c.constantOutput); ++i)
      for (int k : {kCc, kSrc}) EXPECT_EQ(valueOf(run.estimator, i, 0, 14 + k), 0);
  }
}

TEST(RegressionEstimator, OnlyConstantsIsRefused) {
  Analysis run;
  run.factors = makeFactors("cr");
  run.sample = matrixOf({{1, 2}, {1, 2}, {1, 2}});
  run.outputs = matrixOf({{1}, {2}, {3}});
  compute(run);
  EXPECT_EQ(run.result, 0);
  EXPECT_STREQ(run.estimator.errorText(), "All input factors are constant");
  EXPECT_TRUE(run.estimator.records().empty());
}

TEST(RegressionEstimator, NoOutputsAndAccessorBounds) {
  Analysis run;
  run.factors = makeFactors("uu");
  run.sample = latinHypercube(10, 2, 1);
  double untouched[2] = {-7, -7};
  EXPECT_EQ(run.estimator.getCc(0, untouched), 0);
  compute(run, 0);
  EXPECT_EQ(run.result, 1);
  ASSERT_EQ(run.estimator.records().size(), 2u);
  EXPECT_TRUE(run.estimator.records()[0].values.empty());
  EXPECT_EQ(run.estimator.getCc(0, untouched), 0);
  EXPECT_EQ(run.estimator.getCc(-1, untouched), 0);
  EXPECT_EQ(untouched[0], -7);
}

TEST(RegressionEstimator, SectionRoundTrip) {
  Analysis run = linearRun(60);
  std::string text = sectionText(run.estimator);
  EXPECT_EQ(text.rfind("0\n3\n1\n0.95\nindexes = yes\nx1\n3\t\t", 0), 0u) << text.substr(0, 60);
  std::istringstream in(text + "0\n");
  RegressionEstimator back;
  int type = -1;
  in >> type;
  back.readSection(in);
  ASSERT_FALSE(in.fail());
  ASSERT_EQ(back.computed(), 1);
  EXPECT_EQ(back.retainedCount(), 3);
  for (int k = 0; k < 21; ++k) {
    double a[3], b[3];
    ASSERT_EQ(run.estimator.getValue(0, k, a), 1);
    ASSERT_EQ(back.getValue(0, k, b), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * (1 + std::fabs(a[i])));
  }
  double r2a, r2b, r2c, r2d;
  run.estimator.getAdjustedR2(0, r2a, r2b);
  back.getAdjustedR2(0, r2c, r2d);
  EXPECT_NEAR(r2a, r2c, 1e-9);
  // The statistics section after it still reads: its first number follows.
  int next = -1;
  in >> next;
  EXPECT_EQ(next, 0);

  RegressionEstimator empty;
  std::istringstream none(sectionText(empty));
  none >> type;
  back.readSection(none);
  EXPECT_FALSE(none.fail());
  EXPECT_EQ(back.computed(), 0);
  EXPECT_TRUE(back.records().empty());
}

}  // namespace
