// A crop, weather or soil workbook (QELM_FUZZ_COMMAND names which) opened by
// the window's open command, as the user picks it in the file dialog, and then
// read by the input readers as a run would read it. A workbook of several
// sheets gets the answer "1" (its first sheet).
//
// The sheet comes as CSV text, read in this process: zip packages and
// compound documents are refused as inputs, since their foreign parsers run
// in a child process per file (the workbook targets fuzz our part of them),
// and a fork per input would leave the window's readers a few hundred inputs
// instead of thousands.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/support/InputFile.h"
#include "main/window/files/CropWorkbook.h"
#include "main/window/files/WeatherSoilFiles.h"
#include "main/window/frmMain.h"
#include "main/window/run/RunState.h"
#include "main/window/simulation/Simulation.h"
#include "platform/testing/ScriptedServices.h"

#ifndef QELM_FUZZ_COMMAND
#error "QELM_FUZZ_COMMAND names the open command: OpenCrop, OpenWeather or OpenSoil"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = qelm::fuzz::workbookName(data, size);
  if (!name.ends_with(".csv")) return -1;
  static qelm::fuzz::InputFile file;
  const auto& path = file.write(name, data, size);

  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  qelm::window::frmMain form(services);
  form.load();
  doubles.dialogs.chooseFile(path.string());
  doubles.dialogs.answerInput("1");
  qelm::window::QELM_FUZZ_COMMAND(form);
  auto state = std::make_unique<qelm::window::RunState>();
  qelm::window::ReadAllInputs(form, *state);
  return 0;
}
