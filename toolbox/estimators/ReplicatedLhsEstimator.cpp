#include "toolbox/estimators/ReplicatedLhsEstimator.h"

#include "toolbox/sampling/ReplicatedLatinHypercubeMethod.h"

namespace pelmux {

int ReplicatedLhsEstimator::compute(const AnalysisInput &input, const SampleDesign &outputs) {
  clear();
  if (!checkShapes(input.factors, input.sample, outputs)) return 0;
  if (input.design.methodCode != 6) return fail("The sample was not made by the replicated Latin hypercube design");
  const ReplicatedLhsLayout &layout = input.design.rlhs;
  appendFactorRecords(input.factors, 1);
  // A frozen design never built its strata table: there is nothing to
  // compute the indices from, which must not pass for a result.
  if (layout.frozen) return fail("The replicated Latin hypercube design is frozen: no strata, no indices");
  const int m = layout.baseSize, reps = layout.replications, n = layout.executions;
  if (m < 1 || reps < 1 || n != m * reps) return fail("The replicated Latin hypercube design is incomplete");
  if (outputCount_ > 0 && outputs.filled() < n)
    return fail("The model outputs hold fewer runs than the replicated Latin hypercube design");
  if (!layout.stratumRows.empty() && layout.factorCount != factorCount_) return fail(kMadeForOtherFactors);
  if (input.sample.filled() < n) return fail("The sample holds fewer runs than the replicated Latin hypercube design");
  const std::size_t perFactor = static_cast<std::size_t>(m) * reps;
  for (int i = 0; i < factorCount_; ++i) {
    if (records_[i].status != kStatusSampled) continue;
    if (i >= layout.factorCount || layout.stratumRows.size() < (i + 1) * perFactor)
      return fail("The replicated Latin hypercube design holds no strata for every factor");
    for (std::size_t p = 0; p < perFactor; ++p) {
      std::int32_t row = layout.stratumRows[i * perFactor + p];
      if (row < 0 || row >= n) return fail("The replicated Latin hypercube strata name runs outside the sample");
    }
    if (!strataRiseInSample(input.sample, layout.stratumRows.data() + i * perFactor, i, m, reps))
      return fail("The replicated Latin hypercube strata do not match the sample: make the sample again");
  }
  for (int o = 0; o < outputCount_; ++o) {
    auto y = [&](int run) { return outputs.row(run)[o]; };
    double mean = 0;
    for (int r = 0; r < n; ++r) mean += y(r);
    mean /= n;
    double variance = 0;
    for (int r = 0; r < n; ++r) variance += (y(r) - mean) * (y(r) - mean);
    variance /= n;
    for (int i = 0; i < factorCount_; ++i) {
      if (records_[i].status != kStatusSampled) continue;
      const std::int32_t *table = layout.stratumRows.data() + i * perFactor;
      double between = 0, within = 0;
      for (int k = 0; k < m; ++k) {
        const std::int32_t *runs = table + static_cast<std::size_t>(k) * reps;
        double stratumMean = 0;
        for (int q = 0; q < reps; ++q) stratumMean += y(runs[q]);
        stratumMean /= reps;
        between += (stratumMean - mean) * (stratumMean - mean);
        for (int q = 0; q < reps; ++q) within += (y(runs[q]) - stratumMean) * (y(runs[q]) - stratumMean);
      }
      between /= m;
      // A constant output has no variance to share out.
      records_[i].values[o] = variance > 0 ? (between - within / (static_cast<double>(reps) * reps * m)) / variance : 0;
    }
  }
  computed_ = 1;
  return 1;
}

void ReplicatedLhsEstimator::writeSection(std::ostream &out) const {
  writeFactorRecordSection(out, kReplicatedLhsEstimator);
}

void ReplicatedLhsEstimator::readSection(std::istream &in) { readFactorRecordSection(in, 1); }

}  // namespace pelmux
