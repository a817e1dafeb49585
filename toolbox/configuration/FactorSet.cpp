/*
 * Holds an ordered list of owned factors, a parallel list of links (parent, children, value) and a
 * square correlation matrix with one row per sampled factor, i.e. every factor that is neither
 * Constant nor Relation. add, remove, reorder and the readers keep the three in step, and
 * sampledIndex maps a set position to its matrix row. depths walks parent links to order
 * generation: roots first, children after their parents, then constants, then relations. The text
 * reader refuses parent cycles, unknown correlation kinds and records that would not be written
 * back as read, and a Stein file can replace every factor with a piecewise-uniform column of its
 * sample.
 */
#include "toolbox/configuration/FactorSet.h"

#include "toolbox/configuration/PlainSampleFile.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/factors/Bounded.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Distribution.h"
#include "toolbox/factors/Relation.h"
#include "toolbox/factors/Truncatable.h"
#include "toolbox/factors/Uniform.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>

namespace pelmux {

bool isSampledType(const Factor &factor) { return factor.typeName != "Constant" && factor.typeName != "Relation"; }

// Maps a type name as written in a factors file to a fresh default factor; an unknown name gives
// null, which readFactorsBody treats as a refused file.
Owned<Factor> createFactorOfType(std::string_view type) {
  if (type == "Constant") return Owned<Factor>(new Constant);
  if (type == "Normal") return Owned<Factor>(new Normal);
  if (type == "Exponential") return Owned<Factor>(new Exponential);
  if (type == "Gamma") return Owned<Factor>(new Gamma);
  if (type == "Beta") return Owned<Factor>(new Beta);
  if (type == "Relation") return Owned<Factor>(new Relation);
  if (type == "Weibull") return Owned<Factor>(new Weibull);
  if (type == "LogNormal") return Owned<Factor>(new LogNormal);
  if (type == "LogUniform") return Owned<Factor>(new LogUniform);
  if (type == "Triangular") return Owned<Factor>(new Triangular);
  if (type == "Uniform") return Owned<Factor>(new Uniform);
  if (type == "Discrete") return Owned<Factor>(new Discrete);
  return nullptr;
}

// Every constructor allocates steinSample_, because copyFrom, clear and print dereference it
// without a check.
FactorSet::FactorSet() : steinSample_(new SampleDesign) {}

FactorSet::FactorSet(const FactorSet &other) : steinSample_(new SampleDesign) { copyFrom(other); }

// The self-check matters: clear would otherwise empty other before copyFrom reads it. The
// generation order is freed because copyFrom does not copy it.
FactorSet &FactorSet::operator=(const FactorSet &other) {
  if (this != &other) {
    clear();
    freeGenerationOrder();
    copyFrom(other);
  }
  return *this;
}

FactorSet::~FactorSet() { clear(); }

// Appends clones, so factors_ must be empty on entry, as it is after construction or clear; the
// generation order and the step counters are not copied.
void FactorSet::copyFrom(const FactorSet &other) {
  for (const auto &f : other.factors_) factors_.emplace_back(f->clone());
  links_ = other.links_;
  matrix_ = other.matrix_;
  *steinSample_ = *other.steinSample_;
  steinFileName_ = other.steinFileName_;
  name_ = other.name_;
  correlationKind_ = other.correlationKind_;
}

// A null factor changes nothing and returns 0. The link is pushed with the factor so both lists
// keep the same positions.
int FactorSet::add(Owned<Factor> factor, FactorLink link) {
  if (!factor) return 0;
  bool sampled = isSampledType(*factor);
  factors_.push_back(std::move(factor));
  links_.push_back(std::move(link));
  if (sampled) growMatrix();
  return 1;
}

void FactorSet::growMatrix() {
  // Each row's own capacity absorbs its new cell, so k additions cost about
  // the k x k cells rather than a copy of the whole matrix for each one.
  for (auto &row : matrix_) {
    // A row at capacity is reallocated by push_back, so its existing cells are counted as copied.
    if (row.size() == row.capacity()) matrixCellWrites_ += row.size();
    row.push_back(0.0f);
  }
  // The new last row is one cell longer than the old row count, with 1 on its diagonal and no
  // correlation to the others; for example, 2x2 identity becomes 3x3 identity.
  Seq<float> last(matrix_.size() + 1, 0.0f);
  last.back() = 1.0f;
  matrixCellWrites_ += matrix_.size() + last.size();
  matrix_.push_back(std::move(last));
}

int FactorSet::remove(int index) {
  if (!valid(index)) return 0;
  // Taken before anything is erased, since it counts the sampled factors in front of index.
  int s = sampledIndex(index);
  if (s >= 0) {
    matrix_.erase(matrix_.begin() + s);
    for (auto &row : matrix_) row.erase(row.begin() + s);
  }
  // gone refers into links_ and is used only before links_.erase. Removing a factor detaches it
  // from its parent's child list, and its own children become roots with value 0.
  FactorLink &gone = links_[index];
  if (gone.parent >= 0) {
    auto &siblings = links_[gone.parent].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), index), siblings.end());
  }
  for (int child : gone.children) {
    links_[child].parent = -1;
    links_[child].value = 0;
  }
  factors_.erase(factors_.begin() + index);
  links_.erase(links_.begin() + index);
  // Positions after the removed one move down by one.
  for (auto &l : links_) {
    if (l.parent > index) --l.parent;
    for (int &c : l.children)
      if (c > index) --c;
  }
  return 1;
}

void FactorSet::clear() {
  // Swapping with an empty matrix also releases its capacity. steinFileName_, name_ and the
  // generation order are kept.
  Seq<Seq<float>>().swap(matrix_);
  links_.clear();
  factors_.clear();
  steinSample_->clear();
  correlationKind_ = kNoCorrelation;
}

void FactorSet::clearSteinSample() {
  steinSample_->clear();
  // The kind falls back to none only when it relied on the Stein sample.
  if (correlationKind_ == kStein) correlationKind_ = kNoCorrelation;
}

int FactorSet::find(std::string_view name) const {
  for (int i = 0; i < factorCount(); ++i)
    if (factors_[i]->name == name) return i;
  return -1;
}

int FactorSet::distributionCount() const {
  int k = 0;
  for (const auto &f : factors_) k += isSampledType(*f) ? 1 : 0;
  return k;
}

// These checks return -1 for an index outside the set, otherwise 1 or 0.
int FactorSet::isDistribution(int i) const { return valid(i) ? (isSampledType(*factors_[i]) ? 1 : 0) : -1; }
int FactorSet::isConstant(int i) const { return valid(i) ? (factors_[i]->typeName == "Constant" ? 1 : 0) : -1; }
int FactorSet::isRelation(int i) const { return valid(i) ? (factors_[i]->typeName == "Relation" ? 1 : 0) : -1; }
int FactorSet::parentIndex(int i) const { return valid(i) ? links_[i].parent : -1; }

// The matrix row is the number of sampled factors before i: for Normal, Constant, Gamma, the Gamma
// at position 2 has row 1. Cost is linear in i.
int FactorSet::sampledIndex(int i) const {
  if (isDistribution(i) != 1) return -1;
  int s = 0;
  for (int j = 0; j < i; ++j) s += isSampledType(*factors_[j]) ? 1 : 0;
  return s;
}

void FactorSet::setCorrelationValue(int i, int j, float r) {
  // A NaN r fails both comparisons and is ignored like any value outside [-1, 1]; both mirrored
  // cells are written so the matrix stays symmetric.
  if (i < 0 || j < 0 || i >= matrixSize() || j >= matrixSize() || !(r >= -1 && r <= 1)) return;
  matrix_[i][j] = r;
  matrix_[j][i] = r;
}

float FactorSet::correlationValue(int i, int j) const {
  if (i < 0 || j < 0 || i >= matrixSize() || j >= matrixSize()) return 0.0f;
  return matrix_[i][j];
}

void FactorSet::setLinks(const Seq<FactorLink> &links) {
  // A list of another length is ignored; parents and children are not range-checked here.
  if (links.size() == links_.size()) links_ = links;
}

void FactorSet::resetCorrelationMatrix() {
  for (int i = 0; i < matrixSize(); ++i) {
    // Each row is also resized to the full matrix width before its diagonal is set.
    matrix_[i].assign(matrix_.size(), 0.0f);
    matrix_[i][i] = 1.0f;
  }
}

Seq<int> FactorSet::depths() const {
  // Each walk stops at the first factor whose depth is known and fills the
  // factors it passed on the way back, so a chain of n factors costs n steps
  // rather than n for each of them.
  const int n = factorCount();
  // kOnWalk marks factors on the current walk, so reaching one again reveals a cycle.
  constexpr int kUnknown = -1, kOnWalk = -2;
  Seq<int> depth(static_cast<std::size_t>(n), kUnknown);
  Seq<int> walk;
  for (int start = 0; start < n; ++start) {
    int p = start;
    // Climbs parents until a root's parent (-1) or a factor already given a depth; parentSteps_
    // counts each climb.
    for (; p >= 0 && depth[p] == kUnknown; p = links_[p].parent, ++parentSteps_) {
      depth[p] = kOnWalk;
      walk.push_back(p);
    }
    // A walk that meets itself, or a factor below a cycle, is on a cycle's way.
    const bool cyclic = p >= 0 && (depth[p] == kOnWalk || depth[p] > n);
    // Starting at -1 above a root gives the root depth 0. Example: with 0 a root and 1 its child,
    // start 0 sets depth[0] = 0, then start 1 stops at 0 and sets depth[1] = 1.
    int d = p < 0 ? -1 : depth[p];
    // Filled from the end of the walk, so the factor nearest the known one gets the next depth;
    // cyclic factors get n + 1, beyond any real depth of at most n - 1.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) depth[*it] = cyclic ? n + 1 : ++d;
    walk.clear();
  }
  return depth;
}

bool FactorSet::hasParentCycle() const {
  // Only the cycle marker n + 1 can exceed n - 1.
  for (int d : depths())
    if (d > factorCount() - 1) return true;
  return false;
}

void FactorSet::buildGenerationOrder() {
  freeGenerationOrder();
  const Seq<int> depth = depths();
  int deepest = 0;
  for (int d : depth) deepest = std::max(deepest, d);
  // Levels 0..deepest hold depths, deepest + 1 holds constants and deepest + 2 relations.
  levelCount_ = deepest + 2;
  Seq<int> level(depth.size());
  for (int i = 0; i < factorCount(); ++i) {
    level[i] = depth[i];
    if (isRelation(i) == 1)
      level[i] = levelCount_;
    else if (isConstant(i) == 1)
      level[i] = levelCount_ - 1;
  }
  // Each level's first place, from the count of factors on the levels above;
  // within a level the factors keep their set order.
  Seq<int> place(static_cast<std::size_t>(levelCount_) + 2, 0);
  // Counts are stored one slot up so the running sum leaves each level's first place in
  // place[level]. Example: Normal root, Constant, Relation, Normal child of 0 give levels 0, 2, 3,
  // 1 and the order 0, 3, 1, 2.
  for (int l : level) ++place[l + 1];
  for (std::size_t l = 1; l < place.size(); ++l) place[l] += place[l - 1];
  generationOrder_.assign(level.size(), -1);
  // Ascending i keeps set order within a level.
  for (int i = 0; i < factorCount(); ++i) generationOrder_[place[level[i]]++] = i;
  orderSteps_ += place.size() + 2 * level.size();
}

int FactorSet::generationIndex(int step) const {
  ++orderSteps_;
  // Returns -1 for a step out of range, including any step before buildGenerationOrder; the step
  // is still counted.
  if (step < 0 || step >= static_cast<int>(generationOrder_.size())) return -1;
  return generationOrder_[step];
}

void FactorSet::freeGenerationOrder() {
  // Swapping with an empty sequence releases the storage.
  Seq<int>().swap(generationOrder_);
  levelCount_ = 0;
}

// Factors file ------------------------------------------------------------

void FactorSet::print(std::ostream &out) const {
  out << "Default Truncations:\n";
  putNumber(out, defaultLeftTruncation());
  out << '\t';
  putNumber(out, defaultRightTruncation());
  out << "\n\n";
  // Writes the layout readFactorsFile reads: truncations, count and records, one link line per
  // factor as value, parent, child count and children, then the matrix, Stein file name and
  // sample, and the kind.
  out << factorCount() << " Distributions:\n";
  for (const auto &f : factors_) {
    f->print(out);
    out << "\n";
  }
  out << "Correlation information\n";
  for (const auto &l : links_) {
    putNumber(out, l.value);
    out << ' ' << l.parent << ' ' << l.children.size() << ' ';
    for (int c : l.children) out << c << ' ';
    out << "\n";
  }
  out << "Correlation Matrix:\n";
  // The matrix is written at precision 6, then the caller's precision is restored.
  std::streamsize precision = out.precision(6);
  for (const auto &row : matrix_) {
    for (float v : row) {
      putNumber(out, v);
      out << '\t';
    }
    out << "\n";
  }
  out.precision(precision);
  out << "Stein Information:\n" << steinFileName_ << "\n";
  steinSample_->print(out);
  out << correlationKind_ << "\n";
}

namespace {
// Accepts only values in the closed range from kDependenceTree to kStein.
bool isKnownKind(long kind) { return kind >= kDependenceTree && kind <= kStein; }

// Every set a load installs is a copy, and a copy of a factor takes only
// what its setters accept (flag 1, bounds in order, weights in (0, 1]): a
// record holding anything else would be saved back otherwise than it was
// read, so it is refused as read.
bool copiesAsRead(const Factor &factor) {
  Owned<Factor> copy(factor.clone());
  std::ostringstream read, copied;
  // Seventeen significant digits tell any two distinct doubles apart, so a setter's change to a
  // value cannot hide behind rounding.
  read.precision(17);
  copied.precision(17);
  factor.print(read);
  copy->print(copied);
  return read.str() == copied.str();
}
}  // namespace

int FactorSet::readFactorsFile(std::istream &in) {
  unsigned long count = 0;
  // The body is read only when the head succeeds, and it uses the count the head read.
  return readFactorsHead(in, count) && readFactorsBody(in, count) ? 1 : 0;
}

int FactorSet::readFactorsHead(std::istream &in, unsigned long &count) {
  // The heading line is read and not checked; the truncations and count follow on the next lines.
  if (factorCount() > 0) clear();
  Text line;
  readLine(in, line, 254);
  double left = 0, right = 0;
  in >> left >> right;
  if (in.fail()) return 0;
  setDefaultTruncations(left, right);
  skipLine(in);
  in >> count;
  if (in.fail()) return 0;
  skipLine(in);
  return 1;
}

int FactorSet::readFactorsBody(std::istream &in, unsigned long count) {
  // A factor takes a type line and a name line at the least.
  if (!declaredCountFits(in, count, 4)) return 0;
  Text line;
  // Stops at the declared count or at end of input, so the set may hold fewer factors than
  // declared.
  while (static_cast<unsigned long>(factorCount()) < count && !in.eof()) {
    if (!in) return 0;
    readLine(in, line, 254);
    Owned<Factor> f = createFactorOfType(line);
    if (!f) return 0;
    f->read(in);
    // Refused when the stream failed, a moment is not finite, or the record would not survive a
    // copy.
    if (!in || !hasFiniteMoments(*f) || !copiesAsRead(*f)) return 0;
    factors_.push_back(std::move(f));
    skipLine(in);
    skipLine(in);
  }

  // Discards the "Correlation information" heading; links are built from the factors actually
  // loaded.
  readLine(in, line, 254);
  for (int i = 0; i < factorCount(); ++i) {
    FactorLink l;
    l.name = factors_[i]->name;
    l.sampled = isDistribution(i);
    links_.push_back(std::move(l));
  }
  for (int i = 0; i < factorCount(); ++i) {
    FactorLink &l = links_[i];
    long parent = 0;
    in >> l.value >> parent;
    // Parents must lie in -1..n-1.
    if (in.fail() || parent < -1 || parent >= factorCount()) return 0;
    l.parent = static_cast<int>(parent);
    unsigned long children = 0;
    in >> children;
    if (in.fail() || !declaredCountFits(in, children)) return 0;
    for (unsigned long c = 0; c < children; ++c) {
      long child = 0;
      in >> child;
      if (in.fail() || !valid(static_cast<int>(child)) || child >= factorCount()) return 0;
      l.children.push_back(static_cast<int>(child));
    }
    skipLine(in);
  }
  // A tree whose parents lead back to a factor would never finish ordering.
  if (hasParentCycle()) return 0;

  // Discards the matrix heading; the matrix has one row per sampled factor only.
  readLine(in, line, 254);
  if (!readMatrix(in, distributionCount())) return 0;
  if (matrixSize() > 0) skipLine(in);
  if (in.fail()) return 0;

  readLine(in, line, 1023);
  if (in.fail()) return 0;
  // Any other line is read as the kind number itself, with no Stein section.
  if (line != "Stein Information:") {
    long kind = std::strtol(line.c_str(), nullptr, 10);
    if (!isKnownKind(kind)) return 0;
    correlationKind_ = static_cast<int>(kind);
    return 1;
  }
  readLine(in, steinFileName_, 1023);
  steinSample_->read(in);
  if (in.fail()) return 0;
  long kind = kNoCorrelation;
  // A file ending where the kind should be is accepted as kind none; clear keeps only eofbit, so
  // the stream is not left failed.
  if (!(in >> kind)) {
    if (!in.eof() || in.bad()) return 0;
    in.clear(std::ios::eofbit);
    kind = kNoCorrelation;
  }
  if (!isKnownKind(kind)) return 0;
  correlationKind_ = static_cast<int>(kind);
  return 1;
}

bool FactorSet::readMatrix(std::istream &in, int size) {
  // A row is taken once its first value is read: a section that holds fewer
  // values than the factors ask costs what it holds before it is refused.
  Seq<Seq<float>>().swap(matrix_);
  // A negative size is read as an empty matrix; the size-squared check runs before any value is
  // read.
  const auto values = static_cast<std::uint64_t>(size > 0 ? size : 0);
  if (!declaredCountFits(in, values * values)) return false;
  for (int i = 0; i < size; ++i) {
    Seq<float> row;
    for (float v = 0; static_cast<int>(row.size()) < size; row.push_back(v)) {
      // On a short section the partial matrix is dropped, so matrixSize reads 0.
      if (!(in >> v)) {
        Seq<Seq<float>>().swap(matrix_);
        return false;
      }
      // Reserved after the first value is read and before it is pushed, so an empty section
      // allocates no row.
      if (row.empty()) row.reserve(static_cast<std::size_t>(size));
    }
    matrix_.push_back(std::move(row));
  }
  return true;
}

std::ostream &operator<<(std::ostream &out, const FactorSet &set) {
  set.print(out);
  return out;
}

std::istream &operator>>(std::istream &in, FactorSet &set) {
  // A refused file fails the stream, so callers judging by it see it.
  if (!set.readFactorsFile(in)) in.setstate(std::ios::failbit);
  // The name is set whether or not the file was accepted.
  set.setName("Using factors from panel");
  return in;
}

}  // namespace pelmux

// Operations offered beside the ones the exports use ---------------------

namespace pelmux {

// order[i] is the old position placed at new position i and must be a permutation of 0..n-1.
void FactorSet::reorder(const Seq<int> &order) {
  int n = factorCount();
  Seq<int> newPosition(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) newPosition[order[i]] = i;
  Seq<int> oldSampled;
  // Old matrix rows are collected in new order before any factor is moved out, since sampledIndex
  // reads factors_.
  for (int old : order)
    if (sampledIndex(old) >= 0) oldSampled.push_back(sampledIndex(old));
  Seq<Owned<Factor>> factors;
  Seq<FactorLink> links;
  for (int old : order) {
    factors.push_back(std::move(factors_[old]));
    FactorLink l = links_[old];
    if (l.parent >= 0) l.parent = newPosition[l.parent];
    for (int &c : l.children) c = newPosition[c];
    links.push_back(std::move(l));
  }
  Seq<Seq<float>> matrix(matrix_.size());
  for (int i = 0; i < matrixSize(); ++i)
    for (int s : oldSampled) matrix[i].push_back(matrix_[oldSampled[i]][s]);
  factors_.swap(factors);
  links_.swap(links);
  matrix_.swap(matrix);
}

int FactorSet::moveFactor(int from, int to) {
  if (!valid(from) || !valid(to) || from == to) return 0;
  Seq<int> order;
  for (int i = 0; i < factorCount(); ++i)
    if (i != from) order.push_back(i);
  // Example: with four factors, moving 0 to 2 builds 1, 2, 0, 3.
  order.insert(order.begin() + to, from);
  reorder(order);
  return 1;
}

int FactorSet::replaceFactor(int index, Owned<Factor> factor, const FactorLink *link) {
  if (!valid(index)) return 0;
  // The sampled kind must match so the matrix keeps its size; a null factor keeps the old one, and
  // a link is copied as given.
  if (factor && isSampledType(*factor) != isSampledType(*factors_[index])) return 0;
  if (factor) factors_[index] = std::move(factor);
  if (link) links_[index] = *link;
  return 1;
}

int FactorSet::treeMemberCount() const {
  int count = 0;
  // A factor counts when it has a parent or at least one child.
  for (const auto &l : links_) count += (l.parent >= 0 || !l.children.empty()) ? 1 : 0;
  return count;
}

namespace {

constexpr const char *kSteinCorrupt = "Error loading stein file. Current data may be inconsistent or corrupt.";

// A piecewise-uniform factor from one column of n values; null when all are equal.
Owned<Factor> columnFactor(const Text &name, Seq<double> values) {
  std::sort(values.begin(), values.end());
  if (values.front() == values.back()) return nullptr;
  Owned<Uniform> factor(new Uniform);
  factor->setName(name);
  factor->clearIntervals();
  // n1 is the number of gaps between sorted values. Example: 1, 1, 2, 3, 3 gives [1, 2] weight 2/4
  // and [2, 3] weight 1/4 plus 1/4 for the extra 3, so the weights sum to 1.
  double n1 = static_cast<double>(values.size() - 1);
  std::size_t i = 0;
  while (i < values.size()) {
    std::size_t j = i;
    while (j < values.size() && values[j] == values[i]) ++j;
    if (j == values.size()) {
      // Repeats of the largest value beyond the first join the last interval.
      factor->intervals.back()->weight += static_cast<double>(j - i - 1) / n1;
      break;
    }
    Owned<Interval> interval(new Interval);
    interval->setBounds(values[i], values[j]);
    interval->setWeight(static_cast<double>(j - i) / n1);
    factor->intervals.push_back(std::move(interval));
    i = j;
  }
  // Invalid weights are flagged on the interval rather than refused.
  for (auto &interval : factor->intervals)
    if (!isValidWeight(interval->weight)) interval->setError("Weight value error");
  return factor;
}

}  // namespace

int FactorSet::loadSteinFile(const char *fileName, int mode, Text &error) {
  error.clear();
  TextFile in;
  openTextFile(in, fileName);
  long runs = 0, count = 0;
  // A head that cannot be read, or one with no runs, is refused; a count of zero passes.
  if (!readPlainSampleHead(in, runs, count) || runs < 1) {
    error = kSteinCorrupt;
    return 0;
  }
  if (count < 0) {
    error = "Error loading stein file. No factors to import.";
    return 0;
  }
  // A nonzero mode requires the imported column count to match a non-empty set.
  if (mode != 0 && factorCount() > 0 && factorCount() != count) {
    error =
        "Error loading stein file. The number of imported factors is different from the loaded "
        "configuration.";
    return 0;
  }
  Seq<Text> names;
  Owned<SampleDesign> sample(new SampleDesign);
  // The body goes into a separate sample so a refused file leaves the current one intact.
  if (!readPlainSampleBody(in, runs, count, names, *sample)) {
    error = kSteinCorrupt;
    return 0;
  }
  Seq<Owned<Factor>> columns;
  if (mode == 1) {
    // All columns are built before clear, so a column of equal values returns 0 with the set
    // unchanged and error empty.
    for (long k = 0; k < count; ++k) {
      Seq<double> values;
      for (long r = 0; r < runs; ++r) values.push_back(sample->row(static_cast<int>(r))[k]);
      Owned<Factor> f = columnFactor(names[k], std::move(values));
      if (!f) return 0;
      columns.push_back(std::move(f));
    }
    // Re-adding through add gives each column a link and rebuilds the matrix as identity.
    clear();
    for (auto &f : columns) {
      FactorLink link;
      link.name = f->name;
      link.sampled = 1;
      add(std::move(f), std::move(link));
    }
  }
  *steinSample_ = *sample;
  steinFileName_ = Text(fileName);
  correlationKind_ = kStein;
  return 1;
}

}  // namespace pelmux
