// The model outputs of the runs: output names, run count and every value.
// Values stay out of memory in a temporary binary file of raw doubles (run
// after run) in the TEMP directory, removed when the configuration is reset
// or destroyed; readValues brings them back as a matrix.
#pragma once

#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/core/Heap.h"

#include <cstdio>
#include <istream>
#include <ostream>

namespace pelmux {

class ModelConfiguration : public HeapObject {
 public:
  ModelConfiguration();
  ModelConfiguration(const ModelConfiguration &other);
  ModelConfiguration &operator=(const ModelConfiguration &other);
  ~ModelConfiguration();

  // Drops names and values: a new, empty temporary file.
  void resetValues();
  void setSource(std::string_view name) { source_ = Text(name); }
  int setRuns(int n);
  // A missing or empty name leaves the configuration without names.
  int setNames(int count, const char *const *names);
  // Appends runs x outputs values (one row per run); both must match.
  int writeValues(int outputs, int runs, const double *values);
  // The model-output file named by the source. A name longer than a UA/SA
  // configuration file keeps is refused, marked in `longLine` when given.
  int readModelOutputFile(LongLine *longLine = nullptr);
  // Sizes the matrix runs x outputs and fills it from the temporary file.
  int readValues(SampleDesign &values) const;
  const char *outputName(int i) const;

  const Text &source() const { return source_; }
  int runs() const { return runs_; }
  int outputs() const { return outputs_; }
  // Full path of the temporary file (for tests and diagnostics).
  const Text &storePath() const { return storePath_; }
  // Why the temporary file could not be made or written, naming it and the
  // reason; empty while nothing failed.
  const Text &storeFailure() const { return storeFailure_; }

  // The Model section of the UA/SA configuration file.
  void writeSection(std::ostream &out) const;
  void readSection(std::istream &in);

 private:
  void openStore();
  void closeStore();
  bool append(const double *values, std::size_t count);
  void copyFrom(const ModelConfiguration &other);

  Text source_;
  int runs_ = 0;
  int outputs_ = 0;
  Seq<Text> names_;
  // Records the failure of the temporary file from errno; false.
  bool storeFailed(const char *what);
  // Flushes the values appended; a failure is recorded.
  bool flushStore();

  std::FILE *store_ = nullptr;
  Text storePath_;
  Text storeFailure_;
};

// The directory of the temporary files: TEMP, else the system's own.
Text temporaryDirectory();

}  // namespace pelmux
