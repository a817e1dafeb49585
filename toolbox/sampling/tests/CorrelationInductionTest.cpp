// Dependence tree, Iman-Conover and Stein ranks.
#include "toolbox/sampling/CorrelationInduction.h"

#include "toolbox/sampling/tests/SamplingFixtures.h"

#include <gtest/gtest.h>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

// Spearman correlation of the band for a given theta, theta + theta² − theta³; theta 0.40303 gives
// 0.40303 + 0.16243 − 0.06547 ≈ 0.5, the value checked at the end of the next test.
double bandCorrelation(double theta) { return theta + theta * theta - theta * theta * theta; }

// setCorrelation must find a theta whose band value is within 1e-5 of r, keep r unchanged in rho,
// and give the same theta for r and −r.
TEST(DependenceTree, BandMatchesTheTargetCorrelation) {
  for (double r : {0.1, 0.3, 0.5, 0.7, 0.9}) {
    DependenceTree tree;
    tree.setCorrelation(r);
    EXPECT_NEAR(bandCorrelation(tree.theta), r, 1e-5) << r;
    EXPECT_EQ(tree.rho, r);
  }
  DependenceTree positive, negative;
  positive.setCorrelation(0.5);
  negative.setCorrelation(-0.5);
  EXPECT_DOUBLE_EQ(positive.theta, negative.theta);
  EXPECT_NEAR(positive.theta, 0.40303, 1e-4);
}

// At 0 the child ignores the parent and equals the first uniform draw of an untouched default
// state; 1 copies the parent, −1 mirrors it as 1 − parent, and 1.5 resets both rho and theta to 0.
TEST(DependenceTree, ExtremeAndRefusedTargets) {
  DependenceTree tree;
  tree.setCorrelation(0);
  EXPECT_NEAR(tree.theta, 0, 1e-5);
  DependenceTree reference;
  EXPECT_DOUBLE_EQ(tree.sampleConditional(0.3), uniformRandom(&reference.randomState));
  tree.setCorrelation(1);
  EXPECT_EQ(tree.sampleConditional(0.3), 0.3);
  tree.setCorrelation(-1);
  EXPECT_EQ(tree.sampleConditional(0.3), 1 - 0.3);
  tree.setCorrelation(1.5);
  EXPECT_EQ(tree.rho, 0);
  EXPECT_EQ(tree.theta, 0);
}

TEST(DependenceTree, ConditionalDrawsWorkedOutFromTheBand) {
  // Bisection for theta, then one draw per child from state -5648423 and the
  // pieces of the folded band, each solved to 0.001 in probability.
  struct Case {
    double r, theta;
    double children[6];
  };
  const double parents[6] = {0.1, 0.5, 0.95, 0.3, 0.7, 0.02};
  // For parent 0.5 the targets 0.5 and −0.5 give the same child, 0.3913707137107849.
  const Case cases[] = {
      {0.5,
       0.4030303955078125,
       {0.19218746423721317, 0.3913707137107849, 0.673100197315216, 0.39306335449218754, 0.8561553478240966,
        0.27045450210571287}},
      {-0.5,
       0.4030303955078125,
       {0.5952415525913237, 0.3913707137107849, 0.2702799022197723, 0.7482718586921693, 0.6086883544921875,
        0.6743277037143707}},
      {0.9,
       0.761749267578125,
       {0.07668595314025879, 0.4562586545944214, 0.8698422670364381, 0.337226676940918, 0.8228480339050293,
        0.10827282428741455}},
  };
  for (const auto &c : cases) {
    DependenceTree tree;
    tree.setCorrelation(c.r);
    // theta is compared exactly, so the bisection must land on the same value on every run.
    EXPECT_EQ(tree.theta, c.theta) << c.r;
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(tree.sampleConditional(parents[i]), c.children[i]) << c.r << "," << i;
  }
}

// 20000 parents come from their own state −99, so the tree's stream feeds only the children; each
// child must stay in [0, 1] up to 1e-9 and the rank correlation must reach ±0.625 within 0.02.
TEST(DependenceTree, ConditionalDrawsReachTheBandCorrelation) {
  // theta 0.5: Spearman 0.5 + 0.25 - 0.125 = 0.625.
  for (double sign : {1.0, -1.0}) {
    DependenceTree tree;
    tree.setCorrelation(sign * 0.625);
    std::vector<double> parents, children;
    std::int32_t state = -99;
    for (int i = 0; i < 20000; ++i) {
      double x = uniformRandom(&state);
      double y = tree.sampleConditional(x);
      ASSERT_GE(y, -1e-9);
      ASSERT_LE(y, 1 + 1e-9);
      parents.push_back(x);
      children.push_back(y);
    }
    EXPECT_NEAR(spearman(parents, children), sign * 0.625, 0.02);
  }
}

TEST(ImanConover, PositiveDefiniteTest) {
  struct Case {
    std::vector<float> matrix;
    int positive;
  };
  const Case cases[] = {
      {{1, 2, 2, 1}, 0}, {{1, 1, 1, 1}, 0},  // singular: a zero pivot fails too
      {{1, 0, 0, 0}, 0}, {{1, 0.7f, 0.7f, 1}, 1}, {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1}, {{-1}, 0},
  };
  for (const auto &c : cases) {
    // Matrix side from the element count: 4 gives 2, 9 gives 3, 1 gives 1.
    int k = static_cast<int>(std::lround(std::sqrt(c.matrix.size())));
    EXPECT_EQ(ImanConover(c.matrix.data(), k).isPositiveDefinite(), c.positive);
  }
}

// The constant middle factor is left out, so only two columns are ranked; each must be a
// permutation of 0..999, the two rank columns must correlate near 0.7, and a column or row out of
// range reads as 0.
TEST(ImanConover, RanksArePermutationsAndFollowTheTarget) {
  FactorSet set = makeSet("ncn");
  set.setCorrelationValue(0, 1, 0.7f);
  ImanConover ic(set, 1000);
  ASSERT_EQ(ic.isPositiveDefinite(), 1);
  ASSERT_EQ(ic.k, 2);
  std::vector<double> a, b;
  for (int c = 0; c < 2; ++c) {
    std::vector<int> seen(1000, 0);
    for (int r = 0; r < 1000; ++r) ++seen[ic.rankAt(c, r)];
    for (int n : seen) ASSERT_EQ(n, 1);
  }
  for (int r = 0; r < 1000; ++r) {
    a.push_back(ic.rankAt(0, r));
    b.push_back(ic.rankAt(1, r));
  }
  EXPECT_NEAR(pearson(a, b), 0.7, 0.05);
  EXPECT_EQ(ic.rankAt(2, 0), 0);
  EXPECT_EQ(ic.rankAt(0, 1000), 0);
}

TEST(ImanConover, SixRowsWorkedOutFromScoresExchangesAndFactor) {
  // Scores z_i: the standard normal quantile at 0.001 + 0.998 i / 7 for
  // i = 1..6, in both columns; each column then takes trunc(0.75 x 6) = 4
  // exchanges of rows trunc(6u) drawn from state -5648423; the second column
  // becomes 0.5 s1 + sqrt(0.75) s2 (the Cholesky factor of the target); each
  // column is ranked from 0.
  FactorSet set = makeSet("nn");
  set.setCorrelationValue(0, 1, 0.5f);
  ImanConover ic(set, 6);
  ASSERT_EQ(ic.isPositiveDefinite(), 1);
  const int expected[6][2] = {{2, 2}, {0, 1}, {4, 3}, {1, 0}, {3, 4}, {5, 5}};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(ic.rankAt(c, r), expected[r][c]) << "row " << r << ", column " << c;
}

// Correlation 1 between the two factors is refused as not positive definite, and every rank then
// reads 0.
TEST(ImanConover, NotPositiveDefiniteGivesRankZero) {
  FactorSet set = makeSet("nn");
  set.setCorrelationValue(0, 1, 1.0f);
  ImanConover ic(set, 10);
  EXPECT_EQ(ic.isPositiveDefinite(), 0);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(ic.rankAt(1, r), 0);
}

// Ranks restart every three rows: column 0 holds 3, 1, 2 then 9, 7, 8, both ranked 2, 0, 1; rank
// column 1 reads the third Stein column, the constant one skipped, so 1, 2, 3 and 6, 5, 4 give 0,
// 1, 2 and 2, 1, 0.
TEST(SteinSample, RanksWithinBlocks) {
  FactorSet set = makeSet("ncn");
  SampleDesign &stein = set.steinSample();
  stein.setSize(6, 3);
  const double rows[6][3] = {{3, 0, 1}, {1, 0, 2}, {2, 0, 3}, {9, 0, 6}, {7, 0, 5}, {8, 0, 4}};
  for (const auto &row : rows) stein.appendRow(row);
  SteinSample ranked(set, 6, 3, 2);
  ASSERT_TRUE(ranked.usable());
  const int expected[6][2] = {{2, 0}, {0, 1}, {1, 2}, {2, 2}, {0, 1}, {1, 0}};
  for (int r = 0; r < 6; ++r)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ranked.rankAt(i, r), expected[r][i]) << r << "," << i;
  EXPECT_FALSE(SteinSample(set, 9, 3, 3).usable());
}

}  // namespace
