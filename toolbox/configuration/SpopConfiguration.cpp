/*
 * Holds the analysed output names, the weighted output selections, a cloned estimator and the UA
 * statistics, and reads and writes them as one text section. copyFrom clears everything and then
 * copies, giving each configuration its own estimator. readSection follows the writer's order: the
 * name count and names, the selection count with name and weight pairs, a blank line, the
 * estimator's type code (-1 for none) with its part, and then the UA statistics.
 */
#include "toolbox/configuration/SpopConfiguration.h"

#include "toolbox/configuration/TextIo.h"
#include "toolbox/estimators/EstimatorFactory.h"

namespace pelmux {

SpopConfiguration::SpopConfiguration(const SpopConfiguration &other) { copyFrom(other); }

SpopConfiguration &SpopConfiguration::operator=(const SpopConfiguration &other) {
  if (this != &other) copyFrom(other);
  return *this;
}

void SpopConfiguration::copyFrom(const SpopConfiguration &other) {
  clearResults();
  selections_ = other.selections_;
  names_ = other.names_;
  setEstimator(other.estimator_.get());
  *uaStatistics_ = *other.uaStatistics_;
}

void SpopConfiguration::clearResults() {
  selections_.clear();
  names_.clear();
  estimator_.reset();
  uaStatistics_->clear();
}

int SpopConfiguration::removeName(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= names_.size()) return 0;
  names_.erase(names_.begin() + i);
  return 1;
}

// Appends to the names already held and drops the estimator; a null array or entry adds an empty
// name, and a negative count changes nothing.
void SpopConfiguration::setNames(int count, const char *const *names) {
  if (count < 0) return;
  estimator_.reset();
  for (int i = 0; i < count; ++i) addName(names && names[i] ? names[i] : "");
}

// Clears every result, names and estimator included; each name is cut to 4095 characters and given
// weight 1.
void SpopConfiguration::setSelections(int count, const char *const *names) {
  if (count < 0) return;
  clearResults();
  for (int i = 0; i < count; ++i) {
    std::string_view name = names && names[i] ? names[i] : "";
    selections_.push_back({Text(name.substr(0, OutputSelection::kNameField - 1)), 1.0f});
  }
}

int SpopConfiguration::setSelectionWeight(int i, float weight) {
  // Written as !(weight >= 0) so that NaN is refused too.
  if (!(weight >= 0) || i < 0 || i >= selectionCount()) return 0;
  selections_[i].weight = weight;
  return 1;
}

void SpopConfiguration::createEstimator(int methodCode) { estimator_ = createEstimatorForMethod(methodCode); }

void SpopConfiguration::setEstimator(const SaEstimator *estimator) {
  estimator_.reset();
  if (estimator) estimator_ = estimator->clone();
}

void SpopConfiguration::writeSection(std::ostream &out) const {
  out << names_.size() << '\n';
  for (const Text &name : names_) out << name << '\n';
  out << selections_.size() << '\n';
  for (const OutputSelection &s : selections_) {
    out << s.name << '\n';
    putSingle(out, s.weight);
    out << '\n';
  }
  out << '\n';
  if (estimator_)
    estimator_->writeSection(out);
  else
    out << "-1\n";
  uaStatistics_->writeSection(out);
}

void SpopConfiguration::readSection(std::istream &in) {
  clearResults();
  int count = 0;
  // Each name takes a line, each selection a name line and a weight.
  if (readCount(in, count)) declaredCountFits(in, static_cast<std::uint64_t>(count), 1);
  // Passes the rest of the count line, so that the first name starts on its own line.
  skipLine(in);
  Text line;
  for (int i = 0; i < count && in; ++i)
    if (readWholeLine(in, line, kSectionLineLimit, WholeLine::kOutputName)) names_.push_back(line);
  if (!in) return;
  // No selection is a section the writer makes too (names, no analysis).
  int selections = 0;
  if (readCount(in, selections)) declaredCountFits(in, static_cast<std::uint64_t>(selections), 3);
  for (int i = 0; i < selections && in; ++i) {
    OutputSelection s;
    // Passes the end of the count line or of the previous weight line before each name.
    skipLine(in);
    readWholeLine(in, line, kSectionLineLimit, WholeLine::kOutputName);
    s.name = line.substr(0, OutputSelection::kNameField - 1);
    in >> s.weight;
    // A selection whose weight could not be read is not kept.
    if (in) selections_.push_back(std::move(s));
  }
  // Together with the next call, this passes the rest of the last weight line and the blank line
  // written after the selections; with no selections, it passes the rest of the count line and
  // that blank line.
  skipLine(in);
  skipLine(in);
  if (!in) return;
  int type = -1;
  in >> type;
  // When no estimator comes back for the type, nothing more is read for it and the UA statistics
  // follow.
  estimator_ = createEstimatorOfType(type);
  if (estimator_) estimator_->readSection(in);
  if (!in) return;
  uaStatistics_->readSection(in);
}

}  // namespace pelmux
