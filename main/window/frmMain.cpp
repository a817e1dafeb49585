#include "main/window/frmMain.h"

#include "main/window/GridTitles.h"
#include "main/window/frmAdversities.h"
#include "main/window/frmSplash.h"
#include "platform/services/Paths.h"

namespace qelm::window {

using namespace qelm::platform;

namespace {

constexpr const char* kReportVariables[] = {"Development stage (decimal code)",
                                            "Total aboveground biomass",
                                            "Panicles biomass",
                                            "Leaves biomass",
                                            "Stems biomass",
                                            "Green area index",
                                            "Sterility Index",
                                            "Maximum air daily temperature",
                                            "Minimum air daily temperature",
                                            "Maximum apex daily temperature",
                                            "Minimum apex daily temperature",
                                            "Blast disease risk",
                                            "Water level"};

constexpr const char* kFittingTitles[] = {
    "ID",   "Back to this combination", "Fuzzy Indicator", "RRMSE", "EF", "CRM", "Slope", "Intercept", "R2", "p(F)",
    "RMSE", "RRMSE + CV on last point"};

constexpr const char* kMainLegends[] = {"dev. stage",    "total biomass", "pan. biomass",
                                        "leav. biomass", "stems biomass", "leaf area index"};
constexpr const char* kSILegends[] = {"T max air",        "T min air", "T max apex", "T min apex",
                                      "blast risk level", "sterility", "water level"};
// Axis titles: each names the quantities drawn on it, with their units.
constexpr const char* kDayAxisTitle = "Day of year";
constexpr const char* kMainValueTitle = "Stage (-), biomass (t/ha), LAI (m2/m2)";
constexpr const char* kSIValueTitle = "T (\u00B0C), sterility (%), water (cm)";
constexpr const char* kSISecondaryTitle = "Blast risk level (-)";

}  // namespace

frmMain::frmMain(Services& services) : Window("frmMain", "QELM"), CommonDialog1(services.dialogs), services_(services) {
  for (int i = 1; i <= 13; ++i) chkReport.add(i, "chkReport", kReportVariables[i - 1]);
  for (int i = 1; i <= 5; ++i) cmdLAIoptHelp.add(i, "cmdLAIoptHelp" + std::to_string(i), "");

  // Design-time state of the controls (before the window loads).
  cmbIDSL.addItem("Temperature based");
  cmbIDSL.addItem("Photoperiod based");
  cmbIDSL.addItem("Both");
  cmbSenDuration.addItem("High sensitivity only in a restricted period");
  cmbSenDuration.addItem("High sensitivity for many days");
  cmbFlooded.addItem("Flooded");
  cmbFlooded.addItem("Unflooded");
  for (Control* c : sterilityControls()) c->setEnabled(false);
  for (Control* c : ndviForcingControls()) c->setEnabled(false);
  cmdDailyExoLAI.setEnabled(false);
  cmdPeriodicForcing.setEnabled(false);
  TempLong.setVisible(false);
  lblR2.setVisible(false);
  mnuOpenMeasuredData.setEnabled(false);
  for (Grid* g : {&sprOpenCropNotVisible, &sprCropNotVisible, &sprOutputNotVisible, &sprMeasured, &sprMeasured2,
                  &sprExportFitting})
    g->setVisible(false);
  Label48.setBold(true);
  Label48.setForeColor({255, 0, 0});
  Label48.setBackColor({255, 255, 0});

  for (OptionButton* o :
       {&OptionLAIqelm, &OptionLAIndvi, &OptionLAIRecalReinit, &OptionLAIexoDaily, &OptionLAIexoPeriodic})
    laiOptions_.add(*o);
  OptionLAIqelm.setValue(true);
  for (OptionButton* o : {&optReportNever, &optReportAlways, &optReportAsk}) reportOptions_.add(*o);
  optReportNever.setValue(true);
  waterLevelOptions_.add(OptionFixWlevel);
  waterLevelOptions_.add(OptionDynamicWlevel);

  // Every grid reads typed numbers with the user's regional rules.
  for (Grid* g : {&sprOpenCropNotVisible, &sprCropNotVisible, &sprDynWaterInput, &sprDynWaterOutput, &sprBlastTreatment,
                  &sprWeather, &sprSoilPhysics, &sprOutputNotVisible, &sprFitting, &sprMeasured, &sprMeasured2,
                  &sprExportFitting})
    g->setNumberFormat(&services.numbers);
  // and every chart writes its ticks by them.
  for (Chart* c : {&ChartMain, &ChartSI, &ChartEvaluation, &Chart1to1}) c->setNumberFormat(&services.numbers);

  buildToolbar();
  buildMenus();
  wireEvents();
}

frmMain::~frmMain() = default;

std::array<Control*, 6> frmMain::sterilityControls() {
  return {&Label30, &Label31, &Label32, &txtStSen, &txtStTempThreshold, &cmbSenDuration};
}

std::array<Control*, 6> frmMain::ndviForcingControls() {
  return {&Label33, &Label34, &txtDOYforcingLAI, &txtforcingLAI, &cmdForceLAI, &cmdLAIperformanceIndex};
}

void frmMain::buildToolbar() {
  using Style = ToolbarButton::Style;
  const auto sep = [] { return ToolbarButton{"", "", Style::Separator, "", {}}; };
  Toolbar1.addButton({toolbar::kOpen,
                      "Open",
                      Style::DropDown,
                      "open",
                      {{"OpenCrop", "Crop file"}, {"OpenManag", "Management file"}, {"Open Weather", "Weather file"}}});
  Toolbar1.addButton({toolbar::kSave, "Save", Style::Default, "save", {}});
  Toolbar1.addButton({toolbar::kNew, "New", Style::Default, "new", {}});
  Toolbar1.addButton(sep());
  Toolbar1.addButton({toolbar::kRun, "Run simulation", Style::Default, "run", {}});
  Toolbar1.addButton({toolbar::kExportFittingMatrix, "Export Fitting Matrix", Style::Default, "export", {}});
  Toolbar1.addButton(sep());
  Toolbar1.addButton({toolbar::kSA, "Sensitivity Analysis", Style::Default, "sensitivity", {}});
  Toolbar1.addButton({toolbar::kAutoCal, "Automatic Calibration", Style::Default, "calibration", {}});
  Toolbar1.addButton(
      {toolbar::kMPAC, "Multi Experiment Automatic Calibraiton", Style::Default, "multi-calibration", {}});
  Toolbar1.addButton(sep());
  Toolbar1.addButton({toolbar::kDiseases, "Diseases", Style::Default, "diseases", {}});
  Toolbar1.addButton(sep());
  Toolbar1.addButton({toolbar::kGoBack, "Go back", Style::Default, "back", {}});
  Toolbar1.addButton({toolbar::kHelp, "Help", Style::Default, "help", {}});
  Toolbar1.addButton({toolbar::kGoOn, "Go on", Style::Default, "forward", {}});
  Toolbar1.addButton(sep());
  Toolbar1.addButton({toolbar::kAbout, "", Style::Default, "about", {}});
}

void frmMain::buildMenus() {
  mnuOpen.children = {&mnuOpenSimFile,         &mnuOpenCrop,        &mnuOpenManagement, &mnuOpenWeather,
                      &mnuOpenSoilPhysicsData, &mnuOpenMeasuredData};
  mnuSave.children = {&mnuSaveSimConfig, &mnuSaveCrop, &mnuSaveManag, &mnuSaveSimReport};
  mnuNew.children = {&mnuNewCrop, &mnuNewManag, &mnuNewWeather};
  mnuFile.children = {&mnuOpen, &mnuSave, &mnuNew};
  mnuSimulation.children = {&mnuRun, &mnuExtractFittingMatrix};
  mnuAutoCal.children = {&mnuAC, &mnuMPAC};
  mnuAdvancedTools.children = {&mnuSA, &mnuAutoCal};
  mnuAdversity.children = {&mnuPests, &mnuDiseases, &mnuWeeds};
  mnuHelp.children = {&mnuAbout, &mnuQELMhelp};
  menuBar = {&mnuFile, &mnuSimulation, &mnuAdvancedTools, &mnuAdversity, &mnuHelp};
}

std::vector<MenuItem*> frmMain::allMenuItems() {
  std::vector<MenuItem*> items;
  const auto walk = [&items](const auto& self, const std::vector<MenuItem*>& level) -> void {
    for (MenuItem* m : level) {
      items.push_back(m);
      self(self, m->children);
    }
  };
  walk(walk, menuBar);
  return items;
}

void frmMain::provideOwnOperations() {
  namespace op = operation;
  commands.provide(op::kHelpCommand, [this] { HelpCommand(); });
  commands.provide(op::kShowSplash, [this] { ShowSplash(); });
  commands.provide(op::kShowAdversities, [this] { ShowAdversities(); });
  commands.provide(op::kNewWeather, [this] { ClearWeatherGrid(); });
  commands.provide(op::kNewManag, [this] { ClearManagementInputs(); });
  commands.provide(op::kGoOn, [this] { GoOn(); });
  commands.provide(op::kGoBack, [this] { GoBack(); });
}

void frmMain::wireEvents() {
  Toolbar1.onButtonClick = [this](const std::string& key) { Toolbar1_ButtonClick(key); };
  // The drop-down entries of "Open" do nothing.
  Toolbar1.onButtonMenuClick = [](const std::string&) {};
  // Menu items reach their operation through the table; the parents only
  // open their submenus, and the items routed to nothing do nothing.
  for (MenuItem* item : allMenuItems()) {
    const std::string_view name = CommandTable::menuOperation(item->name());
    if (!name.empty()) item->onClick = [this, name] { RunOperation(name); };
  }
  provideOwnOperations();
  chkSterilityActive.onClick = [this] { chkSterilityActive_Click(); };
  cmdSelectAllVar.onClick = [this] { SelectAllOutputVariables(); };
  for (auto& [i, button] : cmdLAIoptHelp) button.onClick = [this, index = i] { LAIoptionHelp(index); };
  const auto followNdvi = [this](bool on) {
    for (Control* c : ndviForcingControls()) c->setEnabled(on);
  };
  OptionLAIqelm.onClick = [this, followNdvi] {
    if (OptionLAIqelm.value()) followNdvi(false);
  };
  OptionLAIndvi.onClick = [this, followNdvi] {
    if (OptionLAIndvi.value()) followNdvi(true);
  };
}

void frmMain::onLoad() {
  SSTab1.setTab(kTabControl);

  SetWeatherTitles(sprWeather, 0);

  {
    Grid::Batch batch(sprDynWaterInput);
    for (int c = 1; c <= 4; ++c) sprDynWaterInput.setText(c, 0, kWaterInputTitles[c - 1]);
    sprDynWaterInput.setText(0, 0, "Event");
    sprDynWaterInput.setColWidth(0, 6);
    for (int r = 1; r <= 100; ++r) sprDynWaterInput.setText(4, r, "24");
  }
  for (int c = 1; c <= 3; ++c) sprDynWaterOutput.setText(c, 0, kWaterOutputTitles[c - 1]);
  sprDynWaterOutput.setText(0, 0, "Event");
  sprDynWaterOutput.setColWidth(0, 6);

  for (int c = 1; c <= 13; ++c) sprSoilPhysics.setText(c, 0, kSoilTitles[c - 1]);
  sprSoilPhysics.setText(0, 0, "Layer");
  sprSoilPhysics.setColWidth(0, 4);
  MarkMandatorySoilCells();

  for (int s = 1; s <= 6; ++s) ChartMain.setLegend(s, kMainLegends[s - 1]);
  ChartMain.editSeries(5).penWidth = 1;
  ChartMain.editSeries(6).penWidth = 1;
  ChartMain.setAxisTitle(Chart::kAxisX, kDayAxisTitle);
  ChartMain.setAxisTitle(Chart::kAxisY, kMainValueTitle);
  for (int s = 1; s <= 7; ++s) ChartSI.setLegend(s, kSILegends[s - 1]);
  // The apex temperatures equal the air's wherever the apex is above water
  // (a whole unflooded season): dashed apex lines over wider air lines keep
  // both in sight.
  for (int s : {1, 2}) ChartSI.editSeries(s).penWidth = 5;
  for (int s : {3, 4}) {
    ChartSI.editSeries(s).penWidth = 2;
    ChartSI.editSeries(s).dashed = true;
  }
  ChartSI.editSeries(5).secondaryAxis = true;
  ChartSI.editSeries(5).penWidth = 1;
  ChartSI.editSeries(6).penWidth = 1;
  ChartSI.setAxisTitle(Chart::kAxisX, kDayAxisTitle);
  ChartSI.setAxisTitle(Chart::kAxisY, kSIValueTitle);
  ChartSI.setAxisTitle(Chart::kAxisY2, kSISecondaryTitle);
  ClearOutputCharts();

  // No point before there is a run to evaluate (a row of zeros would draw one at day 1).
  ChartEvaluation.setData({});
  ChartEvaluation.setColumnCount(2);
  ChartEvaluation.setAxisTitle(Chart::kAxisX, kDayAxisTitle);
  ChartEvaluation.editSeries(1).showLine = false;
  ChartEvaluation.editSeries(2).showLine = false;
  ChartEvaluation.changedStyle();

  for (int s = 1; s <= 3; ++s) Chart1to1.editSeries(s).showLine = false;
  Chart1to1.changedStyle();

  laiHelpFlags.fill(false);

  for (int c = 0; c <= 11; ++c) sprFitting.setText(c, 0, kFittingTitles[c]);

  sprBlastTreatment.setText(1, 0, "DOY");
  sprBlastTreatment.setText(0, 0, "Treatment #");

  cmbBlastProduct.addItem("Beam (tricyclazole)");
  cmbBlastProduct.addItem("No treatment applied");

  helpFile = platform::programFolder() / "help" / "index.html";
}

}  // namespace qelm::window
