#pragma once
// Every command group of the main window, attached in one place: the
// season's commands (with the evaluation), the leaf-area forcing, the
// sensitivity analysis and the automatic calibration. Each group provides its
// operations to the window's command table, whose routes (CommandTable.cpp)
// say which toolbar key and menu item reaches which operation; a new group is
// added here. This place sits above the window and the groups, so the window
// never includes a group that itself includes the window.
#include <memory>

#include "main/sensitivity/SensitivityCommands.h"
#include "main/window/calibration/CalibrationCommands.h"
#include "main/window/commands/SimulationCommands.h"
#include "main/window/forcing/LaiForcingCommands.h"

namespace qelm::window {

class frmMain;

class WindowCommands {
 public:
  // Attaches every group to the window, which must outlive this object.
  explicit WindowCommands(frmMain& form);
  ~WindowCommands();

  SimulationCommands& simulation() { return *simulation_; }
  LaiForcingCommands& forcing() { return *forcing_; }
  sensitivity::SensitivityCommands& sensitivity() { return *sensitivity_; }
  calwindow::CalibrationCommands& calibration() { return *calibration_; }
  RunState& state() { return simulation_->state(); }

 private:
  std::unique_ptr<SimulationCommands> simulation_;
  std::unique_ptr<LaiForcingCommands> forcing_;
  std::unique_ptr<sensitivity::SensitivityCommands> sensitivity_;
  std::unique_ptr<calwindow::CalibrationCommands> calibration_;
};

}  // namespace qelm::window
