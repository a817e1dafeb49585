#include "estimators/SaEstimator.h"

#include "configuration/TextIo.h"
#include "estimators/SectionText.h"

#include <algorithm>

namespace pelmux {

int recordStatus(const FactorSet &set, int i) {
    if (set.isDistribution(i) == 1) return kStatusSampled;
    if (set.isConstant(i) == 1) return kStatusConstant;
    if (set.isRelation(i) == 1) return kStatusRelation;
    return kStatusConstant;
}

int SaEstimator::checkShapes(const FactorSet &factors, const SampleDesign &sample, const SampleDesign &outputs) {
    if (factors.factorCount() < factorCount_)
        return fail("The factor set holds fewer factors than the analysis expects");
    if (sample.filled() > 0 && sample.columns() < factorCount_)
        return fail("The sample holds fewer columns than factors");
    if (outputCount_ > 0 && outputs.columns() < outputCount_)
        return fail("The model outputs hold fewer columns than outputs");
    if (outputCount_ > 0 && outputs.filled() < sample.filled())
        return fail("The model outputs hold fewer runs than the sample");
    return 1;
}

void SaEstimator::appendFactorRecords(const FactorSet &set, int valuesPerOutput) {
    for (int i = 0; i < factorCount_; ++i) {
        SaIndexRecord record;
        record.name = set.factor(i)->name;
        record.status = recordStatus(set, i);
        record.values.assign(static_cast<std::size_t>(valuesPerOutput) * outputCount_, 0.0);
        records_.push_back(std::move(record));
    }
}

int SaEstimator::copyValues(int o, int perOutput, int k, double *out) const {
    if (o < 0 || o >= outputCount_ || !computed_ || !out) return 0;
    for (std::size_t i = 0; i < records_.size(); ++i)
        out[i] = records_[i].values[static_cast<std::size_t>(perOutput) * o + k];
    return 1;
}

void SaEstimator::writeIndexes(std::ostream &out, int perOutput) const {
    if (records_.empty()) {
        out << "indexes = no\n";
        return;
    }
    out << "indexes = yes";
    writeRecords(out, perOutput);
}

void SaEstimator::writeFactorRecordSection(std::ostream &out, int code, int perOutput) const {
    out << code << '\n' << factorCount_ << '\n' << outputCount_ << '\n';
    writeIndexes(out, perOutput);
}

void SaEstimator::readFactorRecordSection(std::istream &in, int perOutput) {
    clear();
    int f = 0, o = 0;
    in >> f >> o;
    setFactorCount(f);
    setOutputCount(o);
    if (!in || !readIndexesHeading(in)) return;
    if (f >= 1 && !readRecords(in, f, perOutput)) return;
    computed_ = 1;
}

void SaEstimator::writeRecords(std::ostream &out, int perOutput) const {
    for (const SaIndexRecord &record : records_) {
        out << '\n' << record.name << '\n' << record.status << kValueSeparator;
        for (int v = 0; v < perOutput * outputCount_; ++v) {
            putNumber(out, record.values[v]);
            out << kValueSeparator;
        }
    }
    out << '\n';
}

bool SaEstimator::readRecords(std::istream &in, int count, int perOutput) {
    for (int r = 0; r < count; ++r) {
        SaIndexRecord record;
        if (!readNameLine(in, record.name)) return false;
        in >> record.status;
        if (outputCount_ < 1) in.setstate(std::ios::failbit);
        record.values.assign(static_cast<std::size_t>(perOutput) * std::max(outputCount_, 0), 0.0);
        for (double &v : record.values) in >> v;
        if (!in) {
            clear();
            return false;
        }
        records_.push_back(std::move(record));
        skipLine(in);
    }
    return true;
}

bool SaEstimator::readIndexesHeading(std::istream &in) {
    Text line;
    skipLine(in);
    return readLine(in, line, kSectionLineLimit) && line == "indexes = yes";
}

} // namespace pelmux
