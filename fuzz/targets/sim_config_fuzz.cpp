// The simulation configuration file as the batch mode takes it: opened into a
// headless main window with scripted services, then one season run on what it
// holds. A file that is refused must change nothing and crash nothing; a file
// that is taken must run or stop with a message.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/support/InputFile.h"
#include "main/window/files/SimConfig.h"
#include "main/window/frmMain.h"
#include "main/window/run/RunState.h"
#include "main/window/simulation/Simulation.h"
#include "platform/testing/ScriptedServices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qelm::fuzz::InputFile file;
  const auto& path = file.write("input.sim", data, size);

  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  qelm::window::frmMain form(services);
  form.load();
  if (!qelm::window::OpenSimConfigFile(form, path)) return 0;
  // As the batch mode runs it: no question about saving the report.
  form.optReportNever.setValue(true);
  auto state = std::make_unique<qelm::window::RunState>();
  qelm::window::RunSimulation(form, *state);
  return 0;
}
