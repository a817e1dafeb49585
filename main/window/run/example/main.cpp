// Runs the daily loop on the bundled example season and prints a short table
// of development stage, biomass and leaf area.
#include <exception>
#include <iostream>

#include "main/engine/Numeric.h"
#include "main/window/run/CropParameterCheck.h"
#include "main/window/run/DailyLoop.h"
#include "main/window/run/RunState.h"
#include "main/window/run/example/ExampleSeason.h"

int main(int argc, char** argv) {
  using namespace qelm::window;
  if (argc != 2) {
    std::cerr << "Usage: qelm-example-season <weather.csv>\n";
    return 2;
  }
  RunState state;
  try {
    example::SetExampleInputs(state);
    example::ReadWeatherCsv(argv[1], state);
    const auto problems = CropParameterProblems(state);
    if (!problems.empty()) {
      for (const auto& p : problems) std::cerr << p << "\n";
      return 1;
    }
    state.ResetRunStart();
    state.ResetBlastState();
    RunDailyLoop(state);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::cout << "QELM example season (generated example weather, " << argv[1] << ")\n"
            << "Latitude " << state.Latitude << " N, sown on day " << state.SowingDate
            << ", flooded at " << state.WaterLevel << " cm, crop defaults.\n\n";
  example::PrintSeasonTable(state, std::cout);
  return 0;
}
