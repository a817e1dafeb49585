// The sample preparation: the factor set, the sampling design, the generated
// sample with its statistics, and the generation drive. Its text is the Prep
// section, alone the sample configuration file.
#pragma once

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/configuration/SampleStatistics.h"
#include "toolbox/sampling/SampleGeneration.h"

#include <istream>
#include <ostream>

namespace pelmux {

class SamplingMethod;

class PrepConfiguration : public HeapObject {
 public:
  // Method code line of a section written without a design.
  static constexpr int kNoMethodCode = -1;

  PrepConfiguration();
  PrepConfiguration(const PrepConfiguration &other);
  PrepConfiguration &operator=(const PrepConfiguration &other);
  ~PrepConfiguration();

  FactorSet &factorSet() { return *factorSet_; }
  const FactorSet &factorSet() const { return *factorSet_; }
  SampleDesign &sample() { return *sample_; }
  const SampleDesign &sample() const { return *sample_; }
  const Text &sourceText() const { return sourceText_; }
  void setSourceText(std::string_view text) { sourceText_ = Text(text); }
  int generatedFlag() const { return generatedFlag_; }
  // A new design calls for a new sample: the one read as generated goes.
  void clearGeneratedFlag() { generatedFlag_ = 0; }

  // Records the set's factors as those the sample holds, column by column.
  void noteSampleFactors();
  // Whether the sample (when one is held) was made for the factors the set
  // holds now, in their order: its columns, and their names where known.
  bool sampleMadeForFactors() const;
  // A sample made for factors of other names but as many as the set holds:
  // a saved file could not tell it from one made for the set.
  bool sampleRenamed() const;

  // The installed design, or null; the configurators install through the slot.
  SamplingMethod *method() const { return method_.get(); }
  Owned<SamplingMethod> &methodSlot() { return method_; }
  // Installs a copy of the given design (none for null).
  void replaceMethod(const SamplingMethod *method);
  const SampleStatistics *statistics() const { return statistics_.get(); }
  int statisticsFlag() const { return statistics_ ? 1 : 0; }

  // The generation drive: start, then one step that runs it all (100, or -1
  // with the design's message), and after a failure the clean-up.
  void startGeneration();
  int generationStep();
  void endGeneration();

  // Takes a plain sample file (PlainSampleFile.h) as the preparation: a
  // placeholder factor per column carrying its name, a random design of as
  // many executions as the file has rows, the sample and its statistics, the
  // file's name as source text, and the generated flag set, so that no
  // generation replaces the imported sample. 0 with the reason in `error`
  // and the preparation unchanged when the file cannot be read or is not a
  // plain sample file.
  int importSampleFile(const char *fileName, Text &error);

  void writeSection(std::ostream &out) const;
  // Judge the result by the stream; a refused section fails it.
  void readSection(std::istream &in);

 private:
  bool consistent() const;

  Owned<FactorSet> factorSet_;
  Owned<SamplingMethod> method_;
  Owned<SampleDesign> sample_;
  Text sourceText_;
  Owned<SampleStatistics> statistics_;
  int generatedFlag_ = 0;
  GenerationState generation_;
  // Names of the factors the sample's columns were made for; unknown (a
  // sample read from a file whose columns the set does not match) when
  // sampleFactorsKnown_ is false.
  Seq<Text> sampleFactors_;
  bool sampleFactorsKnown_ = false;
};

std::ostream &operator<<(std::ostream &out, const PrepConfiguration &prep);
std::istream &operator>>(std::istream &in, PrepConfiguration &prep);

}  // namespace pelmux
