// LPtau quasi-random design ("lptau", code 3): consecutive LPtau points, one
// coordinate per sampled factor; no random numbers.
#pragma once

#include "toolbox/sampling/SamplingMethod.h"

namespace pelmux {

class LpTauMethod : public SamplingMethod {
 public:
  LpTauMethod() : SamplingMethod(kLpTauCode, "QuasiRandom LpTau") {}

  float generate(float targetPercent, SampleDesign &sample, FactorSet &set) override;
  SamplingMethod *clone() const override { return new LpTauMethod(*this); }
  void writePart(std::ostream &out) const override;
  void readPart(std::istream &in) override;
};

// "Sample number <r>: generation failed".
Text generationFailed(int sampleNumber);

}  // namespace pelmux
