/*
 * Implements the unbounded distributions that carry a truncation window: normal, the log-normal
 * built on it, exponential, gamma and Weibull, each with its text record, cdf, density and checked
 * setters. Normal reads and writes both truncation ends. The other three pin leftTruncation at 0
 * in their constructors and store only the right end in their records. Setters refuse values
 * through assignChecked, which keeps the field and sets the error text, while read stores the
 * numbers unchecked. Boost.Math calls go through guardedMath, so a refused parameter shows as -1
 * or 0 instead of an exception.
 */
#include "toolbox/factors/Truncatable.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <cmath>
#include <limits>

namespace pelmux {

namespace {

double gammaFunction(double v) {
  // Gamma(v) through its logarithm, e.g. Gamma(3) = exp(ln 2) = 2; a refused argument gives 0.
  return guardedMath([v] { return std::exp(boost::math::lgamma(v)); }, 0.0);
}

// Reads the flag and the given fields; no checks.
template <class... D>
std::istream &readNumbers(std::istream &in, std::uint32_t &flag, D &...fields) {
  in >> flag;
  (in >> ... >> fields);
  // The fields are extracted in order; once one extraction fails the stream's fail state leaves
  // the later fields unread.
  return in;
}

}  // namespace

// Normal ------------------------------------------------------------------

Normal::Normal(const Normal &other) : Normal(other, "Normal") {}

// Shared by the copy constructor and, with their own type text, by derived copies.
Normal::Normal(const Normal &other, const char *type)
    : TruncatedDistribution(other, type), mu(other.mu), sigma(other.sigma) {
  // The base copy does not take the truncations, so they are copied here over the library
  // defaults.
  leftTruncation = other.leftTruncation;
  rightTruncation = other.rightTruncation;
}

void Normal::print(std::ostream &out) const {
  printHead(out);
  printClassLine(out, flag, {mu, sigma, leftTruncation, rightTruncation});
}

std::istream &Normal::read(std::istream &in) {
  if (readHead(in)) readNumbers(in, flag, mu, sigma, leftTruncation, rightTruncation);
  return in;
}

double Normal::cdf(double x) const {
  // A mu or sigma that Boost refuses gives -1.
  return guardedMath([&] { return boost::math::cdf(boost::math::normal(mu, sigma), x); });
}

double Normal::pdf(double x) const {
  return guardedMath([&] { return boost::math::pdf(boost::math::normal(mu, sigma), x); });
}

int Normal::setStdDev(double v) { return assignChecked(v >= 0, sigma, v, "Standard deviation must be >= 0"); }

int Normal::setTruncations(double left, double right) {
  // Unlike the base setters, this also refuses left equal to right.
  if (!(left < right)) {
    setError("Left Truncation must be less than right truncation");
    return 0;
  }
  if (right >= 1) {
    setError("Right Truncation must be less than 1");
    return 0;
  }
  if (left <= 0) {
    setError("Left Truncation must be greater than 0");
    return 0;
  }
  leftTruncation = left;
  rightTruncation = right;
  return 1;
}

// LogNormal ---------------------------------------------------------------

double LogNormal::mean() const { return std::exp(mu + sigma * sigma / 2); }

double LogNormal::stdDev() const {
  // exp(mu + s^2/2) sqrt(exp(s^2) - 1): the same value without cancellation.
  return std::exp(mu + sigma * sigma / 2) * std::sqrt(std::expm1(sigma * sigma));
}

double LogNormal::cdf(double x) const {
  // Zero and negative x have no logarithm; the cdf there is 0.
  if (x <= 0) return 0;
  // P(X <= x) is the normal cdf at ln x with the same mu and sigma.
  return Normal::cdf(std::log(x));
}

double LogNormal::pdf(double x) const {
  if (x <= 0) return 0;
  // The density of ln X at ln x, divided by x for the change of variable.
  return guardedMath([&] { return boost::math::pdf(boost::math::normal(mu, sigma), std::log(x)) / x; });
}

// Exponential -------------------------------------------------------------

Exponential::Exponential() : TruncatedDistribution("Exponential", "nonameExpo") { leftTruncation = 0; }

Exponential::Exponential(const Exponential &other)
    : TruncatedDistribution(other, "Exponential"), lambda(other.lambda), b(other.b) {
  // The left end is pinned at 0, so truncation trims only the upper tail.
  leftTruncation = 0;
  rightTruncation = other.rightTruncation;
}

void Exponential::print(std::ostream &out) const {
  printHead(out);
  printClassLine(out, flag, {lambda, b, rightTruncation});
}

std::istream &Exponential::read(std::istream &in) {
  if (readHead(in)) readNumbers(in, flag, lambda, b, rightTruncation);
  return in;
}

double Exponential::cdf(double x) const {
  if (x < b) return 0;
  // 1 - e^(-lambda(x - b)) through expm1, exact near b; lambda 2, b 0, x 0.5 give 1 - e^-1 =
  // 0.632.
  return -std::expm1(-(x - b) * lambda);
}

double Exponential::pdf(double x) const {
  if (x < b) return 0;
  return lambda * std::exp(-(x - b) * lambda);
}

int Exponential::setRightTruncation(double v) {
  // Checked only against (0, 1), since the left end is fixed at 0.
  return assignChecked(0 < v && v < 1, rightTruncation, v, "Truncation must be between 0 and 1");
}

int Exponential::setLambda(double v) { return assignChecked(v > 0, lambda, v, "Lambda must be > 0"); }

int Exponential::setB(double v) { return assignChecked(v >= 0, b, v, "b must be >= 0"); }

// Gamma -------------------------------------------------------------------

Gamma::Gamma() : TruncatedDistribution("Gamma", "nonameGamma") { leftTruncation = 0; }

Gamma::Gamma(const Gamma &other) : TruncatedDistribution(other, "Gamma"), r(other.r), lambda(other.lambda), b(other.b) {
  leftTruncation = 0;
  rightTruncation = other.rightTruncation;
}

void Gamma::print(std::ostream &out) const {
  printHead(out);
  printClassLine(out, flag, {r, lambda, b, rightTruncation});
}

std::istream &Gamma::read(std::istream &in) {
  if (readHead(in)) readNumbers(in, flag, r, lambda, b, rightTruncation);
  return in;
}

// sqrt(r)/lambda: r 4 and lambda 2 give 1.
double Gamma::stdDev() const { return std::sqrt(r / (lambda * lambda)); }

double Gamma::cdf(double x) const {
  if (x < b) return 0;
  // A rate that a reader stored as 0 is refused as the special function's
  // scale; Boost alone would answer P(r, 0) = 0.
  if (!(lambda > 0)) return -1;
  // The regularized lower incomplete gamma at the rate-scaled distance from b; r 1, lambda 1 and x
  // - b = 1 give 1 - e^-1.
  return guardedMath([&] { return boost::math::gamma_p(r, lambda * (x - b)); });
}

double Gamma::pdf(double x) const {
  if (x < b) return 0;
  double y = lambda * (x - b);
  // At y = 0 with r below 1 the density is unbounded; Boost reports that
  // as an overflow.
  if (y == 0 && r < 1) return std::numeric_limits<double>::infinity();
  // y^(r-1) e^(-y) lambda / Gamma(r), evaluated without overflow.
  return guardedMath([&] { return boost::math::gamma_p_derivative(r, y) * lambda; });
}

int Gamma::setRightTruncation(double v) {
  return assignChecked(0 < v && v < 1, rightTruncation, v, "Truncation must be between 0 and 1");
}

int Gamma::setR(double v) { return assignChecked(v > 0, r, v, "r must be > 0"); }

double Gamma::gammaOfR() const { return gammaFunction(r); }

int Gamma::setLambda(double v) { return assignChecked(v > 0, lambda, v, "Lambda must be >= 0"); }

int Gamma::setB(double v) { return assignChecked(v >= 0, b, v, "b must be >= 0"); }

// Weibull -----------------------------------------------------------------

Weibull::Weibull() : TruncatedDistribution("Weibull", "nonameWeib") { leftTruncation = 0; }

Weibull::Weibull(const Weibull &other)
    : TruncatedDistribution(other, "Weibull"), beta(other.beta), n(other.n), b(other.b) {
  leftTruncation = 0;
  rightTruncation = other.rightTruncation;
}

void Weibull::print(std::ostream &out) const {
  printHead(out);
  printClassLine(out, flag, {beta, n, b, rightTruncation});
}

std::istream &Weibull::read(std::istream &in) {
  if (readHead(in)) readNumbers(in, flag, beta, n, b, rightTruncation);
  return in;
}

// n Gamma(1 + 1/beta) + b; beta 1 gives n + b.
double Weibull::mean() const { return n * gammaFunction(1 + 1 / beta) + b; }

double Weibull::stdDev() const {
  double g1 = gammaFunction(1 + 1 / beta);
  // n sqrt(Gamma(1 + 2/beta) - Gamma(1 + 1/beta)^2); beta 1 gives n sqrt(2 - 1) = n.
  return n * std::sqrt(gammaFunction(1 + 2 / beta) - g1 * g1);
}

double Weibull::cdf(double x) const {
  // x equal to b answers 0 here before the power is taken.
  if (x <= b) return 0;
  // 1 - exp(-((x - b)/n)^beta) through expm1; x - b = n gives 1 - e^-1 for any beta.
  return -std::expm1(-std::pow((x - b) / n, beta));
}

double Weibull::pdf(double x) const {
  // Here x equal to b reaches the formula: z = 0 gives 0 for beta above 1, beta/n for beta 1 and
  // infinity below 1.
  if (x < b) return 0;
  double z = (x - b) / n;
  return (beta / n) * std::pow(z, beta - 1) * std::exp(-std::pow(z, beta));
}

int Weibull::setBeta(double v) { return assignChecked(v > 0, beta, v, "Beta must be > 0"); }

int Weibull::setN(double v) { return assignChecked(v > 0, n, v, "n must be > 0"); }

int Weibull::setB(double v) { return assignChecked(v >= 0, b, v, "b must be >= 0"); }

}  // namespace pelmux
