// Sobol' sensitivity design ("sobol", code 7): base matrices A and B from LPtau
// points of twice the dimension, then the blocks that mix them. Row layout:
// block 0 = A, block 1 = B, then the mixed blocks, B rows each.
#pragma once

#include "toolbox/sampling/SamplingMethod.h"

namespace pelmux {

struct FactorRoles;

// Orders of subsets a computation-3 design covers: order, less the full set
// when order equals the sampled count, and at least the first order.
int sobolOrderCount(int order, int sampled);
// Number of mixed blocks: 2D for computation 1; for computation 3 the
// subsets of sizes 1 .. sobolOrderCount. 0 for an unknown computation.
int sobolTerms(int computation, int order, int sampled);

class SobolMethod : public SamplingMethod {
 public:
  SobolMethod() : SamplingMethod(kSobolCode, "Sobol") {}
  SobolMethod(const SobolMethod &other);
  SobolMethod &operator=(const SobolMethod &other);

  float generate(float targetPercent, SampleDesign &sample, FactorSet &set) override;
  void reset() override;
  SamplingMethod *clone() const override { return new SobolMethod(*this); }
  void writePart(std::ostream &out) const override;
  void readPart(std::istream &in) override;

  // The row count the settings call for with D sampled factors.
  long expectedExecutions(int sampled) const;

  int computation = 0;
  int baseSize = 0;
  int order = 0;
  // Filled at row 0 of a generation; indexed by order 1..orderCount
  // (blockStart also at orderCount + 1, the block after the last).
  Seq<int> blockStart;
  Seq<int> subsetCount;
  Seq<Seq<int>> subsets;
  int orderCount = 0;
  int currentOrder = 0;
  Seq<int> sampledFactors;

 private:
  bool startGeneration(FactorSet &set, int K, int D);
  bool mixedRow(int r, double *row, const FactorRoles &roles);

  Seq<double> matrixA_, matrixB_;
};

}  // namespace pelmux
