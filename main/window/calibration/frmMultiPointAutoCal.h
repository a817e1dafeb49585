#pragma once
// The multi-experiment calibration window: the calibration settings and up
// to five data sets, each with its dates, latitude, weather workbook and
// measured biomass and leaf-area workbooks imported into grids of its own;
// while a calibration runs it shows each data set's biomass objective. Its
// ".cfg" settings file holds 52 values: eight per data set (dates,
// latitude, objective box, the three workbook names), then the three
// parameters with their ranges and the three starting values. Opening a
// file imports the named workbooks again.
#include "main/window/calibration/CalibrationWindow.h"
#include "platform/grid/Grid.h"

namespace qelm::calwindow {

using platform::Grid;
using platform::TabStrip;

inline constexpr const char* kMultiPointName = "frmMultiPointAutoCal";
inline constexpr int kDataSets = 5;
inline constexpr std::size_t kCfgFields = 52;

// Tabs of SSTab1 by number.
enum DataSetTab : int { kTabDefinition = 0, kTabMeteo, kTabMeasured };

class frmMultiPointAutoCal : public CalibrationWindow {
 public:
  frmMultiPointAutoCal(Services& services, CalibrationGuard& guard);

  TabStrip SSTab1{"SSTab1", {"Data sets (max 5) definition", "&Meteorological data", "Measured data"}};
  Label lblDataSetHeader{"lblDataSetHeader", "Data set"};
  ControlArray<Label> lblDataSet;  // "1." to "5."
  Label lblInitialDate{"lblInitialDate", "Initial date (DOY)"};
  Label lblFinalDate{"lblFinalDate", "Final date (DOY)"};
  Label lblSowingDate{"lblSowingDate", "Sowing date (DOY)"};
  Label lblLatitude{"lblLatitude", "Latitude (degrees)"};
  ControlArray<TextBox> txtInitialDate, txtFinalDate, txtSowingDate, txtLatitude;
  ControlArray<TextBox> txtMeteoMPAC;
  ControlArray<Button> cmdSelectMeteoMPAC;
  ControlArray<Grid> sprMeteoMPAC;
  Frame fraAGBdata{"fraAGBdata", "AGB data"};
  ControlArray<TextBox> txtAGBMeasuredMPAC;
  ControlArray<Button> cmdAGBselectMPAC;
  ControlArray<Grid> sprAGBmeasuredMPAC;
  Frame fraLAIdata{"fraLAIdata", "LAI data"};
  ControlArray<TextBox> txtLAIMeasuredMPAC;
  ControlArray<Button> cmdLAIselectMPAC;
  ControlArray<Grid> sprLAImeasuredMPAC;
  Frame fraFitting{"fraFitting", "Fitting"};
  Label lblFittingAGB{"lblFittingAGB", "RRMSE-AGB"};
  Label lblFittingLAI{"lblFittingLAI", "RRMSE-LAI"};
  ControlArray<TextBox> txtRRMSE, txtRRMSELAI;

  // The workbook pickers of data set k (0 to 4).
  void cmdSelectMeteoMPAC_Click(int k);
  void cmdAGBselectMPAC_Click(int k);
  void cmdLAIselectMPAC_Click(int k);

  std::vector<std::string> SettingsLines() const override;
  std::string settingName(std::size_t index) const override;

 protected:
  void restoreDesignState() override;
  std::optional<std::string> ApplySettings(const std::vector<std::string>& fields) override;
  void ResetSettings() override;

 private:
  void pickWorkbook(Grid& grid, TextBox& nameBox, const std::string& kind);
  // The eight boxes of data set k, in file order.
  std::vector<TextBox*> dataSetBoxes(int k);
  std::vector<const TextBox*> dataSetBoxes(int k) const;
};

}  // namespace qelm::calwindow
