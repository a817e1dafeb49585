/*
 * Checks the F and t probability routines against independent computations. The local seriesTail
 * gives an exact finite-series upper tail of F, picking one of three series by the parity of the
 * two degrees of freedom. The tests add closed forms, the significance marks, the errors raised
 * for bad arguments, and a replay of the bisection that t_Critical and F_Inverse are expected to
 * follow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "statistics/core/F_TSubs.h"
#include "statistics/core/tests/TestData.h"

using namespace odrin;
using namespace odrin::testing;

namespace {
// The classical exact finite series for the upper tail of F, as a reference.
double seriesTail(double F, int df1, int df2) {
  // x is df2/(df2 + df1·F) and y is 1 − x. For F 2.5, df1 2 and df2 10, df1·F/df2 is 0.5, so x =
  // 1/1.5 = 2/3.
  const double x = 1 / (1 + df1 * F / df2), y = 1 - x;
  auto df1Even = [&] {
    double term = 1, sum = 1, a = df2;
    // Each term multiplies the last by a·y/(2i), with a stepping df2, df2+2, and so on. For df1 2
    // the loop is empty and the tail is x^(df2/2), so F 3 with df2 10 gives (1/1.6)^5, the closed
    // form checked in ClosedForms.
    for (int i = 1; i <= df1 / 2 - 1; ++i) {
      term *= a * y / (2 * i);
      sum += term;
      a += 2;
    }
    return std::pow(x, df2 / 2.0) * sum;
  };
  // This mirrors df1Even: it builds the lower tail y^(df1/2) times a series in x and subtracts it
  // from 1.
  auto df2Even = [&] {
    double term = 1, sum = 1, a = df1;
    for (int i = 1; i <= df2 / 2 - 1; ++i) {
      term *= a * x / (2 * i);
      sum += term;
      a += 2;
    }
    return 1 - std::pow(y, df1 / 2.0) * sum;
  };
  auto oddOdd = [&] {
    // For df1 = df2 = 1 both branches below are skipped, leaving a tail of 1 − 2·atan(√F)/π.
    const double th = std::atan(std::sqrt(df1 * F / df2)), s = std::sin(th), c = std::cos(th);
    double T = th;
    if (df2 != 1) {
      double term = c, sum = c;
      for (int i = 2; i <= df2 - 3; i += 2) {
        term *= c * c * i / (i + 1);
        sum += term;
      }
      T = th + s * sum;
    }
    if (df1 != 1) {
      double g = 1;
      for (int i = 2; i <= df2 - 1; i += 2) g *= double(i) / (i - 1);
      g *= std::pow(c, df2) * s;
      double u = 1, sum = 1, a = df2 + 1;
      for (int i = 3; i <= df1 - 2; i += 2) {
        u *= a * s * s / i;
        sum += u;
        a += 2;
      }
      T -= g * sum;
    }
    return 1 - 2 * T / M_PI;
  };
  // Odd df1 takes df2Even when df2 is even and oddOdd otherwise, and even df1 with odd df2 takes
  // df1Even. When both are even either series is exact, and df2Even is taken for df2 ≥ df1.
  const bool e1 = df1 % 2 == 0, e2 = df2 % 2 == 0;
  if (!e1) return e2 ? df2Even() : oddOdd();
  if (!e2) return df1Even();
  return df2 >= df1 ? df2Even() : df1Even();
}
}  // namespace

TEST(F_Probability, AgreesWithTheExactSeriesForEveryParity) {
  const int dfs[] = {1, 2, 3, 4, 5, 7, 10, 13};
  for (int df1 : dfs)
    for (int df2 : dfs)
      for (double F : {0.3, 1.0, 2.5, 7.0}) {
        EXPECT_NEAR(F_Probability(F, df1, df2), seriesTail(F, df1, df2), 1e-9)
            << "F " << F << " df " << df1 << "," << df2;
      }
}

TEST(F_Probability, ClosedForms) {
  for (int df1 : {1, 2, 6})
    for (int df2 : {1, 4, 9}) {
      double p = -1;
      std::string mark;
      F_Probability(0.0, df1, df2, p, mark);
      EXPECT_EQ(p, 1.0);
      EXPECT_EQ(mark, "ns");
    }
  for (double F : {0.5, 3.0, 40.0}) EXPECT_REL(F_Probability(F, 1, 1), 1 - 2 * std::atan(std::sqrt(F)) / M_PI);
  EXPECT_REL(F_Probability(3, 2, 10), std::pow(1.6, -5));
  // Both even: either series gives the same tail.
  EXPECT_NEAR(seriesTail(2.0, 6, 4), F_Probability(2.0, 6, 4), 1e-12);
}

// The bounds are inclusive: 0.05 and 0.01 both give " +", which keeps its leading space. "++"
// therefore needs p strictly below 0.01.
TEST(F_Probability, SignificanceMarks) {
  EXPECT_EQ(Significance_Mark(0.05), " +");
  EXPECT_EQ(Significance_Mark(0.01), " +");
  EXPECT_EQ(Significance_Mark(0.0500001), "ns");
  EXPECT_EQ(Significance_Mark(0.0099999), "++");
  double p;
  std::string mark;
  F_Probability(1000, 3, 20, p, mark);
  EXPECT_EQ(mark, "++");
}

// A zero denominator degree of freedom raises number 11 with the library's source. A negative or
// NaN F raises number 5.
TEST(F_Probability, InvalidArgumentsRaiseRunTimeErrors) {
  expectError([] { F_Probability(1.0, 3, 0); }, 11, "ODRIN_DLL", "Division by zero");
  expectErrorNumber([] { F_Probability(-1.0, 3, 2); }, 5);
  expectErrorNumber([] { F_Probability(std::nan(""), 3, 2); }, 5);
}

TEST(t_Probability, TwoTailedAndEvenInT) {
  EXPECT_EQ(t_Probability(10, 1.7, 2), t_Probability(10, -1.7, 2));
  EXPECT_NEAR(t_Probability(10, 2.228, 2), 0.05, 1e-4);
  for (double t : {0.4, 1.0, 2.5}) {
    EXPECT_REL(t_Probability(1, t, 2), tTwoTailed(t, 1));
    EXPECT_REL(t_Probability(2, t, 2), tTwoTailed(t, 2));
    EXPECT_REL(t_Probability(3, t, 2), tTwoTailed(t, 3));
  }
}

TEST(t_Critical, FirstBisectionPointWithinTheTolerance) {
  struct Case {
    int df;
    double approx;
  };
  for (const Case c : {Case{10, 2.2282}, Case{5, 2.5707}}) {
    const double t = t_Critical(c.df, 0.05, 2);
    EXPECT_NEAR(t, c.approx, 1e-3);
    EXPECT_LT(std::abs(F_Probability(t * t, 1, c.df) - 0.05), 0.00001);
    // It is one of the bisection midpoints between 0.1 and 5000.
    double low = 0.1, high = 5000, mid = 0;
    // The F tail falls as F grows, so a tail under the target moves the upper end down to the
    // midpoint.
    for (int i = 0; i < 200; ++i) {
      mid = (low + high) / 2;
      const double p = F_Probability(mid, 1, c.df);
      if (0.05 - 0.00001 < p && p < 0.05 + 0.00001) break;
      (p < 0.05 ? high : low) = mid;
    }
    // This is exact equality, so t_Critical must use the same bracket, tolerance and halving order
    // as this replay.
    EXPECT_EQ(t * t, mid);
  }
}

TEST(F_Inverse, TargetOutsideTheBracketEndsWithAnError) {
  EXPECT_NEAR(F_Probability(F_Inverse(3, 12, 0.1), 3, 12), 0.1, 0.00001);
  // With one numerator degree of freedom no F in [0.1, 5000] reaches these.
  expectErrorNumber([] { F_Inverse(1, 1, 0.95); }, 5);
  // For F(1,1) the tail is 1 − 2·atan(√F)/π, so 0.95 needs F near 0.006 and 0.001 needs F near
  // 400000.
  expectErrorNumber([] { F_Inverse(1, 1, 0.001); }, 5);
  expectErrorNumber([] { t_Critical(30, 0.9, 2); }, 5);
}
