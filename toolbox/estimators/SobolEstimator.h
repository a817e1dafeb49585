// Variance-based indices from the blocks of the Sobol design: first-order
// and total indices of every sampled factor (computation 1), or the indices
// of every group of sampled factors up to the design's order (computation 3).
#pragma once

#include "toolbox/estimators/SaEstimator.h"

namespace pelmux {

class SobolEstimator : public SaEstimator {
 public:
  SobolEstimator() : SaEstimator(kSobolEstimator) {}

  int compute(const AnalysisInput &input, const SampleDesign &outputs) override;
  void clear() override;
  Owned<SaEstimator> clone() const override { return Owned<SaEstimator>(new SobolEstimator(*this)); }
  void writeSection(std::ostream &out) const override;
  void readSection(std::istream &in) override;
  void writeRecordHead(std::ostream &out, const SaIndexRecord &record) const override;

  // First-order or total index of every single factor at its record position.
  int getFirstOrder(int o, double *out) const { return singleValues(o, 0, out); }
  int getTotal(int o, double *out) const { return singleValues(o, 1, out); }
  int getTermIndices(int o, double *out) const;
  int getClosedIndices(int o, double *out) const;
  // First values (or closed indices) of the groups of size s at their
  // record positions; 0 in computation 1 or beyond the order.
  int getOrderIndices(int o, int s, double *out) const;
  int getOrderClosedIndices(int o, int s, double *out) const;
  int getSingletonClosed(int o, double *out) const;
  // The smallest (up to 10) first-order or total indices, ascending, with
  // their record positions; answers how many were written.
  int smallestFirstOrder(int o, double *values, int *positions) const { return smallest(o, 0, values, positions); }
  int smallestTotal(int o, double *values, int *positions) const { return smallest(o, 1, values, positions); }
  // Number of groups of size s, -1 when there is none to count.
  int termCountOfSize(int s) const;
  int recordTermSize(int v) const;

  // Position at which the analysis export puts the total indices behind
  // the term indices: the groups of 1 to order factors among `factors`.
  long totalsPosition(int factors) const;
  // Doubles the export's index arrays must hold for `factors` factors.
  long requiredCapacity(int factors) const;

  int order() const { return order_; }
  int termCount() const { return termCount_; }
  int computation() const { return computation_; }
  int sampledCount() const { return sampledCount_; }

 private:
  // Moments of one output: f0 the mean of every run; mA, mB, dA and dB the
  // centred means and variances of the base blocks A and B (the first two
  // blocks of B runs each); u0 the mean product of the centred A and B runs.
  struct Moments {
    double f0 = 0, mA = 0, mB = 0, dA = 0, dB = 0, u0 = 0;
  };

  // The steps of compute: the runs fit the design; the records of its
  // computation, with the number of blocks beyond A and B they read; each
  // output's moments; then the first-order and total indices (computation 1)
  // or the indices of every group up to the order (computation 3).
  int validate(const AnalysisInput &input, const SampleDesign &outputs);
  int layOutRecords(const AnalysisInput &input, const SampleDesign &outputs, const Seq<int> &sampled,
                    Seq<std::uint32_t> &masks, int &blocks);
  static Moments outputMoments(const SampleDesign &outputs, int o, int b, int n);
  void firstAndTotalOrder(const SampleDesign &outputs, int o, int b, const Moments &m, int k);
  void higherOrders(const SampleDesign &outputs, int o, int b, const Moments &m, int blocks,
                    const Seq<std::uint32_t> &masks, int k);

  int perOutput(const SaIndexRecord &record) const { return computation_ == 3 && record.termSize == 1 ? 3 : 2; }
  double &value(SaIndexRecord &record, int o, int slot) { return record.values[perOutput(record) * o + slot]; }
  double valueOf(const SaIndexRecord &record, int o, int slot) const {
    return record.values[perOutput(record) * o + slot];
  }
  int checkLayout(const AnalysisInput &input, const SampleDesign &outputs, int blocks);
  void buildTerms(const FactorSet &factors, const Seq<int> &sampled, Seq<std::uint32_t> &masks);
  bool ready(int o) const { return o >= 0 && o < outputCount_ && computed_; }
  int singleValues(int o, int slot, double *out) const;
  int orderValues(int o, int s, bool closed, double *out) const;
  int smallest(int o, int slot, double *values, int *positions) const;

  int order_ = 0;
  int termCount_ = 0;
  int computation_ = 0;
  int sampledCount_ = 0;
};

}  // namespace pelmux
