#include "toolbox/configuration/PrepConfiguration.h"

#include "toolbox/configuration/PlainSampleFile.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/sampling/CorrelationInduction.h"
#include "toolbox/sampling/RandomMethod.h"
#include "toolbox/sampling/SamplingMethod.h"

#include "platform/textfile/SingleRange.h"

#include <fstream>
#include <locale>

namespace pelmux {

namespace {

// The program reads a sample's values in single precision: the first value
// it could not read fails the stream, marked with its place (false).
bool refuseUnreadableValue(std::istream &in, const SampleDesign &sample) {
  for (int r = 0; r < sample.filled(); ++r)
    for (int c = 0; c < sample.columns(); ++c)
      if (qelm::platform::isOutOfSingleRange(sample.row(r)[c]))
        return refuseValue(in, {r + 1L, c + 1L, sample.row(r)[c]});
  return true;
}

}  // namespace

PrepConfiguration::PrepConfiguration() : factorSet_(new FactorSet), sample_(new SampleDesign) {}

PrepConfiguration::PrepConfiguration(const PrepConfiguration &other) : PrepConfiguration() { *this = other; }

PrepConfiguration::~PrepConfiguration() = default;

PrepConfiguration &PrepConfiguration::operator=(const PrepConfiguration &other) {
  if (this == &other) return *this;
  generation_ = GenerationState{};
  method_.reset();
  *factorSet_ = *other.factorSet_;
  *sample_ = *other.sample_;
  statistics_.reset(other.statistics_ ? new SampleStatistics(*other.statistics_) : nullptr);
  replaceMethod(other.method_.get());
  setSourceText(other.sourceText_);
  generatedFlag_ = other.generatedFlag_ == 1 ? 1 : 0;
  sampleFactors_ = other.sampleFactors_;
  sampleFactorsKnown_ = other.sampleFactorsKnown_;
  return *this;
}

void PrepConfiguration::noteSampleFactors() {
  sampleFactors_.clear();
  for (int i = 0; i < factorSet_->factorCount(); ++i) sampleFactors_.push_back(factorSet_->factor(i)->name);
  sampleFactorsKnown_ = true;
}

bool PrepConfiguration::sampleMadeForFactors() const {
  if (sample_->filled() == 0) return true;
  return sample_->columns() == factorSet_->factorCount() && !sampleRenamed();
}

bool PrepConfiguration::sampleRenamed() const {
  if (!sampleFactorsKnown_ || sample_->filled() == 0) return false;
  if (static_cast<int>(sampleFactors_.size()) != factorSet_->factorCount()) return false;
  for (int i = 0; i < factorSet_->factorCount(); ++i)
    if (sampleFactors_[i] != factorSet_->factor(i)->name) return true;
  return false;
}

void PrepConfiguration::replaceMethod(const SamplingMethod *method) {
  method_.reset(method ? method->clone() : nullptr);
}

void PrepConfiguration::startGeneration() {
  noteSampleFactors();
  if (method_) pelmux::startGeneration(*factorSet_, *method_, *sample_, generation_);
  statistics_.reset();
}

int PrepConfiguration::generationStep() {
  if (generatedFlag_ == 1) return 100;
  if (!method_) return -1;
  return pelmux::generationStep(*factorSet_, *method_, *sample_, generation_, statistics_);
}

void PrepConfiguration::endGeneration() { pelmux::endGeneration(*factorSet_, *sample_, generation_, statistics_); }

int PrepConfiguration::importSampleFile(const char *fileName, Text &error) {
  error.clear();
  TextFile in;
  if (!openTextFile(in, fileName)) {
    error = "Error importing sample file: the file cannot be opened.";
    return 0;
  }
  long runs = 0, count = 0;
  Seq<Text> names;
  // Read into a design of its own, which takes the old one's place whole.
  Owned<SampleDesign> sample(new SampleDesign);
  if (!readPlainSampleHead(in, runs, count) || !readPlainSampleBody(in, runs, count, names, *sample)) {
    error =
        "Error importing sample file: it does not hold the run count, the factor count, one name per factor "
        "and the values of every run.";
    return 0;
  }
  FactorSet set;
  for (const Text &name : names) {
    Owned<Factor> placeholder(new Dummy);
    placeholder->setName(name);
    FactorLink link;
    link.name = name;
    link.sampled = 1;
    set.add(std::move(placeholder), std::move(link));
  }
  Owned<SamplingMethod> design(new RandomMethod);
  design->setExecutions(static_cast<int>(runs));
  design->setFactorCount(static_cast<int>(count));

  generation_ = GenerationState{};
  *factorSet_ = set;
  method_ = std::move(design);
  sample_.swap(sample);
  statistics_.reset(new SampleStatistics(*sample_));
  setSourceText(fileName);
  generatedFlag_ = 1;
  noteSampleFactors();
  return 1;
}

void PrepConfiguration::writeSection(std::ostream &out) const {
  out << generatedFlag_ << "\n";
  sample_->print(out);
  out << statisticsFlag() << "\n";
  if (statistics_) statistics_->print(out);
  out << *factorSet_;
  if (method_)
    method_->writePart(out);
  else
    out << kNoMethodCode << "\n";
  out << sourceText_ << "\n\n";
}

// A sample, fixed rows or a replicated design made for other factors than the
// set holds now are kept as read: the exports leave them so when a factor is
// added or deleted, the file holds them so, and each use checks the shapes it
// needs (a new sample is made, the analysis refuses).
bool PrepConfiguration::consistent() const {
  const FactorSet &set = *factorSet_;
  // A target matrix without a Cholesky factor would give every row the
  // column minimum; refuse it here as the correlation export does.
  if (set.correlationKind() == kImanConover && set.distributionCount() > 0) {
    Seq<float> matrix;
    for (int i = 0; i < set.distributionCount(); ++i)
      for (int j = 0; j < set.distributionCount(); ++j) matrix.push_back(set.correlationValue(i, j));
    if (!ImanConover(matrix.data(), set.distributionCount()).isPositiveDefinite()) return false;
  }
  return true;
}

void PrepConfiguration::readSection(std::istream &in) {
  method_.reset();
  sampleFactorsKnown_ = false;
  if (!in) return;
  in >> generatedFlag_;
  // The flag is written 0 or 1; any other would be saved back as read, and
  // taken for 0 by a copy of the configuration.
  if (in && generatedFlag_ != 0 && generatedFlag_ != 1) {
    refuseLayout(in, "the generated flag is neither 0 nor 1");
    return;
  }
  sample_->read(in);
  if (in && !refuseUnreadableValue(in, *sample_)) return;
  int statisticsFlag = 0;
  in >> statisticsFlag;
  if (!in) return;
  statistics_.reset();
  if (statisticsFlag == 1) {
    statistics_.reset(new SampleStatistics);
    statistics_->read(in);
    Text rest;
    readLine(in, rest, 254);
  } else {
    // The rest of the flag line, so the factors start on their own line.
    skipLine(in);
  }
  if (!in) return;
  in >> *factorSet_;
  if (!in) return;
  long code = 0;
  if (!(in >> code)) return;
  if (code == kNoMethodCode) {
    skipLine(in);
  } else {
    method_ = createMethod(code);
    if (!method_) {
      in.setstate(std::ios::failbit);
      return;
    }
    method_->readPart(in);
  }
  if (!in) return;
  readLine(in, sourceText_, 1023);
  if (in.fail() || !consistent()) in.setstate(std::ios::failbit);
  if (in && method_)
    if (const char *misfit = method_->sampleMisfit(*factorSet_, *sample_)) refuseLayout(in, misfit);
  // The file names no factors of its own for the sample: a sample of as
  // many columns as the set has factors was made for them.
  if (sample_->columns() == factorSet_->factorCount()) noteSampleFactors();
}

std::ostream &operator<<(std::ostream &out, const PrepConfiguration &prep) {
  prep.writeSection(out);
  return out;
}

std::istream &operator>>(std::istream &in, PrepConfiguration &prep) {
  prep.readSection(in);
  return in;
}

}  // namespace pelmux
