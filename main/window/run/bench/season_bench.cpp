// Time of one simulated season (sowing to maturity, about 150 days) through
// the daily loop, with the bundled example weather.
#include <benchmark/benchmark.h>

#include "main/window/run/DailyLoop.h"
#include "main/window/run/example/ExampleSeason.h"

using namespace qelm::window;

namespace {

void BM_Season(benchmark::State& state) {
  RunState s;
  example::SetExampleInputs(s);
  example::ReadWeatherCsv(QELM_EXAMPLE_SEASON, s);
  // Stop at maturity: one full season from sowing.
  s.ResetRunStart();
  RunDailyLoop(s);
  s.FinalDate = s.MaturityDay + 1;
  const int days = s.FinalDate - s.InitialDate + 1;
  for (auto _ : state) {
    s.ResetRunStart();
    RunDailyLoop(s);
    benchmark::DoNotOptimize(s.AGB[s.MaturityDay]);
  }
  state.counters["days"] = days;
  state.counters["per_day_ns"] =
      benchmark::Counter(days, benchmark::Counter::kIsIterationInvariantRate |
                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_Season)->Unit(benchmark::kMicrosecond);

}  // namespace
