// Clearing and importing grids: a cleared grid costs its used cells only,
// however large the grid's capacity.
#include <benchmark/benchmark.h>

#include "main/window/Utilities.h"

using namespace qelm;

static void fillWeather(platform::Grid& g, int rows) {
  platform::Grid::Batch batch(g);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= 7; ++c) g.setNumber(c, r, r * 0.5 + c);
}

static void BM_ClearGrid_WeatherSeason(benchmark::State& state) {
  platform::Grid g("sprWeather", 5000, 10000);
  for (auto _ : state) {
    state.PauseTiming();
    fillWeather(g, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    window::ClearGrid(g);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 7);
}
BENCHMARK(BM_ClearGrid_WeatherSeason)->Arg(366)->Arg(10000);

static void BM_ClearGrid_Empty(benchmark::State& state) {
  platform::Grid g("sprFitting", 5000, 10000);
  for (auto _ : state) window::ClearGrid(g);
}
BENCHMARK(BM_ClearGrid_Empty);
