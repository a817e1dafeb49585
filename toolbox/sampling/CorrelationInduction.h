// Rank-correlation induction: the target ranks of Iman-Conover and of a Stein
// sample, by which a design re-orders its sampled columns, and the conditional
// draws of a dependence tree.
#pragma once

#include "toolbox/core/Heap.h"

#include <cstdint>

namespace pelmux {

class FactorSet;

// Conditional sampling along one link of a dependence tree: the child's
// probability comes from the diagonal band distribution around the parent's.
class DependenceTree : public HeapObject {
 public:
  static constexpr std::int32_t kInitialState = -5648423;

  // Chooses the band so that parent and child have rank correlation r;
  // |r| > 1 gives rho = theta = 0.
  void setCorrelation(double r);
  // One draw; the child's probability for parent probability x.
  double sampleConditional(double x);

  std::int32_t randomState = kInitialState;
  double rho = 0;
  double theta = 0;
};

// Iman-Conover rank correlation: target ranks, N rows by k sampled columns.
class ImanConover : public HeapObject {
 public:
  static constexpr std::int32_t kInitialState = -5648423;

  // Only tests the k x k matrix (Cholesky); builds no ranks.
  ImanConover(const float *matrix, int k);
  // The ranks for a design of N rows over the set's sampled factors, drawn
  // from the given state (the design's own, or -seed of a replication).
  ImanConover(const FactorSet &set, int rows, std::int32_t initialState = kInitialState);

  int isPositiveDefinite() const { return notPositiveDefinite ? 0 : 1; }
  // Target rank (0..N-1) of sampled column i in row r; 0 outside the table
  // or when the matrix is not positive definite.
  std::int32_t rankAt(int i, int r) const;

  int k = 0;
  int N = 0;
  int notPositiveDefinite = 0;
  std::int32_t randomState = kInitialState;

 private:
  void decompose();
  void buildRanks();

  Seq<double> target_;       // k x k
  Seq<double> factor_;       // lower triangle L, k x k, row-major
  Seq<std::int32_t> ranks_;  // N x k, row-major
};

// Target ranks from a dependent sample given by the user, ranked within blocks.
class SteinSample : public HeapObject {
 public:
  SteinSample(const FactorSet &set, int rows, int blockSize, int blocks);

  // False when the Stein sample cannot supply blocks x blockSize rows of the
  // sampled columns.
  bool usable() const { return usable_; }
  std::int32_t rankAt(int i, int r) const;

  int k = 0;
  int N = 0;
  int blockSize = 0;
  int blocks = 0;

 private:
  bool usable_ = false;
  Seq<std::int32_t> ranks_;  // N x k
};

// Iman-Conover's message for a target matrix without a Cholesky factor.
inline constexpr const char *kNotPositiveDefinite = "The Iman Conover Matrix is not positive defined";

}  // namespace pelmux
