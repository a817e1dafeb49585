// Uncertainty statistics of every model output over the runs: extremes,
// moments, 101-point frequency curves on a linear and a logarithmic scale
// and two half-widths of an interval for the mean.
#pragma once

#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/core/Heap.h"

#include <array>
#include <istream>
#include <ostream>

namespace pelmux {

struct CurvePoint {
  double x = 0;
  double count = 0;
};
using FrequencyCurve = std::array<CurvePoint, 101>;

class UaStatistics : public HeapObject {
 public:
  static constexpr double kAbsent = 1e308;

  UaStatistics() = default;
  UaStatistics(const UaStatistics &other) = default;
  UaStatistics &operator=(const UaStatistics &other) = default;

  void clear();
  // names: one per column of values (one row per run).
  int compute(const char *const *names, const SampleDesign &values);
  int compute(const Seq<Text> &names, const SampleDesign &values);

  double chebyshevHalfWidth(int i) const;
  // -1 when the coefficient table has no value for the run count.
  double tableHalfWidth(int i) const;
  // Share of output i's runs between low and high, from a curve.
  double rangeFraction(double low, double high, int i, int logScale) const;

  const char *outputName(int i) const;
  double minimum(int i) const { return stat(minimum_, i); }
  double maximum(int i) const { return stat(maximum_, i); }
  double mean(int i) const { return stat(mean_, i); }
  double stdDev(int i) const { return stat(stdDev_, i); }
  double skewness(int i) const { return stat(skewness_, i); }
  double kurtosis(int i) const { return stat(kurtosis_, i); }
  const FrequencyCurve *linearCurve(int i) const { return valid(i) ? &linear_[i] : nullptr; }
  const FrequencyCurve *logCurve(int i) const { return valid(i) ? &log_[i] : nullptr; }

  void setLevel1(double level) { level1_ = level; }
  void setLevel2(double level) { level2_ = level; }
  double level1() const { return level1_; }
  double level2() const { return level2_; }
  int outputs() const { return outputs_; }
  int runs() const { return runs_; }

  void writeSection(std::ostream &out) const;
  void readSection(std::istream &in);

 private:
  bool valid(int i) const { return i >= 0 && i < outputs_ && static_cast<std::size_t>(i) < mean_.size(); }
  double stat(const Seq<double> &values, int i) const { return valid(i) ? values[i] : kAbsent; }
  // N of the half-widths: the runs counted in the linear curve.
  long curveRuns(int i) const;
  void computeColumn(int i, const SampleDesign &values);
  // The per-output statistics in file order.
  std::array<Seq<double> *, 6> moments() { return {&minimum_, &maximum_, &mean_, &stdDev_, &skewness_, &kurtosis_}; }
  std::array<const Seq<double> *, 6> moments() const {
    return {&minimum_, &maximum_, &mean_, &stdDev_, &skewness_, &kurtosis_};
  }

  double level1_ = 0.75;
  double level2_ = 0.9;
  int outputs_ = 0;
  int runs_ = 0;
  Seq<double> minimum_, maximum_, mean_, stdDev_, skewness_, kurtosis_;
  Seq<FrequencyCurve> linear_, log_;
  Seq<Text> names_;
};

}  // namespace pelmux
