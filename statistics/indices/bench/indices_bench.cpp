// Speed of every agreement index and decomposition on a large data set, and
// of the residual pattern searches.
#include <benchmark/benchmark.h>

#include <cmath>

#include "statistics/indices/ODRINobj_Index.h"
#include "statistics/indices/ODRINobj_Pattern.h"

using namespace odrin;

namespace {

// Estimates and measurements both rise by 0.5 per row, each with a bounded sine or cosine wobble
// that differs by column. The errors are therefore nonzero but moderate. The independent values r
// * 7.31 modulo 97 are scattered between 0 and 97 rather than rising with the row.
ODRINobj_DataObject dataSet(int rows, int estCols, int measCols) {
  ODRINobj_DataObject d;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= estCols; ++c) d.Estimated(r, c, 10 + r * 0.5 + std::sin(r * c));
    for (int c = 1; c <= measCols; ++c) d.Measured(r, c, 10 + r * 0.5 + std::cos(r + c));
    d.Independent(r, std::fmod(r * 7.31, 97.0));
  }
  return d;
}

using Basic = ODRINvar_Index (ODRINobj_Index::*)(const ODRINobj_DataObject&, std::int32_t, std::int32_t, double);
using Parts = ODRINvar_IndexComponents (ODRINobj_Index::*)(const ODRINobj_DataObject&, std::int32_t, std::int32_t,
                                                           std::int32_t, double);

// Pointers to members that share the basic signature (data, selection, shift, probability level),
// so a single loop can time every index.
constexpr Basic kBasic[] = {
    &ODRINobj_Index::RMSE,        &ODRINobj_Index::CD,        &ODRINobj_Index::CRM,    &ODRINobj_Index::D,
    &ODRINobj_Index::E,           &ODRINobj_Index::EF,        &ODRINobj_Index::EFperc, &ODRINobj_Index::EF1,
    &ODRINobj_Index::FB,          &ODRINobj_Index::GASD,      &ODRINobj_Index::GSD,    &ODRINobj_Index::MAE,
    &ODRINobj_Index::MaxAbsEperc, &ODRINobj_Index::MaxAbsErr, &ODRINobj_Index::MaxE,   &ODRINobj_Index::MaxEperc,
    &ODRINobj_Index::MBE,         &ODRINobj_Index::NMSE,      &ODRINobj_Index::RMSV,   &ODRINobj_Index::SB,
    &ODRINobj_Index::Prob_t,
};
// The decompositions take one extra argument, which names the variable used as independent in
// their regressions.
constexpr Parts kParts[] = {
    &ODRINobj_Index::d_components,         &ODRINobj_Index::E_components,    &ODRINobj_Index::EF_components,
    &ODRINobj_Index::EFperc_components,    &ODRINobj_Index::EF1_components,  &ODRINobj_Index::GASD_components,
    &ODRINobj_Index::GSD_components,       &ODRINobj_Index::MAE_components,  &ODRINobj_Index::MaxAbsEperc_components,
    &ODRINobj_Index::MaxAbsErr_components, &ODRINobj_Index::MaxE_components, &ODRINobj_Index::MaxEperc_components,
    &ODRINobj_Index::MBE_components,       &ODRINobj_Index::NMSE_components, &ODRINobj_Index::RMSV_components,
    &ODRINobj_Index::Prob_t_components,    &ODRINobj_Index::RMSE_components,
};

}  // namespace

// The 21 basic indices, one after the other, rows x 3 column pairs.
static void BM_AllBasicIndices(benchmark::State& state) {
  // Three estimated and three measured columns, compared column by column.
  const ODRINobj_DataObject d = dataSet(int(state.range(0)), 3, 3);
  ODRINobj_Index index;
  for (auto _ : state)
    for (Basic m : kBasic) benchmark::DoNotOptimize((index.*m)(d, Paired_Columns, 0, 0.05).mean);
  // Items counted are rows times column pairs times indices, so rates stay comparable across the
  // row counts.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3 * std::size(kBasic));
}
BENCHMARK(BM_AllBasicIndices)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The 17 decompositions, each with its two regressions.
static void BM_AllDecompositions(benchmark::State& state) {
  const ODRINobj_DataObject d = dataSet(int(state.range(0)), 3, 3);
  ODRINobj_Index index;
  for (auto _ : state)
    for (Parts m : kParts)
      benchmark::DoNotOptimize((index.*m)(d, Paired_Columns, Measured_Variable, 0, 0.05).Systematic_LS.mean);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3 * std::size(kParts));
}
BENCHMARK(BM_AllDecompositions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every index and decomposition with averaged replicates (one estimate
// against five replicates).
static void BM_AllIndicesAveragedReplicates(benchmark::State& state) {
  // One estimated column against five measured columns. The decompositions below get 0 as
  // independent variable, unlike the Measured_Variable used in the paired benchmark.
  const ODRINobj_DataObject d = dataSet(int(state.range(0)), 1, 5);
  ODRINobj_Index index;
  for (auto _ : state) {
    for (Basic m : kBasic) benchmark::DoNotOptimize((index.*m)(d, Unpaired_Average, 0, 0.05).mean);
    for (Parts m : kParts) benchmark::DoNotOptimize((index.*m)(d, Unpaired_Average, 0, 0, 0.05).Systematic_LS.mean);
    benchmark::DoNotOptimize(index.LOFIT(d, 0).F_LOFIT);
  }
}
BENCHMARK(BM_AllIndicesAveragedReplicates)->Arg(10000)->Unit(benchmark::kMillisecond);

// The searched grouping into five groups of at least 5 per cent: the range
// searches on the residuals and on their standardised values and the F
// search, each over every split of the column.
static void BM_PatternSearch(benchmark::State& state) {
  // One column pair. The pattern search orders the residuals by the scattered independent values
  // from dataSet.
  const ODRINobj_DataObject d = dataSet(int(state.range(0)), 1, 1);
  ODRINobj_Pattern pattern;
  for (auto _ : state)
    benchmark::DoNotOptimize(pattern.Pattern(d, PI_Variable, five_groups, p_Level_05, 0, perc_5).F_based_Value(1));
  // The row counts run from 50 to 32766, so the library can fit the measured times against n
  // squared. This matches the G n^2 growth of the grouping search.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PatternSearch)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Arg(3200)
    ->Arg(32766)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);
