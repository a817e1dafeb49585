/*
 * Fits polynomials by weighted least squares and tests the fit. LFIT sums the normal equations
 * over the FUNCS basis, with the fixed coefficients' share taken off y. GAUSSJ solves them in
 * place, and its inverse of the normal matrix becomes the covariance that COVSRT spreads by
 * coefficient. ANOVARegPol splits the spread of y into explained and residual sums and passes
 * their F ratio to PF, which takes the Fisher upper tail from Boost.
 */
#include "main/calibration/RegPol.h"

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/numeric/OneBasedArrays.h"

namespace qelm::calibration {

namespace {

constexpr const char* kImproperList = "Improper set in LISTA";
constexpr const char* kSingular = "Singular matrix";
// A pivot this small against the largest entry of its column is zero: the
// column is a combination of the others up to rounding.
constexpr double kRelativePivotTolerance = 1e-12;
constexpr double kHighlySignificant = 0.01;
constexpr double kSignificant = 0.05;
constexpr int kMaxTerms = 5;  // the basis holds at most five terms

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// One-based, so holding element n needs a size above n.
void requireSize(const Vector& v, int n, const char* what) {
  if (static_cast<int>(v.size()) <= n) throw std::invalid_argument(std::string("regression: too few ") + what);
}

int DistinctCount(const Vector& x, int n) {
  std::set<double> values;
  for (int i = 1; i <= n; ++i) values.insert(x[at(i)]);
  return static_cast<int>(values.size());
}

}  // namespace

Matrix MakeMatrix(int n, int m) { return Matrix(at(n) + 1, Vector(at(m) + 1, 0.0)); }

void RegPol::FUNCS(double x, Vector& p, int np) {
  // Grows p when it is too short but never shrinks it; with x = 2 and np = 4 it holds 1, 2, 4, 8.
  if (static_cast<int>(p.size()) <= np) p.resize(at(np) + 1, 0.0);
  p[1] = 1;
  for (int j = 2; j <= np; ++j) p[at(j)] = p[at(j - 1)] * x;
}

void RegPol::letNumbersA(const Vector& v) {
  requireSize(v, kMaxTerms, "values");
  for (int i = 1; i <= kMaxTerms; ++i) values_[at(i)] = v[at(i)];
}

void RegPol::FGauss(double x, const Vector& a, int na, Vector& p) {
  for (int i = 1; i <= na - 1; i += 3) {
    requireSize(a, i + 2, "Gaussian parameters");
    const double amplitude = a[at(i)], centre = a[at(i + 1)], width = a[at(i + 2)];
    if (width == 0) throw std::invalid_argument("regression: a Gaussian of width 0");
    const double arg = (x - centre) / width;
    const double e = std::exp(-arg * arg);
    if (static_cast<int>(p.size()) <= i + 2) p.resize(at(i + 2) + 1, 0.0);
    // The three entries are the derivatives of amplitude times e with respect to amplitude, centre
    // and width.
    p[at(i)] = e;
    p[at(i + 1)] = 2 * amplitude * e * arg / width;
    p[at(i + 2)] = 2 * amplitude * e * arg * arg / width;
  }
}

FitStatus RegPol::LFIT(const Vector& x, const Vector& y, const Vector& sig, int ndata, Vector& a, int ma,
                       std::vector<int>& lista, int mfit, Matrix& covar, double& chisq) {
  // An ndata of 0 passes here and ends as singular below, since no abscissa is distinct.
  if (ma < 1 || ma > kMaxTerms || mfit < 1 || mfit > ma || ndata < 0)
    throw std::invalid_argument("regression: coefficient counts out of range");
  requireSize(x, ndata, "abscissas");
  requireSize(y, ndata, "ordinates");
  requireSize(sig, ndata, "standard deviations");
  requireSize(a, ma, "coefficients");
  if (static_cast<int>(lista.size()) <= ma) throw std::invalid_argument("regression: index list too short");
  if (static_cast<int>(covar.size()) <= ma) covar = MakeMatrix(ma, ma);

  // The entries after mfit name the coefficients that stay fixed.
  int kk = mfit + 1;
  // Each coefficient named nowhere in lista(1..mfit) is appended after mfit, overwriting those
  // entries; a coefficient named twice is refused.
  for (int j = 1; j <= ma; ++j) {
    const int named = static_cast<int>(std::count(lista.begin() + 1, lista.begin() + 1 + mfit, j));
    if (named == 0) {
      if (kk <= ma) lista[at(kk)] = j;
      ++kk;
    } else if (named > 1) {
      report(kImproperList);
      return FitStatus::ImproperList;
    }
  }
  // Without duplicates, kk ends at ma + 1 only when every named index lies in 1..ma: with ma = 3,
  // mfit = 2 and lista(1..2) = 3, 1, coefficient 2 goes to lista(3) and kk is 4.
  if (kk != ma + 1) {
    report(kImproperList);
    return FitStatus::ImproperList;
  }
  for (int i = 1; i <= ndata; ++i)
    if (sig[at(i)] == 0 || !std::isfinite(sig[at(i)])) throw std::invalid_argument("regression: a zero weight");

  // A polynomial of mfit terms needs as many distinct abscissas.
  if (DistinctCount(x, ndata) < mfit) {
    report(kSingular);
    return FitStatus::Singular;
  }

  Matrix normal = MakeMatrix(mfit, mfit);
  Matrix rhs = MakeMatrix(mfit, 1);
  Vector basis(at(ma) + 1, 0.0);
  for (int i = 1; i <= ndata; ++i) {
    FUNCS(x[at(i)], basis, ma);
    double ym = y[at(i)];
    // Fixed coefficients keep their values, so their share of the model is removed from the
    // ordinate before it enters the right-hand side.
    for (int j = mfit + 1; j <= ma; ++j) ym -= a[at(lista[at(j)])] * basis[at(lista[at(j)])];
    const double w = 1 / (sig[at(i)] * sig[at(i)]);
    for (int j = 1; j <= mfit; ++j) {
      const double wt = basis[at(lista[at(j)])] * w;
      // Only the lower triangle is summed; the loop after mirrors it, the normal matrix being
      // symmetric.
      for (int k = 1; k <= j; ++k) normal[at(j)][at(k)] += wt * basis[at(lista[at(k)])];
      rhs[at(j)][1] += ym * wt;
    }
  }
  for (int j = 2; j <= mfit; ++j)
    for (int k = 1; k < j; ++k) normal[at(k)][at(j)] = normal[at(j)][at(k)];

  // a is written only after a successful solve, so a singular system leaves it as it was; rhs now
  // holds the fitted coefficients and normal its inverse.
  if (GAUSSJ(normal, mfit, rhs, 1) != FitStatus::Ok) return FitStatus::Singular;
  for (int j = 1; j <= mfit; ++j) a[at(lista[at(j)])] = rhs[at(j)][1];

  chisq = 0;
  for (int i = 1; i <= ndata; ++i) {
    FUNCS(x[at(i)], basis, ma);
    double sum = 0;
    for (int j = 1; j <= ma; ++j) sum += a[at(j)] * basis[at(j)];
    const double r = (y[at(i)] - sum) / sig[at(i)];
    chisq += r * r;
  }
  // The inverse of the weighted normal matrix is the covariance of the fitted coefficients, in
  // lista order.
  for (int j = 1; j <= mfit; ++j)
    for (int k = 1; k <= mfit; ++k) covar[at(j)][at(k)] = normal[at(j)][at(k)];
  COVSRT(covar, ma, lista, mfit);
  return FitStatus::Ok;
}

FitStatus RegPol::GAUSSJ(Matrix& a, int n, Matrix& b, int m) {
  std::vector<int> ipiv(at(n) + 1, 0), indxr(at(n) + 1, 0), indxc(at(n) + 1, 0);
  // The scale of each column before elimination, against which a pivot is
  // judged to be zero.
  Vector scale(at(n) + 1, 0.0);
  // Columns never move during elimination, only rows, so each column keeps this scale.
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= n; ++j) scale[at(k)] = std::max(scale[at(k)], std::fabs(a[at(j)][at(k)]));

  for (int pass = 1; pass <= n; ++pass) {
    double big = 0;
    int irow = 0, icol = 0;
    for (int j = 1; j <= n; ++j) {
      if (ipiv[at(j)] == 1) continue;
      for (int k = 1; k <= n; ++k) {
        if (ipiv[at(k)] == 0) {
          // The largest entry among rows and columns not yet pivoted wins, a later tie replacing
          // an earlier one; a NaN is never picked, so an all-NaN remainder leaves icol at 0.
          if (std::fabs(a[at(j)][at(k)]) >= big) big = std::fabs(a[at(j)][at(k)]), irow = j, icol = k;
        } else if (ipiv[at(k)] > 1) {
          report(kSingular);
          return FitStatus::Singular;
        }
      }
    }
    if (icol == 0 || !std::isfinite(big)) {
      report(kSingular);
      return FitStatus::Singular;
    }
    ++ipiv[at(icol)];
    if (irow != icol) {
      // Puts the pivot on the diagonal; indxr and indxc record the interchange for the column
      // swaps at the end.
      std::swap(a[at(irow)], a[at(icol)]);
      std::swap(b[at(irow)], b[at(icol)]);
    }
    indxr[at(pass)] = irow;
    indxc[at(pass)] = icol;
    const double pivot = a[at(icol)][at(icol)];
    if (std::fabs(pivot) <= kRelativePivotTolerance * scale[at(icol)] || pivot == 0) {
      report(kSingular);
      return FitStatus::Singular;
    }
    const double inv = 1 / pivot;
    // Setting the diagonal to 1 before scaling the row leaves 1 / pivot there, building the
    // inverse in A's own storage.
    a[at(icol)][at(icol)] = 1;
    for (int l = 1; l <= n; ++l) a[at(icol)][at(l)] *= inv;
    for (int l = 1; l <= m; ++l) b[at(icol)][at(l)] *= inv;
    for (int r = 1; r <= n; ++r) {
      if (r == icol) continue;
      const double d = a[at(r)][at(icol)];
      // Likewise, clearing this entry first leaves -d / pivot in it after the row update, the
      // inverse's entry.
      a[at(r)][at(icol)] = 0;
      for (int l = 1; l <= n; ++l) a[at(r)][at(l)] -= a[at(icol)][at(l)] * d;
      for (int l = 1; l <= m; ++l) b[at(r)][at(l)] -= b[at(icol)][at(l)] * d;
    }
  }
  for (int pass = n; pass >= 1; --pass) {
    if (indxr[at(pass)] == indxc[at(pass)]) continue;
    for (int k = 1; k <= n; ++k) std::swap(a[at(k)][at(indxr[at(pass)])], a[at(k)][at(indxc[at(pass)])]);
  }
  return FitStatus::Ok;
}

void RegPol::COVSRT(Matrix& covar, int ma, const std::vector<int>& lista, int mfit) {
  // Clears the lower triangle, then copies the fitted block's upper entries into it at the
  // positions lista names; the upper entries are all read before any is overwritten.
  for (int j = 1; j < ma; ++j)
    for (int i = j + 1; i <= ma; ++i) covar[at(i)][at(j)] = 0;
  for (int i = 1; i < mfit; ++i)
    for (int j = i + 1; j <= mfit; ++j) {
      const int li = lista[at(i)], lj = lista[at(j)];
      if (lj > li)
        covar[at(lj)][at(li)] = covar[at(i)][at(j)];
      else
        covar[at(li)][at(lj)] = covar[at(i)][at(j)];
    }
  // Saved because the next loop zeroes it; row 1 briefly holds the old diagonal, and fixed
  // coefficients end with zero variance and covariance.
  const double kept = covar[1][1];
  for (int j = 1; j <= ma; ++j) {
    covar[1][at(j)] = covar[at(j)][at(j)];
    covar[at(j)][at(j)] = 0;
  }
  covar[at(lista[1])][at(lista[1])] = kept;
  for (int j = 2; j <= mfit; ++j) covar[at(lista[at(j)])][at(lista[at(j)])] = covar[1][at(j)];
  for (int j = 2; j <= ma; ++j)
    for (int i = 1; i < j; ++i) covar[at(i)][at(j)] = covar[at(j)][at(i)];
}

double RegPol::Media(const Vector& v) { return platform::ArrayMean(v); }

double RegPol::Devianza(const Vector& v) { return DevianzaMediaEsterna(v, Media(v)); }

double RegPol::DevianzaMediaEsterna(const Vector& v, double mean) {
  double sum = 0;
  for (std::size_t i = 1; i < v.size(); ++i) sum += (v[i] - mean) * (v[i] - mean);
  return sum;
}

AnovaResult RegPol::ANOVARegPol(const Vector& x, const Vector& y, int ma, const Vector& a) {
  AnovaResult r;
  // n comes from x and y must hold at least n points; a bad size or term count returns the empty
  // result marked "n.a.".
  const int n = static_cast<int>(x.size()) - 1;
  if (n < 1 || static_cast<int>(y.size()) <= n || ma < 1 || ma > kMaxTerms || static_cast<int>(a.size()) <= ma)
    return r;
  Vector fitted(at(n) + 1, 0.0), basis(at(ma) + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    FUNCS(x[at(i)], basis, ma);
    for (int j = 1; j <= ma; ++j) fitted[at(i)] += a[at(j)] * basis[at(j)];
  }
  Vector ys(y.begin(), y.begin() + n + 1);
  r.ssfit = Devianza(fitted);
  const double sstot = Devianza(ys);
  if (sstot == 0 || !std::isfinite(sstot)) return r;  // no spread in y: nothing to explain
  r.r2 = r.ssfit / sstot;
  r.ssres = sstot * (1 - *r.r2);
  // A straight line (ma = 2) on 10 points gives 1 and 8 degrees of freedom; a constant (ma = 1)
  // gets no F.
  const int nu1 = ma - 1, nu2 = n - ma;
  // An exact fit leaves no residual variance to compare with.
  if (nu1 < 1 || nu2 < 1 || r.ssres <= kRelativePivotTolerance * sstot) return r;
  r.f = (r.ssfit / nu1) / (r.ssres / nu2);
  const TailProbability t = PF(*r.f, nu1, nu2);
  r.pf = t.p;
  r.mark = t.mark;
  return r;
}

TailProbability RegPol::PF(double f, int nu1, int nu2) {
  TailProbability t;
  // The test !(f >= 0) also turns away a NaN.
  if (nu1 < 1 || nu2 < 1 || !(f >= 0) || !std::isfinite(f)) return t;
  const boost::math::fisher_f_distribution<double> dist(nu1, nu2);
  // The complement gives the upper tail directly rather than 1 - cdf.
  t.p = boost::math::cdf(boost::math::complement(dist, f));
  t.mark = SignificanceMark(*t.p);
  return t;
}

std::string SignificanceMark(double p) {
  if (p > kSignificant) return "ns";
  // " +" keeps the two-character width of the other marks.
  return p < kHighlySignificant ? "++" : " +";
}

}  // namespace qelm::calibration
