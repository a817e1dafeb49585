#pragma once
// The sensitivity analysis on the main window: its menu item and toolbar
// button open the set-up window, whose two buttons create and run a sample
// through the console driver and analyse the runs, showing the results
// window. Holds the three windows of the analysis.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/sensitivity/DriverCall.h"
#include "main/sensitivity/SaFiles.h"
#include "main/sensitivity/frmRitardo.h"
#include "main/sensitivity/frmSAchart.h"
#include "main/sensitivity/frmSAparamDistrib.h"
#include "main/window/run/RunState.h"

namespace qelm::window {
class frmMain;
}

namespace qelm::sensitivity {

// The method as the set-up window states it, checked.
struct MethodChoice {
  std::string methodText;
  std::string keyword;
  std::string settings;  // the settings line of the driver's parameter files
  std::string fastComputation;
  std::vector<int> rows;  // the checked growth rows
};

class SensitivityCommands {
 public:
  // Attaches the commands to the main window (which, with the run state,
  // must outlive this object). The sample runs start from a copy of the run
  // state and leave the run state itself as the last run left it.
  SensitivityCommands(window::frmMain& form, window::RunState& state);

  // The main window's SA: fills the set-up window's lists and shows it.
  void SA();
  // "Create samples and run the simulations". True when the runs were made.
  bool CreateSamplesAndRun();
  // "SA". True when the indices were read and shown.
  bool Analyse();

  // The set-up window's choices, checked as a sample step checks them; none
  // after a message.
  std::optional<MethodChoice> CheckInputs();

  frmSAparamDistrib& setup() { return setup_; }
  frmSAchart& results() { return results_; }
  frmRitardo& progress() { return progress_; }

 private:
  void complain(const std::string& text, platform::MsgIcon icon, const std::string& title);
  bool GenerateSample(const MethodChoice& choice);
  // Runs a driver step with the progress window up, saying `what`, its Cancel
  // ending the driver.
  DriverOutcome WatchDriver(const std::string& what, int mode, const std::filesystem::path& parameters,
                            const std::filesystem::path& expected, const std::filesystem::path& log);
  std::vector<FactorIndices> NameFactors(const std::vector<IndexRow>& rows) const;

  window::frmMain& form_;
  window::RunState& state_;
  platform::Services& services_;
  frmSAparamDistrib setup_;
  frmSAchart results_;
  frmRitardo progress_;
  // The method of the last sample that was run, for the analysis that follows.
  std::optional<MethodChoice> lastRun_;
};

}  // namespace qelm::sensitivity
