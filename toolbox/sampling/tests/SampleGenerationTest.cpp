// The generation drive and the sample statistics.
#include "toolbox/sampling/SampleGeneration.h"

#include "toolbox/sampling/FixedSamplesMethod.h"
#include "toolbox/sampling/LatinHypercubeMethod.h"
#include "toolbox/sampling/MethodConfigurators.h"
#include "toolbox/sampling/ReplicatedLatinHypercubeMethod.h"

#include "toolbox/sampling/tests/SamplingFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

// The drive's outputs for one generation: the filled design, the statistics it leaves (null when
// the step makes none) and the code the step answers, 100 on a completed sample and -1 on a
// refusal in the tests below.
struct Generated {
  SampleDesign sample;
  Owned<SampleStatistics> statistics;
  int result = 0;
};

// Drives one generation: start, a single step, and endGeneration only when that step answers a
// negative code, so a failed run is closed here.
Generated generate(FactorSet &set, SamplingMethod &method) {
  Generated g;
  GenerationState state;
  startGeneration(set, method, g.sample, state);
  g.result = generationStep(set, method, g.sample, state, g.statistics);
  if (g.result < 0) endGeneration(set, g.sample, state, g.statistics);
  return g;
}

TEST(GenerationDrive, MapsProbabilitiesThroughQuantilesAndComputesRelationsLast) {
  FactorSet set = makeSet("ncnr");
  auto *relation = dynamic_cast<Relation *>(set.factor(3));
  ASSERT_EQ(relation->setExpression("f1 + 2 * f3 + f2"), 1) << relation->errorText;
  Owned<SamplingMethod> method;
  ASSERT_EQ(configureMethod("lhs", std::vector<int>{1, 50}.data(), set, method), 1);
  Generated g = generate(set, *method);
  ASSERT_EQ(g.result, 100) << method->errorText;
  ASSERT_EQ(g.sample.filled(), 50);
  // The probabilities of the design, mapped through the standard normal.
  LatinHypercubeMethod probabilities;
  probabilities.setExecutions(50);
  probabilities.reset();
  SampleDesign p(50, 4);
  // The order is built before the probabilities are generated over the set.
  set.buildGenerationOrder();
  ASSERT_EQ(probabilities.generate(50, p, set), 50.0f);
  Normal normal;
  normal.buildPercentileTable();
  for (int r = 0; r < 50; ++r) {
    const double *row = g.sample.row(r);
    EXPECT_DOUBLE_EQ(row[0], normal.quantile(p.row(r)[0]));
    EXPECT_DOUBLE_EQ(row[2], normal.quantile(p.row(r)[2]));
    // The constant is set as it stands, not mapped through a quantile.
    EXPECT_EQ(row[1], kConstantValue);
    // The relation f1 + 2 * f3 + f2 sees the mapped values, so it must run after the sampled
    // factors: row[0] + 2 * row[2] + 7.5.
    EXPECT_NEAR(row[3], row[0] + 2 * row[2] + kConstantValue, 1e-12);
  }
  ASSERT_TRUE(g.statistics);
  EXPECT_EQ(g.statistics->size(), 4);
  // A constant column has no spread, so its deviation and its correlation with any other factor
  // are 0.
  EXPECT_EQ(g.statistics->stdDev(1), 0);
  EXPECT_EQ(g.statistics->correlation(1, 0), 0);
  EXPECT_EQ(g.statistics->correlation(2, 2), 1);
  // Index 4 lies past the four factors, and the answer is kMissing.
  EXPECT_EQ(g.statistics->correlation(4, 0), SampleStatistics::kMissing);
}

TEST(GenerationDrive, TwoGenerationsGiveTheSameSample) {
  FactorSet set = makeSet("nnn");
  Owned<SamplingMethod> method;
  ASSERT_EQ(configureMethod("lhs", std::vector<int>{7, 30}.data(), set, method), 1);
  Generated a = generate(set, *method);
  // The same method object, driven twice, restarts its draws each time and gives the same 30 by 3
  // sample.
  Generated b = generate(set, *method);
  ASSERT_EQ(a.result, 100);
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(a.sample.row(r)[c], b.sample.row(r)[c]);
}

TEST(GenerationDrive, RefusedPercentileTableNamesTheGenerationPosition) {
  FactorSet set = makeSet("nnnn");
  auto *bad = dynamic_cast<Normal *>(set.factor(2));
  // The error text counts factors from 1, so index 2 is reported as factor 3.
  bad->sigma = -1;  // the quantile table cannot be built
  Owned<SamplingMethod> method;
  ASSERT_EQ(configureMethod("random", std::vector<int>{1, 10}.data(), set, method), 1);
  Generated g = generate(set, *method);
  EXPECT_EQ(g.result, -1);
  EXPECT_EQ(method->errorText, "I cannot calculate the inverse cumulative of factor 3 : generation aborted");
  EXPECT_EQ(g.sample.filled(), 0);
  EXPECT_FALSE(g.statistics);
}

TEST(GenerationDrive, FailingDesignStopsTheGeneration) {
  FactorSet set = makeSet("nnn");
  Owned<SamplingMethod> method;
  ASSERT_EQ(configureMethod("sobol", std::vector<int>{1, 0, 0}.data(), set, method), 1);
  // The Sobol design was set for three factors; a fourth added after makes the design and the set
  // disagree.
  set.add(Owned<Factor>(new Normal), FactorLink{});
  Generated g = generate(set, *method);
  EXPECT_EQ(g.result, -1);
  EXPECT_NE(method->errorText.find("does not match"), Text::npos);
}

TEST(GenerationDrive, AFrozenDesignIsNoSuccess) {
  FactorSet set = makeSet("nn");
  set.setCorrelationKind(kImanConover);
  Owned<SamplingMethod> method;
  ASSERT_EQ(configureMethod("rlhs", std::vector<int>{1, 4, 2}.data(), set, method), 1);
  // A frozen method produces no rows: the step answers -1, nothing is filled and no statistics are
  // made.
  dynamic_cast<ReplicatedLatinHypercubeMethod &>(*method).frozen = 1;
  Generated g = generate(set, *method);
  EXPECT_EQ(g.result, -1);
  EXPECT_EQ(method->errorText, "The sampling method did not generate its sample");
  EXPECT_EQ(g.sample.filled(), 0);
  EXPECT_FALSE(g.statistics);
}

// A chain of parents as deep as the factors: each step of the generation is
// looked up at its place in the order, so the work grows with the factors,
// not with the factors times the levels the chain makes.
TEST(GenerationDrive, AChainOfParentsGeneratesInWorkLinearInTheChain) {
  constexpr int n = 2000, runs = 10;
  for (const char kind : {'c', 'n'}) {
    FactorSet set = makeSet(std::string(n, kind));
    // Each factor i is the child of i - 1 with rank correlation 0.5, giving a chain 2000 deep for
    // the constants and for the normals alike.
    for (int i = 1; i < n; ++i) link(set, i, i - 1, 0.5);
    Owned<SamplingMethod> method;
    ASSERT_EQ(configureMethod("lhs", std::vector<int>{1, runs}.data(), set, method), 1);
    const std::size_t before = set.orderSteps();
    Generated g = generate(set, *method);
    ASSERT_EQ(g.result, 100) << kind << ": " << method->errorText;
    // At most 8 order steps per factor; a lookup that walked the chain at each level would grow
    // with the square of n.
    EXPECT_LE(set.orderSteps() - before, std::size_t{8} * n) << kind;
    // The root first, each factor after its parent; constants in set order.
    for (int s = 0; s < n; ++s) ASSERT_EQ(set.generationIndex(s), s) << kind;
    ASSERT_EQ(g.sample.filled(), runs);
    if (kind == 'c') {
      EXPECT_EQ(column(g.sample, n - 1), std::vector<double>(runs, kConstantValue));
    }
    ASSERT_TRUE(g.statistics);
    EXPECT_EQ(g.statistics->size(), n);
  }
}

TEST(GenerationDrive, FixedSamplesAreTakenAsTheyStand) {
  FactorSet set = makeSet("nn");
  FixedSamplesMethod fixed;
  fixed.samples->setSize(2, 2);
  double rows[2][2] = {{-3, 4}, {5, 6}};
  for (auto &row : rows) fixed.samples->appendRow(row);
  // The fixed method is driven by itself, with no configuration, over two executions.
  fixed.setExecutions(2);
  Generated g = generate(set, fixed);
  ASSERT_EQ(g.result, 100);
  // The fixed value -3 is taken as it stands rather than read as a probability, and no statistics
  // are made for fixed rows.
  EXPECT_EQ(g.sample.row(0)[0], -3);
  EXPECT_FALSE(g.statistics);
}

}  // namespace
