// Random sampling ("random", code 5): independent uniform draws, or draws
// conditioned along a dependence tree, or re-ordered by Iman-Conover ranks.
#pragma once

#include "toolbox/sampling/RankReordering.h"
#include "toolbox/sampling/SamplingMethod.h"

namespace pelmux {

class RandomMethod : public SamplingMethod {
 public:
  RandomMethod();
  RandomMethod(const RandomMethod &other) : SamplingMethod(other) {}
  RandomMethod &operator=(const RandomMethod &other);

  float generate(float targetPercent, SampleDesign &sample, FactorSet &set) override;
  void reset() override;
  SamplingMethod *clone() const override { return new RandomMethod(*this); }
  void writePart(std::ostream &out) const override;
  void readPart(std::istream &in) override;

 private:
  Owned<DependenceTree> tree_;
  RankReordering reordering_;
  int phase_ = 0;
};

}  // namespace pelmux
