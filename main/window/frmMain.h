#pragma once
// The main window: the program's store of inputs (every field, grid and
// option a simulation needs, with its design defaults), its seven tabs,
// menus and toolbar, and the output and evaluation charts.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/window/CommandTable.h"
#include "main/window/MainTabs.h"
#include "platform/chart/Chart.h"
#include "platform/controls/Controls.h"
#include "platform/grid/Grid.h"
#include "platform/services/FileDialog.h"
#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::window {

// The window's controls and services, by their short names.
using platform::Button;
using platform::Chart;
using platform::CheckBox;
using platform::ComboBox;
using platform::Control;
using platform::ControlArray;
using platform::FileDialog;
using platform::Frame;
using platform::Grid;
using platform::Label;
using platform::MenuItem;
using platform::OptionButton;
using platform::OptionGroup;
using platform::Services;
using platform::TabStrip;
using platform::TextBox;
using platform::Toolbar;

class frmSplash;
class frmAdversities;

class frmMain : public platform::Window {
 public:
  explicit frmMain(Services& services);
  ~frmMain() override;

  Services& services() { return services_; }

  // ---- window-level controls
  TabStrip SSTab1{"SSTab1", {"Control", "Crop", "Management", "Weather", "Soil", "Output", "Evaluation"}};
  Toolbar Toolbar1{"Toolbar1"};
  FileDialog CommonDialog1;

  // ---- Control tab
  Label lblInitialDate{"lblInitialDate", "Initial date (DOY)"};
  TextBox txtInitialDate{"txtInitialDate"};
  Label lblFinalDate{"lblFinalDate", "Final date (DOY)"};
  TextBox txtFinalDate{"txtFinalDate"};
  Label lblConfigFileName{"lblConfigFileName", "Simulation name"};
  TextBox txtConfigFileName{"txtConfigFileName"};
  Frame fraSimulationOptions{"fraSimulationOptions", "Simulation options"};
  CheckBox chkDiseases{"chkDiseases", "Simulation of diseases"};
  CheckBox chkSoil{"chkSoil", "Simulation of soil dynamics"};
  Label TempLong{"TempLong", "1"};  // hidden: the variety's susceptibility class
  Frame fraLAIoptions{"fraLAIoptions", "LAI options"};
  OptionButton OptionLAIqelm{"OptionLAIqelm", "LAI calculated by QELM"};
  OptionButton OptionLAIndvi{"OptionLAIndvi", "Forcing LAI with NDVI-derived data"};
  OptionButton OptionLAIRecalReinit{"OptionLAIRecalReinit",
                                    "Recalibrate and Reinitialize QELM using remotely sensed LAI data"};
  OptionButton OptionLAIexoDaily{"OptionLAIexoDaily", "Exogenous LAI data for each simulation day"};
  OptionButton OptionLAIexoPeriodic{"OptionLAIexoPeriodic", "Exogenous LAI data periodically available"};
  Label Label33{"Label33", "DOY"};
  TextBox txtDOYforcingLAI{"txtDOYforcingLAI"};
  Label Label34{"Label34", "LAI (m2/m2)"};
  TextBox txtforcingLAI{"txtforcingLAI"};
  Button cmdForceLAI{"cmdForceLAI", "Force LAI"};
  Button cmdLAIperformanceIndex{"cmdLAIperformanceIndex", "LAI simulation performance Index"};
  Button cmdDailyExoLAI{"cmdDailyExoLAI", "Daily exogenous LAI"};
  Button cmdPeriodicForcing{"cmdPeriodicForcing", "Multiple LAI forcing"};
  ControlArray<Button> cmdLAIoptHelp;  // elements 1 to 5, picture buttons
  Frame fraReportOptions{"fraReportOptions", "Report options"};
  OptionButton optReportNever{"optReportNever", "Do not ask me if I want to generate an Excel report file"};
  OptionButton optReportAlways{"optReportAlways", "Always generate an Excel report file"};
  OptionButton optReportAsk{"optReportAsk", "Always ask me if I want to generate an Excel report file"};
  Frame fraOutputVariables{"fraOutputVariables", "Available output variables"};
  ControlArray<CheckBox> chkReport;  // elements 1 to 13
  Button cmdSelectAllVar{"cmdSelectAllVar", "Select all the variables"};

  // ---- Crop tab
  Label lblCropDescription{"lblCropDescription", "Description"};
  TextBox txtCropDescription{"txtCropDescription"};
  Frame fraDevelopment{"fraDevelopment", "Development parameters"};
  Frame fraGrowth{"fraGrowth", "Growth parameters"};
  Frame fraSterility{"fraSterility", "Spikelets sterility-related parameters"};
  Label lblTbase{"lblTbase", "Base T before emergence (°C)"};
  TextBox txtTbase{"txtTbase", "12"};
  Label lblTcutoff{"lblTcutoff", "Maximum T before emergence (°C)"};
  TextBox txtTcutoff{"txtTcutoff", "42"};
  Label lblTSUMEM{"lblTSUMEM", "GDDs to reach emergence (°C-days)"};
  TextBox txtTSUMEM{"txtTSUMEM", "80"};
  Label lblDLC{"lblDLC", "DLC"};
  TextBox txtDLC{"txtDLC"};
  Label lblDLO{"lblDLO", "DLO"};
  TextBox txtDLO{"txtDLO"};
  Label lblIDSL{"lblIDSL", "Development method"};
  ComboBox cmbIDSL{"cmbIDSL", "Temperature based"};
  Label lblTbaseAE{"lblTbaseAE", "Base T after emergence (°C)"};
  TextBox txtTbaseAE{"txtTbaseAE", "12"};
  Label lblTcutoffAE{"lblTcutoffAE", "Maximum T after emergence (°C)"};
  TextBox txtTcutoffAE{"txtTcutoffAE", "42"};
  Label lblTSUM1{"lblTSUM1", "GDDs emergence - flowering (°C-days)"};
  TextBox txtTSUM1{"txtTSUM1", "900"};
  Label lblTSUM2{"lblTSUM2", "GDDs flowering - maturity (°C-days)"};
  TextBox txtTSUM2{"txtTSUM2", "500"};
  Label lblDVSEND{"lblDVSEND", "Development stage at harvest"};
  TextBox txtDVSEND{"txtDVSEND", "2.0"};
  Label lblRUE{"lblRUE", "Radiation use efficiency (g/MJ)"};
  TextBox txtRUE{"txtRUE", "2.3"};
  Label lblK{"lblK", "Extinction coefficient for solar radiation"};
  TextBox txtK{"txtK", "0.5"};
  Label lblTb{"lblTb", "Base T for biomass accumulation (°C)"};
  TextBox txtTb{"txtTb", "12"};
  Label lblTopt{"lblTopt", "Optimum T for biomass accumulation (°C)"};
  TextBox txtTopt{"txtTopt", "28"};
  Label lblTmax{"lblTmax", "Maximum T for biomass accumulation (°C)"};
  TextBox txtTmax{"txtTmax", "35"};
  Label lblLAIemergence{"lblLAIemergence", "Leaf area index at emergence (m2/m2)"};
  TextBox txtLAIemergence{"txtLAIemergence", "0.02"};
  Label lblSLA0{"lblSLA0", "Specific leaf area at emergence (m2/kg)"};
  TextBox txtSLA0{"txtSLA0", "27"};
  Label lblSLA035{"lblSLA035", "Specific leaf area end tillering (m2/kg)"};
  TextBox txtSLA035{"txtSLA035", "18"};
  Label lblRipL0{"lblRipL0", "Fraction of biomass partitioned to leaves at emergence"};
  TextBox txtRipL0{"txtRipL0", "0.8"};
  Label lblLeafDuration{"lblLeafDuration", "Leaf life (°C-days)"};
  TextBox txtLeafDuration{"txtLeafDuration", "950"};
  Label lblPanicleHeight{"lblPanicleHeight", "Maximum panicle height (cm)"};
  TextBox txtPanicleHeight{"txtPanicleHeight", "100"};
  Label lblKcFullCanopy{"lblKcFullCanopy", "kc full canopy"};
  TextBox txtKcFullCanopy{"txtKcFullCanopy", "1.05"};
  CheckBox chkSterilityActive{"chkSterilityActive", "Activate spikelet sterility simulation"};
  Label Label30{"Label30",
                "Cultivar-specific sensitivity (usually 1; >1 for sensible cultivars; <1 for resistant cultivars)"};
  TextBox txtStSen{"txtStSen", "1"};
  Label Label31{"Label31", "Threshold T for spikelet sterility (°C)"};
  TextBox txtStTempThreshold{"txtStTempThreshold", "13"};
  Label Label32{"Label32", "Duration of the critical period"};
  ComboBox cmbSenDuration{"cmbSenDuration", "High sensitivity for many days"};
  Grid sprOpenCropNotVisible{"sprOpenCropNotVisible", 6, 40};
  Grid sprCropNotVisible{"sprCropNotVisible", 6, 40};

  // ---- Management tab
  Label lblManagDescription{"lblManagDescription", "Description"};
  TextBox txtManagDescription{"txtManagDescription"};
  Label lblSowingDate{"lblSowingDate", "Sowing date (DOY)"};
  TextBox txtSowingDate{"txtSowingDate"};
  Frame fraLocation{"fraLocation", "Location parameters"};
  Label lblLatitude{"lblLatitude", "Latitude (degrees)"};
  TextBox txtLatitude{"txtLatitude"};
  TabStrip SSTab3{"SSTab3", {"Irrigation", "Chemical treatments"}};
  Frame fraIrrigation{"fraIrrigation", "Irrigation"};
  Label lblFlooded{"lblFlooded", "Irrigation strategy"};
  ComboBox cmbFlooded{"cmbFlooded", "Unflooded"};
  OptionButton OptionFixWlevel{"OptionFixWlevel", "Fixed water level"};
  OptionButton OptionDynamicWlevel{"OptionDynamicWlevel", "Dynamic water level"};
  Label lblWaterLevel{"lblWaterLevel", "Water level (cm)"};
  TextBox txtWaterLevel{"txtWaterLevel"};
  Label lblInitialWaterLevel{"lblInitialWaterLevel", "Initial water level (cm)"};
  TextBox txtInitialWaterLevel{"txtInitialWaterLevel"};
  Frame fraColdProtection{"fraColdProtection", "Prevent sterility due to cold shocks"};
  CheckBox optWlevelIncrease{"optWlevelIncrease", "Activate"};
  Label lblPreFlowWaterLevel{"lblPreFlowWaterLevel", "Water level during pre-flowering (cm)"};
  TextBox txtPreFlowWaterLevel{"txtPreFlowWaterLevel", "15"};
  Label lblDynWaterInput{"lblDynWaterInput", "Water input"};
  Grid sprDynWaterInput{"sprDynWaterInput", 4, 100};
  Label lblDynWaterOutput{"lblDynWaterOutput", "Water output"};
  Grid sprDynWaterOutput{"sprDynWaterOutput", 3, 100};
  Frame fraBlast{"fraBlast", "BLAST (Pyricularia grisea)"};
  Label lblBlastProduct{"lblBlastProduct", "Product:"};
  ComboBox cmbBlastProduct{"cmbBlastProduct"};
  Grid sprBlastTreatment{"sprBlastTreatment", 1, 50};

  // ---- Weather tab
  Grid sprWeather{"sprWeather", 7, 400};

  // ---- Soil tab
  TabStrip SSTab2{"SSTab2", {"Soil physics", "Nutrients"}};
  Grid sprSoilPhysics{"sprSoilPhysics", 13, 40};
  Label Label47{"Label47", " Blu cells are mandatory!"};
  Label Label48{"Label48", "!!!!!!!"};

  // ---- Output tab
  Chart ChartMain{"ChartMain"};
  Chart ChartSI{"ChartSI"};
  Grid sprOutputNotVisible{"sprOutputNotVisible", 20, 400};

  // ---- Evaluation tab
  Label Label35{"Label35", "Which variable do you want to use for the comparison?"};
  ComboBox cmbEvalVariable{"cmbEvalVariable"};
  Label lblR2{"lblR2", "Label38"};
  // One row per evaluated run: the nine columns of indices, then RMSE and
  // RRMSE + CV on the last point.
  Grid sprFitting{"sprFitting", 11, 500};
  Chart ChartEvaluation{"ChartEvaluation"};
  Chart Chart1to1{"Chart1to1"};
  Grid sprMeasured{"sprMeasured", 10, 400};
  Grid sprMeasured2{"sprMeasured2", 10, 400};
  Grid sprExportFitting{"sprExportFitting", 3, 400};

  // ---- Menus (the third text is the keyboard shortcut, in the portable
  // form "Ctrl+O"; the front end binds it and shows it beside the caption)
  MenuItem mnuFile{"mnuFile", "&File"};
  MenuItem mnuOpen{"mnuOpen", "&Open"};
  MenuItem mnuOpenSimFile{"mnuOpenSimFile", "&Simulation file", "Ctrl+O"};
  MenuItem mnuOpenCrop{"mnuOpenCrop", "&Crop file"};
  MenuItem mnuOpenManagement{"mnuOpenManagement", "&Management file"};
  MenuItem mnuOpenWeather{"mnuOpenWeather", "&Weather file"};
  MenuItem mnuOpenSoilPhysicsData{"mnuOpenSoilPhysicsData", "&Soil file"};
  MenuItem mnuOpenMeasuredData{"mnuOpenMeasuredData", "&Measured data"};
  MenuItem mnuSave{"mnuSave", "&Save"};
  MenuItem mnuSaveSimConfig{"mnuSaveSimConfig", "&Simulation configuration", "Ctrl+S"};
  MenuItem mnuSaveCrop{"mnuSaveCrop", "&Crop Parameters"};
  MenuItem mnuSaveManag{"mnuSaveManag", "&Management settings"};
  MenuItem mnuSaveSimReport{"mnuSaveSimReport", "&Excel simulation report"};
  MenuItem mnuNew{"mnuNew", "&New"};
  MenuItem mnuNewCrop{"mnuNewCrop", "&Crop file", "Ctrl+N"};
  MenuItem mnuNewManag{"mnuNewManag", "&Management"};
  MenuItem mnuNewWeather{"mnuNewWeather", "&Weather file"};
  MenuItem mnuSimulation{"mnuSimulation", "&Simulation"};
  MenuItem mnuRun{"mnuRun", "&Run", "F5"};
  MenuItem mnuExtractFittingMatrix{"mnuExtractFittingMatrix", "&Extract the fitting matrix"};
  MenuItem mnuAdvancedTools{"mnuAdvancedTools", "&Advanced tools"};
  MenuItem mnuSA{"mnuSA", "&Sensitivity Analysis"};
  MenuItem mnuAutoCal{"mnuAutoCal", "&Automatic Calibration"};
  MenuItem mnuAC{"mnuAC", "&Single Experiment Automatic Calibration"};
  MenuItem mnuMPAC{"mnuMPAC", "&Multi Experiment Automatic Calibration"};
  MenuItem mnuAdversity{"mnuAdversity", "&Pests/Diseases/Weeds"};
  MenuItem mnuPests{"mnuPests", "Pests"};
  MenuItem mnuDiseases{"mnuDiseases", "Diseases"};
  MenuItem mnuWeeds{"mnuWeeds", "Weeds"};
  MenuItem mnuHelp{"mnuHelp", "&Help"};
  MenuItem mnuAbout{"mnuAbout", "&About"};
  MenuItem mnuQELMhelp{"mnuQELMhelp", "QELM &Help", "F1"};
  // The menu bar, left to right.
  std::vector<MenuItem*> menuBar;

  // ---- State kept by the window
  std::array<bool, 4> laiHelpFlags{};  // shown-once flags of the LAI options
  std::filesystem::path helpFile;      // the user guide, set at load

  // ---- Commands
  // Every toolbar key and menu item and the operation it reaches; each
  // command group provides its operations here when it attaches.
  CommandTable commands;
  // The ButtonClick of Toolbar1: the route of the key on the current tab.
  void Toolbar1_ButtonClick(const std::string& key);
  // Runs a named operation; says so when no command group provides it.
  void RunOperation(std::string_view name);
  // "All not saved data will be lost - proceed anyway?" (OK and Cancel);
  // true on OK.
  bool ConfirmDataLoss();
  void GoOn();    // the next tab; nothing on the last
  void GoBack();  // the previous tab; nothing on the first
  void chkSterilityActive_Click();
  void HelpCommand();               // the Click of mnuQELMhelp
  void ShowSplash();                // About, modeless, single instance
  void ShowAdversities();           // Diseases, modeless, single instance
  void ClearWeatherGrid();          // the Click of mnuNewWeather
  void ClearManagementInputs();     // the Click of mnuNewManag
  void SelectAllOutputVariables();  // the Click of cmdSelectAllVar
  void LAIoptionHelp(int index);    // the Click of cmdLAIoptHelp(index)
  // Light cyan behind the soil grid's mandatory cells (rows 1 to 20), as
  // the label beside the grid announces.
  void MarkMandatorySoilCells();
  // The two output charts as at load: one point of zeros and no day labels.
  // A run that stops shows them so, never the results of an earlier run as
  // if they were its own.
  void ClearOutputCharts();
  // The time-series and one-to-one charts of the Evaluation tab without
  // points, the one-to-one chart's axes as at start-up, and the regression
  // label hidden: they showed an evaluation that no longer stands.
  void ClearEvaluationCharts();
  // Hands the user guide to the help viewer; says so, and where the guide
  // lies, when it cannot.
  void OpenFullGuide();

  frmSplash* splash() { return splash_.get(); }
  frmAdversities* adversities() { return adversities_.get(); }

  // The short help of each tab (lines joined by a carriage return).
  static std::string TabHelpText(int tab);

 protected:
  void onLoad() override;

 private:
  void buildToolbar();
  void buildMenus();
  void wireEvents();
  void provideOwnOperations();
  // Every menu item with its control name, for the menu routes.
  std::vector<MenuItem*> allMenuItems();
  // Controls enabled only with the sterility module on / with the NDVI forcing option.
  std::array<Control*, 6> sterilityControls();
  std::array<Control*, 6> ndviForcingControls();

  Services& services_;
  OptionGroup laiOptions_, reportOptions_, waterLevelOptions_;
  std::unique_ptr<frmSplash> splash_;
  std::unique_ptr<frmAdversities> adversities_;
};

}  // namespace qelm::window
