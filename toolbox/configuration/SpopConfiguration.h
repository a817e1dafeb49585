// The analysis results: the names of the outputs analysed, the output
// selection with a weight each, the sensitivity estimator with its indices
// and the uncertainty statistics. Its text is the Spop section of the UA/SA
// configuration file.
#pragma once

#include "toolbox/core/Heap.h"
#include "toolbox/estimators/SaEstimator.h"
#include "toolbox/estimators/UaStatistics.h"

#include <istream>
#include <ostream>

namespace pelmux {

struct OutputSelection {
  static constexpr std::size_t kNameField = 4096;
  Text name;  // at most kNameField - 1 characters
  float weight = 1;
};

class SpopConfiguration : public HeapObject {
 public:
  SpopConfiguration() = default;
  SpopConfiguration(const SpopConfiguration &other);
  SpopConfiguration &operator=(const SpopConfiguration &other);
  ~SpopConfiguration() = default;

  void clearResults();
  void addName(std::string_view name) { names_.emplace_back(name); }
  int removeName(int i);
  void clearNames() { names_.clear(); }
  void setNames(int count, const char *const *names);
  void setSelections(int count, const char *const *names);
  int setSelectionWeight(int i, float weight);
  // Destroys the estimator and creates the empty one of the design.
  void createEstimator(int methodCode);
  // Installs a copy of the given estimator (none for null).
  void setEstimator(const SaEstimator *estimator);

  const Seq<Text> &names() const { return names_; }
  const Seq<OutputSelection> &selections() const { return selections_; }
  int selectionCount() const { return static_cast<int>(selections_.size()); }
  SaEstimator *estimator() const { return estimator_.get(); }
  UaStatistics &uaStatistics() { return *uaStatistics_; }
  const UaStatistics &uaStatistics() const { return *uaStatistics_; }

  void writeSection(std::ostream &out) const;
  void readSection(std::istream &in);

 private:
  void copyFrom(const SpopConfiguration &other);

  Owned<SaEstimator> estimator_;
  Seq<Text> names_;
  Owned<UaStatistics> uaStatistics_{new UaStatistics};
  Seq<OutputSelection> selections_;
};

}  // namespace pelmux
