#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "main/calibration/Fpar.h"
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

namespace {

TEST(RegPol, TheCountIsTheUpperBoundAndTheValuesPositionsOneToFive) {
  RegPol reg;
  reg.letNumbers(OneBased({4, 5, 6}));
  EXPECT_EQ(reg.count(), 3);
  reg.letNumbersA(OneBased({1.5, 2.5, 3.5, 4.5, 5.5, 6.5}));
  EXPECT_EQ(reg.values(), (std::array<double, 6>{0, 1.5, 2.5, 3.5, 4.5, 5.5}));
  EXPECT_THROW(reg.letNumbersA(OneBased({1, 2, 3, 4})), std::invalid_argument);
}

// x = 2, amplitude 3, centre 1, width 2: arg = 0.5, e = exp(-0.25); the
// basis is e, 2 * 3 * e * 0.5 / 2 = 1.5 e and 2 * 3 * e * 0.25 / 2 = 0.75 e.
TEST(RegPol, TheGaussianBasisOfOneTriple) {
  const double e = std::exp(-0.25);
  Vector p(4, 0.0);
  RegPol::FGauss(2, OneBased({3, 1, 2}), 3, p);
  EXPECT_DOUBLE_EQ(p[1], e);
  EXPECT_DOUBLE_EQ(p[2], 1.5 * e);
  EXPECT_DOUBLE_EQ(p[3], 0.75 * e);
  // A second triple (amplitude 1, centre 2, width 1) fills positions 4 to 6:
  // arg = 0, so e = 1 and both derivatives vanish.
  RegPol::FGauss(2, OneBased({3, 1, 2, 1, 2, 1}), 6, p);
  EXPECT_EQ(p.size(), 7u);
  EXPECT_DOUBLE_EQ(p[4], 1);
  EXPECT_DOUBLE_EQ(p[5], 0);
  EXPECT_DOUBLE_EQ(p[6], 0);
  // A triple that the array does not hold, or a width of 0, is refused.
  EXPECT_THROW(RegPol::FGauss(2, OneBased({3, 1, 2, 1}), 5, p), std::invalid_argument);
  EXPECT_THROW(RegPol::FGauss(2, OneBased({3, 1, 0}), 3, p), std::invalid_argument);
}

// Deviations of 1, 2, 3 from 1: 0 + 1 + 4.
TEST(RegPol, DevianceFromAGivenMean) {
  EXPECT_DOUBLE_EQ(RegPol::DevianzaMediaEsterna(OneBased({1, 2, 3}), 1), 5);
  EXPECT_DOUBLE_EQ(RegPol::DevianzaMediaEsterna(OneBased({1, 2, 3}), 2), RegPol::Devianza(OneBased({1, 2, 3})));
  EXPECT_DOUBLE_EQ(RegPol::DevianzaMediaEsterna(Vector{0}, 7), 0);
}

// Polynomials over x = 1..8 plus a residual proportional to the orthogonal
// polynomial of degree 4 on eight equally spaced points (7, -13, -3, 9, 9,
// -3, -13, 7): no fit up to the cubic explains any of it, so each added
// term's F is its own share against a fixed residual.
struct Degree {
  const char* name;
  std::function<double(double)> f;
  int coefficients;
};

Vector Abscissas() { return OneBased({1, 2, 3, 4, 5, 6, 7, 8}); }

Vector Ordinates(const std::function<double(double)>& f) {
  const double residual[] = {7, -13, -3, 9, 9, -3, -13, 7};
  Vector y{0};
  for (int i = 1; i <= 8; ++i) y.push_back(f(i) + 0.05 * residual[i - 1]);
  return y;
}

class PartialF : public ::testing::Test {
 protected:
  static void WriteSign(const std::string& text) { std::ofstream(Fpar::SignFile(), std::ios::binary) << text; }

  // The degree chosen, or the problem.
  static std::variant<int, std::string> Choose(const Vector& x, const Vector& y) {
    Fpar fpar;
    Vector a(2, 0.0);
    std::vector<int> lista(2, 0);
    Matrix covar = MakeMatrix(4, 4);
    double chisq = 0;
    int ma = -1;
    const Vector sig(x.size(), 0.2);
    if (auto problem = fpar.Fparziale(x, y, sig, static_cast<int>(x.size()) - 1, a, ma, lista, covar, chisq))
      return *problem;
    return ma;
  }

  const Degree degrees[3] = {{"straight line", [](double x) { return 1 + 0.5 * x; }, 2},
                             {"quadratic", [](double x) { return 1 + 0.5 * x + 2 * x * x; }, 3},
                             {"cubic", [](double x) { return 1 + 0.5 * x + 2 * x * x + 0.3 * x * x * x; }, 4}};
};

TEST_F(PartialF, AnEmptySignFileLeavesTheAnalysisToPickTheDegree) {
  WriteSign("");
  for (const Degree& d : degrees)
    EXPECT_EQ(Choose(Abscissas(), Ordinates(d.f)), (std::variant<int, std::string>(d.coefficients))) << d.name;
}

// The last record's two numbers stand for every step's sums of squares: no
// term then adds anything, and the straight line is chosen.
TEST_F(PartialF, TheSignFilesLastRecordReplacesEachStepsSumsOfSquares) {
  WriteSign("\"first\",100,1\r\n\"last, of two\",10,2\r\n");
  for (const Degree& d : degrees)
    EXPECT_EQ(Choose(Abscissas(), Ordinates(d.f)), (std::variant<int, std::string>(2))) << d.name;
}

TEST_F(PartialF, WhatCannotBeTestedIsSaidNotCrashedOn) {
  const Vector quadratic = Ordinates(degrees[1].f);
  std::filesystem::remove(Fpar::SignFile());
  const struct {
    const char* name;
    std::optional<std::string> sign;
    Vector x, y;
    const char* said;
  } cases[] = {
      {"no sign.txt", std::nullopt, Abscissas(), quadratic, "sign.txt does not exist"},
      {"a record cut short", "\"a\",1,2\r\n\"b\",3\r\n", Abscissas(), quadratic, "holds 5 items"},
      {"a text for a number", "\"a\",1,many\r\n", Abscissas(), quadratic, "\"1\" and \"many\" must be numbers"},
      {"three data", "", OneBased({1, 2, 3}), OneBased({1, 4, 9}), "at least 4 data, not 3"},
      {"equal abscissas", "", OneBased({1, 1, 1, 1, 1}), OneBased({1, 2, 3, 4, 5}), "cannot be fitted"},
  };
  for (const auto& c : cases) {
    if (c.sign) WriteSign(*c.sign);
    const auto result = Choose(c.x, c.y);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
    EXPECT_NE(std::get<std::string>(result).find(c.said), std::string::npos) << std::get<std::string>(result);
  }
}

TEST(Fpar, ItsTailProbabilityIsRegPols) {
  for (const auto& [f, nu1, nu2] : {std::tuple{4.5, 1, 3}, {0.0, 2, 5}, {12.0, 3, 7}}) {
    EXPECT_EQ(Fpar::PF(f, nu1, nu2).p, RegPol::PF(f, nu1, nu2).p);
    EXPECT_EQ(Fpar::PF(f, nu1, nu2).mark, RegPol::PF(f, nu1, nu2).mark);
  }
}

}  // namespace
