// Base of the five sensitivity estimators and the per-factor (per FAST unit,
// per Sobol term) record in which each keeps its indices.
#pragma once

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/core/Heap.h"
#include "toolbox/estimators/DesignLayout.h"

#include <istream>
#include <ostream>

namespace pelmux {

enum EstimatorType : int {
  kRegressionEstimator = 0,
  kMorrisEstimator = 1,
  kFastEstimator = 2,
  kReplicatedLhsEstimator = 3,
  kSobolEstimator = 4,
};

// Why a sample, or a design's table, is not analysed with the factor set.
inline constexpr const char *kMadeForOtherFactors =
    "The sample was made for another set of factors: make the sample again";

// The separator written after every index value.
inline constexpr const char *kValueSeparator = "\t \t";

// Status of a record: how its factor (unit, term) takes part.
enum RecordStatus : int {
  kStatusConstant = 0,
  kStatusRelation = 1,
  kStatusCollinear = 2,
  kStatusSampled = 3,
};

struct SaIndexRecord {
  Text name;
  int status = kStatusConstant;
  // A fixed number of values per output; output o's block follows o - 1's.
  Seq<double> values;
  int termSize = 0;
  Seq<Text> termFactors;
};

// What an estimator reads of a sample preparation: the factor set, the
// sample (one row per run) and the layout of the design that made it.
struct AnalysisInput {
  const FactorSet &factors;
  const SampleDesign &sample;
  const DesignLayout &design;
};

// Status of factor i of a set: sampled, constant or relation.
int recordStatus(const FactorSet &set, int i);

class SaEstimator : public HeapObject {
 public:
  virtual ~SaEstimator() = default;

  // 1 on success; 0 with the reason in errorText.
  virtual int compute(const AnalysisInput &input, const SampleDesign &outputs) = 0;
  // Drops the records and the computed mark.
  virtual void clear();
  // A copy made through the estimator's own class.
  virtual Owned<SaEstimator> clone() const = 0;
  // The estimator's section of the UA/SA configuration file, from the type
  // line on; the reader starts after the type line.
  virtual void writeSection(std::ostream &out) const = 0;
  virtual void readSection(std::istream &in) = 0;

  void setOutputCount(int n) { outputCount_ = n < 0 ? 0 : n; }
  void setFactorCount(int n) { factorCount_ = n < 0 ? 0 : n; }
  void setError(std::string_view text) { errorText_ = Text(text); }

  int outputCount() const { return outputCount_; }
  int factorCount() const { return factorCount_; }
  int computed() const { return computed_; }
  int type() const { return type_; }
  const char *errorText() const { return errorText_.c_str(); }
  const Seq<SaIndexRecord> &records() const { return records_; }

 protected:
  explicit SaEstimator(int type) : type_(type) {}
  SaEstimator(const SaEstimator &) = default;
  SaEstimator &operator=(const SaEstimator &) = default;

  // Fails with a message unless the factor set, the sample and the outputs
  // hold what the counts promise (every later read stays inside them).
  int checkShapes(const FactorSet &factors, const SampleDesign &sample, const SampleDesign &outputs);
  // One record per factor of the set, in factor order, with zero values.
  void appendFactorRecords(const FactorSet &set, int valuesPerOutput);
  void appendRecord(const Text &name, int status, int valuesPerOutput);
  // out[i] := value (perOutput * o + k) of record i for every record, when
  // o is an output index and the estimator is computed.
  int copyValues(int o, int perOutput, int k, double *out) const;
  int fail(std::string_view text) {
    setError(text);
    return 0;
  }

  // "indexes = no", or "indexes = yes" and per record "\n" name "\n", its
  // head, then each value and "\t \t"; a last "\n".
  void writeIndexes(std::ostream &out) const;
  // What stands between a record's name line and its values: the status
  // and "\t \t".
  virtual void writeRecordHead(std::ostream &out, const SaIndexRecord &record) const;
  // After the counts: rest of their line and the "indexes = yes" line.
  static bool readIndexesHeading(std::istream &in);
  // The heading and `count` records whose head is the status alone; false
  // on "indexes = no" or a failed read.
  bool readIndexes(std::istream &in, int count, int perOutput);
  // A record's status and values, after its name and head: kept on
  // success, else the estimator is cleared.
  bool readRecordValues(std::istream &in, SaIndexRecord &record, int perOutput);
  // The section of an estimator with one record per factor, after its
  // code: factor and output counts, then the indexes.
  void writeFactorRecordSection(std::ostream &out, int code) const;
  void readFactorRecordSection(std::istream &in, int perOutput);

  int outputCount_ = 0;
  int factorCount_ = 0;
  Seq<SaIndexRecord> records_;
  int computed_ = 0;
  int type_;
  Text errorText_{"No errors"};
};

}  // namespace pelmux
