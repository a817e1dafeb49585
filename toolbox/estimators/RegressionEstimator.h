// Correlation and regression indices of every factor for every output:
// Pearson, Spearman, partial and partial rank correlation, standardised
// regression coefficients on values and ranks, a two-sample Smirnov
// statistic, their importance ranks and significance flags.
#pragma once

#include "toolbox/estimators/SaEstimator.h"

namespace pelmux {

class RegressionEstimator : public SaEstimator {
 public:
  // Values per output of a record: 7 indices, their 7 ranks, 7 flags.
  static constexpr int kValuesPerOutput = 21;
  enum Index : int { kCc, kRcc, kPcc, kPrcc, kSrc, kSrrc, kSmirnov, kIndexCount };

  RegressionEstimator() : SaEstimator(kRegressionEstimator) {}

  int compute(const AnalysisInput &input, const SampleDesign &outputs) override;
  // The same from a factor set and a sample, which is all it needs.
  int compute(const FactorSet &factors, const SampleDesign &sample, const SampleDesign &outputs);
  void clear() override;
  Owned<SaEstimator> clone() const override { return Owned<SaEstimator>(new RegressionEstimator(*this)); }
  void writeSection(std::ostream &out) const override;
  void readSection(std::istream &in) override;
  void writeRecordHead(std::ostream &out, const SaIndexRecord &record) const override;

  // Index k (0..6), its rank (7..13) or its flag (14..20) of every record.
  int getValue(int o, int k, double *out) const { return copyValues(o, kValuesPerOutput, k, out); }
  int getCc(int o, double *out) const { return getValue(o, kCc, out); }
  int getRcc(int o, double *out) const { return getValue(o, kRcc, out); }
  int getPcc(int o, double *out) const { return getValue(o, kPcc, out); }
  int getPrcc(int o, double *out) const { return getValue(o, kPrcc, out); }
  int getSrc(int o, double *out) const { return getValue(o, kSrc, out); }
  int getSrrc(int o, double *out) const { return getValue(o, kSrrc, out); }
  int getSmirnov(int o, double *out) const { return getValue(o, kSmirnov, out); }
  int getRank(int o, int index, double *out) const { return getValue(o, 7 + index, out); }
  int getTest(int o, int index, double *out) const { return getValue(o, 14 + index, out); }
  int getR2(int o, double &values, double &ranks) const;
  int getAdjustedR2(int o, double &values, double &ranks) const;

  float alpha() const { return alpha_; }
  int retainedCount() const { return retained_; }

 private:
  // Which values of an output hold results; the rest are not computed.
  struct OutputState {
    bool values = false;  // CC, PCC, SRC
    bool ranks = false;   // RCC, PRCC, SRRC
    bool smirnov = false;
  };

  double &value(int record, int o, int k) {
    return records_[record].values[static_cast<std::size_t>(kValuesPerOutput) * o + k];
  }
  // Correlation matrix of F factor and O output columns (column-major data
  // of n runs); the column moments go to `moments`.
  Seq<double> correlationMatrix(const Seq<double> &columns, int n, Seq<double> &moments) const;
  // Step over every output with one correlation matrix; answers the first
  // output whose matrix is singular, or -1.
  int regress(const Seq<double> &r, int n, bool ranks);
  void setSingular(int o, bool ranks);
  void smirnov(const Seq<double> &columns, const Seq<double> &rankColumns, int n);
  void significanceTests(const Seq<double> &columns, int n);
  void importanceRanks();

  float alpha_ = 0.95f;
  Seq<double> fit_;          // O rows: R2 values, R2 ranks, adjusted values, adjusted ranks
  Seq<double> moments_;      // F+O pairs (mean, sd): factors, then outputs
  Seq<double> rankMoments_;  // the same of the ranks
  bool rankMomentsExist_ = false;
  int retained_ = 0;
  Seq<OutputState> done_;
};

}  // namespace pelmux
