#pragma once
// The single-experiment calibration window: the settings of a calibration
// on the main window's experiment, the objectives of the latest point while
// it runs, and its ".acc" settings file (19 values: the objective option
// pair, the two weights, the objective, the three parameters with their
// ranges, the three starting values and the two objective boxes).
#include "main/window/calibration/CalibrationWindow.h"

namespace qelm::calwindow {

inline constexpr const char* kAutoCalName = "frmAutoCal";
inline constexpr std::size_t kAccFields = 19;

class frmAutoCal : public CalibrationWindow {
 public:
  frmAutoCal(Services& services, CalibrationGuard& guard);

  OptionButton optAutoCal1{"optAutoCal1", "Evaluate the objective function on AGB"};
  Label lblRRMSE{"lblRRMSE", "Obj. Function on AGB ="};
  TextBox txtRRMSE{"txtRRMSE"};
  Label lblRRMSELAI{"lblRRMSELAI", "Obj. Function on LAI ="};
  TextBox txtRRMSELAI{"txtRRMSELAI"};

  std::vector<std::string> SettingsLines() const override;
  std::string settingName(std::size_t index) const override;

 protected:
  void restoreDesignState() override;
  std::optional<std::string> ApplySettings(const std::vector<std::string>& fields) override;
  void ResetSettings() override;

 private:
  OptionGroup objectives_;
};

}  // namespace qelm::calwindow
