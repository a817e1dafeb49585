// Morris screening design ("morris", code 4): r one-at-a-time trajectories of
// D + 1 points on a grid of L levels; consecutive points differ in exactly one
// sampled factor by L div 2 levels (0.5 in probability).
#pragma once

#include "toolbox/sampling/SamplingMethod.h"

namespace pelmux {

class MorrisMethod : public SamplingMethod {
 public:
  // changedFactor value of the first row of a trajectory.
  static constexpr std::int32_t kTrajectoryStart = -1;
  // changedFactors value of a row that equals the previous one in every
  // sampled column (e.g. a discrete factor whose levels map to one value):
  // it carries no elementary effect and must be skipped.
  static constexpr std::int32_t kNoChange = -2;

  MorrisMethod();
  MorrisMethod(const MorrisMethod &other);
  MorrisMethod &operator=(const MorrisMethod &other);

  float generate(float targetPercent, SampleDesign &sample, FactorSet &set) override;
  void reset() override;
  SamplingMethod *clone() const override { return new MorrisMethod(*this); }
  void writePart(std::ostream &out) const override;
  void readPart(std::istream &in) override;

  int setLevels(std::uint32_t L);
  int setTrajectories(std::uint32_t r);
  // For each sample row, the sampled-factor position that changed from the
  // previous row: -1 at trajectory starts (every D + 1 rows), kNoChange when
  // no sampled column differs. Sets the factor count and sampledCount.
  Seq<std::int32_t> changedFactors(const FactorSet &set, const SampleDesign &sample);

  std::uint32_t levels = 0;
  std::uint32_t trajectories = 0;
  int sampledCount = 0;
  Seq<double> trajectoryMatrix;     // (D + 1) x D while a generation runs
  Seq<std::int32_t> changedFactor;  // one per sample row, when generated

 private:
  void buildTrajectory(int t);
};

}  // namespace pelmux
