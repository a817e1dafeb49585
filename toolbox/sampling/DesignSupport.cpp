/*
 * Shared helpers for the designs: reaching sample rows, listing sampled factors, and FactorRoles,
 * which copies the set's generation order, role tests, parents and constant values into per-factor
 * arrays once per generation call.
 */
#include "toolbox/sampling/DesignSupport.h"

#include "toolbox/factors/Discrete.h"

namespace pelmux {
namespace {

// The value a constant factor writes into every row.
double constantValue(const FactorSet &set, int factor) {
  const auto *constant = dynamic_cast<const Constant *>(set.factor(factor));
  return constant ? constant->value : 0.0;
}

}  // namespace

void ensureGenerationOrder(FactorSet &set) {
  // Only the last factor's generation index is tested; a negative one there rebuilds the whole
  // order.
  if (set.factorCount() > 0 && set.generationIndex(set.factorCount() - 1) < 0) set.buildGenerationOrder();
}

double *sampleRow(SampleDesign &sample, int r) {
  if (r < 0 || r >= sample.rows()) return nullptr;
  // Every missing row up to r is appended zero-filled, so rows are added in order.
  if (r >= sample.filled()) {
    Seq<double> zeros(static_cast<std::size_t>(sample.columns()), 0.0);
    while (sample.filled() <= r) sample.appendRow(zeros.data());
  }
  return sample.row(r);
}

Seq<int> sampledFactorIndices(const FactorSet &set) {
  Seq<int> out;
  for (int i = 0; i < set.factorCount(); ++i)
    if (set.isDistribution(i) == 1) out.push_back(i);
  return out;
}

}  // namespace pelmux

namespace pelmux {

FactorRoles::FactorRoles(const FactorSet &set) {
  const int K = set.factorCount();
  for (int s = 0; s < K; ++s) order.push_back(set.generationIndex(s));
  for (int j = 0, next = 0; j < K; ++j) {
    sampled.push_back(set.isDistribution(j) == 1 ? 1 : 0);
    constant.push_back(set.isConstant(j) == 1 ? 1 : 0);
    parent.push_back(set.parentIndex(j));
    value.push_back(constant.back() ? constantValue(set, j) : 0.0);
    // Positions count sampled factors in factor order: sampled, constant, sampled gives 0, -1, 1.
    position.push_back(sampled.back() ? next++ : -1);
  }
}

}  // namespace pelmux
