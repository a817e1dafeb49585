// LPtau and Sobol designs.
#include "toolbox/sampling/LpTau.h"
#include "toolbox/sampling/LpTauMethod.h"
#include "toolbox/sampling/SobolMethod.h"

#include "toolbox/sampling/tests/SamplingFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

// The constant column is skipped, so factorCount drops from 3 to 2. Row r holds point r + 1, with
// the point's dimensions assigned in order to the sampled columns 0 and 2.
TEST(LpTauDesign, RowsAreConsecutivePointsFromIndexOne) {
  FactorSet set = makeSet("ncn");
  LpTauMethod lptau;
  lptau.setExecutions(16);
  lptau.setFactorCount(3);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(lptau, set, sample), 50.0f);
  EXPECT_EQ(lptau.factorCount, 2);
  double p[2];
  for (int r = 0; r < 16; ++r) {
    lpTauPoint(r + 1, 2, p);
    EXPECT_EQ(sample.row(r)[0], p[0]);
    EXPECT_EQ(sample.row(r)[1], kConstantValue);
    EXPECT_EQ(sample.row(r)[2], p[1]);
  }
  EXPECT_EQ(sample.row(0)[0], 0.5);
  EXPECT_EQ(sample.row(1)[0], 0.25);
  EXPECT_EQ(sample.row(1)[2], 0.75);
}

TEST(LpTauDesign, FailsWithoutSampledFactorsOrBeyond51) {
  LpTauMethod lptau;
  lptau.setExecutions(16);
  FactorSet constants = makeSet("cc");
  SampleDesign sample(16, 2);
  // A set with only constant factors leaves no dimension to sample, and generation fails on the
  // first sample.
  EXPECT_EQ(lptau.generate(50, sample, constants), -1.0f);
  EXPECT_EQ(lptau.errorText, "Sample number 1: generation failed");
  FactorSet wide = makeSet(std::string(52, 'n'));
  LpTauMethod other;
  other.setExecutions(16);
  SampleDesign big(16, 52);
  // 52 sampled factors need 52 dimensions, which lpTauPoint refuses.
  EXPECT_EQ(other.generate(50, big, wide), -1.0f);
}

// The base size is 2^(generator + 4): 16 for generator 0 and 32 for generator 1. The executions
// add two blocks to the term count, so computation 1 with D = 3 gives (6 + 2) * 16 = 128. Order is
// kept only for computation 3.
SobolMethod configured(int computation, int generator, int order, int D) {
  SobolMethod sobol;
  sobol.computation = computation;
  sobol.order = computation == 3 ? order : 0;
  sobol.baseSize = 1 << (generator + 4);
  sobol.setExecutions((sobolTerms(computation, order, D) + 2) * sobol.baseSize);
  sobol.setFactorCount(D);
  return sobol;
}

// Computation 1 gives 2D terms. For computation 3 the cases add binomials without the all-factor
// subset: order 3 and D = 3 give 3 + 3 = 6, order 4 and D = 4 give 4 + 6 + 4 = 14, and order 2 and
// D = 5 give 5 + 10 = 15.
TEST(SobolDesign, TermsUseOneFormula) {
  struct Case {
    int computation, order, D, terms;
  };
  const Case cases[] = {
      {1, 0, 3, 6},
      {3, 3, 3, 6},
      {3, 2, 3, 6},
      {3, 1, 3, 3},
      {3, 2, 5, 15},
      {3, 4, 4, 14},
      // One factor, order 1: the first order is kept.
      {3, 1, 1, 1},
      {1, 0, 1, 2},
  };
  for (const auto &c : cases) EXPECT_EQ(sobolTerms(c.computation, c.order, c.D), c.terms) << c.order << "," << c.D;
}

// Block 0 (A) holds the first three dimensions of a six-dimension point and block 1 (B) holds the
// last three. Blocks 2 to 4 are B with column i taken from A, and blocks 5 to 7 are A with column
// i taken from B.
TEST(SobolDesign, FirstOrderAndTotalBlocks) {
  FactorSet set = makeSet("nnn");
  SobolMethod sobol = configured(1, 0, 0, 3);
  EXPECT_EQ(sobol.baseSize, 16);
  EXPECT_EQ(sobol.executions, 128);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(sobol, set, sample), 50.0f) << sobol.errorText;
  double p[6];
  for (int r = 0; r < 16; ++r) {
    lpTauPoint(r + 1, 6, p);
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(sample.row(r)[j], p[j]);           // A
      EXPECT_EQ(sample.row(16 + r)[j], p[j + 3]);  // B
    }
  }
  for (int q = 0; q < 16; ++q) {
    const double *a = sample.row(q), *b = sample.row(16 + q);
    for (int i = 0; i < 3; ++i) {
      const double *mixB = sample.row((2 + i) * 16 + q), *mixA = sample.row((5 + i) * 16 + q);
      for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(mixB[j], j == i ? a[j] : b[j]);
        EXPECT_EQ(mixA[j], j == i ? b[j] : a[j]);
      }
    }
  }
}

// Blocks 2 to 4 hold the single factors and blocks 5 to 7 the pairs, so blockStart is 2, 5 and 8.
// Subset columns come from A and the other columns from B.
TEST(SobolDesign, SubsetBlocksOfComputationThree) {
  FactorSet set = makeSet("nnn");
  SobolMethod sobol = configured(3, 0, 3, 3);
  EXPECT_EQ(sobol.executions, 8 * 16);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(sobol, set, sample), 50.0f) << sobol.errorText;
  EXPECT_EQ(sobol.orderCount, 2);
  EXPECT_EQ(sobol.blockStart[1], 2);
  EXPECT_EQ(sobol.blockStart[2], 5);
  EXPECT_EQ(sobol.blockStart[3], 8);
  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (int q = 0; q < 16; ++q) {
    const double *a = sample.row(q), *b = sample.row(16 + q);
    for (int s = 0; s < 3; ++s) {
      const double *single = sample.row((2 + s) * 16 + q), *pair = sample.row((5 + s) * 16 + q);
      for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(single[j], j == s ? a[j] : b[j]);
        bool in = j == pairs[s][0] || j == pairs[s][1];
        EXPECT_EQ(pair[j], in ? a[j] : b[j]);
      }
    }
  }
}

TEST(SobolDesign, OneFactorOrderOneHasItsFirstOrderBlock) {
  FactorSet set = makeSet("n");
  SobolMethod sobol = configured(3, 0, 1, 1);
  EXPECT_EQ(sobol.executions, 3 * 16);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(sobol, set, sample), 50.0f) << sobol.errorText;
  // With one factor, the single first-order block copies A's column whole.
  for (int q = 0; q < 16; ++q) EXPECT_EQ(sample.row(32 + q)[0], sample.row(q)[0]);
}

TEST(SobolDesign, RefusesStaleExecutionsAndTooManyFactors) {
  SobolMethod sobol = configured(1, 0, 0, 3);
  FactorSet four = makeSet("nnnn");  // a factor added after the method was set
  sobol.reset();
  SampleDesign sample(sobol.executions, 4);
  // Executions computed for 3 factors do not fit 4 factors: generation fails before any row is
  // filled.
  EXPECT_EQ(sobol.generate(50, sample, four), -1.0f);
  EXPECT_EQ(sample.filled(), 0);
  EXPECT_NE(sobol.errorText.find("does not match"), Text::npos);

  FactorSet wide = makeSet(std::string(26, 'n'));
  // 26 factors need 2 * 26 = 52 LPtau dimensions for A and B together, which lpTauPoint refuses.
  SobolMethod big = configured(1, 0, 0, 26);
  big.reset();
  SampleDesign rows(big.executions, 26);
  EXPECT_EQ(big.generate(50, rows, wide), -1.0f);
  EXPECT_EQ(big.errorText, "Sample number 1: generation failed");
}

TEST(SobolDesign, MethodPartRoundTrip) {
  SobolMethod sobol = configured(3, 1, 2, 4);
  std::stringstream text;
  sobol.writePart(text);
  EXPECT_EQ(text.str(), "7\nSobol\n32\n" + std::to_string(sobol.executions) + "\n3\n2\n4\n");
  auto back = readMethodPart(text);
  ASSERT_TRUE(back && !text.fail());
  auto *read = dynamic_cast<SobolMethod *>(back.get());
  EXPECT_EQ(read->baseSize, 32);
  EXPECT_EQ(read->order, 2);
  EXPECT_EQ(read->executions, sobol.executions);
  // A part with code 3 reads back as an LPtau method with 64 executions.
  std::stringstream lptau("3\nQuasiRandom LpTau\n64\n2\n");
  back = readMethodPart(lptau);
  ASSERT_TRUE(back && !lptau.fail());
  EXPECT_EQ(back->executions, 64);
}

}  // namespace
