// Cost of the percentile table built once per generated column, and of the
// quantiles asked for every row.
#include "toolbox/factors/Bounded.h"
#include "toolbox/factors/Truncatable.h"

#include <benchmark/benchmark.h>

using namespace pelmux;

namespace {

void buildTable(benchmark::State &state, Distribution &d) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.buildPercentileTable());
    d.clearPercentileTable();
  }
}

// Probabilities stepped over (0, 1) so that every bracket of the table is hit.
void quantiles(benchmark::State &state, Distribution &d) {
  d.buildPercentileTable();
  double p = 0;
  for (auto _ : state) {
    p += 0.000123;
    if (p >= 1) p -= 1;
    benchmark::DoNotOptimize(d.quantile(p));
  }
}

}  // namespace

static void percentileTableNormal(benchmark::State &state) {
  Normal n;
  buildTable(state, n);
}
BENCHMARK(percentileTableNormal);

static void percentileTableGamma(benchmark::State &state) {
  Gamma g;
  g.setR(2.5);
  buildTable(state, g);
}
BENCHMARK(percentileTableGamma);

static void truncatedQuantileNormal(benchmark::State &state) {
  Normal n;
  quantiles(state, n);
}
BENCHMARK(truncatedQuantileNormal);

static void quantileBeta(benchmark::State &state) {
  Beta b;
  b.setParameters(2, 5, 0, 1);
  quantiles(state, b);
}
BENCHMARK(quantileBeta);
