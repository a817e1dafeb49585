// Calibration evaluations per second on the example season: the objective of
// one candidate (a season simulated and paired with measured biomass), and
// whole calibrations (the standard simplex on one and on two experiments)
// counted by the candidates they evaluate.
#include <benchmark/benchmark.h>

#include "main/calibration/CalibrationObjective.h"
#include "main/calibration/tests/CalibrationFixture.h"

namespace {

using namespace qelm::calibration;
using namespace qelm::calibration::testing;
using qelm::window::RunState;

CalibrationSettings RueAndLeafLife(const RunState& state) {
  CalibrationSettings s;
  s.parameters = {{"myRUE", 1.5, 4, 2.2}, {"myGDDLeafLife", 500, 1200, 950}};
  s.measuredAGB = MeasuredBiomass(state, {{&RunState::RUE, 2.6f}, {&RunState::GDDLeafLife, 820}});
  return s;
}

void BM_CandidateEvaluations(benchmark::State& bench) {
  ExampleSeason example;
  const CalibrationSettings s = RueAndLeafLife(*example.state);
  CalibrationObjective f(*example.state, s, Scope::MainWindowExperiment, ObjectiveKind::RRMSE, nullptr);
  double rue = 2.0;
  for (auto _ : bench) {
    rue = rue > 3.5 ? 2.0 : rue + 0.01;
    benchmark::DoNotOptimize(f.Evaluate({rue, 900}).value);
  }
  bench.counters["evaluations/s"] = benchmark::Counter(double(f.evaluations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CandidateEvaluations)->Unit(benchmark::kMicrosecond);

void BM_SimplexCalibration(benchmark::State& bench) {
  ExampleSeason example;
  CalibrationSettings s = RueAndLeafLife(*example.state);
  const Scope scope = bench.range(0) == 1 ? Scope::MainWindowExperiment : Scope::Experiments;
  if (scope == Scope::Experiments) {
    const RunState& st = *example.state;
    Experiment e{st.InitialDate,
                 st.FinalDate,
                 st.SowingDate,
                 st.Latitude,
                 {st.Rain, st.TmaxAir, st.TminAir, st.Rad},
                 s.measuredAGB,
                 {}};
    s.experiments = {e, e};
  }
  std::int64_t evaluations = 0;
  for (auto _ : bench) {
    const CalibrationResult r = Calibrate(*example.state, s, Method::Simplex, scope);
    if (!r.ok) bench.SkipWithError(r.error.c_str());
    evaluations += r.evaluations;
  }
  bench.counters["evaluations/s"] = benchmark::Counter(double(evaluations), benchmark::Counter::kIsRate);
}
// 1: the main window's experiment; 2: two experiments (two seasons per evaluation).
BENCHMARK(BM_SimplexCalibration)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
