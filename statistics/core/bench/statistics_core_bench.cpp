// Speed of the pairing and of the computations on larger data sets.
#include <benchmark/benchmark.h>

#include <cmath>

#include "statistics/core/ODRINobj_DistrFunctions.h"
#include "statistics/core/ODRINobj_Regression.h"
#include "statistics/core/ODRINobj_Tests.h"
#include "statistics/core/PublicRoutines.h"

using namespace odrin;

namespace {
ODRINobj_DataObject dataSet(int rows, int cols) {
  ODRINobj_DataObject d;
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      d.Estimated(r, c, r * 0.5 + std::sin(r * c));
      d.Measured(r, c, r * 0.5 + std::cos(r + c));
    }
  return d;
}
}  // namespace

static void BM_Initialize(benchmark::State& state) {
  const ODRINobj_DataObject d = dataSet(int(state.range(0)), 3);
  for (auto _ : state) benchmark::DoNotOptimize(Initialize(d, Paired_Columns, 1).N_Pairs);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Initialize)->Arg(1000)->Arg(10000);

static void BM_RegressionLS(benchmark::State& state) {
  const ODRINobj_DataObject d = dataSet(int(state.range(0)), 3);
  ODRINobj_Regression reg;
  for (auto _ : state) benchmark::DoNotOptimize(reg.Regression_LS(d, Paired_Columns, 1).Slope(1));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RegressionLS)->Arg(1000)->Arg(10000);

// Mid-ranks take time in proportion to the square of the series length.
static void BM_Spearman(benchmark::State& state) {
  const ODRINobj_DataObject d = dataSet(int(state.range(0)), 1);
  ODRINobj_Regression reg;
  for (auto _ : state) benchmark::DoNotOptimize(reg.r_Spearman(d, Paired_Columns).Value(1));
}
BENCHMARK(BM_Spearman)->Arg(500)->Arg(2000);

static void BM_CumDistFunctions(benchmark::State& state) {
  const ODRINobj_DataObject d = dataSet(int(state.range(0)), 3);
  ODRINobj_DistrFunctions f;
  for (auto _ : state) benchmark::DoNotOptimize(f.CumDistFunctions(d).Residuals_Asc(1, 1));
}
BENCHMARK(BM_CumDistFunctions)->Arg(10000);

static void BM_PairedTest(benchmark::State& state) {
  const ODRINobj_DataObject d = dataSet(int(state.range(0)), 4);
  ODRINobj_Tests t;
  for (auto _ : state) benchmark::DoNotOptimize(t.Paired_Test(d).t(1));
}
BENCHMARK(BM_PairedTest)->Arg(10000);
