// Bases of the sampled factors: the 101-point percentile table and its
// quantile, and the truncation window of the unbounded distributions.
#pragma once

#include "toolbox/factors/Factor.h"

namespace pelmux {

struct PercentilePoint {
  double x;
  double p;
};

// Library-wide truncation levels read by every truncatable constructor.
double defaultLeftTruncation();
double defaultRightTruncation();
int setDefaultTruncations(double left, double right);
int setDefaultLeftTruncation(double v);
int setDefaultRightTruncation(double v);

class Distribution : public Factor {
 public:
  static constexpr int kTablePoints = 101;
  // Step limit of every search of the table and the quantiles.
  static constexpr int kStepLimit = 1000;

  virtual int buildPercentileTable();
  virtual double mean() const = 0;
  virtual double stdDev() const = 0;
  // In 0..1; -1 when the special function refuses the parameters.
  virtual double cdf(double x) const = 0;
  // From the table, which must have been built; -1 when the search fails.
  virtual double quantile(double p) const;
  virtual double pdf(double x) const = 0;

  void clearPercentileTable() { Seq<PercentilePoint>().swap(percentileTable); }

  Seq<PercentilePoint> percentileTable;

 protected:
  using Factor::Factor;
};

class TruncatedDistribution : public Distribution {
 public:
  // Maps p into the truncation window before inverting the cdf.
  double quantile(double p) const override;
  virtual int setLeftTruncation(double v);
  virtual int setRightTruncation(double v);

  double leftTruncation = defaultLeftTruncation();
  double rightTruncation = defaultRightTruncation();

 protected:
  using Distribution::Distribution;
};

// False for a sampled factor whose mean or standard deviation is not a finite
// number (a uniform from -1e308 to 1e308 has no finite width): every value
// drawn from it would be NaN. Constants and relations answer true.
bool hasFiniteMoments(const Factor &factor);

// Runs a Boost.Math evaluation; a refused argument gives the failure value.
template <class F>
double guardedMath(F &&f, double failure = -1.0) {
  try {
    return f();
  } catch (const std::exception &) {
    return failure;
  }
}

}  // namespace pelmux
