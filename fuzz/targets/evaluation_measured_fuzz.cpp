// Measured data opened on the Evaluation tab after a run of the example
// season, as the user picks the file: read into the measured grid, paired
// with the simulated days, evaluated, and every row left out named. A
// workbook of several sheets gets the answer "1" (its first sheet).
//
// The sheet comes as CSV text, read in this process, as for the window's
// other open commands (window_open_fuzz.cpp says why).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/InputFile.h"
#include "main/window/commands/SimulationCommands.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/testing/ScriptedServices.h"

namespace {

// The season is run once: a run takes a few hundred times what opening a
// small file does in this build. Each input then starts from it with no
// evaluation and no dialog recorded, as if it were the first file opened.
struct Season {
  Season() {
    form.load();
    qelm::window::FillExampleWindow(form);
    if (!commands.Run()) return;
    const auto& items = form.cmbEvalVariable.items();
    const auto agb = std::find(items.begin(), items.end(), "AGB tot (tAGB/ha)");
    if (agb == items.end()) return;
    form.cmbEvalVariable.pick(static_cast<int>(agb - items.begin()));
    ran = true;
  }

  void forgetTheLastFile() {
    commands.evaluation().ClearEvaluation();
    auto& dialogs = doubles.dialogs;
    dialogs.messages.clear(), dialogs.inputs.clear(), dialogs.files.clear();
    dialogs.messageAnswers.clear(), dialogs.inputAnswers.clear(), dialogs.fileAnswers.clear();
    doubles.cursor.calls.clear();
  }

  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  qelm::window::frmMain form{services};
  qelm::window::SimulationCommands commands{form};
  bool ran = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = qelm::fuzz::workbookName(data, size);
  if (!name.ends_with(".csv")) return -1;
  static qelm::fuzz::InputFile file;
  static Season season;
  if (!season.ran) __builtin_trap();  // the example season must run
  const auto& path = file.write(name, data, size);

  season.forgetTheLastFile();
  season.doubles.dialogs.chooseFile(path.string());
  season.doubles.dialogs.answerInput("1");
  season.form.mnuOpenMeasuredData.click();
  return 0;
}
