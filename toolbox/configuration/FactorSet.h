// The uncertain factors of one sample preparation with everything that says
// how they are correlated: the kind, one link per factor (the dependence
// tree), the rank-correlation matrix of the sampled factors and the Stein
// sample. Written and read as the factors file.
#pragma once

#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/core/Heap.h"
#include "toolbox/factors/Factor.h"

#include <cstddef>
#include <istream>
#include <ostream>

namespace pelmux {

enum CorrelationKind : int {
  kDependenceTree = 0,
  kImanConover = 1,
  kNoCorrelation = 2,
  kStein = 3,
};

// One per factor: its place in the dependence tree. Parent and children are
// positions in the set (-1 for no parent).
struct FactorLink {
  Text name;
  double value = 0;
  int sampled = 0;
  int parent = -1;
  Seq<int> children;
};

// A factor is sampled unless it is a constant or a relation.
bool isSampledType(const Factor &factor);
// An empty factor of the class named by a record's type text, or null.
Owned<Factor> createFactorOfType(std::string_view typeText);

class FactorSet : public HeapObject {
 public:
  FactorSet();
  FactorSet(const FactorSet &other);
  FactorSet &operator=(const FactorSet &other);
  ~FactorSet();

  // Appends factor and link; the matrix grows when the factor is sampled.
  int add(Owned<Factor> factor, FactorLink link);
  // Removes and destroys factor and link; its children lose their parent.
  int remove(int index);
  void clear();
  void clearSteinSample();

  int factorCount() const { return static_cast<int>(factors_.size()); }
  Factor *factor(int i) const { return valid(i) ? factors_[i].get() : nullptr; }
  const FactorLink *link(int i) const { return valid(i) ? &links_[i] : nullptr; }
  FactorLink *link(int i) { return valid(i) ? &links_[i] : nullptr; }
  // First factor with exactly that name, or -1.
  int find(std::string_view name) const;

  int distributionCount() const;
  int isDistribution(int i) const;
  int isConstant(int i) const;
  int isRelation(int i) const;
  int parentIndex(int i) const;
  // Position of factor i among the sampled factors, or -1.
  int sampledIndex(int i) const;

  void setCorrelationValue(int i, int j, float r);
  float correlationValue(int i, int j) const;
  int correlationKind() const { return correlationKind_; }
  void setCorrelationKind(int kind) { correlationKind_ = kind; }
  // Replaces every link (the dependence tree); sizes must match.
  void setLinks(const Seq<FactorLink> &links);
  // The identity over the sampled factors.
  void resetCorrelationMatrix();

  const SampleDesign &steinSample() const { return *steinSample_; }
  SampleDesign &steinSample() { return *steinSample_; }
  const Text &name() const { return name_; }
  void setName(std::string_view text) { name_ = Text(text); }
  const Text &steinFileName() const { return steinFileName_; }
  void setSteinFileName(std::string_view text) { steinFileName_ = Text(text); }

  // Moves factor and link to position `to` (its matrix row and column along).
  int moveFactor(int from, int to);
  // Replaces the factor and/or link at index; a factor must keep being
  // sampled or not, so that the matrix stays meaningful.
  int replaceFactor(int index, Owned<Factor> factor, const FactorLink *link);
  // Factors whose link has a parent or at least one child.
  int treeMemberCount() const;
  // Reads a Stein file (runs and factor count, the factor names, the rows).
  // Mode 1 replaces the factors by piecewise-uniform ones built from the
  // columns. Answers 0 with the message in `error` (or none) and changes
  // nothing on failure.
  int loadSteinFile(const char *fileName, int mode, Text &error);

  // Sampled factors by dependence depth, then constants, then relations.
  void buildGenerationOrder();
  int generationIndex(int step) const;
  void freeGenerationOrder();
  int levelCount() const { return levelCount_; }

  void print(std::ostream &out) const;
  int readFactorsFile(std::istream &in);
  // The same in two steps, so that a reader can judge the declared count
  // before any factor is read: the head (the default truncations, which it
  // installs, and the factor count), then the factors and their correlation.
  int readFactorsHead(std::istream &in, unsigned long &count);
  int readFactorsBody(std::istream &in, unsigned long count);

  // Work counters for tests that bound it: matrix cells written or moved by
  // add, parents followed by the dependence-depth walks, and the levels and
  // places of the generation order visited to build it or to look a step up.
  std::size_t matrixCellWrites() const { return matrixCellWrites_; }
  std::size_t parentSteps() const { return parentSteps_; }
  std::size_t orderSteps() const { return orderSteps_; }

 private:
  bool valid(int i) const { return i >= 0 && i < factorCount(); }
  int matrixSize() const { return static_cast<int>(matrix_.size()); }
  // One row and column more: old values in place, the new ones 0, diagonal 1.
  void growMatrix();
  // Reads size x size values; false when the stream fails before them all.
  bool readMatrix(std::istream &in, int size);
  // Each factor's count of ancestors; factorCount() + 1 for a factor on, or
  // below, a cycle of parents.
  Seq<int> depths() const;
  // True when following the parents from any link comes back to it.
  bool hasParentCycle() const;
  void copyFrom(const FactorSet &other);
  // Puts the factors in the given order of their old positions.
  void reorder(const Seq<int> &order);

  int correlationKind_ = kNoCorrelation;
  Seq<FactorLink> links_;
  Seq<Owned<Factor>> factors_;
  // k rows of k, over the sampled factors in their order: a row per factor,
  // so that adding one appends to each row instead of copying the matrix.
  Seq<Seq<float>> matrix_;
  std::size_t matrixCellWrites_ = 0;
  mutable std::size_t parentSteps_ = 0;
  mutable std::size_t orderSteps_ = 0;
  // The factors in generation order, level after level: a step is a place,
  // however many levels a chain of parents makes.
  Seq<int> generationOrder_;
  Text name_{"noFactorSel"};
  Text steinFileName_;
  int levelCount_ = 0;
  Owned<SampleDesign> steinSample_;
};

std::ostream &operator<<(std::ostream &out, const FactorSet &set);
// The factors part of a sample configuration file; judge by the stream.
std::istream &operator>>(std::istream &in, FactorSet &set);

}  // namespace pelmux
