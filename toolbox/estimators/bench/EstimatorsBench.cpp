// Sensitivity indices of the eleven-parameter analysis: Sobol first-order and
// total indices from B = 2048 base runs, the Sobol indices of every group of
// up to three factors from B = 256, and the regression indices of a Latin
// hypercube of the same run count as the first.
#include "toolbox/estimators/RegressionEstimator.h"
#include "toolbox/estimators/SobolEstimator.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/sampling/SobolMethod.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

constexpr int kFactors = 11;

// A smooth model with interactions: every factor matters, some together.
double model(const double *x) {
  double y = 0;
  for (int i = 0; i < kFactors; ++i) y += (i + 1) * std::sin(3 * x[i]);
  return y + 4 * x[0] * x[1] + 2 * x[2] * x[3] * x[4];
}

struct SobolCase {
  Designed design;
  SampleDesign outputs;
  SobolCase(int computation, int order, int baseSize) {
    SobolMethod sobol;
    sobol.computation = computation;
    sobol.order = order;
    sobol.baseSize = baseSize;
    sobol.setExecutions((sobolTerms(computation, order, kFactors) + 2) * sobol.baseSize);
    sobol.setFactorCount(kFactors);
    design = generateWith(sobol, makeFactors(std::string(kFactors, 'u')));
    outputs = outputsOf(design.sample, model);
  }
};

void computeSobol(benchmark::State &state, const SobolCase &c) {
  AnalysisInput input{*c.design.factors, c.design.sample, c.design.layout};
  for (auto _ : state) {
    SobolEstimator e;
    e.setFactorCount(kFactors);
    e.setOutputCount(1);
    benchmark::DoNotOptimize(e.compute(input, c.outputs));
  }
  state.counters["runs"] = c.outputs.filled();
}

void SobolIndicesElevenFactors(benchmark::State &state) {
  static SobolCase c(1, 0, 2048);
  computeSobol(state, c);
}
BENCHMARK(SobolIndicesElevenFactors)->Unit(benchmark::kMillisecond);

void SobolGroupsOfThreeElevenFactors(benchmark::State &state) {
  static SobolCase c(3, 3, 256);
  computeSobol(state, c);
}
BENCHMARK(SobolGroupsOfThreeElevenFactors)->Unit(benchmark::kMillisecond);

void RegressionIndicesElevenFactors(benchmark::State &state) {
  auto factors = makeFactors(std::string(kFactors, 'u'));
  SampleDesign sample = latinHypercube(static_cast<int>(state.range(0)), kFactors, 7);
  SampleDesign outputs = outputsOf(sample, model);
  for (auto _ : state) {
    RegressionEstimator e;
    e.setFactorCount(kFactors);
    e.setOutputCount(1);
    benchmark::DoNotOptimize(e.compute(*factors, sample, outputs));
  }
}
BENCHMARK(RegressionIndicesElevenFactors)->Arg(1000)->Arg(49152)->Unit(benchmark::kMillisecond);

}  // namespace
