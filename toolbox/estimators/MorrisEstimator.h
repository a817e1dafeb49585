// Elementary effects along the one-at-a-time trajectories of the Morris
// design: per factor and output, the mean and the standard deviation of
// the absolute effects.
#pragma once

#include "toolbox/estimators/SaEstimator.h"

namespace pelmux {

class MorrisEstimator : public SaEstimator {
 public:
  MorrisEstimator() : SaEstimator(kMorrisEstimator) {}

  int compute(const AnalysisInput &input, const SampleDesign &outputs) override;
  Owned<SaEstimator> clone() const override { return Owned<SaEstimator>(new MorrisEstimator(*this)); }
  void writeSection(std::ostream &out) const override;
  void readSection(std::istream &in) override;

  int meanAbsoluteEffects(int o, double *out) const { return copyValues(o, 2, 0, out); }
  int effectSpread(int o, double *out) const { return copyValues(o, 2, 1, out); }
};

}  // namespace pelmux
