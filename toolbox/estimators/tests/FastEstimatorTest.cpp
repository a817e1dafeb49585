#include "toolbox/estimators/FastEstimator.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/sampling/FastMethod.h"

#include <gtest/gtest.h>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

FastMethod configured(int variant, int executions, int factors, int sampled) {
  FastMethod fast;
  fast.setVariant(variant);
  fast.setExecutions(executions);
  fast.setSeed(3);
  fast.setFactorCount(factors);
  fast.sampledCount = sampled;
  return fast;
}

// The design's sample over factors of the given kinds, its analysis prepared.
void prepared(FastMethod &fast, const std::string &kinds, Designed &d) {
  d = generateWith(fast, makeFactors(kinds));
  ASSERT_EQ(fast.prepareAnalysis(*d.factors), 1) << fast.errorText;
  d.layout = describeDesign(&fast, *d.factors, d.sample);
}

double linear(const double *x) { return x[0] + 2 * x[1] + 3 * x[2]; }

TEST(FastEstimator, ClassicLinearModel) {
  FastMethod fast = configured(0, 1001, 3, 3);
  ASSERT_EQ(fast.checkSampleSize(3), 1) << fast.errorText;
  Designed d;
  ASSERT_NO_FATAL_FAILURE(prepared(fast, "uuu", d));
  FastEstimator e;
  ASSERT_EQ(analyse(e, d, linear), 1) << e.errorText();
  double first[3], total[3] = {-1, -1, -1};
  ASSERT_EQ(e.getFirstOrder(0, first), 1);
  ASSERT_EQ(e.getTotal(0, total), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(first[i], (i + 1.0) * (i + 1.0) / 14, 0.03) << "factor " << i;
    EXPECT_EQ(total[i], 0);
  }
  EXPECT_EQ(e.unitCount(), 3);
}

TEST(FastEstimator, ExtendedIshigamiFirstOrderAndTotal) {
  FastMethod fast = configured(1, 6000, 3, 3);
  ASSERT_EQ(fast.checkSampleSize(3), 1) << fast.errorText;
  Designed d;
  ASSERT_NO_FATAL_FAILURE(prepared(fast, "uuu", d));
  FastEstimator e;
  ASSERT_EQ(analyse(e, d, ishigami), 1) << e.errorText();
  expectIshigamiIndices(e, 0.03, 0.05);
}

TEST(FastEstimator, ClassicSkipsAConstantFactor) {
  FastMethod fast = configured(0, 301, 4, 3);
  Designed d;
  ASSERT_NO_FATAL_FAILURE(prepared(fast, "ucuu", d));
  FastEstimator e;
  ASSERT_EQ(analyse(e, d, [](const double *x) { return x[0] + 2 * x[2] + 3 * x[3]; }), 1) << e.errorText();
  double first[4];
  e.getFirstOrder(0, first);
  EXPECT_EQ(first[1], 0);
  // The third factor reads the second unit record: its own frequency.
  EXPECT_NEAR(first[2], 4.0 / 14, 0.03);
  EXPECT_NEAR(first[3], 9.0 / 14, 0.03);
}

TEST(FastEstimator, GroupsComeFirst) {
  FastMethod fast = configured(2, 1300, 3, 3);
  fast.addGroup("group1");
  ASSERT_EQ(fast.assignToGroup("group1", "x1"), 1);
  ASSERT_EQ(fast.assignToGroup("group1", "x2"), 1);
  ASSERT_EQ(fast.checkSampleSize(3), 1) << fast.errorText;
  Designed d;
  ASSERT_NO_FATAL_FAILURE(prepared(fast, "uuu", d));
  FastEstimator e;
  ASSERT_EQ(analyse(e, d, [](const double *x) { return x[0] + x[1] + 0.2 * x[2]; }), 1) << e.errorText();
  ASSERT_EQ(e.unitCount(), 2);
  EXPECT_EQ(e.records()[0].name, "group1");
  EXPECT_EQ(e.records()[1].name, "x3");
  double first[2];
  e.getFirstOrder(0, first);
  EXPECT_NEAR(first[0], 2.0 / 2.04, 0.1);
  EXPECT_NEAR(first[1], 0.04 / 2.04, 0.03);
}

// A hand-made extended layout: one factor, one curve of n runs at omega.
struct HandMade {
  Owned<FactorSet> factors = makeFactors("u");
  SampleDesign sample;
  DesignLayout layout;
  HandMade(int omega, int n) {
    layout.methodCode = 0;
    layout.fast.variant = 1;
    layout.fast.units.push_back({omega, 1, n});
    sample.setSize(n, 1);
    for (int j = 0; j < n; ++j) {
      double s = std::numbers::pi * (2.0 * j + 1 - n) / n;
      double x = 0.5 + std::asin(std::sin(omega * s)) / std::numbers::pi;
      sample.appendRow(&x);
    }
  }
};

TEST(FastEstimator, FourierSumsWorkedByHand) {
  // N = 5, M = 2: y1 = y3 = 1 gives A = 2 cos 72 degrees, B = 0, so
  // 2 (A/5)^2 = 8 cos^2(72)/25 = (3 - sqrt 5)/25; y3 - y1 = 2 gives
  // B = 2 sin 72 degrees and (5 + sqrt 5)/25.
  const double even[5] = {0, 1, 0, 1, 0}, odd[5] = {0, -1, 0, 1, 0};
  EXPECT_NEAR(fourierPower(even, 5, 1, 1, false), (3 - std::sqrt(5.0)) / 25, 1e-15);
  EXPECT_NEAR(fourierPower(odd, 5, 1, 1, false), (5 + std::sqrt(5.0)) / 25, 1e-15);
  // N = 4: the classic even form pairs y1 with y2 and y0 with y3 (A = -1,
  // B = 2: 2 (1/16 + 4/16)); the extended form centres on y1 and leaves y3
  // out (A = 0, B = 1: 2/16).
  const double y[4] = {1, 0, 2, 0};
  EXPECT_NEAR(fourierPower(y, 4, 1, 1, true), 0.625, 1e-15);
  EXPECT_NEAR(fourierPower(y, 4, 1, 1, false), 0.125, 1e-15);
}

TEST(FastEstimator, FourHarmonicsOfFiveRunsHoldTheWholeVariance) {
  // With N = 5 and omega = 1 the harmonics 1 to 4 are every frequency, so
  // V = 2 sum(y^2)/N while D = sum(y^2)/(N - 1): the index is 8/5 for any
  // output that is not constant, classic or extended, over any number of
  // curves; omega = 1 has no low frequency, so the total index is 1.
  const std::vector<double> y = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  auto factors = makeFactors("u");
  SampleDesign sample, outputs;
  sample.setSize(10, 1);
  outputs.setSize(10, 1);
  for (double v : y) {
    double x = 0.5;
    sample.appendRow(&x);
    outputs.appendRow(&v);
  }
  for (int variant : {0, 1}) {
    DesignLayout layout;
    layout.methodCode = 0;
    layout.fast.variant = variant;
    layout.fast.units.push_back({1, variant == 0 ? 1 : 2, 5});
    FastEstimator e;
    e.setFactorCount(1);
    e.setOutputCount(1);
    ASSERT_EQ(e.compute({*factors, sample, layout}, outputs), 1) << e.errorText();
    double first[1], total[1];
    e.getFirstOrder(0, first);
    e.getTotal(0, total);
    EXPECT_NEAR(first[0], 1.6, 1e-12) << variant;
    EXPECT_EQ(total[0], variant == 0 ? 0 : 1) << variant;
  }
}

TEST(FastEstimator, OmegaOneHasNoLowFrequencies) {
  HandMade h(1, 9);
  FastEstimator e;
  e.setFactorCount(1);
  e.setOutputCount(1);
  SampleDesign y = outputsOf(h.sample, [](const double *x) { return x[0] * x[0]; });
  ASSERT_EQ(e.compute({*h.factors, h.sample, h.layout}, y), 1);
  double total[1];
  e.getTotal(0, total);
  EXPECT_EQ(total[0], 1);
}

TEST(FastEstimator, EvenCurveLeavesTheLastRunOutOfTheSums) {
  const int n = 10;
  std::vector<double> a(n), b(n);
  for (int j = 0; j < n; ++j) a[j] = b[j] = std::sin(0.7 * j) - 0.1 * j;
  b[n - 1] += 5;
  for (int p = 1; p <= 4; ++p)
    EXPECT_EQ(fourierPower(a.data(), n, p, 3, false), fourierPower(b.data(), n, p, 3, false));
  // The classic even form uses every run.
  EXPECT_NE(fourierPower(a.data(), n, 1, 3, true), fourierPower(b.data(), n, 1, 3, true));
}

TEST(FastEstimator, CurvesBeyondTheOutputsAreRefused) {
  HandMade h(4, 33);
  h.layout.fast.units[0].resamplings = 2;  // 66 runs wanted, 33 present
  FastEstimator e;
  e.setFactorCount(1);
  e.setOutputCount(1);
  SampleDesign y = outputsOf(h.sample, [](const double *x) { return x[0]; });
  EXPECT_EQ(e.compute({*h.factors, h.sample, h.layout}, y), 0);
  EXPECT_STREQ(e.errorText(), "The model outputs hold fewer runs than the FAST design");
  h.layout.fast.units.clear();
  EXPECT_EQ(e.compute({*h.factors, h.sample, h.layout}, y), 0);
  h.layout.methodCode = 7;
  EXPECT_EQ(e.compute({*h.factors, h.sample, h.layout}, y), 0);
}

TEST(FastEstimator, SectionRoundTrip) {
  FastMethod fast = configured(1, 600, 3, 3);
  Designed d = generateWith(fast, makeFactors("uuu"));
  FastEstimator e;
  ASSERT_EQ(analyse(e, d, linear), 1) << e.errorText();
  std::string text = sectionText(e);
  EXPECT_EQ(text.rfind("2\n3\n1\n3\nindexes = yes\nx1\n3\t \t", 0), 0u) << text.substr(0, 40);
  FastEstimator back;
  ASSERT_TRUE(readsBack(text, back));
  ASSERT_EQ(back.unitCount(), 3);
  double a[3], b[3];
  e.getTotal(0, a);
  back.getTotal(0, b);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9);
}

}  // namespace
