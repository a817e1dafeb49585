#pragma once
// Polynomial regression by weighted linear least squares (Gauss-Jordan
// elimination with full pivoting), its analysis of variance and the
// upper-tail probability of the F ratio. The comparison of a run with
// measured data fits the straight line of simulated on measured values.
// Arrays are one-based: element 0 exists and takes no part.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelm::calibration {

using Vector = std::vector<double>;               // one-based
using Matrix = std::vector<std::vector<double>>;  // rows and columns from 1

// A matrix of n rows and m columns (from 1), all zero.
Matrix MakeMatrix(int n, int m);

enum class FitStatus {
  Ok,
  ImproperList,  // the index list does not name distinct coefficients
  Singular,      // the normal equations have no unique solution
};

// The analysis of variance of a fitted polynomial. A value that cannot be
// computed (no spread in y, no residual degrees of freedom, an exact fit)
// has none; the significance mark is then "n.a.".
struct AnovaResult {
  std::string mark = "n.a.";  // "++" p < 0.01, " +" 0.01 <= p <= 0.05, "ns" p > 0.05
  std::optional<double> r2, f, pf;
  double ssfit = 0, ssres = 0;
};

struct TailProbability {
  std::optional<double> p;
  std::string mark = "n.a.";
};

class RegPol {
 public:
  // Texts of trouble ("Improper set in LISTA", "Singular matrix") go to
  // the reporter when one is given; the status tells the caller either way.
  using Reporter = std::function<void(const std::string&)>;
  explicit RegPol(Reporter report = {}) : report_(std::move(report)) {}

  // Keeps the array's upper bound as the count; nothing else reads it.
  void letNumbers(const Vector& v) { count_ = static_cast<int>(v.size()) - 1; }
  int count() const { return count_; }
  // Copies positions 1 to 5 of an array of at least five values into the
  // values (position 0 unused); nothing else reads them.
  void letNumbersA(const Vector& v);
  const std::array<double, 6>& values() const { return values_; }

  // The polynomial basis of x: p(1) = 1, p(j) = p(j - 1) * x, j = 2..np.
  static void FUNCS(double x, Vector& p, int np);

  // The Gaussian basis of x for the triples (amplitude, centre, width) of
  // a at i, i + 1, i + 2, i = 1, 4, ... while i <= na - 1: with
  // arg = (x - centre) / width and e = exp(-arg^2), positions i, i + 1 and
  // i + 2 receive e, 2 amplitude e arg / width and 2 amplitude e arg^2 /
  // width. A triple beyond a, or a width of 0, is refused.
  static void FGauss(double x, const Vector& a, int na, Vector& p);

  // Fits y(i) ~ sum over j of a(j) * x(i)^(j - 1), j = 1..ma, over
  // i = 1..ndata with weights 1 / sig(i)^2, fitting the mfit coefficients
  // named by lista(1..mfit) and keeping the others. On success a holds the
  // coefficients, covar their covariance (ma x ma) and chisq the
  // chi-square. A singular system (fewer distinct x than fitted
  // coefficients, or a pivot that vanishes against its column's scale)
  // leaves a unchanged. x, y and sig must hold at least ndata values;
  // a, lista and covar at least ma.
  FitStatus LFIT(const Vector& x, const Vector& y, const Vector& sig, int ndata, Vector& a, int ma,
                 std::vector<int>& lista, int mfit, Matrix& covar, double& chisq);

  // Solves A X = B in place for an n x n A and n x m B: A becomes its
  // inverse and B the solutions. Singular leaves both partly reduced.
  FitStatus GAUSSJ(Matrix& a, int n, Matrix& b, int m);

  // Spreads the mfit x mfit covariance of the fitted coefficients over the
  // ma x ma matrix.
  static void COVSRT(Matrix& covar, int ma, const std::vector<int>& lista, int mfit);

  // Mean and sum of squared deviations of elements 1..upper bound.
  static double Media(const Vector& v);
  static double Devianza(const Vector& v);
  // The sum of squared deviations of elements 1..upper bound from a given
  // mean.
  static double DevianzaMediaEsterna(const Vector& v, double mean);

  // Analysis of variance of the polynomial a(1..ma) over the points
  // 1..upper bound of x.
  static AnovaResult ANOVARegPol(const Vector& x, const Vector& y, int ma, const Vector& a);

  // Upper-tail probability of F for nu1 and nu2 degrees of freedom, with
  // its significance mark. No value for F < 0, a non-finite F or a degree
  // of freedom below 1.
  static TailProbability PF(double f, int nu1, int nu2);

 private:
  void report(const std::string& text) const {
    if (report_) report_(text);
  }
  Reporter report_;
  std::array<double, 6> values_{};
  int count_ = 0;
};

// The significance mark of a tail probability.
std::string SignificanceMark(double p);

}  // namespace qelm::calibration
