/*
 * Implements the beta distribution stretched over [min, max] and the triangular distribution on
 * lower < mode < upper. Each class writes and reads its text record and answers its moments, cdf
 * and density. Beta keeps range and the beta function as derived values: every path that changes
 * its parameters (setParameters, read) ends in refreshDerived so that pdf uses current values.
 * Triangular caches the peak height and the cdf at the mode in setParameters, and cdf reuses both
 * on the right side of the peak.
 */
#include "toolbox/factors/Bounded.h"

#include <boost/math/special_functions/beta.hpp>

#include <cmath>

namespace pelmux {

// Beta --------------------------------------------------------------------

Beta::Beta(const Beta &other) : Distribution(other, "Beta") {
  setParameters(other.alpha, other.beta, other.min, other.max);
}

void Beta::setParameters(double a, double b, double lo, double hi) {
  alpha = a;
  beta = b;
  min = lo;
  max = hi;
  refreshDerived();
}

void Beta::refreshDerived() {
  range = max - min;
  // guardedMath turns a pair of shapes that Boost refuses into 0 instead of an exception.
  betaFunction = guardedMath([this] { return boost::math::beta(alpha, beta); }, 0.0);
}

void Beta::print(std::ostream &out) const {
  printHead(out);
  printClassLine(out, flag, {alpha, beta, min, max});
}

std::istream &Beta::read(std::istream &in) {
  if (readHead(in)) {
    in >> flag >> alpha >> beta >> min >> max;
    refreshDerived();
  }
  return in;
}

double Beta::mean() const { return min + range * alpha / (alpha + beta); }

double Beta::stdDev() const {
  double s = alpha + beta;
  // The variance of a standard beta, ab/((a+b)^2 (a+b+1)), scaled by range; a = b = 2 on a unit
  // range gives sqrt(4/80) = 0.2236.
  return range * std::sqrt(alpha * beta / (s * s * (s + 1)));
}

double Beta::cdf(double x) const {
  // The support tests come before the shape check, so x beyond max answers 1 even when the shapes
  // are refused.
  if (x > max) return 1;
  if (x < min) return 0;
  // Both shapes must be positive; Boost alone accepts a shape of 0.
  if (!(alpha > 0 && beta > 0)) return -1;
  // Maps x onto 0..1 for the regularized incomplete beta; x = min + range/2 gives y = 0.5.
  double y = (x - min) / range;
  return guardedMath([&] { return boost::math::ibeta(alpha, beta, y); });
}

double Beta::pdf(double x) const {
  if (x > max || x < min) return 0;
  double y = (x - min) / range;
  // The standard density y^(a-1)(1-y)^(b-1)/B(a,b) divided by range keeps unit area on [min, max];
  // the defaults give 6y(1-y), so 1.5 at the midpoint.
  return std::pow(1 - y, beta - 1) * std::pow(y, alpha - 1) / (betaFunction * range);
}

// Triangular --------------------------------------------------------------

Triangular::Triangular(const Triangular &other) : Distribution(other, "Triangular") {
  setParameters(other.lower, other.mode, other.upper);
}

int Triangular::setParameters(double lo, double peak, double hi) {
  // Written as a negation so NaN is refused too; strict order also keeps both divisors in pdf
  // above zero.
  if (!(lo < peak && peak < hi)) {
    setError("Wrong values assigned to the distribution definition interval: check alfa beta and gamma");
    return 0;
  }
  lower = lo;
  mode = peak;
  upper = hi;
  // A triangle of area 1 over the width hi - lo has this height at the peak; width 2 gives 1.
  peakHeight = 2 / (hi - lo);
  // The area of the left triangle; 0, 1, 2 give 0.5.
  cdfAtMode = (peak - lo) * peakHeight / 2;
  return 1;
}

void Triangular::print(std::ostream &out) const {
  printHead(out);
  printClassLine(out, flag, {lower, mode, upper});
}

std::istream &Triangular::read(std::istream &in) {
  if (!readHead(in)) return in;
  double t1 = 0, t2 = 0, t3 = 0;
  in >> flag >> t1 >> t2 >> t3;
  // setParameters is reached only after a full read, and it still refuses an ill-ordered triple,
  // keeping the old values.
  if (in) setParameters(t1, t2, t3);
  return in;
}

// Closed forms on values measured from the lower end: exact far from 0,
// where integrating x f(x) over the two sides cancels away every digit.
double Triangular::mean() const { return lower + ((mode - lower) + (upper - lower)) / 3; }

double Triangular::stdDev() const {
  double a = mode - lower, c = upper - lower;
  // The variance (a^2 + b^2 + c^2 - ab - ac - bc)/18 with all three shifted so that the lower end
  // is 0; 0, 1, 2 give sqrt(3/18) = 0.408.
  return std::sqrt((a * a - a * c + c * c) / 18);
}

double Triangular::pdf(double x) const {
  if (x > upper || x < lower) return 0;
  if (x <= mode) return 2 * (x - lower) / ((mode - lower) * (upper - lower));
  return 2 * (upper - x) / ((upper - mode) * (upper - lower));
}

double Triangular::cdf(double x) const {
  if (x > upper) return 1;
  if (x < lower) return 0;
  // The area under the rising edge: height pdf(x) times base, halved.
  if (x <= mode) return pdf(x) * (x - lower) / 2;
  // cdfAtMode plus the trapezoid from the mode to x with heights peakHeight and pdf(x); the
  // defaults at x = 1.5 give 0.5 + (1 + 0.5) * 0.5 / 2 = 0.875.
  return cdfAtMode + (pdf(x) + peakHeight) * (x - mode) / 2;
}

}  // namespace pelmux
