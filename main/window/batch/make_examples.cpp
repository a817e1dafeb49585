// Writes the bundled example files with the program's own writers: the
// configuration file, the crop workbook and the weather workbook of the
// example season (generated weather, not observations), the configuration
// of the same season unflooded, and the made-up measured biomass and leaf
// area of each.
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>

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
  {
    frmMain unflooded(services);
    unflooded.load();
    FillUnfloodedExampleWindow(unflooded);
    if (auto problem = WriteSimConfigFile(unflooded, folder / "example-unflooded.sim")) {
      std::cerr << *problem << '\n';
      return 1;
    }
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
  // The measured data come from each example run with its known parameters.
  const struct {
    void (*fill)(frmMain&);
    void (*setTruth)(frmMain&);
    std::span<const qelm::calibration::ExampleMeasuredSheet> sheets;
  } seasons[] = {{FillExampleWindow, qelm::calibration::SetExampleTrueParameters, qelm::calibration::kExampleSheets},
                 {FillUnfloodedExampleWindow, qelm::calibration::SetUnfloodedExampleTrueParameters,
                  qelm::calibration::kUnfloodedSheets}};
  for (const auto& season : seasons) {
    frmMain truth(services);
    truth.load();
    season.fill(truth);
    season.setTruth(truth);
    auto run = std::make_unique<RunState>();
    if (!RunSimulation(truth, *run)) {
      std::cerr << "An example season did not run.\n";
      return 1;
    }
    for (const auto& sheet : season.sheets) {
      qelm::platform::Grid grid("sprMeasured", 10, 400);
      qelm::calibration::FillExampleMeasuredGrid(*run, sheet.variable, sheet.seed, grid, sheet.noiseCV);
      if (!qelm::platform::exportGridToWorkbook(grid, (folder / sheet.file).string(), "QELM", error)) {
        std::cerr << error << '\n';
        return 1;
      }
    }
  }
  std::cout << "Example files written to " << folder.string() << '\n';
  return 0;
}
