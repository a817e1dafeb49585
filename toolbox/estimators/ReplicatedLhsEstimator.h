// First-order indices from a replicated Latin hypercube: the variance of the
// output means over each factor's strata, less the within-stratum spread,
// over the output variance.
#pragma once

#include "toolbox/estimators/SaEstimator.h"

namespace pelmux {

class ReplicatedLhsEstimator : public SaEstimator {
 public:
  ReplicatedLhsEstimator() : SaEstimator(kReplicatedLhsEstimator) {}

  int compute(const AnalysisInput &input, const SampleDesign &outputs) override;
  Owned<SaEstimator> clone() const override { return Owned<SaEstimator>(new ReplicatedLhsEstimator(*this)); }
  void writeSection(std::ostream &out) const override;
  void readSection(std::istream &in) override;

  int getFirstOrder(int o, double *out) const { return copyValues(o, 1, 0, out); }
};

}  // namespace pelmux
