/*
 * Tests the Morris elementary-effect estimator and the replicated Latin hypercube estimator.
 * Morris designs come from MorrisMethod through generateWith, and their means and spreads are
 * checked against effects recomputed from the trajectories. Most replicated-hypercube cases build
 * the stratum-to-run table by hand with rlhsLayout, so results can be worked out exactly. Both
 * estimators are checked for refusing layouts that do not match the sample, and for a section
 * written by sectionText reading back through readsBack.
 */
#include "toolbox/estimators/MorrisEstimator.h"
#include "toolbox/estimators/ReplicatedLhsEstimator.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/sampling/MorrisMethod.h"
#include "toolbox/sampling/ReplicatedLatinHypercubeMethod.h"

#include <gtest/gtest.h>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

// Each trajectory takes sampled + 1 runs, a start point plus one step per sampled factor. For
// example, 2 sampled factors over 4 trajectories give 12 runs. The fixed seed keeps the designs
// repeatable.
MorrisMethod morris(int levels, int trajectories, int factors, int sampled) {
  MorrisMethod m;
  m.setLevels(levels);
  m.setTrajectories(trajectories);
  m.setSeed(17);
  m.setExecutions((sampled + 1) * trajectories);
  m.setFactorCount(factors);
  return m;
}

// Every step of a linear factor yields the same effect, so the mean is 3 and the spread is 0. x2
// does not enter the model, so both of its values are 0.
TEST(MorrisEstimator, LinearFactorHasEffectThreeAndNoSpread) {
  MorrisMethod m = morris(4, 4, 2, 2);
  Designed d = generateWith(m, makeFactors("uu"));
  MorrisEstimator e;
  ASSERT_EQ(analyse(e, d, [](const double *x) { return 3 * x[0]; }), 1) << e.errorText();
  double mean[2], spread[2];
  ASSERT_EQ(e.meanAbsoluteEffects(0, mean), 1);
  ASSERT_EQ(e.effectSpread(0, spread), 1);
  EXPECT_DOUBLE_EQ(mean[0], 3);
  EXPECT_DOUBLE_EQ(spread[0], 0);
  EXPECT_EQ(mean[1], 0);
  EXPECT_EQ(spread[1], 0);
}

TEST(MorrisEstimator, EffectsMatchTheTrajectoriesExactly) {
  // The design's own changed-factor list names each step; the effects are
  // |2 (y[i-1] - y[i])| per step and factor, averaged over trajectories.
  const int r = 6;
  // Six trajectories of 4 runs give the 24 changedFactor entries. A negative entry marks a run
  // that changes no factor, so i - 1 is always the previous step of the same trajectory.
  MorrisMethod m = morris(6, r, 4, 3);
  Designed d = generateWith(m, makeFactors("ucuu"));
  ASSERT_EQ(m.changedFactor.size(), static_cast<std::size_t>(4 * r));
  auto model = [](const double *x) { return x[0] * x[0] + 2 * x[0] * x[2] - x[3]; };
  MorrisEstimator e;
  SampleDesign y;
  ASSERT_EQ(analyse(e, d, model, &y), 1) << e.errorText();
  double sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
  for (int i = 0; i < d.sample.filled(); ++i) {
    int j = m.changedFactor[i];
    if (j < 0) continue;
    double effect = std::fabs(2 * (y.row(i - 1)[0] - y.row(i)[0]));
    sum[j] += effect;
    squares[j] += effect * effect;
  }
  double mean[4], spread[4];
  e.meanAbsoluteEffects(0, mean);
  e.effectSpread(0, spread);
  // Sums are indexed by sampled factor 0..2, while records include the constant x2. Sampled
  // factors 0, 1 and 2 therefore map to records 0, 2 and 3.
  const int recordOf[3] = {0, 2, 3};
  for (int j = 0; j < 3; ++j) {
    EXPECT_DOUBLE_EQ(mean[recordOf[j]], sum[j] / r) << j;
    // This is the sample standard deviation over r trajectories, sqrt((r Σe² - (Σe)²) / (r(r -
    // 1))). It assumes each sampled factor changes once per trajectory.
    EXPECT_NEAR(spread[recordOf[j]], std::sqrt((r * squares[j] - sum[j] * sum[j]) / ((r - 1.0) * r)), 1e-12);
  }
  EXPECT_EQ(mean[1], 0);
  EXPECT_EQ(e.records()[1].status, kStatusConstant);
}

// Before compute, and for output 1 when only one output exists, meanAbsoluteEffects returns 0 and
// leaves the buffer unchanged.
TEST(MorrisEstimator, SectionRoundTripAndBounds) {
  MorrisMethod m = morris(4, 4, 2, 2);
  Designed d = generateWith(m, makeFactors("uu"));
  MorrisEstimator e;
  double untouched[2] = {-1, -1};
  EXPECT_EQ(e.meanAbsoluteEffects(0, untouched), 0);
  ASSERT_EQ(analyse(e, d, [](const double *x) { return x[0] - x[1] * x[1]; }), 1);
  EXPECT_EQ(e.meanAbsoluteEffects(1, untouched), 0);
  EXPECT_EQ(untouched[0], -1);
  std::string text = sectionText(e);
  EXPECT_EQ(text.rfind("1\n2\n1\nindexes = yes\nx1\n3\t \t", 0), 0u);
  MorrisEstimator back;
  ASSERT_TRUE(readsBack(text, back));
  double a[2], b[2];
  e.effectSpread(0, a);
  ASSERT_EQ(back.effectSpread(0, b), 1);
  EXPECT_NEAR(a[1], b[1], 1e-9);
}

// The layout claims 3 trajectories while the sample holds 4, and the estimator refuses with the
// message shown.
TEST(MorrisEstimator, MoreTrajectoriesThanTheDesignIsRefused) {
  MorrisMethod m = morris(4, 4, 2, 2);
  Designed d = generateWith(m, makeFactors("uu"));
  d.layout.morris.trajectories = 3;
  MorrisEstimator e;
  EXPECT_EQ(analyse(e, d, [](const double *x) { return x[0]; }), 0);
  EXPECT_STREQ(e.errorText(), "The sample holds more trajectories than the Morris design");
}

// Hand-made strata: factor i, stratum k, replication q -> run.
DesignLayout rlhsLayout(int m, int reps, std::vector<std::int32_t> table, int factors) {
  DesignLayout layout;
  layout.methodCode = 6;
  layout.rlhs.executions = m * reps;
  layout.rlhs.baseSize = m;
  layout.rlhs.replications = reps;
  layout.rlhs.factorCount = factors;
  layout.rlhs.stratumRows.assign(table.begin(), table.end());
  return layout;
}

// For factor 0 the strata hold outputs {1, 3} and {5, 7}. The all-zero table of the constant
// second factor still yields 0.
TEST(ReplicatedLhsEstimator, TwoStrataTwoReplications) {
  auto factors = makeFactors("uc");
  SampleDesign sample = matrixOf({{0.1, 1}, {0.3, 1}, {0.6, 1}, {0.8, 1}});
  SampleDesign y = matrixOf({{1}, {3}, {5}, {7}});
  // Stratum 0 holds runs 0 and 1, stratum 1 runs 2 and 3.
  DesignLayout layout = rlhsLayout(2, 2, {0, 1, 2, 3, 0, 0, 0, 0}, 2);
  ReplicatedLhsEstimator e;
  e.setFactorCount(2);
  e.setOutputCount(1);
  ASSERT_EQ(e.compute({*factors, sample, layout}, y), 1) << e.errorText();
  double first[2];
  ASSERT_EQ(e.getFirstOrder(0, first), 1);
  EXPECT_DOUBLE_EQ(first[0], 0.7);
  EXPECT_EQ(first[1], 0);
}

// With one replication each stratum mean is a single output, so the factor carries the whole
// variance and the index is 1.
TEST(ReplicatedLhsEstimator, OneReplicationIsThePlainVarianceOfStratumMeans) {
  auto factors = makeFactors("u");
  SampleDesign sample = matrixOf({{0.2}, {0.9}, {0.5}});
  SampleDesign y = matrixOf({{2}, {6}, {1}});
  DesignLayout layout = rlhsLayout(3, 1, {0, 2, 1}, 1);
  ReplicatedLhsEstimator e;
  e.setFactorCount(1);
  e.setOutputCount(1);
  ASSERT_EQ(e.compute({*factors, sample, layout}, y), 1);
  double first[1];
  e.getFirstOrder(0, first);
  EXPECT_DOUBLE_EQ(first[0], 1.0);
}

// A failed compute leaves computed() at 0 and replaces the "No errors" text. getFirstOrder then
// returns 0 and leaves the buffer unchanged.
TEST(ReplicatedLhsEstimator, FrozenDesignIsAFailure) {
  auto factors = makeFactors("u");
  SampleDesign sample = matrixOf({{0.2}, {0.9}});
  SampleDesign y = matrixOf({{2}, {6}});
  DesignLayout layout = rlhsLayout(2, 1, {}, 1);
  layout.rlhs.frozen = 1;
  ReplicatedLhsEstimator e;
  e.setFactorCount(1);
  e.setOutputCount(1);
  EXPECT_EQ(e.compute({*factors, sample, layout}, y), 0);
  EXPECT_STRNE(e.errorText(), "No errors");
  EXPECT_EQ(e.computed(), 0);
  double first[1] = {-3};
  EXPECT_EQ(e.getFirstOrder(0, first), 0);
  EXPECT_EQ(first[0], -3);
}

// Three refusals: run 5 in a 2-run sample, a table of 1 entry where 2 are needed, and 2 x 2 = 4
// executions over 2 runs.
TEST(ReplicatedLhsEstimator, StrataOutsideTheRunsAreRefused) {
  auto factors = makeFactors("u");
  SampleDesign sample = matrixOf({{0.2}, {0.9}});
  SampleDesign y = matrixOf({{2}, {6}});
  ReplicatedLhsEstimator e;
  e.setFactorCount(1);
  e.setOutputCount(1);
  EXPECT_EQ(e.compute({*factors, sample, rlhsLayout(2, 1, {0, 5}, 1)}, y), 0);
  EXPECT_EQ(e.compute({*factors, sample, rlhsLayout(2, 1, {0}, 1)}, y), 0);
  EXPECT_EQ(e.compute({*factors, sample, rlhsLayout(2, 2, {0, 1, 0, 1}, 1)}, y), 0);
}

// With R = 8, x3 should tend to (9 + 5/64) / 14 ≈ 0.648 and x1 to (1 + 13/64) / 14 ≈ 0.086.
TEST(ReplicatedLhsEstimator, RandomPairingsOfALinearModel) {
  // M strata repeated R times, each replication paired by fresh random
  // permutations. For y = x1 + 2 x2 + 3 x3 the index of x_i tends to
  // (b_i^2 + (sum of the other b_j^2) / R^2) / sum b^2: the stratum means
  // keep 1/R of the others' variance and the correction removes (R-1)/R of it.
  const int m = 200, reps = 8, n = m * reps;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::vector<double>> base(3, std::vector<double>(m));
  for (auto &column : base)
    for (int k = 0; k < m; ++k) column[k] = (k + u(random)) / m;
  std::vector<std::int32_t> table(3 * m * reps);
  SampleDesign sample;
  sample.setSize(n, 3);
  for (int q = 0; q < reps; ++q) {
    std::vector<std::vector<int>> order(3, std::vector<int>(m));
    for (auto &o : order) {
      for (int k = 0; k < m; ++k) o[k] = k;
      std::shuffle(o.begin(), o.end(), random);
    }
    for (int r = 0; r < m; ++r) {
      double row[3];
      for (int i = 0; i < 3; ++i) {
        row[i] = base[i][order[i][r]];
        // This inverts the permutation: run q * m + r holds stratum order[i][r] of factor i, so
        // that stratum's entry for replication q points back to the run.
        table[(i * m + order[i][r]) * reps + q] = q * m + r;
      }
      sample.appendRow(row);
    }
  }
  auto factors = makeFactors("uuu");
  SampleDesign y = outputsOf(sample, [](const double *x) { return x[0] + 2 * x[1] + 3 * x[2]; });
  ReplicatedLhsEstimator e;
  e.setFactorCount(3);
  e.setOutputCount(1);
  ASSERT_EQ(e.compute({*factors, sample, rlhsLayout(m, reps, table, 3)}, y), 1) << e.errorText();
  double first[3];
  e.getFirstOrder(0, first);
  for (int i = 0; i < 3; ++i) {
    double own = (i + 1.0) * (i + 1.0), others = 14 - own;
    EXPECT_NEAR(first[i], (own + others / (reps * reps)) / 14, 0.03) << i;
  }
}

// 50 strata times 4 replications give 200 runs. The Iman-Conover correlation kind is set on the
// factors before generation. Only the order of the indices is checked, since the pairings are
// random.
TEST(ReplicatedLhsEstimator, DesignedSampleAndSection) {
  ReplicatedLatinHypercubeMethod rlhs;
  rlhs.setSeed(5);
  rlhs.setBaseDesign(50);
  rlhs.setReplications(4);
  rlhs.setExecutions(200);
  rlhs.setFactorCount(3);
  auto factors = makeFactors("uuu");
  factors->setCorrelationKind(kImanConover);
  Designed d = generateWith(rlhs, std::move(factors));
  ASSERT_EQ(d.sample.filled(), 200);
  ReplicatedLhsEstimator e;
  ASSERT_EQ(analyse(e, d, [](const double *x) { return x[0] + 2 * x[1] + 3 * x[2]; }), 1) << e.errorText();
  double first[3];
  e.getFirstOrder(0, first);
  EXPECT_LT(first[0], first[1]);
  EXPECT_LT(first[1], first[2]);

  std::string text = sectionText(e);
  EXPECT_EQ(text.rfind("3\n3\n1\nindexes = yes\nx1\n3\t \t", 0), 0u);
  ReplicatedLhsEstimator back;
  ASSERT_TRUE(readsBack(text, back));
  double again[3];
  ASSERT_EQ(back.getFirstOrder(0, again), 1);
  // The section was written at precision 10, so values read back agree to about 1e-9.
  EXPECT_NEAR(again[2], first[2], 1e-9);
}

}  // namespace
