// Latin hypercube, random and fixed-sample designs.
#include "toolbox/sampling/FixedSamplesMethod.h"
#include "toolbox/sampling/LatinHypercubeMethod.h"
#include "toolbox/sampling/RandomMethod.h"

#include "toolbox/sampling/tests/SamplingFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

// Sizes the method for the set and generates into an unsized sample through the fixture. A design
// that does not reach 50 fails the test and prints its error text.
template <class Method>
SampleDesign generated(Method &method, FactorSet &set, int rows) {
  method.setExecutions(rows);
  method.setFactorCount(set.factorCount());
  SampleDesign sample;
  EXPECT_EQ(generateFresh(method, set, sample), 50.0f) << method.errorText;
  return sample;
}

TEST(SamplingMethodBase, SettersAndMessages) {
  LatinHypercubeMethod lhs;
  // Zero executions are accepted, and only a negative count is refused.
  EXPECT_EQ(lhs.setExecutions(0), 1);
  EXPECT_EQ(lhs.setExecutions(-1), 0);
  EXPECT_EQ(lhs.errorText, "Number of execution must be a positive value");
  EXPECT_EQ(lhs.setSeed(7), 1);
  EXPECT_EQ(lhs.setSeed(0), 0);
  EXPECT_EQ(lhs.errorText, "Seed must be a value greater than 0 and less than 2147483647");
  // The refused seed 0 left the seed at 7 and the state word at its negation.
  EXPECT_EQ(lhs.seed, 7);
  EXPECT_EQ(lhs.randomState, -7);
  // The largest int32 is accepted, matching the message's upper bound.
  EXPECT_EQ(lhs.setSeed(2147483647), 1);
  EXPECT_EQ(lhs.displayName, "Latin Hypercube");
  EXPECT_EQ(RandomMethod().displayName, "Random");
  EXPECT_EQ(FixedSamplesMethod().displayName, "Fixed samples");
  EXPECT_EQ(FixedSamplesMethod().seed, SamplingMethod::kDefaultSeed);
}

TEST(LatinHypercube, FirstRowsForSeedOneFollowTheStrataAndSwaps) {
  FactorSet set = makeSet("nn");
  LatinHypercubeMethod lhs;
  // Two sampled factors, four rows: the expected values are rebuilt below from the same generator.
  SampleDesign sample = generated(lhs, set, 4);
  // Strata u/N + r/N column by column, then 2N exchanges per column.
  Draws u(1);
  double x[4][2];
  for (int j = 0; j < 2; ++j)
    for (int r = 0; r < 4; ++r) x[r][j] = u() / 4 + r / 4.0;
  // A draw of exactly 1 would give index 4, so it is clamped to the last row.
  auto pick = [&] {
    int a = static_cast<int>(u() * 4);
    return a == 4 ? 3 : a;
  };
  for (int j = 0; j < 2; ++j)
    for (int t = 0; t < 8; ++t) {
      int a = pick();
      int b = pick();
      std::swap(x[a][j], x[b][j]);
    }
  for (int r = 0; r < 4; ++r)
    for (int j = 0; j < 2; ++j) EXPECT_DOUBLE_EQ(sample.row(r)[j], x[r][j]) << r << "," << j;
}

TEST(LatinHypercube, SeedOneRowsWorkedOutFromTheGenerator) {
  // Seed 1, N = 4, two sampled factors, no correlation: the strata
  // u/4 + r/4 column by column, then 8 exchanges per column, with u from the
  // combined generator restarted at state -1 (its first draw 0.28538...).
  const double expected[4][2] = {{0.9021242226849119, 0.6157383857470764},
                                 {0.3133395473164793, 0.9847553325603731},
                                 {0.07134522477367153, 0.2258550650196525},
                                 {0.5233671327522985, 0.29896829820345405}};
  FactorSet set = makeSet("nn");
  LatinHypercubeMethod lhs;
  SampleDesign sample = generated(lhs, set, 4);
  expectRows(sample, expected);
}

TEST(LatinHypercube, OnePointPerStratumInEveryColumn) {
  for (int kind : {kNoCorrelation, kImanConover}) {
    FactorSet set = makeSet("ncnnr");
    set.setCorrelationKind(kind);
    LatinHypercubeMethod lhs;
    lhs.setSeed(12345);
    // The stratum of v is floor(v * N); the count below must be exactly one for each of the N
    // strata.
    const int N = 257;
    SampleDesign sample = generated(lhs, set, N);
    ASSERT_EQ(sample.filled(), N);
    for (int c : {0, 2, 3}) {
      std::vector<int> strata(N, 0);
      for (double v : column(sample, c)) ++strata[static_cast<int>(v * N)];
      for (int n : strata) ASSERT_EQ(n, 1) << "kind " << kind << " column " << c;
    }
    // Column 1 must keep the constant and column 4 must stay 0 under both correlation kinds.
    for (double v : column(sample, 1)) EXPECT_EQ(v, kConstantValue);
    for (double v : column(sample, 4)) EXPECT_EQ(v, 0);
  }
}

TEST(LatinHypercube, SameSeedSameSampleAfterReset) {
  FactorSet set = makeSet("nnn");
  LatinHypercubeMethod lhs;
  lhs.setSeed(99);
  // The same object generated twice must give identical rows, so each generation restarts from
  // seed 99.
  SampleDesign first = generated(lhs, set, 50);
  SampleDesign second = generated(lhs, set, 50);
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(first.row(r)[c], second.row(r)[c]);
  // A second call after completion changes nothing.
  EXPECT_EQ(lhs.generate(50, second, set), 50.0f);
  EXPECT_EQ(second.filled(), 50);
}

TEST(LatinHypercube, StepwiseTargetsGiveTheSameSample) {
  FactorSet set = makeSet("nnc");
  set.setCorrelationKind(kImanConover);
  set.setCorrelationValue(0, 1, 0.5f);
  LatinHypercubeMethod whole, stepped;
  SampleDesign a = generated(whole, set, 40);
  stepped.setExecutions(40);
  SampleDesign b(40, 3);
  float last = 0;
  // Each call must reach its target and never go backwards, and the paused sample must equal the
  // one made in a single call.
  for (float target : {5.0f, 20.0f, 25.0f, 30.0f, 49.0f, 50.0f}) {
    float p = stepped.generate(target, b, set);
    EXPECT_GE(p, target);
    EXPECT_GE(p, last);
    last = p;
  }
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(a.row(r)[c], b.row(r)[c]);
}

TEST(LatinHypercube, RankReorderingProgressesRowByRow) {
  // N = 40, K = 3 under iman-conover: the re-ordering phase runs from 25 to
  // 50 as ((N c + r') / (K N) + 1) 25, so a target of 30 stops at row 24 of
  // column 0, exactly at 30; a target of 45 after row 8 of column 2.
  FactorSet set = makeSet("nnc");
  set.setCorrelationKind(kImanConover);
  LatinHypercubeMethod lhs;
  lhs.setExecutions(40);
  SampleDesign sample(40, 3);
  // 25 is the end of the stratification phase.
  EXPECT_EQ(lhs.generate(25, sample, set), 25.0f);
  // Example: stopping at row 24 of column 0 gives ((40*0 + 24) / (3*40) + 1) * 25 = (0.2 + 1) * 25
  // = 30.
  EXPECT_FLOAT_EQ(lhs.generate(30, sample, set), 30.0f);
  EXPECT_FLOAT_EQ(lhs.generate(45, sample, set), 45.0f);
  EXPECT_EQ(lhs.generate(50, sample, set), 50.0f);
}

TEST(LatinHypercube, ImanConoverReachesTheTargetRankCorrelation) {
  FactorSet set = makeSet("nn");
  set.setCorrelationKind(kImanConover);
  set.setCorrelationValue(0, 1, 0.7f);
  LatinHypercubeMethod lhs;
  SampleDesign sample = generated(lhs, set, 1000);
  // With 1000 rows, the rank correlation must land within 0.05 of the 0.7 target.
  EXPECT_NEAR(spearman(column(sample, 0), column(sample, 1)), 0.7, 0.05);
  // Re-ordering keeps one point per stratum.
  std::vector<int> strata(1000, 0);
  // Re-ordering only permutes the column, so each of the 1000 strata still holds one value.
  for (double v : column(sample, 1)) ++strata[static_cast<int>(v * 1000)];
  for (int n : strata) ASSERT_EQ(n, 1);
}

TEST(LatinHypercube, IdentityTargetOnlyChangesRowOrder) {
  FactorSet set = makeSet("nn");
  set.setCorrelationKind(kImanConover);
  LatinHypercubeMethod ranked;
  SampleDesign after = generated(ranked, set, 30);
  // Under iman-conover the strata are drawn column by column, then only
  // re-ordered.
  Draws u(1);
  for (int c = 0; c < 2; ++c) {
    std::vector<double> strata;
    for (int r = 0; r < 30; ++r) strata.push_back(u() / 30 + r / 30.0);
    auto values = column(after, c);
    std::sort(values.begin(), values.end());
    for (int r = 0; r < 30; ++r) EXPECT_DOUBLE_EQ(values[r], strata[r]) << c << "," << r;
  }
}

TEST(LatinHypercube, NotPositiveDefiniteTargetFailsInsteadOfCollapsing) {
  FactorSet set = makeSet("nn");
  set.setCorrelationKind(kImanConover);
  // A correlation of 1 between two factors makes the target matrix not positive definite, and
  // generation must answer -1.
  set.setCorrelationValue(0, 1, 1.0f);
  LatinHypercubeMethod lhs;
  lhs.setExecutions(10);
  SampleDesign sample(10, 2);
  EXPECT_EQ(lhs.generate(50, sample, set), -1.0f);
  EXPECT_EQ(lhs.errorText, kNotPositiveDefinite);
}

TEST(LatinHypercube, DependenceTreeChildIsDrawnFromItsParent) {
  FactorSet set = makeSet("nn");
  // Factor 1 is made a child of factor 0 with 0.9.
  link(set, 1, 0, 0.9);
  LatinHypercubeMethod lhs;
  SampleDesign sample = generated(lhs, set, 400);
  std::vector<int> strata(400, 0);
  for (double v : column(sample, 0)) ++strata[static_cast<int>(v * 400)];
  // The parent keeps one value per stratum, and the pair reaches rank correlation 0.9 within 0.05.
  for (int n : strata) ASSERT_EQ(n, 1);
  EXPECT_NEAR(spearman(column(sample, 0), column(sample, 1)), 0.9, 0.05);
  // The child is not stratified.
  std::vector<int> child(400, 0);
  for (double v : column(sample, 1)) ++child[static_cast<int>(v * 400)];
  // The child column must miss at least one stratum or repeat one.
  EXPECT_TRUE(std::any_of(child.begin(), child.end(), [](int n) { return n != 1; }));
}

TEST(LatinHypercube, SeedOneDependenceTreeRowsWorkedOut) {
  // Only the parent is stratified and shuffled (seed 1); the child is drawn
  // from it by a tree of its own (state -5648423), theta for 0.5.
  const double expected[4][2] = {{0.3133395473164793, 0.1927798044866142},
                                 {0.07134522477367153, 0.2443332077597789},
                                 {0.9021242226849119, 0.6734444685462336},
                                 {0.5233671327522985, 0.615174565703512}};
  FactorSet set = makeSet("nn");
  link(set, 1, 0, 0.5);
  LatinHypercubeMethod lhs;
  SampleDesign sample = generated(lhs, set, 4);
  expectRows(sample, expected);
}

TEST(LatinHypercube, ConstantsOnlyFinishAtOnce) {
  FactorSet set = makeSet("cc");
  LatinHypercubeMethod lhs;
  SampleDesign sample = generated(lhs, set, 5);
  ASSERT_EQ(sample.filled(), 5);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(sample.row(r)[1], kConstantValue);
  // With no sampled factor, every row is filled with the constant and progress still ends at 50.
  EXPECT_EQ(lhs.progress, 50.0f);
}

TEST(LatinHypercube, SteinRanksPairTheColumns) {
  FactorSet set = makeSet("nn");
  SampleDesign &stein = set.steinSample();
  stein.setSize(20, 2);
  for (int r = 0; r < 20; ++r) {
    // The Stein rows pair r with 19 - r, so their ranks are exactly reversed and the design must
    // give a rank correlation of -1.
    double row[2] = {static_cast<double>(r), static_cast<double>(19 - r)};
    stein.appendRow(row);
  }
  set.setCorrelationKind(kStein);
  LatinHypercubeMethod lhs;
  SampleDesign sample = generated(lhs, set, 20);
  EXPECT_NEAR(spearman(column(sample, 0), column(sample, 1)), -1.0, 1e-12);
  // A Stein sample shorter than the design is refused.
  LatinHypercubeMethod longer;
  longer.setExecutions(21);
  SampleDesign big(21, 2);
  // A 20-row Stein sample cannot serve 21 runs, so generation answers -1.
  EXPECT_EQ(longer.generate(50, big, set), -1.0f);
}

TEST(RandomDesign, FirstRowsForSeedOneAreTheFirstDraws) {
  FactorSet set = makeSet("ncn");
  RandomMethod random;
  SampleDesign sample = generated(random, set, 3);
  Draws u(1);
  double expected[3][3];
  // Draws are consumed column by column and the constant column takes none: column 0 uses draws 1
  // to 3 and column 2 uses draws 4 to 6.
  for (int j : {0, 2})
    for (int r = 0; r < 3; ++r) expected[r][j] = u();
  for (int r = 0; r < 3; ++r) {
    EXPECT_DOUBLE_EQ(sample.row(r)[0], expected[r][0]);
    EXPECT_EQ(sample.row(r)[1], kConstantValue);
    EXPECT_DOUBLE_EQ(sample.row(r)[2], expected[r][2]);
  }
}

TEST(RandomDesign, SeedOneRowsWorkedOutFromTheGenerator) {
  // Column by column: the first six draws of seed 1.
  const double expected[3][2] = {{0.2853808990946861, 0.6084968907396475},
                                 {0.2533581892659171, 0.90342026007861},
                                 {0.09346853100919404, 0.19587319281381618}};
  FactorSet set = makeSet("nn");
  RandomMethod random;
  SampleDesign sample = generated(random, set, 3);
  expectRows(sample, expected);
}

TEST(RandomDesign, DependenceTreeAndImanConover) {
  FactorSet tree = makeSet("nn");
  link(tree, 1, 0, 0.6);
  RandomMethod random;
  SampleDesign a = generated(random, tree, 3000);
  EXPECT_NEAR(spearman(column(a, 0), column(a, 1)), 0.6, 0.05);

  FactorSet ic = makeSet("nn");
  ic.setCorrelationKind(kImanConover);
  ic.setCorrelationValue(0, 1, -0.4f);
  RandomMethod ranked;
  SampleDesign b = generated(ranked, ic, 1000);
  EXPECT_NEAR(spearman(column(b, 0), column(b, 1)), -0.4, 0.05);
  // Regenerating on the same object must reproduce column 1 exactly, re-ordering included.
  SampleDesign c = generated(ranked, ic, 1000);
  for (int r = 0; r < 1000; ++r) ASSERT_EQ(b.row(r)[1], c.row(r)[1]);
}

TEST(FixedSamples, CopiesTheGivenRowsAndChecksTheirShape) {
  FactorSet set = makeSet("nc");
  FixedSamplesMethod fixed;
  fixed.setFactorCount(2);
  // A new fixed-samples design holds 100 rows, replaced here by a 2 x 2 matrix.
  EXPECT_EQ(fixed.samples->rows(), 100);
  fixed.samples->clear();
  fixed.samples->setSize(2, 2);
  double rows[2][2] = {{1.5, 7.5}, {2.5, 7.5}};
  fixed.samples->appendRow(rows[0]);
  fixed.samples->appendRow(rows[1]);
  fixed.setExecutions(2);
  SampleDesign sample;
  EXPECT_EQ(fixed.generate(50, sample, set), 50.0f);
  ASSERT_EQ(sample.filled(), 2);
  EXPECT_EQ(sample.row(1)[0], 2.5);
  // Three factors but two columns: refused.
  FactorSet wider = makeSet("ncn");
  SampleDesign other;
  // Three factors against a two-column matrix must be refused.
  EXPECT_EQ(fixed.generate(50, other, wider), -1.0f);
  fixed.setExecutions(3);
  // Three runs asked of a two-row matrix must be refused as well.
  EXPECT_EQ(fixed.generate(50, other, set), -1.0f);
}

TEST(MethodParts, RoundTripAndDefaults) {
  LatinHypercubeMethod lhs;
  lhs.setSeed(42);
  lhs.setExecutions(10);
  lhs.setFactorCount(3);
  std::stringstream text;
  lhs.writePart(text);
  // The seeded part is written as code, display name, executions, factor count and seed, one per
  // line.
  EXPECT_EQ(text.str(), "2\nLatin Hypercube\n10\n3\n42\n");
  text << "next line\n";
  Owned<SamplingMethod> back = readMethodPart(text);
  ASSERT_TRUE(back && text.good());
  EXPECT_EQ(back->code, kLatinHypercubeCode);
  EXPECT_EQ(back->seed, 42);
  EXPECT_EQ(back->executions, 10);
  EXPECT_EQ(back->factorCount, 3);
  Text rest;
  // Reading stopped exactly after the seed's line, so the next line is intact.
  std::getline(text, rest);
  EXPECT_EQ(rest, "next line");

  // A random part without its seed fails the stream, but the design is still returned, reset to 0
  // executions and its default name.
  std::stringstream random("5\nRandom\n7\n2\n");
  back = readMethodPart(random);
  EXPECT_TRUE(random.fail());
  EXPECT_EQ(back->executions, 0);
  EXPECT_EQ(back->displayName, "Random");

  // Unknown codes, also one that would wrap to 2 in 32 bits.
  for (const char *code : {"9\nWhatever\n", "4294967298\nLatin Hypercube\n10\n3\n42\n"}) {
    std::stringstream unknown(code);
    EXPECT_FALSE(readMethodPart(unknown)) << code;
    EXPECT_TRUE(unknown.fail());
  }
}

TEST(MethodParts, FixedSamplesOf150Rows) {
  std::stringstream text;
  text << "1\nFixed samples\n150\n2\n150\n2\n0\n";
  // Row r holds r and r * 0.5, so row 149 must read back 74.5 in column 1.
  for (int r = 0; r < 150; ++r) text << r << "\t" << r * 0.5 << "\t\n";
  text << "\n";
  Owned<SamplingMethod> back = readMethodPart(text);
  ASSERT_TRUE(back && !text.fail());
  auto *fixed = dynamic_cast<FixedSamplesMethod *>(back.get());
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->samples->filled(), 150);
  EXPECT_EQ(fixed->samples->row(149)[1], 74.5);
  // A matrix that does not hold the announced runs is refused.
  std::stringstream wrong("1\nFixed samples\n151\n2\n1\n2\n0\n1\t2\t\n");
  readMethodPart(wrong);
  EXPECT_TRUE(wrong.fail());
}

}  // namespace
