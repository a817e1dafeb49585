// First-order (and, for the extended variants, total) indices by Fourier
// analysis of the outputs along the search curves of the FAST design.
#pragma once

#include "toolbox/estimators/SaEstimator.h"

namespace pelmux {

// Partial variance 2((A/N)^2 + (B/N)^2) of harmonic p of frequency f over a
// centred curve of n values; `classicEven` takes the classic design's form
// for an even n.
double fourierPower(const double *y, int n, int p, int f, bool classicEven);

class FastEstimator : public SaEstimator {
 public:
  FastEstimator() : SaEstimator(kFastEstimator) {}

  int compute(const AnalysisInput &input, const SampleDesign &outputs) override;
  void clear() override;
  Owned<SaEstimator> clone() const override { return Owned<SaEstimator>(new FastEstimator(*this)); }
  void writeSection(std::ostream &out) const override;
  void readSection(std::istream &in) override;

  int getFirstOrder(int o, double *out) const { return copyValues(o, 2, 0, out); }
  int getTotal(int o, double *out) const { return copyValues(o, 2, 1, out); }
  int unitCount() const { return unitCount_; }

 private:
  void buildRecords(const FactorSet &factors, const FastLayout &layout);
  // Centres `count` runs of output o from `first` into buffer; answers
  // their sum of squares.
  static double centredCurve(const SampleDesign &outputs, int o, int first, int count, Seq<double> &buffer);

  int unitCount_ = 0;
};

}  // namespace pelmux
