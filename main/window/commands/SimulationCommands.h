#pragma once
// Provides the season's commands to the main window's command table: run,
// configuration file, crop, weather and soil workbooks and the report, and
// the evaluation commands. Holds the window's run state.
#include <memory>
#include <string>

#include "main/window/evaluation/EvaluationCommands.h"
#include "main/window/run/RunState.h"
#include "main/window/simulation/Simulation.h"

namespace qelm::window {

class frmMain;

class SimulationCommands {
 public:
  // Attaches the commands to the window (which must outlive this object).
  explicit SimulationCommands(frmMain& form);

  RunState& state() { return *state_; }
  RunHooks& hooks() { return hooks_; }
  EvaluationCommands& evaluation() { return *evaluation_; }

  bool Run();             // the Click of mnuRun and the toolbar's "Run"
  void OpenSimulation();  // the Click of mnuOpenSimFile
  // The Click of mnuSaveSimReport and the toolbar's Save on the Output tab:
  // the report of the run on screen; refused while no run stands.
  void SaveRunReport();
  // Opens a known configuration file as the open command does after its
  // dialog (a problem is shown, nothing changes). True when it was opened.
  bool OpenConfiguration(const std::string& path);

 private:
  // The run on screen no longer stands: it is marked not done, and its
  // charts and evaluation are cleared.
  void Forget();

  frmMain& form_;
  std::unique_ptr<RunState> state_;
  std::unique_ptr<EvaluationCommands> evaluation_;
  RunHooks hooks_;
};

}  // namespace qelm::window
