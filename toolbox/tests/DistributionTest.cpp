// Each distribution against Boost.Math's own functions: moments, cdf, density
// and quantile at a table of points, truncated windows included.
#include "toolbox/factors/Bounded.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Truncatable.h"
#include "toolbox/factors/Uniform.h"
#include "toolbox/tests/FactorTestSupport.h"

#include <gtest/gtest.h>
#include <boost/math/distributions.hpp>

#include <cmath>
#include <functional>
#include <memory>

using namespace pelmux;
namespace bm = boost::math;

namespace {

// x = shift + scale * y, where y follows the Boost distribution.
template <class D>
struct Affine {
  // The Boost distribution in standard form; shift and scale default to 0 and 1, so
  // Affine<bm::normal>{bm::normal(10, 2)} uses Boost's parameters unchanged.
  D d;
  double shift = 0;
  double scale = 1;
  double mean() const { return shift + scale * bm::mean(d); }
  double sd() const { return scale * bm::standard_deviation(d); }
  // Maps x back to the standard variable: exponential(2) shifted by 1 at x = 1 + ln2 / 2 gives y =
  // ln2 / 2 and cdf 1 - exp(-ln2) = 0.5.
  double cdf(double x) const { return bm::cdf(d, (x - shift) / scale); }
  // Dividing by scale keeps the density per unit of x: a beta stretched over [10, 14] has a
  // quarter of Boost's height.
  double pdf(double x) const { return bm::pdf(d, (x - shift) / scale) / scale; }
  double quantile(double p) const { return shift + scale * bm::quantile(d, p); }
};

// Points spread over the central 99.8 percent of the distribution.
template <class R>
void expectAgreement(Distribution &f, const R &reference, double left, double right) {
  // Relative tolerance, so a mean of 10 may differ by 1.1e-11.
  EXPECT_NEAR(f.mean(), reference.mean(), 1e-12 * (1 + std::fabs(reference.mean())));
  EXPECT_NEAR(f.stdDev(), reference.sd(), 1e-12 * (1 + reference.sd()));
  // The same untruncated reference serves every window, so cdf and pdf are expected to ignore
  // truncation; only the quantile below feels it.
  for (double p : {0.001, 0.01, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99, 0.999}) {
    double x = reference.quantile(p);
    EXPECT_NEAR(f.cdf(x), reference.cdf(x), 1e-12) << f.typeName << " cdf at " << x;
    EXPECT_NEAR(f.pdf(x), reference.pdf(x), 1e-10 * (1 + reference.pdf(x))) << f.typeName << " pdf at " << x;
  }
  // The table holds 101 percentile points, 0 to 100.
  ASSERT_EQ(f.buildPercentileTable(), 1) << f.typeName;
  ASSERT_EQ(f.percentileTable.size(), 101u);
  for (double p : {0.0, 0.05, 0.2, 0.5, 0.63, 0.8, 0.95, 0.999, 1.0}) {
    // The window's probability for p: window 0.2 to 0.7 with p = 0.5 gives q = 0.45, and p = 0
    // must land on the left truncation.
    double q = left + (right - left) * p;
    double x = f.quantile(p);
    // Within the tolerance of the search, in probability.
    EXPECT_NEAR(reference.cdf(x), q, 2e-6 * q + 1e-10) << f.typeName << " quantile at " << p;
  }
  // Cleared tables must be empty, so a later build starts afresh.
  f.clearPercentileTable();
  EXPECT_TRUE(f.percentileTable.empty());
}

}  // namespace

TEST(Truncatable, NormalAgreesWithBoostInsideDefaultAndNarrowWindows) {
  Normal n;
  n.mu = 10;
  ASSERT_EQ(n.setStdDev(2), 1);
  expectAgreement(n, Affine<bm::normal>{bm::normal(10, 2)}, 0.001, 0.999);
  ASSERT_EQ(n.setLeftTruncation(0.2), 1);
  ASSERT_EQ(n.setRightTruncation(0.7), 1);
  // Narrow window: quantile(0) to quantile(1) must cover only the 0.2 to 0.7 band of the
  // untruncated normal.
  expectAgreement(n, Affine<bm::normal>{bm::normal(10, 2)}, 0.2, 0.7);
}

TEST(Truncatable, LogNormalAgreesWithBoost) {
  LogNormal n;
  n.mu = 0.5;
  ASSERT_EQ(n.setStdDev(0.8), 1);
  ASSERT_EQ(n.setLeftTruncation(0.05), 1);
  expectAgreement(n, Affine<bm::lognormal>{bm::lognormal(0.5, 0.8)}, 0.05, 0.999);
  EXPECT_EQ(n.cdf(-1), 0);
  EXPECT_EQ(n.cdf(0), 0);
}

TEST(Truncatable, ExponentialGammaAndWeibullAgreeWithBoostOnTheirShiftedSupport) {
  Exponential e;
  ASSERT_EQ(e.setLambda(2), 1);
  ASSERT_EQ(e.setB(1), 1);
  // The window starts at 0 here, so quantile(0) must fall on the shift B = 1.
  expectAgreement(e, Affine<bm::exponential>{bm::exponential(2), 1, 1}, 0, 0.999);
  ASSERT_EQ(e.setRightTruncation(0.9), 1);
  expectAgreement(e, Affine<bm::exponential>{bm::exponential(2), 1, 1}, 0, 0.9);

  Gamma g;
  ASSERT_EQ(g.setR(3), 1);
  ASSERT_EQ(g.setLambda(0.5), 1);
  ASSERT_EQ(g.setB(2), 1);
  EXPECT_DOUBLE_EQ(g.gammaOfR(), 2);
  // Boost's gamma takes shape 3 and scale 2, the inverse of lambda 0.5; gammaOfR is Gamma(3) = 2!
  // = 2.
  expectAgreement(g, Affine<bm::gamma_distribution<>>{bm::gamma_distribution<>(3, 2), 2, 1}, 0, 0.999);

  Weibull w;
  ASSERT_EQ(w.setBeta(1.5), 1);
  ASSERT_EQ(w.setN(2), 1);
  ASSERT_EQ(w.setB(0.5), 1);
  ASSERT_EQ(w.setRightTruncation(0.95), 1);
  // Boost's weibull takes shape 1.5 and scale 2, which setBeta and setN are expected to match,
  // shifted by 0.5.
  expectAgreement(w, Affine<bm::weibull>{bm::weibull(1.5, 2), 0.5, 1}, 0, 0.95);
}

TEST(Bounded, BetaAndTriangularAgreeWithBoost) {
  Beta b;
  b.setParameters(2, 5, 10, 14);
  // Beta(2, 5) stretched over [10, 14]: shift 10, scale 4, untruncated window.
  expectAgreement(b, Affine<bm::beta_distribution<>>{bm::beta_distribution<>(2, 5), 10, 4}, 0, 1);
  Triangular t;
  ASSERT_EQ(t.setParameters(1, 2, 4), 1);
  expectAgreement(t, Affine<bm::triangular>{bm::triangular(1, 2, 4)}, 0, 1);
}

TEST(Piecewise, UniformAndLogUniformAgreeWithBoost) {
  Uniform u;
  Owned<Interval> i = interval(2, 5);
  // A fresh Uniform holds an interval on [0, 1]; without clearing, [2, 5] would be a second
  // interval.
  u.clearIntervals();
  ASSERT_EQ(u.addInterval(i), 1);
  expectAgreement(u, Affine<bm::uniform>{bm::uniform(2, 5)}, 0, 1);

  // Log-uniform: uniform in the logarithm.
  LogUniform l;
  l.clearIntervals();
  Owned<Interval> li = interval<LogInterval>(1, 100);
  ASSERT_EQ(l.addInterval(li), 1);
  bm::uniform logScale(0, std::log(100.0));
  for (double x : {1.5, 10.0, 50.0}) {
    // The cdf is the uniform cdf of ln x, and the pdf gains the factor 1 / x from the change of
    // variable.
    EXPECT_NEAR(l.cdf(x), bm::cdf(logScale, std::log(x)), 1e-14);
    EXPECT_NEAR(l.pdf(x), bm::pdf(logScale, std::log(x)) / x, 1e-14);
  }
  // Closed-form mean (100 - 1) / ln 100 of the log-uniform on [1, 100].
  EXPECT_NEAR(l.logUniformMean(), 99 / std::log(100.0), 1e-12);
  ASSERT_EQ(l.buildPercentileTable(), 1);
  // ln 10 is half of ln 100, so the median is 10.
  EXPECT_NEAR(l.quantile(0.5), 10, 1e-7);
}

TEST(Piecewise, TwoIntervalsWithAGap) {
  Uniform u;
  u.clearIntervals();
  for (double left : {0.0, 2.0}) {
    Owned<Interval> i = interval(left, left + 1, 0.5);
    ASSERT_EQ(u.addInterval(i), 1);
  }
  // Weights 0.5 on [0, 1] and [2, 3]: the gap holds cdf 0.5 with density 0, and 2.5 adds half the
  // second weight, 0.75.
  EXPECT_DOUBLE_EQ(u.cdf(1.5), 0.5);
  EXPECT_DOUBLE_EQ(u.pdf(1.5), 0);
  EXPECT_DOUBLE_EQ(u.cdf(2.5), 0.75);
  // Midpoints 0.5 and 2.5 weighted equally give 1.5; quantiles 0.25 and 0.75 fall at those
  // midpoints.
  EXPECT_DOUBLE_EQ(u.mean(), 1.5);
  EXPECT_EQ(u.checkWeights(), 1);
  ASSERT_EQ(u.buildPercentileTable(), 1);
  EXPECT_NEAR(u.quantile(0.25), 0.5, 1e-9);
  EXPECT_NEAR(u.quantile(0.75), 2.5, 1e-9);
}

// Moments far from 0 come from closed forms that keep every digit.
class MomentsFarFromZero : public ::testing::TestWithParam<double> {};

TEST_P(MomentsFarFromZero, TriangularUniformAndDiscreteKeepTheirSpread) {
  double o = GetParam();
  Triangular t;
  ASSERT_EQ(t.setParameters(o, o + 1, o + 2), 1);
  // Triangular (0, 1, 2) has variance (0 + 1 + 4 - 0 - 0 - 2) / 18 = 1/6 at any offset; a formula
  // subtracting squared means would lose these digits near 1e9.
  EXPECT_NEAR(t.stdDev(), std::sqrt(1.0 / 6.0), 1e-12);
  // At offset 0 the tolerance is 0, so the mean must be exact.
  EXPECT_NEAR(t.mean(), o + 1, 1e-9 * o);
  Uniform u;
  u.clearIntervals();
  Owned<Interval> i = interval(o, o + 1);
  ASSERT_EQ(u.addInterval(i), 1);
  EXPECT_NEAR(u.stdDev(), std::sqrt(1.0 / 12.0), 1e-12);
  Discrete d;
  d.clearPoints();
  for (double v : {o, o + 1}) {
    Owned<Interval> p = interval(v, v + 1, 0.5);
    ASSERT_EQ(d.addPoint(p), 1);
  }
  // Two points one apart, each weight 0.5, give a standard deviation of 0.5.
  EXPECT_NEAR(d.stdDev(), 0.5, 1e-12);
}
INSTANTIATE_TEST_SUITE_P(Offsets, MomentsFarFromZero, ::testing::Values(0.0, 1e5, 1e6, 1e9));

TEST(Bases, PercentileTableOfTheStandardNormal) {
  Normal n;
  ASSERT_EQ(n.buildPercentileTable(), 1);
  const auto &t = n.percentileTable;
  // End points sit in the tails, never at 0 or 1 exactly.
  EXPECT_GT(t[0].p, 0);
  EXPECT_LE(t[0].p, 1e-11);
  EXPECT_NEAR(t[50].x, 0, 1e-6);
  EXPECT_GE(t[50].p, 0.5);
  EXPECT_LT(t[100].p, 1);
  EXPECT_GE(t[100].p, 1 - 1e-11);
  for (int k = 1; k < 100; ++k) EXPECT_GE(t[k].p, 0.01 * k - 1e-12) << k;
  // With the default right truncation 0.999, quantile(1) lands where the cdf is 0.999.
  double q = n.quantile(1);
  EXPECT_NEAR(bm::cdf(bm::normal(), q), 0.999, 0.999 * 1e-6);
}

// A cdf with a jump: the truncated quantile's bisection cannot meet its
// probability tolerance and must still stop.
class Step : public TruncatedDistribution {
 public:
  Step() : TruncatedDistribution("Step", "step") {}
  int getType() const override { return 99; }
  void print(std::ostream &) const override {}
  std::istream &read(std::istream &in) override { return in; }
  Factor *clone() const override { return new Step(*this); }
  double mean() const override { return 0; }
  double stdDev() const override { return 1; }
  // The cdf jumps from 0.2 to 0.8 at 0 and never takes a value between.
  double cdf(double x) const override { return x < 0 ? 0.2 : 0.8; }
  double pdf(double) const override { return 0; }
};

TEST(Bases, TruncatedQuantileStopsAtAJump) {
  Step s;
  for (int k = 0; k < 101; ++k) s.percentileTable.push_back({k - 50.0, k < 50 ? 0.2 : 0.8});
  // Points 49 and 50 bracket the jump at -1 and 1.
  s.percentileTable[49] = {-1, 0.2};
  s.percentileTable[50] = {1, 0.8};
  ASSERT_EQ(s.setLeftTruncation(0.49), 1);
  ASSERT_EQ(s.setRightTruncation(0.5), 1);
  // The window 0.49 to 0.5 asks for probability 0.495, which no x gives, so the search must end at
  // the jump itself.
  double x = s.quantile(0.5);
  EXPECT_NEAR(x, 0, 1e-12);
}

TEST(Bases, TruncationSetterMessages) {
  Normal n;
  ASSERT_EQ(n.setRightTruncation(0.4), 1);
  // Left truncation must lie in [0.001, right]; right in [left, 0.999].
  EXPECT_EQ(n.setLeftTruncation(0.5), 0);
  EXPECT_EQ(n.errorText, "Left truncation cannot be less than 0.001 or greater than right truncation");
  EXPECT_EQ(n.setRightTruncation(1), 0);
  EXPECT_EQ(n.errorText, "Right truncation cannot be less than left truncation or greater than 0.999");
  Exponential e;
  EXPECT_EQ(e.setRightTruncation(0), 0);
  EXPECT_EQ(e.errorText, "Truncation must be between 0 and 1");
  Weibull w;
  // Weibull accepts a right truncation of 0 that Exponential refuses.
  EXPECT_EQ(w.setRightTruncation(0), 1);
}

TEST(Bases, DefaultTruncationsApplyToLaterFactors) {
  // Bounds are refused at 0 and when equal; the default is global, so the test restores 0.001 and
  // 0.999 for later factors.
  EXPECT_EQ(setDefaultTruncations(0, 0.9), 0);
  EXPECT_EQ(setDefaultTruncations(0.5, 0.5), 0);
  ASSERT_EQ(setDefaultTruncations(0.01, 0.99), 1);
  Normal n;
  EXPECT_EQ(n.leftTruncation, 0.01);
  EXPECT_EQ(n.rightTruncation, 0.99);
  ASSERT_EQ(setDefaultTruncations(0.001, 0.999), 1);
}

TEST(Bases, RefusedParametersGiveTheFailureValue) {
  Normal n;
  // A zero standard deviation is accepted, yet cdf answers -1 and the table cannot be built.
  ASSERT_EQ(n.setStdDev(0), 1);
  EXPECT_EQ(n.cdf(0), -1);
  EXPECT_EQ(n.buildPercentileTable(), 0);
  Beta b;
  b.setParameters(-1, 2, 0, 1);
  EXPECT_EQ(b.cdf(0.5), -1);
}

TEST(Discrete, QuantileMomentsAndPoints) {
  // A fresh Discrete puts weight 0.5 on 0 and on 1.
  Discrete fresh;
  EXPECT_DOUBLE_EQ(fresh.mean(), 0.5);
  EXPECT_DOUBLE_EQ(fresh.stdDev(), 0.5);
  EXPECT_DOUBLE_EQ(fresh.cdf(0.7), 0.5);
  EXPECT_DOUBLE_EQ(fresh.pdf(1), 0.5);
  EXPECT_DOUBLE_EQ(fresh.pdf(0.5), 0);

  Discrete d;
  d.clearPoints();
  const double values[] = {1, 2, 3}, weights[] = {0.2, 0.3, 0.5};
  for (int i = 0; i < 3; ++i) {
    Owned<Interval> p = interval(values[i], values[i] + 1, weights[i]);
    ASSERT_EQ(d.addPoint(p), 1);
  }
  Owned<Interval> again = interval(2, 3);
  // A point at 2 already exists, whatever its weight.
  EXPECT_EQ(d.addPoint(again), 0);
  EXPECT_EQ(d.errorText, "The new point already exists");
  struct Case {
    double p, value;
  };
  // Cumulative weights 0.2, 0.5, 1: a p equal to a cumulative weight moves to the next value, so
  // 0.2 gives 2 and 0.5 gives 3.
  for (Case c : {Case{0, 1}, Case{0.2, 2}, Case{0.49, 2}, Case{0.5, 3}, Case{0.99, 3}})
    EXPECT_EQ(d.discreteQuantile(c.p), c.value) << c.p;
}

TEST(Discrete, DummyAnswersZero) {
  Dummy d;
  // Dummy builds a table but answers 0 for every moment, cdf, pdf and quantile.
  EXPECT_EQ(d.buildPercentileTable(), 1);
  EXPECT_EQ(d.mean() + d.stdDev() + d.cdf(1) + d.pdf(1) + d.quantile(0.5), 0);
}
