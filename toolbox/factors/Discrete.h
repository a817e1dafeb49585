// Discrete distribution over weighted points, the constant factor and the
// placeholder distribution of imported samples.
#pragma once

#include "toolbox/factors/Uniform.h"

namespace pelmux {

// points is public, so the limit and the duplicate check of addPoint hold only for callers that go
// through it.
class Discrete : public Distribution {
 public:
  // addPoint refuses only when more than this many points are already stored.
  static constexpr std::size_t kMostPoints = 10000;

  Discrete();
  Discrete(const Discrete &other);
  int getType() const override { return kDiscrete; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Discrete(*this); }
  double mean() const override;
  double stdDev() const override;
  double cdf(double x) const override;
  double pdf(double x) const override;
  // The first point, in stored order, at which the cumulative weight exceeds p.
  virtual double discreteQuantile(double p) const;

  int addPoint(Owned<Interval> &point);
  int checkWeights();
  void clearPoints() { points.clear(); }
  std::size_t pointCount() const { return points.size(); }
  // Null for an index past the end; the list keeps ownership of the point.
  const Interval *point(std::size_t i) const { return i < points.size() ? points[i].get() : nullptr; }
  void removePoint(std::size_t i);

  WeightedList points;
};

// A fixed value and not a Distribution, so hasFiniteMoments answers true for it.
class Constant : public Factor {
 public:
  Constant() : Factor("Constant", "nonameConst") {}
  Constant(const Constant &other) : Factor(other, "Constant"), value(other.value) {}
  int getType() const override { return kConstant; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Constant(*this); }

  double value = 1;
};

// Placeholder for imported samples: every statistic answers 0.
class Dummy : public Distribution {
 public:
  Dummy() : Distribution("Dummy", "nonameDummy") {}
  Dummy(const Dummy &other) : Distribution(other, "Dummy") {}
  int getType() const override { return kDummy; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Dummy(*this); }
  // Succeeds with the table left empty, which is why quantile is overridden here rather than read
  // from the table.
  int buildPercentileTable() override { return 1; }
  double mean() const override { return 0; }
  double stdDev() const override { return 0; }
  double cdf(double) const override { return 0; }
  double quantile(double) const override { return 0; }
  double pdf(double) const override { return 0; }
};

}  // namespace pelmux
