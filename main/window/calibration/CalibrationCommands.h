#pragma once
// The automatic calibration on the main window: its two menu items and
// toolbar buttons open the set-up windows, whose start buttons check the
// window, gather the settings, the measured data and the experiments, run
// the calibration and write the calibrated values back into the Crop tab.
// A calibration yields to the event loop after every contraction point, so
// the windows stay live: the guard refuses a second start meanwhile, and
// Exit may stop the running one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/calibration/Calibration.h"
#include "main/window/calibration/CalibrationGuard.h"
#include "main/window/calibration/frmAutoCal.h"
#include "main/window/calibration/frmMultiPointAutoCal.h"
#include "main/window/readers/clsInputWeather.h"
#include "main/window/run/RunState.h"

namespace qelm::window {
class frmMain;
}

namespace qelm::calwindow {

class CalibrationCommands {
 public:
  // Provides the two operations to the main window's command table. The
  // window and its run state must outlive this object.
  CalibrationCommands(window::frmMain& form, window::RunState& state);
  ~CalibrationCommands();

  // The operations of mnuAC and the toolbar's "AutoCal"; of mnuMPAC and "MPAC".
  void AutoCalibration();
  void MultiPointAutomaticCalibration();
  // The start buttons of the two windows. True when a calibration ran to
  // its end and its values were written back.
  bool StartSingle();
  bool StartMulti();

  frmAutoCal& single() { return single_; }
  frmMultiPointAutoCal& multi() { return multi_; }
  const CalibrationGuard& guard() const { return guard_; }
  // The outcome of the last calibration that ran.
  const calibration::CalibrationResult& lastResult() const { return lastResult_; }
  // The run state the last calibration simulated on; null before the first.
  const window::RunState* calibrationState() const { return calibrationState_.get(); }
  // Restarts the genetic simplex's random numbers from a seed at every start
  // (a reproducible calibration); none: the process's sequence goes on.
  void setSeed(std::optional<std::int32_t> seed) { seed_ = seed; }

 private:
  bool refusedWhileRunning();
  bool unfloodedOrSay();
  void say(const std::string& text, platform::MsgIcon icon = platform::MsgIcon::None, const std::string& title = {});
  std::optional<double> number(const std::string& text, const std::string& what);
  // A whole number as typed: "1.5" is refused, not rounded.
  std::optional<std::int32_t> wholeNumber(const std::string& text, const std::string& what);
  std::optional<std::vector<calibration::ParameterChoice>> ReadParameters(CalibrationWindow& w, bool withInitials);
  std::optional<calibration::GeneticSettings> ReadGeneticSettings(CalibrationWindow& w);
  std::optional<calibration::CalibrationSettings> SingleSettings(bool genetic);
  std::optional<calibration::CalibrationSettings> MultiSettings(bool genetic);
  std::optional<calibration::Experiment> ReadExperiment(int k);
  // The main window's inputs into the calibration's own run state; false
  // when they are incomplete (the readers have said what is missing).
  bool ReadMainWindow(const char* weatherName = window::kOnlyWeather);
  bool Run(CalibrationWindow& window, const calibration::CalibrationSettings& settings, calibration::Method method,
           calibration::Scope scope);
  // The objectives into the window's objective boxes; ShowProgress then
  // lets the event loop run.
  void ShowObjectives(CalibrationWindow& window, const calibration::CalibrationProgress& progress);
  void ShowProgress(CalibrationWindow& window, const calibration::CalibrationProgress& progress);

  window::frmMain& form_;
  window::RunState& mainState_;
  platform::Services& services_;
  CalibrationGuard guard_;
  frmAutoCal single_;
  frmMultiPointAutoCal multi_;
  // A calibration simulates on a run state of its own, so a run started from
  // the main window while it yields cannot change the seasons it compares.
  std::unique_ptr<window::RunState> calibrationState_;
  calibration::CalibrationResult lastResult_;
  std::optional<std::int32_t> seed_;
};

}  // namespace qelm::calwindow
