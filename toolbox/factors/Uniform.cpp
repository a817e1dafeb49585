/*
 * Implements piecewise uniform distributions as sorted, weighted, non-overlapping intervals.
 * Interval setters check each value and record a failure in errorText rather than throwing.
 * Uniform's cdf and pdf walk the intervals in order and get each interval's share through the
 * virtual shareBelow and density hooks. LogUniform overrides those hooks and makeInterval, so the
 * same loops, copying and reading produce log-uniform behaviour over LogIntervals. print and read
 * go through printWeighted and readWeighted, the same record format the points of Discrete use.
 */
#include "toolbox/factors/Uniform.h"

#include "toolbox/configuration/TextIo.h"

#include <cmath>

namespace pelmux {

// Interval ----------------------------------------------------------------

int Interval::setBounds(double l, double r) {
  // Written as !(l < r) so that equal bounds and NaN are refused too; this keeps every width
  // positive for the divisions in shareBelow and density. On failure the old bounds stay.
  if (!(l < r)) {
    setError("left bound >= of right bound");
    return 0;
  }
  left = l;
  right = r;
  return 1;
}

int Interval::setWeight(double w) {
  if (!isValidWeight(w)) {
    setError("Weight value error");
    return 0;
  }
  weight = w;
  return 1;
}

// Both setters are virtual or checking, so a LogInterval target still enforces left > 0. A
// rejected value leaves the target's old value and sets errorText, since the results are ignored
// here.
void Interval::setFrom(const Interval &source) {
  setBounds(source.left, source.right);
  setWeight(source.weight);
}

// One tab-separated line, left, right and weight, in the order Interval::read takes them back.
void Interval::print(std::ostream &out) const {
  putNumber(out, left);
  out << '\t';
  putNumber(out, right);
  out << '\t';
  putNumber(out, weight);
  out << "\n";
}

// Logs of both bounds are taken later, so left must be positive; the base check l < r then makes
// right positive too. The !(l > 0) form also refuses NaN.
int LogInterval::setBounds(double l, double r) {
  if (!(l > 0)) {
    setError("left bound < 0");
    return 0;
  }
  return Interval::setBounds(l, r);
}

// Uniform -----------------------------------------------------------------

Uniform::Uniform() : Distribution("Uniform", "nonameUnif") { intervals.push_back(makeInterval()); }

// Creates no interval. LogUniform's constructor adds one in its own body, where makeInterval
// already dispatches to LogInterval; a call here would still reach Uniform's version.
Uniform::Uniform(const char *type, const char *defaultName) : Distribution(type, defaultName) {}

Uniform::Uniform(const Uniform &other) : Uniform(other, "Uniform") {}

// Each entry is made by other.makeInterval(), so a LogUniform copy gets LogIntervals and keeps
// their left > 0 check when setFrom copies the values.
Uniform::Uniform(const Uniform &other, const char *type) : Distribution(other, type) {
  for (const auto &source : other.intervals) {
    intervals.push_back(other.makeInterval());
    intervals.back()->setFrom(*source);
  }
}

// The new interval must start at or after the right bound of the last one, which keeps the list
// sorted as cdf and pdf require. Touching is allowed: after [0,2], [2,3] is accepted and [1.5,3]
// refused. A refused interval is not moved from.
int Uniform::addInterval(Owned<Interval> &interval) {
  if (intervals.size() > kMostIntervals) {
    setError("Too much intervals stored");
    return 0;
  }
  if (!intervals.empty() && interval->left < intervals.back()->right) {
    setError("Interval to insert overloads previous intervals stored");
    return 0;
  }
  intervals.push_back(std::move(interval));
  return 1;
}

// Uses an absolute tolerance of 1e-13, so ten weights of 0.1, whose sum misses 1 by a rounding
// error, still pass.
int checkWeightSum(Factor &owner, const WeightedList &list) {
  double sum = 0;
  for (const auto &entry : list) sum += entry->weight;
  if (std::fabs(sum - 1) < 1e-13) return 1;
  owner.setError("Sum of weights not equal to 1");
  return 0;
}

void printWeighted(std::ostream &out, std::uint32_t flag, const WeightedList &list) {
  out << flag << '\t' << list.size() << "\n";
  for (const auto &entry : list) entry->print(out);
}

int Uniform::checkWeights() { return checkWeightSum(*this, intervals); }

// An index past the end is ignored.
void Uniform::removeInterval(std::size_t i) {
  if (i < intervals.size()) intervals.erase(intervals.begin() + static_cast<std::ptrdiff_t>(i));
}

// The weighted sum of the midpoints: [0,2] and [4,6] at weight 0.5 each give 0.5*1 + 0.5*5 = 3.
double Uniform::mean() const {
  double sum = 0;
  for (const auto &i : intervals) sum += i->weight * (i->left + i->right) / 2;
  return sum;
}

double Uniform::stdDev() const {
  // Each interval's own variance plus the spread of the midpoints about the
  // mean: exact far from 0, where r^3 - l^3 loses every digit.
  double m = mean(), variance = 0;
  for (const auto &i : intervals) {
    double width = i->right - i->left, offset = (i->left + i->right) / 2 - m;
    variance += i->weight * (width * width / 12 + offset * offset);
  }
  return std::sqrt(variance);
}

// A linear fraction of the weight: x at the midpoint of the interval yields half of it.
double Uniform::shareBelow(const Interval &in, double x) const {
  return in.weight * (x - in.left) / (in.right - in.left);
}

double Uniform::density(const Interval &in, double) const { return in.weight / (in.right - in.left); }

// Intervals lying wholly left of x add their full weight. The first other interval ends the walk:
// x in the gap before it gets the sum so far, x inside it adds a partial share. With [0,2] and
// [4,6] at 0.5: x = 5 gives 0.5 + 0.25 = 0.75, x = 3 gives 0.5, and x past all intervals gives the
// total.
double Uniform::cdf(double x) const {
  double sum = 0;
  for (const auto &i : intervals) {
    if (i->right < x) {
      sum += i->weight;
      continue;
    }
    return i->left > x ? sum : sum + shareBelow(*i, x);
  }
  return sum;
}

// Gaps give 0. At a shared bound the earlier interval's density wins, because x <= right is tested
// first.
double Uniform::pdf(double x) const {
  for (const auto &i : intervals) {
    if (i->left > x) return 0;
    if (x <= i->right) return density(*i, x);
  }
  return 0;
}

void Uniform::print(std::ostream &out) const {
  printHead(out);
  printWeighted(out, flag, intervals);
}

// readWeighted clears the list and builds each entry through makeInterval, so a LogUniform reads
// back LogIntervals.
std::istream &Uniform::read(std::istream &in) {
  if (!readHead(in)) return in;
  return readWeighted(in, flag, intervals, [this] { return makeInterval(); });
}

// LogUniform --------------------------------------------------------------

LogUniform::LogUniform() : Uniform("LogUniform", "nonameLogUnif") { intervals.push_back(makeInterval()); }

// The share is linear in log x: on [1,100], x = 10 gives log 10 / log 100, half the weight.
double LogUniform::shareBelow(const Interval &in, double x) const {
  return in.weight * (std::log(x) - std::log(in.left)) / (std::log(in.right) - std::log(in.left));
}

// This is w / (x ln(r/l)), whose integral over the interval is w.
double LogUniform::density(const Interval &in, double x) const {
  return in.weight / (x * (std::log(in.right) - std::log(in.left)));
}

// LogUniform does not override mean, so these separate methods give the log-uniform moments. Each
// interval contributes (r - l) / ln(r/l): on [1, e] that is e - 1, about 1.718.
double LogUniform::logUniformMean() const {
  double sum = 0;
  for (const auto &i : intervals) sum += i->weight * (i->right - i->left) / (std::log(i->right) - std::log(i->left));
  return sum;
}

// Each interval adds its second moment (r² - l²) / (2 ln(r/l)), and the variance is that sum minus
// the squared mean.
double LogUniform::logUniformStdDev() const {
  double m = logUniformMean(), second = 0;
  for (const auto &i : intervals)
    second += i->weight * (i->right * i->right - i->left * i->left) / (2 * (std::log(i->right) - std::log(i->left)));
  return std::sqrt(second - m * m);
}

}  // namespace pelmux
