// Writes the bundled example files with the program's own writers: the
// configuration file, the crop workbook and the weather workbook of the
// example season (generated weather, not observations).
#include <filesystem>
#include <iostream>

#include "main/window/batch/ConsoleServices.h"
#include "main/window/files/CropWorkbook.h"
#include "main/window/files/SimConfig.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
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
  std::cout << "Example files written to " << folder.string() << '\n';
  return 0;
}
