// Runs the daily loop on the bundled example season and prints a short table
// of development stage, biomass and leaf area; with --all-modules the soil
// water balance, floodwater temperature, blast and cold sterility run too.
#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>

#include "main/window/run/CropParameterCheck.h"
#include "main/window/run/DailyLoop.h"
#include "main/window/run/EngineOptionalSteps.h"
#include "main/window/run/RunState.h"
#include "main/window/run/example/ExampleSeason.h"
#include "platform/numeric/Numeric.h"

namespace {

// The lowest level starts from the initial day's level and the highest risk from 0, both taken
// over InitialDate..last, where last is the maturity day once harvested.
void PrintModules(const qelm::window::RunState& s, std::ostream& out) {
  const int last = s.Harvested ? s.MaturityDay : s.FinalDate;
  double risk = 0, lowLevel = s.DailyWaterLevel[s.InitialDate];
  for (int d = s.InitialDate; d <= last; ++d) {
    risk = std::max(risk, s.RiskLevel[d]);
    lowLevel = std::min(lowLevel, s.DailyWaterLevel[d]);
  }
  out << "Water level from " << s.DailyWaterLevel[s.InitialDate] << " cm to " << s.DailyWaterLevel[last]
      << " cm (lowest " << lowLevel << " cm); highest blast risk " << risk << "; cold sterility "
      << s.SterilityCum[last] << ".\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qelm::window;
  // The flag counts only as the second argument of exactly two; any other count or word prints
  // usage and exits with 2.
  const bool allModules = argc == 3 && std::strcmp(argv[2], "--all-modules") == 0;
  if (argc != 2 && !allModules) {
    std::cerr << "Usage: qelm-example-season <weather.csv> [--all-modules]\n";
    return 2;
  }
  RunState state;
  try {
    example::ReadExampleSeason(argv[1], state);
    // Switching modules after reading replaces the example's flooding and weather-independent
    // settings before the checks see them.
    if (allModules) example::SwitchAllModulesOn(state);
    auto problems = CropParameterProblems(state);
    const auto optional = OptionalStepProblems(state);
    problems.insert(problems.end(), optional.begin(), optional.end());
    // Crop and optional-step problems are all printed together, and the loop never starts while
    // any remain.
    if (!problems.empty()) {
      for (const auto& p : problems) std::cerr << p << "\n";
      return 1;
    }
    // Both resets come first, as in the benchmark, so no values left in the state reach the pass.
    state.ResetRunStart();
    state.ResetBlastState();
    RunDailyLoop(state);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::cout << "QELM example season (generated example weather, " << argv[1] << ")\n"
            << "Latitude " << state.Latitude << " N, sown on day " << state.SowingDate << ", ";
  if (allModules)
    std::cout << "flooded with a dynamic level, blast, cold sterility, crop defaults.\n\n";
  else
    std::cout << "flooded at " << state.WaterLevel << " cm, crop defaults.\n\n";
  example::PrintSeasonTable(state, std::cout);
  if (allModules) PrintModules(state, std::cout);
  return 0;
}
