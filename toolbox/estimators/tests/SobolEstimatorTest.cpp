/*
 * Checks SobolEstimator in two ways: against designs that SobolMethod builds and the test support
 * generates and analyses, and against outputs that HandBlocks lays out by hand and passes straight
 * to compute. The runs come in blocks of baseSize: A, B, then as many blocks as sobolTerms counts.
 * compute refuses any design whose executions differ from (sobolTerms + 2) × baseSize. Results are
 * read through getters that fill arrays indexed by factor or by term position. Section text is
 * written and read back, including the text of an estimator that never computed.
 */
#include "toolbox/estimators/SobolEstimator.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/sampling/SobolMethod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

// The order is kept only for computation 3, whose groups go up to an order. baseSize is
// 2^(generator + 4), so generator 7 gives 2048 and generator 0 gives 16. The executions leave room
// for the A and B blocks besides the sobolTerms blocks.
SobolMethod configured(int computation, int generator, int order, int sampled, int factors) {
  SobolMethod sobol;
  sobol.computation = computation;
  sobol.order = computation == 3 ? order : 0;
  sobol.baseSize = 1 << (generator + 4);
  sobol.setExecutions((sobolTerms(computation, order, sampled) + 2) * sobol.baseSize);
  sobol.setFactorCount(factors);
  return sobol;
}

// Uniform factors have variance 1/12, so x1 contributes 1/12 and 2 x2 contributes 4/12. That gives
// first-order indices 0.2 and 0.8 with no interaction, which the additive tests below expect.
double additive(const double *x) { return x[0] + 2 * x[1]; }

TEST(SobolEstimator, IshigamiFirstOrderAndTotalFromTheLargestBase) {
  SobolMethod sobol = configured(1, 7, 0, 3, 3);
  ASSERT_EQ(sobol.baseSize, 2048);
  Designed d = generateWith(sobol, makeFactors("uuu"));
  SobolEstimator e;
  ASSERT_EQ(analyse(e, d, ishigami), 1) << e.errorText();
  expectIshigamiIndices(e, 0.03, 0.03);
  double terms[3];
  // Computation 1 records no group terms, so the term and closed getters report 0.
  EXPECT_EQ(e.getTermIndices(0, terms), 0);
  EXPECT_EQ(e.getClosedIndices(0, terms), 0);
}

TEST(SobolEstimator, IshigamiGroupsOfEveryOrder) {
  SobolMethod sobol = configured(3, 7, 3, 3, 3);
  Designed d = generateWith(sobol, makeFactors("uuu"));
  SobolEstimator e;
  ASSERT_EQ(analyse(e, d, ishigami), 1) << e.errorText();
  ASSERT_EQ(e.termCount(), 7);
  const char *names[] = {"x1", "x2", "x3", "x1,x2", "x1,x3", "x2,x3", "x1,x2,x3"};
  for (int v = 0; v < 7; ++v) EXPECT_EQ(e.records()[v].name, names[v]);
  IshigamiIndices exact = ishigamiIndices();
  double terms[7], closed[7], first[3], total[3];
  ASSERT_EQ(e.getTermIndices(0, terms), 1);
  ASSERT_EQ(e.getClosedIndices(0, closed), 1);
  ASSERT_EQ(e.getFirstOrder(0, first), 1);
  ASSERT_EQ(e.getTotal(0, total), 1);
  // In the Ishigami function x3 acts only through its product with x1. Its total index therefore
  // equals the x1,x3 term, while x3's single term and the other groups are zero.
  const double s13 = exact.total[2];
  const double expectedTerms[7] = {exact.first[0], exact.first[1], 0, 0, s13, 0, 0};
  for (int v = 0; v < 7; ++v) EXPECT_NEAR(terms[v], expectedTerms[v], 0.03) << names[v];
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(first[i], terms[i]);
    EXPECT_NEAR(total[i], exact.total[i], 0.03) << "factor " << i;
  }
  // The closed index of x1,x3 sums its two singles and its pair, and x3's single is zero. The
  // closed index of the group of all factors is 1.
  EXPECT_NEAR(closed[4], exact.first[0] + s13, 0.03);
  EXPECT_EQ(closed[6], 1);
  // The group of all factors takes what the others leave.
  double others = 0;
  for (int v = 0; v < 6; ++v) others += terms[v];
  EXPECT_DOUBLE_EQ(terms[6], 1 - others);
  // The -1 fill shows that getOrderIndices writes only the pair positions 3 to 5 of the
  // term-indexed array and leaves the singles untouched.
  double pairs[7] = {-1, -1, -1, -1, -1, -1, -1}, pairClosed[7];
  ASSERT_EQ(e.getOrderIndices(0, 2, pairs), 1);
  ASSERT_EQ(e.getOrderClosedIndices(0, 2, pairClosed), 1);
  EXPECT_EQ(pairs[0], -1);
  EXPECT_EQ(pairs[4], terms[4]);
  EXPECT_EQ(pairClosed[4], closed[4]);
  // Order 4 lies above the analysed order 3, so nothing is returned.
  EXPECT_EQ(e.getOrderIndices(0, 4, pairs), 0);
  double smallest[10];
  int where[10];
  // Returns how many factors it ranked, in ascending order of first-order index, with where
  // holding each one's factor number. x2 has the largest first-order index of the three.
  ASSERT_EQ(e.smallestFirstOrder(0, smallest, where), 3);
  EXPECT_EQ(where[0], 2);  // x3 has no first-order effect
  EXPECT_EQ(where[2], 1);
  EXPECT_LE(smallest[0], smallest[1]);
  // The export's kind-0 array: 7 term indices, then the 3 totals.
  EXPECT_EQ(e.totalsPosition(3), 7);
  EXPECT_EQ(e.requiredCapacity(3), 10);
}

// With two factors the order-2 pair is the group of all factors. It gets no block of runs and
// takes the remainder 1 - terms[0] - terms[1].
TEST(SobolEstimator, PairOfTwoFactorsHasNoBlock) {
  SobolMethod sobol = configured(3, 5, 2, 2, 2);
  Designed d = generateWith(sobol, makeFactors("uu"));
  SobolEstimator e;
  ASSERT_EQ(analyse(e, d, additive), 1) << e.errorText();
  ASSERT_EQ(e.termCount(), 3);
  EXPECT_EQ(e.records()[2].name, "x1,x2");
  EXPECT_EQ(e.records()[2].termSize, 2);
  double terms[3];
  e.getTermIndices(0, terms);
  EXPECT_DOUBLE_EQ(terms[2], 1 - terms[0] - terms[1]);
  EXPECT_NEAR(terms[0], 0.2, 0.05);
  EXPECT_NEAR(terms[1], 0.8, 0.05);
}

// Order 1 leaves only the three singles, so totals follow at slot 3, and a record past the last
// term reports size -1.
TEST(SobolEstimator, FirstOrderOnlyWithThreeFactors) {
  SobolMethod sobol = configured(3, 1, 1, 3, 3);
  Designed d = generateWith(sobol, makeFactors("uuu"));
  SobolEstimator e;
  ASSERT_EQ(analyse(e, d, additive), 1) << e.errorText();
  EXPECT_EQ(e.termCount(), 3);
  EXPECT_EQ(e.totalsPosition(3), 3);
  EXPECT_EQ(e.termCountOfSize(1), 3);
  EXPECT_EQ(e.recordTermSize(2), 1);
  EXPECT_EQ(e.recordTermSize(3), -1);
}

// A constant output has no variance, so the singles come out 0. The group of both factors takes
// the remainder and gets 1 as both term and closed index.
TEST(SobolEstimator, ConstantOutputGivesZeroIndices) {
  SobolMethod sobol = configured(3, 0, 2, 2, 2);
  Designed d = generateWith(sobol, makeFactors("uu"));
  SobolEstimator e;
  ASSERT_EQ(analyse(e, d, [](const double *) { return 4.0; }), 1);
  double terms[3], closed[3];
  e.getTermIndices(0, terms);
  e.getClosedIndices(0, closed);
  EXPECT_EQ(terms[0], 0);
  EXPECT_EQ(terms[1], 0);
  EXPECT_EQ(closed[0], 0);
  EXPECT_EQ(terms[2], 1);
  EXPECT_EQ(closed[2], 1);
}

// Only two of the three factors are sampled, so the constant middle factor gets no block. Its
// indices stay 0 while x1 and 2 x3 share 0.2 and 0.8.
TEST(SobolEstimator, ConstantFactorKeepsZeroAndTakesNoBlock) {
  SobolMethod sobol = configured(1, 3, 0, 2, 3);
  Designed d = generateWith(sobol, makeFactors("ucu"));
  SobolEstimator e;
  ASSERT_EQ(analyse(e, d, [](const double *x) { return x[0] + 2 * x[2]; }), 1) << e.errorText();
  double first[3], total[3];
  e.getFirstOrder(0, first);
  e.getTotal(0, total);
  EXPECT_EQ(first[1], 0);
  EXPECT_EQ(total[1], 0);
  EXPECT_NEAR(first[0], 0.2, 0.05);
  EXPECT_NEAR(first[2], 0.8, 0.05);
  EXPECT_NEAR(total[2], 0.8, 0.05);
}

TEST(SobolEstimator, RunsThatDoNotFitTheBlocksAreRefused) {
  SobolMethod sobol = configured(1, 0, 0, 2, 2);
  Designed d = generateWith(sobol, makeFactors("uu"));
  SampleDesign shorter;
  shorter.setSize(d.sample.filled() - 1, 1);
  for (int r = 0; r + 1 < d.sample.filled(); ++r) {
    double y = additive(d.sample.row(r));
    shorter.appendRow(&y);
  }
  SobolEstimator e;
  e.setFactorCount(2);
  e.setOutputCount(1);
  AnalysisInput input{*d.factors, d.sample, d.layout};
  EXPECT_EQ(e.compute(input, shorter), 0);
  // The design has 96 = (4 + 2) × 16 runs for generator 0, since sobolTerms gives 4 here, as the
  // executions set in configured show. The outputs are one run short, so compute refuses them and
  // nothing counts as computed.
  EXPECT_STREQ(e.errorText(), "The model outputs hold 95 runs where the Sobol design has 96");
  EXPECT_EQ(e.computed(), 0);

  // Executions that no longer fit the base size and the blocks.
  d.layout.sobol.baseSize = 8;
  // With baseSize 8, the 96 executions make 12 blocks where 6 are expected, so the layout itself
  // is refused.
  EXPECT_EQ(analyse(e, d, additive), 0);
  EXPECT_STREQ(e.errorText(), "The Sobol design's runs do not fit its blocks");

  SampleDesign none;
  // Empty outputs are refused too, with error text other than the no-error one.
  EXPECT_EQ(e.compute(input, none), 0);
  EXPECT_STRNE(e.errorText(), "No errors");
}

// Outputs laid out by hand in blocks of B = 2 runs, with the design's
// numbers only; the sample itself is not read.
struct HandBlocks {
  Owned<FactorSet> factors;
  SampleDesign sample, outputs;
  DesignLayout layout;
  HandBlocks(const char *kinds, int computation, int order, std::vector<double> y) {
    factors = makeFactors(kinds);
    // The run count comes from the outputs given, so a test sets the design's size through y
    // alone.
    const int n = static_cast<int>(y.size());
    layout.methodCode = 7;
    layout.sobol = {computation, 2, order, n};
    sample.setSize(n, factors->factorCount());
    std::vector<double> row(factors->factorCount(), 0.5);
    for (int r = 0; r < n; ++r) sample.appendRow(row.data());
    outputs.setSize(n, 1);
    for (double v : y) outputs.appendRow(&v);
  }
  int run(SobolEstimator &e) {
    e.setFactorCount(factors->factorCount());
    e.setOutputCount(1);
    return e.compute({*factors, sample, layout}, outputs);
  }
};

// An order raised beyond what the runs hold (a sample file edited by hand) is
// refused before a record of its groups is made: 2^16 groups would take
// megabytes of the toolbox's heap first.
TEST(SobolEstimator, OrderTheRunsCannotHoldIsRefusedBeforeItsGroups) {
  // Each case has 16 sampled factors marked 'u'. The third also has a 'c' and an 'r' factor that
  // the count below skips, so it has 16 sampled factors among 18.
  const struct {
    const char *kinds;
    int order;
  } cases[] = {
      {"uuuuuuuuuuuuuuuu", 15},
      {"uuuuuuuuuuuuuuuu", 16},
      {"uuuuuuuucuuuuuuuur", 14},
  };
  for (const auto &c : cases) {
    // The runs of a first-order design: A, B and one block per sampled factor.
    const int sampled = static_cast<int>(std::count(c.kinds, c.kinds + std::strlen(c.kinds), 'u'));
    // With 16 sampled factors this is 36 runs, all equal to 1.0.
    HandBlocks h(c.kinds, 3, c.order, std::vector<double>(2 * (sampled + 2), 1.0));
    SobolEstimator e;
    // Resetting the heap peak makes anything allocated during the refused compute count against
    // the 64 KiB bound below, even if it is freed again.
    resetHeapPeak();
    const std::size_t before = heapBytesInUse();
    EXPECT_EQ(h.run(e), 0) << c.order;
    EXPECT_STREQ(e.errorText(), "The Sobol design's runs do not fit its blocks") << c.order;
    EXPECT_LT(heapPeakBytes() - before, std::size_t{64} << 10) << c.order;
    EXPECT_TRUE(e.records().empty());
    // The first order, which these runs hold, is analysed.
    h.layout.sobol.order = 1;
    // The same estimator object, refused just before, is reused here.
    EXPECT_EQ(h.run(e), 1) << e.errorText();
  }
}

TEST(SobolEstimator, FirstOrderAndTotalWorkedByHand) {
  // A = 1, 3; B = 2, 6; B with A's column = 0, 4; A with B's column = 5, 1.
  // f0 = 2.75, mA = -0.75, mB = 1.25, DA = 1, DB = 4, U0 = 1.0625,
  // UA = 2.5625, WB = 3.0625, UB = -3.6875, WA = -2.1875:
  // first = (1.5 + (-4.75 / 4)) / 2 = 0.15625,
  // total = (1 - 1.5 / 4 + 1 - (-2.75)) / 2 = 2.1875.
  HandBlocks h("u", 1, 0, {1, 3, 2, 6, 0, 4, 5, 1});
  SobolEstimator e;
  ASSERT_EQ(h.run(e), 1) << e.errorText();
  double first[1], total[1];
  ASSERT_EQ(e.getFirstOrder(0, first), 1);
  ASSERT_EQ(e.getTotal(0, total), 1);
  EXPECT_DOUBLE_EQ(first[0], 0.15625);
  EXPECT_DOUBLE_EQ(total[0], 2.1875);
}

TEST(SobolEstimator, GroupIndicesWorkedByHand) {
  // k = 3, order 3: blocks x1, x2, x3, x1x2, x1x3, x2x3 after A = 1, -1 and
  // B = 0, 2 (f0 = 0, mA = 0, mB = 1, DA = DB = 1, U0 = -1). Per block
  // U = (A.C)/2 and W = (B.C)/2: 1, -1 | -0.5, 0 | 1, -2 | 0.5, 1 |
  // -0.5, -1 | -0.5, 1.
  HandBlocks h("uuu", 3, 3, {1, -1, 0, 2, 1, -1, -1, 0, 0, -2, 2, 1, -2, -1, 0, 1});
  SobolEstimator e;
  ASSERT_EQ(h.run(e), 1) << e.errorText();
  ASSERT_EQ(e.termCount(), 7);
  double terms[7], closed[7], total[3];
  ASSERT_EQ(e.getTermIndices(0, terms), 1);
  ASSERT_EQ(e.getClosedIndices(0, closed), 1);
  ASSERT_EQ(e.getTotal(0, total), 1);
  // Singles: first = closed = U + 1, total = 1 - (W - 1).
  // Pairs: V = U + U0 - U_i - U_j, closed = U + 1.
  // All three: 1 - (2 + 0.5 + 2 - 1 - 3.5 - 2) = 3, closed 1.
  const double expectedTerms[7] = {2, 0.5, 2, -1, -3.5, -2, 3};
  const double expectedClosed[7] = {2, 0.5, 2, 1.5, 0.5, 0.5, 1};
  const double expectedTotal[3] = {3, 2, 4};
  for (int v = 0; v < 7; ++v) {
    EXPECT_DOUBLE_EQ(terms[v], expectedTerms[v]) << e.records()[v].name;
    EXPECT_DOUBLE_EQ(closed[v], expectedClosed[v]) << e.records()[v].name;
  }
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(total[i], expectedTotal[i]) << i;
}

TEST(SobolEstimator, SectionWithoutIndicesKeepsItsCounts) {
  // The stream starts after the section's type number, which sectionText writes back as 4 ahead of
  // the counts it read.
  std::istringstream in("5\n3\n1\n2\n0\n3\nindexes = no\n");
  SobolEstimator back;
  back.readSection(in);
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(back.computed(), 0);
  EXPECT_EQ(sectionText(back), "4\n5\n3\n1\n2\n0\n3\nindexes = no\n");
}

TEST(SobolEstimator, SectionRoundTrip) {
  for (int computation : {1, 3}) {
    SobolMethod sobol = configured(computation, 1, 2, 3, 3);
    Designed d = generateWith(sobol, makeFactors("uuu"));
    SobolEstimator e;
    ASSERT_EQ(analyse(e, d, ishigami), 1);
    std::string text = sectionText(e);
    EXPECT_EQ(text.rfind("4\n3\n3\n1\n", 0), 0u);
    SobolEstimator back;
    ASSERT_TRUE(readsBack(text, back)) << computation;
    ASSERT_EQ(back.termCount(), e.termCount());
    EXPECT_EQ(back.computation(), computation);
    for (std::size_t v = 0; v < e.records().size(); ++v) {
      EXPECT_EQ(back.records()[v].name, e.records()[v].name);
      EXPECT_EQ(back.records()[v].termFactors, e.records()[v].termFactors);
      ASSERT_EQ(back.records()[v].values.size(), e.records()[v].values.size());
      for (std::size_t k = 0; k < e.records()[v].values.size(); ++k)
        EXPECT_NEAR(back.records()[v].values[k], e.records()[v].values[k], 1e-9);
    }
  }
  // An estimator that never computed still writes a section that reads back, to no records.
  SobolEstimator empty, back;
  EXPECT_TRUE(readsBack(sectionText(empty), back));
  EXPECT_TRUE(back.records().empty());
}

}  // namespace
