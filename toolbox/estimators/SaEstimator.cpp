#include "toolbox/estimators/SaEstimator.h"

#include "toolbox/configuration/TextIo.h"

namespace pelmux {

int recordStatus(const FactorSet &set, int i) {
  if (set.isDistribution(i) == 1) return kStatusSampled;
  if (set.isConstant(i) == 1) return kStatusConstant;
  if (set.isRelation(i) == 1) return kStatusRelation;
  return kStatusConstant;
}

int SaEstimator::checkShapes(const FactorSet &factors, const SampleDesign &sample, const SampleDesign &outputs) {
  if (factors.factorCount() < factorCount_) return fail("The factor set holds fewer factors than the analysis expects");
  // A sample made before a factor was added or deleted would pair each
  // factor with another's column.
  if (sample.filled() > 0 && sample.columns() != factorCount_) return fail(kMadeForOtherFactors);
  if (outputCount_ > 0 && outputs.columns() < outputCount_)
    return fail("The model outputs hold fewer columns than outputs");
  if (outputCount_ > 0 && outputs.filled() < sample.filled())
    return fail("The model outputs hold fewer runs than the sample");
  return 1;
}

void SaEstimator::clear() {
  records_.clear();
  computed_ = 0;
}

void SaEstimator::appendRecord(const Text &name, int status, int valuesPerOutput) {
  SaIndexRecord record;
  record.name = name;
  record.status = status;
  record.values.assign(static_cast<std::size_t>(valuesPerOutput) * outputCount_, 0.0);
  records_.push_back(std::move(record));
}

void SaEstimator::appendFactorRecords(const FactorSet &set, int valuesPerOutput) {
  for (int i = 0; i < factorCount_; ++i) appendRecord(set.factor(i)->name, recordStatus(set, i), valuesPerOutput);
}

int SaEstimator::copyValues(int o, int perOutput, int k, double *out) const {
  if (o < 0 || o >= outputCount_ || !computed_ || !out) return 0;
  for (std::size_t i = 0; i < records_.size(); ++i)
    out[i] = records_[i].values[static_cast<std::size_t>(perOutput) * o + k];
  return 1;
}

void SaEstimator::writeIndexes(std::ostream &out) const {
  if (records_.empty()) {
    out << "indexes = no\n";
    return;
  }
  out << "indexes = yes";
  for (const SaIndexRecord &record : records_) {
    out << '\n' << record.name << '\n';
    writeRecordHead(out, record);
    for (double v : record.values) {
      putNumber(out, v);
      out << kValueSeparator;
    }
  }
  out << '\n';
}

void SaEstimator::writeRecordHead(std::ostream &out, const SaIndexRecord &record) const {
  out << record.status << kValueSeparator;
}

void SaEstimator::writeFactorRecordSection(std::ostream &out, int code) const {
  out << code << '\n' << factorCount_ << '\n' << outputCount_ << '\n';
  writeIndexes(out);
}

void SaEstimator::readFactorRecordSection(std::istream &in, int perOutput) {
  clear();
  int f = 0, o = 0;
  in >> f >> o;
  setFactorCount(f);
  setOutputCount(o);
  if (readIndexes(in, f, perOutput)) computed_ = 1;
}

bool SaEstimator::readIndexesHeading(std::istream &in) {
  Text line;
  skipLine(in);
  return readLine(in, line, kSectionLineLimit) && line == "indexes = yes";
}

bool SaEstimator::readIndexes(std::istream &in, int count, int perOutput) {
  // A record takes a name line and a status at the least.
  if (!in || !readIndexesHeading(in) || (count > 0 && !declaredCountFits(in, static_cast<std::uint64_t>(count), 4)))
    return false;
  for (int r = 0; r < count; ++r) {
    SaIndexRecord record;
    // A record is named after its factor (or FAST group), whole.
    if (!readNameLine(in, record.name, kLongestLine, WholeLine::kFactorName) ||
        !readRecordValues(in, record, perOutput))
      return false;
  }
  return true;
}

bool SaEstimator::readRecordValues(std::istream &in, SaIndexRecord &record, int perOutput) {
  in >> record.status;
  if (outputCount_ < 1) in.setstate(std::ios::failbit);
  if (in) declaredCountFits(in, static_cast<std::uint64_t>(perOutput) * static_cast<std::uint64_t>(outputCount_));
  if (!in) {
    clear();
    return false;
  }
  record.values.assign(static_cast<std::size_t>(perOutput) * outputCount_, 0.0);
  for (double &v : record.values) in >> v;
  if (!in) {
    clear();
    return false;
  }
  records_.push_back(std::move(record));
  skipLine(in);
  return true;
}

}  // namespace pelmux
