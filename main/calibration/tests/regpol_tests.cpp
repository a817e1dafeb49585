#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/calibration/RegPol.h"

using namespace qelm::calibration;

namespace {

Vector OneBased(std::initializer_list<double> values) {
  Vector v{0};
  v.insert(v.end(), values);
  return v;
}

std::vector<int> List(int ma) {
  std::vector<int> l(static_cast<std::size_t>(ma) + 1, 0);
  for (int k = 1; k <= ma; ++k) l[static_cast<std::size_t>(k)] = k;
  return l;
}

struct Line {
  FitStatus status;
  Vector a;
  Matrix covar;
  double chisq = -1;
  std::vector<std::string> messages;
};

Line FitLine(const Vector& x, const Vector& y, int ma = 2, double sigma = 0.2) {
  Line r;
  std::vector<std::string>* sink = &r.messages;
  RegPol reg([sink](const std::string& m) { sink->push_back(m); });
  const int n = static_cast<int>(x.size()) - 1;
  Vector sig(x.size(), sigma);
  r.a.assign(static_cast<std::size_t>(ma) + 1, 0.0);
  auto lista = List(ma);
  r.covar = MakeMatrix(ma, ma);
  r.status = reg.LFIT(x, y, sig, n, r.a, ma, lista, ma, r.covar, r.chisq);
  return r;
}

// x 1..5, y 2, 4, 5, 4, 5 by hand: Sxx 10, Sxy 6, slope 0.6, intercept
// 4 - 0.6 * 3 = 2.2; fitted 2.8 .. 5.2, SSreg 3.6, SStot 6, R2 0.6,
// SSres 2.4, F = 3.6 / (2.4 / 3) = 4.5; with 1 and 3 degrees of freedom the
// tail is 1 - (2/pi)(t + sin t cos t), t = atan(sqrt(4.5 / 3)) = 0.12403.
TEST(RegPol, WorkedStraightLineWithItsAnalysisOfVariance) {
  const Vector x = OneBased({1, 2, 3, 4, 5}), y = OneBased({2, 4, 5, 4, 5});
  const Line fit = FitLine(x, y);
  ASSERT_EQ(fit.status, FitStatus::Ok);
  EXPECT_NEAR(fit.a[1], 2.2, 1e-12);
  EXPECT_NEAR(fit.a[2], 0.6, 1e-12);
  // Equal σ of 0.2: var(slope) = σ²/Sxx, var(intercept) = σ² Σx² / (n Sxx).
  EXPECT_NEAR(fit.covar[2][2], 0.004, 1e-12);
  EXPECT_NEAR(fit.covar[1][1], 0.044, 1e-12);
  EXPECT_NEAR(fit.covar[1][2], fit.covar[2][1], 1e-15);
  EXPECT_NEAR(fit.chisq, 2.4 / 0.04, 1e-9);

  const AnovaResult anova = RegPol::ANOVARegPol(x, y, 2, fit.a);
  ASSERT_TRUE(anova.r2 && anova.f && anova.pf);
  EXPECT_NEAR(*anova.r2, 0.6, 1e-12);
  EXPECT_NEAR(*anova.f, 4.5, 1e-9);
  EXPECT_NEAR(*anova.pf, 0.12403, 5e-6);
  EXPECT_EQ(anova.mark, "ns");
  EXPECT_NEAR(anova.ssfit, 3.6, 1e-9);
  EXPECT_NEAR(anova.ssres, 2.4, 1e-9);
}

TEST(RegPol, PointsOnALineGiveThatLineAndNoChiSquare) {
  const Line fit = FitLine(OneBased({0.5, 1, 7, 3}), OneBased({2, 3, 15, 7}));
  ASSERT_EQ(fit.status, FitStatus::Ok);
  EXPECT_NEAR(fit.a[1], 1, 1e-12);
  EXPECT_NEAR(fit.a[2], 2, 1e-12);
  EXPECT_NEAR(fit.chisq, 0, 1e-18);
}

TEST(RegPol, APolynomialOfThreeTerms) {
  Vector x{0}, y{0};
  for (double v : {-2.0, -1.0, 0.0, 1.5, 3.0, 4.0}) x.push_back(v), y.push_back(1 + 2 * v + 3 * v * v);
  const Line fit = FitLine(x, y, 3);
  ASSERT_EQ(fit.status, FitStatus::Ok);
  EXPECT_NEAR(fit.a[1], 1, 1e-9);
  EXPECT_NEAR(fit.a[2], 2, 1e-9);
  EXPECT_NEAR(fit.a[3], 3, 1e-9);
}

TEST(RegPol, ACoefficientLeftOutOfTheListKeepsItsValue) {
  RegPol reg;
  const Vector x = OneBased({1, 2, 3}), y = OneBased({3, 5, 7}), sig(4, 0.2);
  Vector a{0, 1, 0};
  std::vector<int> lista{0, 2, 0};  // fit the slope only; the intercept stays 1
  Matrix covar = MakeMatrix(2, 2);
  double chisq = 0;
  ASSERT_EQ(reg.LFIT(x, y, sig, 3, a, 2, lista, 1, covar, chisq), FitStatus::Ok);
  EXPECT_EQ(lista[2], 1);
  EXPECT_DOUBLE_EQ(a[1], 1);
  EXPECT_NEAR(a[2], 2, 1e-12);
}

// All x equal give no line, whether the common value is 0.1 (whose normal
// equations round to a tiny pivot rather than zero) or a whole number.
TEST(RegPol, EqualAbscissasAreASingularFitThatChangesNothing) {
  for (double common : {0.1, 3.0, 1e-7}) {
    const Line fit = FitLine(OneBased({common, common, common}), OneBased({1, 2, 4}));
    EXPECT_EQ(fit.status, FitStatus::Singular) << common;
    EXPECT_EQ(fit.a, Vector(3, 0.0)) << common;
    EXPECT_EQ(fit.messages, std::vector<std::string>{"Singular matrix"});
  }
}

TEST(RegPol, ANearlyDependentSystemIsSingularAgainstItsScale) {
  RegPol reg;
  Matrix a = MakeMatrix(2, 2), b = MakeMatrix(2, 1);
  a[1][1] = 75, a[1][2] = 7.5, a[2][1] = 7.5, a[2][2] = 0.75 + 1e-15;
  b[1][1] = 1, b[2][1] = 2;
  EXPECT_EQ(reg.GAUSSJ(a, 2, b, 1), FitStatus::Singular);
}

TEST(RegPol, GaussJordanInvertsAndSolves) {
  RegPol reg;
  Matrix a = MakeMatrix(2, 2), b = MakeMatrix(2, 1);
  a[1][1] = 1, a[1][2] = 2, a[2][1] = 3, a[2][2] = 4;
  b[1][1] = 5, b[2][1] = 6;
  ASSERT_EQ(reg.GAUSSJ(a, 2, b, 1), FitStatus::Ok);
  // Inverse of [[1, 2], [3, 4]] is [[-2, 1], [1.5, -0.5]]; solution (-4, 4.5).
  EXPECT_NEAR(a[1][1], -2, 1e-12);
  EXPECT_NEAR(a[1][2], 1, 1e-12);
  EXPECT_NEAR(a[2][1], 1.5, 1e-12);
  EXPECT_NEAR(a[2][2], -0.5, 1e-12);
  EXPECT_NEAR(b[1][1], -4, 1e-12);
  EXPECT_NEAR(b[2][1], 4.5, 1e-12);
}

TEST(RegPol, AnIndexListNamingACoefficientTwiceIsRefused) {
  std::vector<std::string> shown;
  RegPol reg([&](const std::string& m) { shown.push_back(m); });
  const Vector x = OneBased({1, 2, 3}), y = OneBased({1, 2, 3}), sig(4, 0.2);
  Vector a{0, 7, 8};
  std::vector<int> lista{0, 1, 1};
  Matrix covar = MakeMatrix(2, 2);
  double chisq = 0;
  EXPECT_EQ(reg.LFIT(x, y, sig, 3, a, 2, lista, 2, covar, chisq), FitStatus::ImproperList);
  EXPECT_EQ(a, (Vector{0, 7, 8}));
  EXPECT_EQ(shown, std::vector<std::string>{"Improper set in LISTA"});
}

TEST(RegPol, MorePairsThanThirtyAreFittedWithEqualWeights) {
  Vector x{0}, y{0};
  for (int i = 1; i <= 45; ++i) x.push_back(i), y.push_back(0.5 * i + 3 + (i % 2 ? 0.25 : -0.25));
  const Line fit = FitLine(x, y);
  ASSERT_EQ(fit.status, FitStatus::Ok);
  // Deviations of +-0.25 alternating from i = 1 (odd count, so the mean
  // deviation is 0.25 / 45); checked against the closed-form least squares.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 1; i <= 45; ++i) sx += x[i], sy += y[i], sxx += x[i] * x[i], sxy += x[i] * y[i];
  const double slope = (45 * sxy - sx * sy) / (45 * sxx - sx * sx);
  EXPECT_NEAR(fit.a[2], slope, 1e-12);
  EXPECT_NEAR(fit.a[1], (sy - slope * sx) / 45, 1e-10);
}

TEST(RegPol, AnalysisWithoutSpreadOrDegreesOfFreedomHasNoValues) {
  const Vector a{0, 2, 0};
  const AnovaResult flat = RegPol::ANOVARegPol(OneBased({1, 2, 3}), OneBased({2, 2, 2}), 2, a);
  EXPECT_FALSE(flat.r2 || flat.f || flat.pf);
  EXPECT_EQ(flat.mark, "n.a.");

  const Line two = FitLine(OneBased({1, 2}), OneBased({1, 3}));
  const AnovaResult fewer = RegPol::ANOVARegPol(OneBased({1, 2}), OneBased({1, 3}), 2, two.a);
  EXPECT_NEAR(*fewer.r2, 1, 1e-12);
  EXPECT_FALSE(fewer.f || fewer.pf);

  const Line exact = FitLine(OneBased({1, 2, 3}), OneBased({1, 3, 5}));
  const AnovaResult noResidual = RegPol::ANOVARegPol(OneBased({1, 2, 3}), OneBased({1, 3, 5}), 2, exact.a);
  EXPECT_NEAR(*noResidual.r2, 1, 1e-12);
  EXPECT_FALSE(noResidual.f.has_value());
}

// Tail probabilities worked from the closed forms: with 1 and 1 degrees of
// freedom P = 1 - 2 atan(sqrt F) / pi; with 2 and nu2, P = (1 + 2F/nu2)^(-nu2/2).
TEST(RegPol, TailProbabilityOfF) {
  const struct {
    double f;
    int nu1, nu2;
    double p;
  } cases[] = {
      {0, 1, 3, 1}, {0, 2, 5, 1}, {1, 1, 1, 0.5}, {4, 1, 1, 0.2951672353}, {3, 2, 4, 0.16}, {3, 2, 5, 0.1392974922},
  };
  for (const auto& c : cases) {
    const TailProbability t = RegPol::PF(c.f, c.nu1, c.nu2);
    ASSERT_TRUE(t.p.has_value());
    EXPECT_NEAR(*t.p, c.p, 1e-9) << c.f << " " << c.nu1 << " " << c.nu2;
  }
  EXPECT_FALSE(RegPol::PF(-1, 1, 3).p.has_value());
  EXPECT_FALSE(RegPol::PF(2, 1, 0).p.has_value());
  EXPECT_FALSE(RegPol::PF(NAN, 1, 3).p.has_value());
}

TEST(RegPol, SignificanceMarks) {
  const std::pair<double, const char*> cases[] = {{0.0099, "++"}, {0.01, " +"},   {0.03, " +"},
                                                  {0.05, " +"},   {0.0501, "ns"}, {0.9, "ns"}};
  for (auto [p, mark] : cases) EXPECT_EQ(SignificanceMark(p), mark) << p;
}

}  // namespace
