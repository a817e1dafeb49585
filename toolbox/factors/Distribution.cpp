/*
 * Holds the library-wide default truncation levels and the numeric searches the distributions
 * share. buildPercentileTable fills the percentile table from cdf, mean and stdDev, and quantile
 * inverts the cdf by bisection between two neighbouring table points. The table must be built
 * before quantile, which answers -1 when the table is short. Every search loop is capped through
 * StepCounter and fails with 0 or -1 past the cap. TruncatedDistribution first maps p into its
 * truncation window.
 */
#include "toolbox/factors/Distribution.h"

#include <cmath>

namespace pelmux {
namespace {

// Read by each new truncated distribution; the single setters keep 0 < left <= right < 1.
double leftDefault = 0.001;
double rightDefault = 0.999;

constexpr double kTiny = 1e-11;
constexpr double kAlmostOne = 0.99999999999;

// Counts the steps of one search; false once the limit has passed.
struct StepCounter {
  int steps = 0;
  // Answers true for counts 0 through kStepLimit, so kStepLimit + 1 steps are allowed.
  bool next() { return steps++ <= Distribution::kStepLimit; }
};

}  // namespace

bool hasFiniteMoments(const Factor &factor) {
  auto *distribution = dynamic_cast<const Distribution *>(&factor);
  // Factors that are not distributions pass; a NaN or infinite moment fails.
  return !distribution || (std::isfinite(distribution->mean()) && std::isfinite(distribution->stdDev()));
}

double defaultLeftTruncation() { return leftDefault; }
double defaultRightTruncation() { return rightDefault; }

int setDefaultTruncations(double left, double right) {
  // Both ends are checked together, so one call may move the pair past the current values; equal
  // ends are refused here.
  if (!(0 < left && left < right && right < 1)) return 0;
  leftDefault = left;
  rightDefault = right;
  return 1;
}

int setDefaultLeftTruncation(double v) {
  // Checked against the current right default, so a left above it is refused even if a larger
  // right would follow.
  if (!(0 < v && v <= rightDefault)) return 0;
  leftDefault = v;
  return 1;
}

int setDefaultRightTruncation(double v) {
  if (!(leftDefault <= v && v < 1)) return 0;
  rightDefault = v;
  return 1;
}

int Distribution::buildPercentileTable() {
  // Widens from mean ± one stdDev in steps of stdDev until the cdf is at most kTiny below and at
  // least kAlmostOne above.
  double s = stdDev();
  double lo = mean() - s;
  StepCounter loSteps;
  while (cdf(lo) > kTiny) {
    if (!loSteps.next()) return 0;
    lo -= stdDev();
  }
  double hi = mean() + s;
  StepCounter hiSteps;
  while (cdf(hi) < kAlmostOne) {
    if (!hiSteps.next()) return 0;
    hi += stdDev();
  }

  // First point: where the cdf is just above 0.
  double x = lo + s;
  // Equals s up to rounding.
  double h = (lo + s) - lo;
  double p = cdf(x);
  StepCounter firstSteps;
  // Steps x left by h while the cdf is above kTiny; whenever x lands where the cdf is 0 it steps
  // forward and halves h, closing in on the lower edge of the support.
  while (p > kTiny) {
    if (!firstSteps.next()) return 0;
    p = cdf(x);
    StepCounter backOff;
    while (p <= 0) {
      if (!backOff.next()) return 0;
      x += h;
      h /= 2;
      p = cdf(x);
    }
    x -= h;
  }
  // x + h undoes the final step back.
  percentileTable.push_back({x + h, p});

  // Interior points at 0.01 .. 0.99, each at or just above its target.
  double prevX = x + h, prevP = 0;
  // The walk starts a thousandth of the span to hi above the first point.
  h = (hi - prevX) * 0.001;
  x = prevX + h;
  double t = 0.01;
  do {
    p = cdf(x);
    StepCounter walk;
    while (p < t) {
      if (!walk.next()) return 0;
      // Doubles the step where the cdf rises by less than 0.1 per unit of x, so flat stretches are
      // crossed quickly.
      if ((p - prevP) / (x - prevX) < 0.1) h *= 2;
      prevX = x;
      prevP = p;
      x += h;
      p = cdf(x);
    }
    StepCounter bisection;
    // Bisects between the last probe below t and the first at or above it, so the stored x is
    // always on the side at or above t.
    while (std::fabs(p - prevP) > kTiny) {
      if (!bisection.next()) return 0;
      double mid = (prevX + x) / 2, c = cdf(mid);
      if (t <= c) {
        x = mid;
        p = c;
      } else {
        prevX = mid;
        prevP = c;
      }
    }
    percentileTable.push_back({x, p});
    // t accumulates 0.01 in floating point, so the stop at t < 1 follows that sum.
    t += 0.01;
  } while (t < 1);

  // Last point: just below probability 1.
  h = (hi - x) * 0.1;
  StepCounter lastSteps;
  while (std::fabs(p - t) > kTiny) {
    if (!lastSteps.next()) return 0;
    p = cdf(x);
    StepCounter backOff;
    while (p >= 1) {
      if (!backOff.next()) return 0;
      x -= h;
      h /= 2;
      p = cdf(x);
    }
    x += h;
  }
  // x - h undoes the final step forward.
  percentileTable.push_back({x - h, p});
  return 1;
}

double Distribution::quantile(double p) const {
  if (percentileTable.size() < kTablePoints) return -1;
  // Point k is the table entry near probability k/100: p = 0.257 gives k = 25, bracketed by points
  // 25 and 26.
  int k = static_cast<int>(p * 100);
  if (k >= 100) return percentileTable[100].x;
  if (k < 0) k = 0;
  double xLo = percentileTable[k].x, pLo = percentileTable[k].p;
  double xHi = percentileTable[k + 1].x, pHi = percentileTable[k + 1].p;
  // A relative tolerance, which is 0 when pLo is 0.
  double tol = std::fabs(pLo) * 1e-11;
  if (std::fabs(pLo - p) < tol) return xLo;
  // A flat bracket cannot be narrowed by bisection, so its midpoint is answered.
  if (std::fabs(pLo - pHi) <= tol) return (xLo + xHi) / 2;
  StepCounter steps;
  do {
    if (!steps.next()) return -1;
    double mid = (xLo + xHi) / 2, c = cdf(mid);
    if (c <= p) {
      xLo = mid;
      pLo = c;
    } else {
      xHi = mid;
      pHi = c;
    }
  } while (std::fabs(pLo - pHi) > std::fabs(pLo) * 1e-11);
  return (xLo + xHi) / 2;
}

double TruncatedDistribution::quantile(double p) const {
  if (percentileTable.size() < kTablePoints) return -1;
  // Maps p linearly into the window: left 0.001 and right 0.999 give q = 0.001 for p = 0 and q =
  // 0.5 for p = 0.5.
  double q = leftTruncation + (rightTruncation - leftTruncation) * p;
  int k = static_cast<int>(q * 100);
  if (k >= 100) return percentileTable[100].x;
  if (k < 0) k = 0;
  double xLo = percentileTable[k].x, pLo = percentileTable[k].p;
  double xHi = percentileTable[k + 1].x, pHi = percentileTable[k + 1].p;
  // Capped: when the bracket has closed to adjacent doubles the probability
  // tolerance may never be met (a jump or a flat cdf).
  StepCounter steps;
  while (std::fabs(pLo - pHi) > std::fabs(pLo) * 1e-6 && steps.next()) {
    double mid = (xLo + xHi) / 2, c = cdf(mid);
    if (c <= q) {
      xLo = mid;
      pLo = c;
    } else {
      xHi = mid;
      pHi = c;
    }
  }
  return (xLo + xHi) / 2;
}

int TruncatedDistribution::setLeftTruncation(double v) {
  // Accepts any v in (0, rightTruncation], so both ends may be equal.
  return assignChecked(0 < v && v <= rightTruncation, leftTruncation, v,
                       "Left truncation cannot be less than 0.001 or greater than right truncation");
}

int TruncatedDistribution::setRightTruncation(double v) {
  return assignChecked(leftTruncation <= v && v < 1, rightTruncation, v,
                       "Right truncation cannot be less than left truncation or greater than 0.999");
}

}  // namespace pelmux
