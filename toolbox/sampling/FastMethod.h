// FAST design ("fast", code 0): every sampled factor oscillates along search
// curves with its own integer frequency. Variant 0 classic (one curve, fixed
// frequency sets), 1 extended (a curve per factor), 2 extended with groups.
#pragma once

#include "toolbox/sampling/SamplingMethod.h"

namespace pelmux {

// Layout of one unit (a factor or group) of the extended variants; for the
// classic variant one record per sampled factor {frequency, 1, N, N}.
struct FastUnitRecord {
  std::int32_t omega = 0;
  std::int32_t resamplings = 0;
  std::int32_t curveLength = 0;
  std::int32_t unitRows = 0;

  bool operator==(const FastUnitRecord &) const = default;
};

inline constexpr int kFastMostFactors = 50;

// Classic frequencies of D sampled factors (1 <= D <= 50), in factor order.
Seq<std::int32_t> fastClassicFrequencies(int D);
// Smallest classic sample for D factors: 8 S + 1; -1 outside 1..50.
long fastClassicMinimum(int D);

class FastMethod : public SamplingMethod {
 public:
  FastMethod();
  FastMethod(const FastMethod &other);
  FastMethod &operator=(const FastMethod &other);

  float generate(float targetPercent, SampleDesign &sample, FactorSet &set) override;
  void reset() override;
  SamplingMethod *clone() const override { return new FastMethod(*this); }
  void writePart(std::ostream &out) const override;
  void readPart(std::istream &in) override;
  const char *sampleMisfit(const FactorSet &set, const SampleDesign &sample) const override;

  int setVariant(int v);
  void addGroup(std::string_view name);
  int assignToGroup(std::string_view group, std::string_view factor);
  int containsFactor(std::string_view factor) const;
  // The k-th member of a group, or null.
  const Text *groupMember(std::string_view group, std::size_t k) const;
  int removeMember(std::string_view factor);
  int removeGroup(std::string_view group);
  int checkSampleSize(int D);
  // Frequencies, unit records and the sample size as the generation makes
  // them, without a sample; for the estimator.
  int prepareAnalysis(FactorSet &set);

  // Units of the extended variants: G - M + D (variant 2), D (variant 1).
  int unitCount() const;
  // Rows of the generated sample: the sum of the units' rows (executions for
  // the classic variant). Executions stay as configured, so regenerating
  // and re-analysing keep one curve layout.
  int sampleSize() const;
  // Whether the unit records hold a generated (or read) layout.
  bool hasLayout() const;

  Seq<Text> memberNames;
  Seq<std::uint32_t> memberGroups;
  Seq<Text> groupNames;
  int variant = 0;
  Seq<std::int32_t> frequencies;
  Seq<double> phases;
  Seq<FastUnitRecord> unitRecords;
  int resamplings = 0;
  int omega = 0;
  int curveLength = 0;
  int blockStart = 0;
  int blockEnd = 0;
  int unitSize = 0;
  int unitRows = 0;
  int unit = 0;
  int sampledCount = 0;

 private:
  // Position of the named group, or -1.
  int groupIndex(std::string_view group) const;
  int membersOf(int group) const;
  bool inGroup(int group, std::string_view factor) const;
  void extendedFrequencies(const FactorSet &set, int u, int w, int members);
  // Without drawing the phases, the random numbers stay where they were.
  void classicLayout(const FactorSet &set, int N, bool drawPhases = true);
  bool startUnit(const FactorSet &set, int row);
  void newPhases(int K);
  bool checkUnits();
  // Whether no column of the sampled factors turns more often along the
  // curve of `length` rows from `first` than its current frequency lets it.
  bool curveFollowsFrequencies(const FactorSet &set, const SampleDesign &sample, int first, int length) const;

  int rows_ = 0;
};

}  // namespace pelmux
