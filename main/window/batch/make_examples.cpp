// Writes the bundled example files with the program's own writers: the
// configuration file, the crop workbook and the weather workbook of the
// example season (generated weather, not observations), and its made-up
// measured biomass and leaf area.
#include <filesystem>
#include <iostream>
#include <memory>

#include "main/window/batch/ConsoleServices.h"
#include "main/window/calibration/ExampleMeasuredData.h"
#include "main/window/files/CropWorkbook.h"
#include "main/window/files/SimConfig.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/simulation/Simulation.h"
#include "platform/grid/GridWorkbook.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace qelm::window;
  if (argc != 2) {
    std::cerr << "usage: qelm-make-examples FOLDER\n";
    return 2;
  }
  const fs::path folder = argv[1];
  ConsoleServices console(std::cerr, '.');
  qelm::platform::Services services = console.services();
  frmMain form(services);
  form.load();
  FillExampleWindow(form);

  if (auto problem = WriteSimConfigFile(form, folder / "example.sim")) {
    std::cerr << *problem << '\n';
    return 1;
  }
  if (auto problem = FillCropGrid(form)) {
    std::cerr << *problem << '\n';
    return 1;
  }
  std::string error;
  if (!qelm::platform::exportGridToWorkbook(form.sprCropNotVisible, (folder / "example-crop.xlsx").string(), "QELM",
                                            error) ||
      !qelm::platform::exportGridToWorkbook(form.sprWeather, (folder / "example-weather.xlsx").string(), "QELM",
                                            error)) {
    std::cerr << error << '\n';
    return 1;
  }
  // The measured data come from the example run with its known parameters.
  qelm::calibration::SetExampleTrueParameters(form);
  auto run = std::make_unique<RunState>();
  if (!RunSimulation(form, *run)) {
    std::cerr << "The example season did not run.\n";
    return 1;
  }
  const struct {
    int variable;
    std::uint32_t seed;
    const char* file;
  } measured[] = {{2, qelm::calibration::kExampleSeedAGB, "example-measured-agb.xlsx"},
                  {6, qelm::calibration::kExampleSeedGAI, "example-measured-gai.xlsx"}};
  for (const auto& m : measured) {
    qelm::platform::Grid grid("sprMeasured", 10, 400);
    qelm::calibration::FillExampleMeasuredGrid(*run, m.variable, m.seed, grid);
    if (!qelm::platform::exportGridToWorkbook(grid, (folder / m.file).string(), "QELM", error)) {
      std::cerr << error << '\n';
      return 1;
    }
  }
  std::cout << "Example files written to " << folder.string() << '\n';
  return 0;
}
