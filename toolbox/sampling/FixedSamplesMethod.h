// A sample given in the sample configuration file (code 1): its rows are final
// factor values, copied into the sample as they stand.
#pragma once

#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/sampling/SamplingMethod.h"

namespace pelmux {

class FixedSamplesMethod : public SamplingMethod {
 public:
  static constexpr int kDefaultRows = 100;

  FixedSamplesMethod();
  FixedSamplesMethod(const FixedSamplesMethod &other);
  FixedSamplesMethod &operator=(const FixedSamplesMethod &other);

  float generate(float targetPercent, SampleDesign &sample, FactorSet &set) override;
  // Also sizes the given sample anew: 100 rows by n columns.
  void setFactorCount(int n) override;
  SamplingMethod *clone() const override { return new FixedSamplesMethod(*this); }
  void writePart(std::ostream &out) const override;
  void readPart(std::istream &in) override;

  Owned<SampleDesign> samples;
};

}  // namespace pelmux
