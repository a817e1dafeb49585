// Cost of the percentile table built once per generated column, and of the
// quantiles asked for every row.
#include "factors/Bounded.h"
#include "factors/Truncatable.h"

#include <benchmark/benchmark.h>

using namespace pelmux;

static void percentileTableNormal(benchmark::State &state) {
    Normal n;
    for (auto _ : state) {
        benchmark::DoNotOptimize(n.buildPercentileTable());
        n.clearPercentileTable();
    }
}
BENCHMARK(percentileTableNormal);

static void percentileTableGamma(benchmark::State &state) {
    Gamma g;
    g.setR(2.5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.buildPercentileTable());
        g.clearPercentileTable();
    }
}
BENCHMARK(percentileTableGamma);

static void truncatedQuantileNormal(benchmark::State &state) {
    Normal n;
    n.buildPercentileTable();
    double p = 0;
    for (auto _ : state) {
        p += 0.000123;
        if (p >= 1) p -= 1;
        benchmark::DoNotOptimize(n.quantile(p));
    }
}
BENCHMARK(truncatedQuantileNormal);

static void quantileBeta(benchmark::State &state) {
    Beta b;
    b.setParameters(2, 5, 0, 1);
    b.buildPercentileTable();
    double p = 0;
    for (auto _ : state) {
        p += 0.000123;
        if (p >= 1) p -= 1;
        benchmark::DoNotOptimize(b.quantile(p));
    }
}
BENCHMARK(quantileBeta);
