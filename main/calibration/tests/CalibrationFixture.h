#pragma once
// The bundled example season (unflooded) read from a main window through the
// input readers (the run state alone), and measured biomass and leaf area made by simulating it
// with a known parameter set: the calibration tests and the benchmark start
// from these.
#include <memory>
#include <vector>

#include "main/calibration/Calibration.h"
#include "main/window/run/DailyLoop.h"
#include "main/window/run/example/ExampleSeason.h"

namespace qelm::calibration::testing {

// Days of the made-up measurements: every ten days before the harvest.
inline constexpr int kFirstMeasuredDay = 130, kLastMeasuredDay = 280, kMeasuredStep = 10;

struct ExampleSeason {
  std::unique_ptr<window::RunState> state = std::make_unique<window::RunState>();

  ExampleSeason() { window::example::ReadExampleWindow(*state, "Unflooded"); }
};

// One measured row per sampled day of a day array (divided by `divisor`).
inline std::vector<MeasuredRow> Sample(const window::SingleDays& days, double divisor) {
  std::vector<MeasuredRow> rows;
  int gridRow = 2;
  for (int d = kFirstMeasuredDay; d <= kLastMeasuredDay; d += kMeasuredStep)
    rows.push_back({gridRow++, static_cast<float>(d), static_cast<float>(days[d] / divisor)});
  return rows;
}

// The season of a copy of the state with the given crop values.
struct KnownSet {
  float window::RunState::*field;
  float value;
};
inline std::unique_ptr<window::RunState> SimulateWith(const window::RunState& state,
                                                      std::initializer_list<KnownSet> values) {
  auto copy = std::make_unique<window::RunState>(state);
  for (const KnownSet& v : values) copy.get()->*(v.field) = v.value;
  copy->ResetRunStart();
  window::RunDailyLoop(*copy);
  return copy;
}

// Measured biomass (t/ha) of the season simulated with the given values.
inline std::vector<MeasuredRow> MeasuredBiomass(const window::RunState& state, std::initializer_list<KnownSet> values) {
  return Sample(SimulateWith(state, values)->AGB, 100);
}

}  // namespace qelm::calibration::testing
