/*
 * Builds the window's four command groups and later releases them one by one, the last one
 * attached going first.
 */
#include "main/commands/WindowCommands.h"

#include "main/window/frmMain.h"

namespace qelm::window {

// simulation_ is declared and built first because the other three groups are handed its run state,
// and the forcing group also gets its hooks.
WindowCommands::WindowCommands(frmMain& form)
    : simulation_(std::make_unique<SimulationCommands>(form)),
      forcing_(std::make_unique<LaiForcingCommands>(form, simulation_->state(), simulation_->hooks())),
      sensitivity_(std::make_unique<sensitivity::SensitivityCommands>(form, simulation_->state())),
      calibration_(std::make_unique<calwindow::CalibrationCommands>(form, simulation_->state())) {}

// The groups go in the reverse order of their attachment.
WindowCommands::~WindowCommands() {
  calibration_.reset();
  sensitivity_.reset();
  forcing_.reset();
  simulation_.reset();
}

}  // namespace qelm::window
