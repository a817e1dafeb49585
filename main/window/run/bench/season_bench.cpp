// Time of one simulated season (sowing to maturity, about 135 days) through
// the daily loop, with the bundled example weather: the example management,
// and every optional module on.
#include <benchmark/benchmark.h>

#include "main/window/run/DailyLoop.h"
#include "main/window/run/example/ExampleSeason.h"

using namespace qelm::window;

namespace {

// One season from sowing to maturity, the pass ending the day after it.
void RunSeason(benchmark::State& state, RunState& s) {
  s.ResetRunStart();
  s.ResetBlastState();
  RunDailyLoop(s);
  s.FinalDate = s.MaturityDay + 1;
  const int days = s.FinalDate - s.InitialDate + 1;
  for (auto _ : state) {
    s.ResetRunStart();
    s.ResetBlastState();
    RunDailyLoop(s);
    benchmark::DoNotOptimize(s.AGB[s.MaturityDay]);
  }
  state.counters["days"] = days;
  state.counters["per_day_ns"] =
      benchmark::Counter(days, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

RunState ExampleSeason() {
  RunState s;
  example::ReadExampleSeason(QELM_EXAMPLE_SEASON, s);
  return s;
}

// The example management: flooded at a fixed level (the apex step runs).
void BM_Season(benchmark::State& state) {
  RunState s = ExampleSeason();
  RunSeason(state, s);
}
BENCHMARK(BM_Season)->Unit(benchmark::kMicrosecond);

// Every module on: soil water balance, apex temperature, blast, cold sterility.
void BM_SeasonAllModules(benchmark::State& state) {
  RunState s = ExampleSeason();
  example::SwitchAllModulesOn(s);
  RunSeason(state, s);
}
BENCHMARK(BM_SeasonAllModules)->Unit(benchmark::kMicrosecond);

}  // namespace
