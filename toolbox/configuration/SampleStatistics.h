// Statistics of a generated or read sample: Pearson correlation between its
// columns and per column mean, standard deviation, skewness and excess
// kurtosis.
#pragma once

#include "toolbox/configuration/SampleDesign.h"

namespace pelmux {

class SampleStatistics : public HeapObject {
 public:
  // Answer of the accessors for an index outside the statistics.
  static constexpr double kMissing = -10.0;

  SampleStatistics() = default;
  explicit SampleStatistics(const SampleDesign &sample) { compute(sample); }

  // Nothing is computed for a sample without rows or columns.
  void compute(const SampleDesign &sample);

  int size() const { return n_; }
  double correlation(int i, int j) const;
  double mean(int i) const { return statistic(i, 0); }
  double stdDev(int i) const { return statistic(i, 1); }
  double skewness(int i) const { return statistic(i, 2); }
  double kurtosis(int i) const { return statistic(i, 3); }

  void print(std::ostream &out) const;
  // A count that is not positive fails the stream; a failed number leaves
  // the statistics empty.
  std::istream &read(std::istream &in);

 private:
  double statistic(int i, int k) const;
  void release();

  int n_ = 0;
  Seq<double> correlation_;  // n x n
  Seq<double> columns_;      // n x 4
};

}  // namespace pelmux
