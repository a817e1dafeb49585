// Latin hypercube ("lhs", code 2): one value per stratum [r/N, (r+1)/N) in
// every sampled column, paired at random or by the correlation kind's ranks.
#pragma once

#include "toolbox/sampling/RankReordering.h"
#include "toolbox/sampling/SamplingMethod.h"

namespace pelmux {

class LatinHypercubeMethod : public SamplingMethod {
 public:
  LatinHypercubeMethod();
  LatinHypercubeMethod(const LatinHypercubeMethod &other) : SamplingMethod(other) {}
  LatinHypercubeMethod &operator=(const LatinHypercubeMethod &other);

  float generate(float targetPercent, SampleDesign &sample, FactorSet &set) override;
  void reset() override;
  SamplingMethod *clone() const override { return new LatinHypercubeMethod(*this); }
  void writePart(std::ostream &out) const override;
  void readPart(std::istream &in) override;

  // 0 strata, 1 shuffling, 2 tree children and constants or rank re-ordering.
  int phase = 0;

 private:
  RankReordering reordering_;
};

}  // namespace pelmux
