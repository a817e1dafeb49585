// Replicated Latin hypercube ("rlhs", code 6): one base hypercube of M rows
// repeated R times, each replication paired anew by Iman-Conover ranks (own
// seed per replication) or by the blocks of the Stein sample.
#pragma once

#include "toolbox/sampling/CorrelationInduction.h"
#include "toolbox/sampling/SamplingMethod.h"

namespace pelmux {

// An optional record per factor, carried through copies and the file.
struct FactorTag {
  std::int32_t value = -2;
  Text text;
  bool hasText = false;
};

// Whether a factor's strata table (table[k * R + q], M strata, R
// replications, runs below the sample's rows) fits its sample column: every
// run lies in one stratum of one replication, and in each replication the
// values rise with the stratum.
bool strataRiseInSample(const SampleDesign &sample, const std::int32_t *table, int factor, int M, int R);
// And, as the design draws them, replication q holds the base design's
// values again in runs q M .. q M + M - 1, its stratum k the value of
// stratum k in the base design.
bool strataFitSample(const SampleDesign &sample, const std::int32_t *table, int factor, int M, int R);

class ReplicatedLatinHypercubeMethod : public SamplingMethod {
 public:
  ReplicatedLatinHypercubeMethod();
  ReplicatedLatinHypercubeMethod(const ReplicatedLatinHypercubeMethod &other);
  ReplicatedLatinHypercubeMethod &operator=(const ReplicatedLatinHypercubeMethod &other);

  float generate(float targetPercent, SampleDesign &sample, FactorSet &set) override;
  // Positive counts only.
  void setFactorCount(int n) override;
  // Releases the table and the counters; the random state goes on (a second
  // generation continues the numbers unless the seed is set again).
  void reset() override;
  SamplingMethod *clone() const override { return new ReplicatedLatinHypercubeMethod(*this); }
  void writePart(std::ostream &out) const override;
  void readPart(std::istream &in) override;
  const char *sampleMisfit(const FactorSet &set, const SampleDesign &sample) const override;

  void setBaseDesign(int M);
  void setReplications(int R);
  // The R sample rows holding stratum k of factor i, one per replication;
  // null without a table or for an index outside it.
  const std::int32_t *stratumRows(int factor, int stratum) const;

  std::int32_t tagValue(int i) const;
  const Text *tagText(int i) const;
  int setTagValue(int i, std::int32_t value);
  int setTagText(int i, std::string_view text);
  void insertTag(int position, FactorTag tag);
  int removeTag(int i);

  int phase = 0;
  int baseSize = 1;
  int replications = 1;
  int replication = 0;
  int frozen = 0;
  Seq<FactorTag> factorTags;
  // K x M x R: table[(i * M + k) * R + q].
  Seq<std::int32_t> table;

 private:
  bool startReplication(const FactorSet &set);
  bool hasTag(int i) const { return i >= 0 && i < static_cast<int>(factorTags.size()); }
  // hasTag, else "index out of range" in the error text.
  bool checkTag(int i);

  Owned<ImanConover> imanConover_;
  Owned<SteinSample> stein_;
  Seq<double> sorted_;
};

}  // namespace pelmux
