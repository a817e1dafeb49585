// Edge cases of the factor classes, each value worked out by hand from the
// distribution formulas.
#include "toolbox/factors/Bounded.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Relation.h"
#include "toolbox/factors/Truncatable.h"
#include "toolbox/factors/Uniform.h"
#include "toolbox/tests/FactorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>

using namespace pelmux;

TEST(TruncatableEdges, NormalAndLogNormalAtTheirTellingPoints) {
  Normal n;
  n.mu = 10;
  ASSERT_EQ(n.setStdDev(2), 1);
  EXPECT_DOUBLE_EQ(n.cdf(10), 0.5);
  EXPECT_DOUBLE_EQ(n.pdf(10), 1 / (2 * std::sqrt(2 * std::numbers::pi)));
  EXPECT_EQ(n.mean(), 10);
  EXPECT_EQ(n.stdDev(), 2);
  EXPECT_EQ(n.setStdDev(-1), 0);
  EXPECT_EQ(n.errorText, "Standard deviation must be >= 0");
  EXPECT_EQ(n.sigma, 2);

  LogNormal l;
  EXPECT_DOUBLE_EQ(l.mean(), std::exp(0.5));
  EXPECT_DOUBLE_EQ(l.cdf(1), 0.5);
  EXPECT_EQ(l.cdf(-2), 0);
}

TEST(TruncatableEdges, ExponentialGammaAndWeibullAtTheirTellingPoints) {
  Exponential e;
  ASSERT_EQ(e.setLambda(2), 1);
  ASSERT_EQ(e.setB(1), 1);
  EXPECT_EQ(e.cdf(1), 0);
  EXPECT_NEAR(e.cdf(1 + std::log(2.0) / 2), 0.5, 1e-15);
  EXPECT_DOUBLE_EQ(e.mean(), 1.5);

  // r 1, lambda 1: the exponential's cdf, 1 - exp(-x).
  Gamma g;
  for (double x : {0.1, 1.0, 3.0}) EXPECT_NEAR(g.cdf(x), 1 - std::exp(-x), 1e-15) << x;
  EXPECT_EQ(g.setLambda(0), 0);
  EXPECT_EQ(g.errorText, "Lambda must be >= 0");
  EXPECT_EQ(g.setRightTruncation(0), 0);
  EXPECT_EQ(g.errorText, "Truncation must be between 0 and 1");
  ASSERT_EQ(g.setR(3), 1);
  EXPECT_DOUBLE_EQ(g.gammaOfR(), 2);

  // beta 1, n 2: an exponential of rate 0.5.
  Weibull w;
  ASSERT_EQ(w.setN(2), 1);
  for (double x : {0.5, 2.0, 7.0}) {
    EXPECT_NEAR(w.cdf(x), 1 - std::exp(-0.5 * x), 1e-15) << x;
    EXPECT_NEAR(w.pdf(x), 0.5 * std::exp(-0.5 * x), 1e-15) << x;
  }
  EXPECT_EQ(w.pdf(-1), 0);
  EXPECT_EQ(w.cdf(0), 0);
}

// A gamma lambda that a reader stored as 0 makes the incomplete gamma
// function refuse its arguments, so the cdf gives its failure value.
TEST(TruncatableEdges, GammaReadWithAZeroRateRefusesItsCdf) {
  std::istringstream in("g\n\n1\t2\t0\t0\t0.99\n");
  Gamma g;
  g.read(in);
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(g.lambda, 0);
  EXPECT_EQ(g.cdf(-1), 0);  // below the support: no call at all
  EXPECT_EQ(g.cdf(1), -1);
  EXPECT_EQ(g.buildPercentileTable(), 0);
}

// y^(r - 1) e^(-y) lambda / Gamma(r) at y = 0 with r below 1 is unbounded.
TEST(TruncatableEdges, GammaDensityAtItsShiftWithAShapeBelowOne) {
  Gamma g;
  ASSERT_EQ(g.setR(0.5), 1);
  ASSERT_EQ(g.setB(1), 1);
  EXPECT_EQ(g.pdf(1), std::numeric_limits<double>::infinity());
  EXPECT_EQ(g.pdf(0.5), 0);
  // r = 1: lambda, the exponential's density at its shift.
  Gamma one;
  ASSERT_EQ(one.setLambda(3), 1);
  EXPECT_DOUBLE_EQ(one.pdf(0), 3);
  Gamma two;
  ASSERT_EQ(two.setR(2), 1);
  EXPECT_EQ(two.pdf(0), 0);
}

TEST(BoundedEdges, BetaAtItsTellingPoints) {
  Beta b;
  b.setParameters(2, 2, 10, 12);
  EXPECT_DOUBLE_EQ(b.mean(), 11);
  EXPECT_DOUBLE_EQ(b.stdDev(), 2 * std::sqrt(4.0 / 80));
  EXPECT_NEAR(b.cdf(11), 0.5, 1e-15);
  EXPECT_EQ(b.cdf(12), 1);
  EXPECT_EQ(b.cdf(9), 0);
  // (1 - y) y / (B(2, 2) x range) at y = 0.5: 0.25 / (2 / 6).
  EXPECT_DOUBLE_EQ(b.pdf(11), 0.75);
}

// A shape parameter of 0 read from a record is refused by the incomplete
// beta function, as a negative one is.
TEST(BoundedEdges, BetaReadWithAZeroShapeRefusesItsCdf) {
  for (const char *numbers : {"1\t0\t2\t0\t1\n", "1\t2\t0\t0\t1\n"}) {
    std::istringstream in(std::string("b\n\n") + numbers);
    Beta b;
    b.read(in);
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(b.cdf(0.5), -1) << numbers;
    EXPECT_EQ(b.cdf(2), 1);
    EXPECT_EQ(b.cdf(-1), 0);
    EXPECT_EQ(b.buildPercentileTable(), 0);
  }
}

TEST(BoundedEdges, BetaReadOnAShiftedRangeBuildsItsTableInside) {
  std::istringstream in("b\n\n1\t2\t3\t100\t104\n");
  Beta b;
  b.read(in);
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(b.range, 4);
  EXPECT_DOUBLE_EQ(b.betaFunction, 1.0 / 12);  // B(2, 3) = 1! 2! / 4!
  ASSERT_EQ(b.buildPercentileTable(), 1);
  const auto &t = b.percentileTable;
  EXPECT_GT(t[0].x, 100);
  EXPECT_LT(t[0].x, 100.01);
  EXPECT_LT(t[100].x, 104);
  EXPECT_GT(t[100].x, 103.99);
}

TEST(BoundedEdges, TriangularAtItsTellingPoints) {
  Triangular t;
  EXPECT_DOUBLE_EQ(t.mean(), 1);
  EXPECT_DOUBLE_EQ(t.cdf(1), 0.5);
  EXPECT_DOUBLE_EQ(t.pdf(1), 1);
  EXPECT_DOUBLE_EQ(t.cdf(0.5), 0.125);
  EXPECT_DOUBLE_EQ(t.cdf(1.5), 0.875);
  ASSERT_EQ(t.setParameters(0, 3, 4), 1);
  EXPECT_DOUBLE_EQ(t.cdfAtMode, 0.75);
  EXPECT_DOUBLE_EQ(t.peakHeight, 0.5);
  EXPECT_DOUBLE_EQ(t.mean(), 7.0 / 3);
}

// The plain quantile (not truncated) answers point 100 for p = 1 and a value
// inside the bracket of its percentile points otherwise.
TEST(BasesEdges, PlainQuantileStaysInItsBracket) {
  Triangular t;
  ASSERT_EQ(t.buildPercentileTable(), 1);
  const auto &table = t.percentileTable;
  EXPECT_EQ(t.quantile(1), table[100].x);
  double q = t.quantile(0.5);
  EXPECT_GE(q, table[50].x);
  EXPECT_LE(q, table[51].x);
  EXPECT_NEAR(q, 1, 1e-9);
  // Rising side: cdf = x^2 / 2, so p = 0.125 at x = 0.5.
  EXPECT_NEAR(t.quantile(0.125), 0.5, 1e-9);
}

TEST(PiecewiseEdges, FreshUniformAndLogUniform) {
  Uniform u;
  EXPECT_DOUBLE_EQ(u.mean(), 0.5);
  EXPECT_DOUBLE_EQ(u.stdDev(), std::sqrt(1.0 / 12));
  EXPECT_DOUBLE_EQ(u.cdf(0.25), 0.25);
  EXPECT_DOUBLE_EQ(u.pdf(0.25), 1);
  EXPECT_EQ(u.cdf(2), 1);
  EXPECT_EQ(u.cdf(-1), 0);

  LogUniform l;
  const double e = std::numbers::e;
  EXPECT_DOUBLE_EQ(l.cdf(std::exp(0.5)), 0.5);
  EXPECT_DOUBLE_EQ(l.pdf(2), 0.5);
  EXPECT_DOUBLE_EQ(l.logUniformMean(), e - 1);
  EXPECT_DOUBLE_EQ(l.mean(), (1 + e) / 2);
  // sqrt((e^2 - 1) / 2 - (e - 1)^2)
  EXPECT_DOUBLE_EQ(l.logUniformStdDev(), std::sqrt((e * e - 1) / 2 - (e - 1) * (e - 1)));
}

TEST(PiecewiseEdges, WeightSums) {
  struct Case {
    bool points;
    double first, second;
    int accepted;
  };
  for (Case c : {Case{false, 0.3, 0.7, 1}, Case{false, 0.3, 0.6, 0}, Case{true, 0.5, 0.4, 0}}) {
    Uniform u;
    Discrete d;
    u.clearIntervals();
    d.clearPoints();
    Distribution &f = c.points ? static_cast<Distribution &>(d) : u;
    for (auto [left, weight] : {std::pair{0.0, c.first}, std::pair{1.0, c.second}}) {
      Owned<Interval> entry = interval(left, left + 1, weight);
      ASSERT_EQ(c.points ? d.addPoint(entry) : u.addInterval(entry), 1) << c.second;
    }
    EXPECT_EQ(c.points ? d.checkWeights() : u.checkWeights(), c.accepted) << c.second;
    if (!c.accepted) {
      EXPECT_EQ(f.errorText, "Sum of weights not equal to 1") << c.second;
    }
  }
}

TEST(DiscreteEdges, FreshDiscreteAndItsPointLimit) {
  Discrete fresh;
  EXPECT_DOUBLE_EQ(fresh.cdf(0), 0.5);
  EXPECT_DOUBLE_EQ(fresh.cdf(1), 1);
  EXPECT_DOUBLE_EQ(fresh.cdf(-0.5), 0);

  Discrete d;
  d.clearPoints();
  for (std::size_t n = 0; n <= Discrete::kMostPoints; ++n) {
    Owned<Interval> p = interval(static_cast<double>(n), n + 1.0, 1e-4);
    ASSERT_EQ(d.addPoint(p), 1) << n;
  }
  EXPECT_EQ(d.pointCount(), Discrete::kMostPoints + 1);
  Owned<Interval> more = interval(-5, -4, 1e-4);
  EXPECT_EQ(d.addPoint(more), 0);
  EXPECT_EQ(d.errorText, "Too much intervals stored");
  EXPECT_NE(more, nullptr);
}

TEST(ConstantEdges, RecordReadsBack) {
  Constant c;
  c.setName("k");
  c.value = 3.5;
  std::istringstream in = afterTypeLine(c);
  Constant back;
  back.read(in);
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(back.name, "k");
  EXPECT_EQ(back.value, 3.5);
}

// A note of any length comes back whole, as names do: a cut note would leave
// the rest of its line to be read as the numbers.
TEST(RecordEdges, LongNotesComeBackWhole) {
  const std::string note(600, 'n');
  Normal n;
  n.setName("x");
  n.setNote(note.c_str());
  n.mu = 4;
  std::istringstream in = afterTypeLine(n);
  Normal back;
  back.read(in);
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(back.note, note.c_str());
  EXPECT_EQ(back.mu, 4);
}

TEST(RecordEdges, LongExpressionsComeBackWhole) {
  std::string expression = "a";
  while (expression.size() < 400) expression += " + a";
  Relation r;
  r.setName("sum");
  ASSERT_EQ(r.setExpression(expression), 1);
  std::istringstream in = afterTypeLine(r);
  Relation back;
  back.read(in);
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(back.expression, expression.c_str());
}

// The stream-writing operator writes what print writes, for every class.
TEST(RecordEdges, StreamOperatorWritesTheRecord) {
  Normal n;
  Beta b;
  Discrete d;
  Constant c;
  Relation r;
  ASSERT_EQ(r.setExpression("x * 2"), 1);
  LogUniform l;
  for (const Factor *f : std::initializer_list<const Factor *>{&n, &b, &d, &c, &r, &l}) {
    std::ostringstream out;
    out << *f;
    EXPECT_EQ(out.str(), printed(*f)) << f->typeName;
  }
}
