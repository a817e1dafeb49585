#include <gtest/gtest.h>

#include <map>

#include "main/window/frmAdversities.h"
#include "main/window/frmSplash.h"
#include "main/window/tests/WindowFixture.h"

using namespace qelm::window;
using namespace qelm::platform;

namespace {

using MainWindowTest = qelm::window::testing::WindowTest;

}  // namespace

TEST_F(MainWindowTest, CropTabStartsWithTheDesignDefaults) {
  const std::pair<const TextBox*, const char*> defaults[] = {{&form.txtTbase, "12"},
                                                             {&form.txtTcutoff, "42"},
                                                             {&form.txtTSUMEM, "80"},
                                                             {&form.txtDLC, ""},
                                                             {&form.txtDLO, ""},
                                                             {&form.txtTbaseAE, "12"},
                                                             {&form.txtTcutoffAE, "42"},
                                                             {&form.txtTSUM1, "900"},
                                                             {&form.txtTSUM2, "500"},
                                                             {&form.txtDVSEND, "2.0"},
                                                             {&form.txtRUE, "2.3"},
                                                             {&form.txtK, "0.5"},
                                                             {&form.txtTb, "12"},
                                                             {&form.txtTopt, "28"},
                                                             {&form.txtTmax, "35"},
                                                             {&form.txtLAIemergence, "0.02"},
                                                             {&form.txtSLA0, "27"},
                                                             {&form.txtSLA035, "18"},
                                                             {&form.txtRipL0, "0.8"},
                                                             {&form.txtLeafDuration, "950"},
                                                             {&form.txtPanicleHeight, "100"},
                                                             {&form.txtKcFullCanopy, "1.05"},
                                                             {&form.txtStSen, "1"},
                                                             {&form.txtStTempThreshold, "13"},
                                                             {&form.txtCropDescription, ""},
                                                             {&form.txtPreFlowWaterLevel, "15"},
                                                             {&form.txtInitialDate, ""},
                                                             {&form.txtFinalDate, ""},
                                                             {&form.txtConfigFileName, ""},
                                                             {&form.txtSowingDate, ""},
                                                             {&form.txtLatitude, ""},
                                                             {&form.txtWaterLevel, ""},
                                                             {&form.txtInitialWaterLevel, ""}};
  for (auto [box, text] : defaults) EXPECT_EQ(box->text(), text) << box->name();
  EXPECT_EQ(form.cmbIDSL.text(), "Temperature based");
  EXPECT_EQ(form.cmbIDSL.items(), (std::vector<std::string>{"Temperature based", "Photoperiod based", "Both"}));
  EXPECT_EQ(form.cmbSenDuration.text(), "High sensitivity for many days");
  EXPECT_EQ(form.cmbSenDuration.items(), (std::vector<std::string>{"High sensitivity only in a restricted period",
                                                                   "High sensitivity for many days"}));
  EXPECT_EQ(form.chkSterilityActive.value(), 0);
}

TEST_F(MainWindowTest, SwitchesAndOptionsStartAsDesigned) {
  EXPECT_EQ(form.caption(), "QELM");
  EXPECT_EQ(form.SSTab1.tab(), kTabControl);
  EXPECT_EQ(form.SSTab1.captions(),
            (std::vector<std::string>{"Control", "Crop", "Management", "Weather", "Soil", "Output", "Evaluation"}));
  EXPECT_EQ(form.cmbFlooded.text(), "Unflooded");
  EXPECT_EQ(form.cmbFlooded.items(), (std::vector<std::string>{"Flooded", "Unflooded"}));
  EXPECT_EQ(form.TempLong.caption(), "1");
  EXPECT_FALSE(form.TempLong.visible());
  EXPECT_TRUE(form.optReportNever.value());
  EXPECT_FALSE(form.optReportAlways.value());
  EXPECT_FALSE(form.optReportAsk.value());
  EXPECT_TRUE(form.OptionLAIqelm.value());
  EXPECT_FALSE(form.OptionFixWlevel.value());
  EXPECT_FALSE(form.OptionDynamicWlevel.value());
  EXPECT_EQ(form.chkDiseases.value(), 0);
  EXPECT_EQ(form.chkSoil.value(), 0);
  EXPECT_EQ(form.optWlevelIncrease.value(), 0);
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(form.chkReport(i).value(), 0);
  EXPECT_EQ(form.chkReport(1).caption(), "Development stage (decimal code)");
  EXPECT_EQ(form.chkReport(13).caption(), "Water level");
  for (const Control* c : std::initializer_list<const Control*>{
           &form.txtDOYforcingLAI, &form.txtforcingLAI, &form.Label33, &form.Label34, &form.cmdForceLAI,
           &form.cmdLAIperformanceIndex, &form.cmdDailyExoLAI, &form.cmdPeriodicForcing})
    EXPECT_FALSE(c->enabled()) << c->name();
  EXPECT_EQ(form.cmbBlastProduct.items(), (std::vector<std::string>{"Beam (tricyclazole)", "No treatment applied"}));
  EXPECT_EQ(form.cmbBlastProduct.text(), "");
  EXPECT_TRUE(form.cmbEvalVariable.items().empty());
  EXPECT_FALSE(form.lblR2.visible());
  EXPECT_TRUE(form.Label48.bold());
  EXPECT_EQ(form.Label48.foreColor(), (Rgb{255, 0, 0}));
  EXPECT_EQ(*form.Label48.backColor(), (Rgb{255, 255, 0}));
  EXPECT_EQ(form.Label47.caption(), " Blu cells are mandatory!");
  for (bool flag : form.laiHelpFlags) EXPECT_FALSE(flag);
  EXPECT_EQ(form.helpFile.filename(), "index.html");
}

TEST_F(MainWindowTest, SterilityInputsFollowTheirCheckBox) {
  const std::vector<const Control*> group{
      &form.Label30, &form.Label31, &form.Label32, &form.txtStSen, &form.txtStTempThreshold, &form.cmbSenDuration};
  for (auto* c : group) EXPECT_FALSE(c->enabled()) << c->name();
  form.chkSterilityActive.click();
  for (auto* c : group) EXPECT_TRUE(c->enabled()) << c->name();
  form.chkSterilityActive.setValue(2);  // greyed: nothing changes
  for (auto* c : group) EXPECT_TRUE(c->enabled()) << c->name();
  form.chkSterilityActive.setValue(0);  // a command unticking it
  for (auto* c : group) EXPECT_FALSE(c->enabled()) << c->name();
}

TEST_F(MainWindowTest, GridsCarryTheirHeadersAndTheWaterInputHours) {
  const char* weather[] = {"DOY", "Rain(mm)", "Tmax(°C)", "Tmin(°C)", "Rad (MJ/m2)", "RHmax (%)", "RHmin (%)"};
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(form.sprWeather.text(c, 0), weather[c - 1]);
  EXPECT_EQ(form.sprWeather.lastDataRow(), 0);

  EXPECT_EQ(form.sprDynWaterInput.text(0, 0), "Event");
  EXPECT_EQ(form.sprDynWaterInput.colWidth(0), 6);
  for (int r = 1; r <= 100; ++r) {
    EXPECT_EQ(form.sprDynWaterInput.text(4, r), "24") << r;
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(form.sprDynWaterInput.text(c, r), "") << c << "," << r;
  }
  EXPECT_EQ(form.sprDynWaterInput.text(4, 101), "");
  EXPECT_EQ(form.sprDynWaterOutput.text(0, 0), "Event");
  EXPECT_EQ(form.sprDynWaterOutput.text(3, 0), "Daily output (mm)");
  EXPECT_EQ(form.sprDynWaterOutput.lastDataRow(), 0);

  EXPECT_EQ(form.sprSoilPhysics.text(0, 0), "Layer");
  EXPECT_EQ(form.sprSoilPhysics.colWidth(0), 4);
  EXPECT_EQ(form.sprSoilPhysics.text(1, 0), "Thickness (mm)");
  EXPECT_EQ(form.sprSoilPhysics.text(13, 0), "SWCstart (mm)");
  // The label beside the grid announces coloured mandatory cells: they are
  // coloured from the start, before any soil workbook is opened.
  for (int r : {1, 20})
    for (int c = 1; c <= 13; ++c) {
      const bool mandatory = c <= 5 || c == 9 || c == 10 || c == 12 || c == 13;
      EXPECT_EQ(form.sprSoilPhysics.backColor(c, r), mandatory ? std::optional<Rgb>(Rgb{192, 255, 255}) : std::nullopt)
          << c << "," << r;
    }
  EXPECT_EQ(form.sprSoilPhysics.backColor(1, 21), std::nullopt);
  EXPECT_EQ(form.sprSoilPhysics.lastDataRow(), 0);  // coloured, still empty

  const char* fitting[] = {
      "ID", "Back to this combination", "Fuzzy Indicator", "RRMSE", "EF", "CRM", "Slope", "Intercept", "R2", "p(F)"};
  for (int c = 0; c <= 9; ++c) EXPECT_EQ(form.sprFitting.text(c, 0), fitting[c]);
  EXPECT_EQ(form.sprBlastTreatment.text(1, 0), "DOY");
  EXPECT_EQ(form.sprBlastTreatment.text(0, 0), "Treatment #");
  EXPECT_FALSE(form.sprOutputNotVisible.visible());
  EXPECT_FALSE(form.sprMeasured.visible());
}

TEST_F(MainWindowTest, ChartsCarryTheirLegendsAndOneZeroPointBeforeAnyRun) {
  ASSERT_EQ(form.ChartMain.rowCount(), 1);
  ASSERT_EQ(form.ChartMain.columnCount(), 6);
  EXPECT_EQ(form.ChartMain.data()[0], std::vector<double>(6, 0.0));
  EXPECT_EQ(form.ChartMain.legend(1), "dev. stage");
  EXPECT_EQ(form.ChartMain.legend(6), "leaf area index");
  EXPECT_FALSE(form.ChartMain.axis(Chart::kAxisX).visible);
  EXPECT_EQ(form.ChartMain.series(5).penWidth, 1);
  EXPECT_EQ(form.ChartMain.series(6).penWidth, 1);

  ASSERT_EQ(form.ChartSI.columnCount(), 7);
  EXPECT_EQ(form.ChartSI.legend(5), "blast risk level");
  EXPECT_EQ(form.ChartSI.legend(7), "water level");
  EXPECT_TRUE(form.ChartSI.series(5).secondaryAxis);
  EXPECT_FALSE(form.ChartSI.series(4).secondaryAxis);
  EXPECT_FALSE(form.ChartSI.axis(Chart::kAxisX).visible);
  // Where apex and air temperatures agree, both lines stay in sight: the
  // apex lines are dashed and drawn thinner, over the air lines.
  for (int air : {1, 2}) {
    EXPECT_FALSE(form.ChartSI.series(air).dashed) << air;
    EXPECT_TRUE(form.ChartSI.series(air + 2).dashed) << air + 2;
    EXPECT_GT(form.ChartSI.series(air).penWidth, form.ChartSI.series(air + 2).penWidth) << air;
  }
  EXPECT_EQ(form.ChartSI.axis(Chart::kAxisY).title, "T (\u00B0C), sterility (%), water (cm)");

  EXPECT_EQ(form.ChartEvaluation.columnCount(), 2);
  EXPECT_FALSE(form.ChartEvaluation.series(1).showLine);
  EXPECT_FALSE(form.ChartEvaluation.series(2).showLine);
  for (int s = 1; s <= 3; ++s) EXPECT_FALSE(form.Chart1to1.series(s).showLine);
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndMeasuredDataWaitsForARun) {
  std::vector<std::string> bar;
  for (auto* m : form.menuBar) bar.push_back(m->caption());
  EXPECT_EQ(bar,
            (std::vector<std::string>{"&File", "&Simulation", "&Advanced tools", "&Pests/Diseases/Weeds", "&Help"}));
  EXPECT_FALSE(form.mnuOpenMeasuredData.enabled());
  EXPECT_EQ(form.mnuFile.children.size(), 3u);
  EXPECT_EQ(form.mnuOpen.children.size(), 6u);
  EXPECT_EQ(form.mnuQELMhelp.caption(), "QELM &Help");
  EXPECT_EQ(form.mnuMPAC.caption(), "&Multi Experiment Automatic Calibration");
  // Menu items without an action do nothing when chosen.
  for (MenuItem* m : {&form.mnuOpenManagement, &form.mnuSaveManag, &form.mnuPests, &form.mnuWeeds}) m->click();
  EXPECT_TRUE(doubles.dialogs.messages.empty());
  EXPECT_TRUE(doubles.windows.calls.empty());
}

namespace {

// Every menu item with a keyboard shortcut, walked through the menu bar as
// the front end builds it.
void CollectShortcuts(const std::vector<MenuItem*>& items, std::map<std::string, std::string>& out) {
  for (MenuItem* m : items) {
    if (!m->shortcut().empty()) out[m->shortcut()] = m->name();
    CollectShortcuts(m->children, out);
  }
}

}  // namespace

TEST_F(MainWindowTest, TheUsualKeysReachOpenSaveNewRunAndHelp) {
  std::map<std::string, std::string> keys;
  CollectShortcuts(form.menuBar, keys);
  const std::map<std::string, std::string> expected{{"Ctrl+O", "mnuOpenSimFile"},
                                                    {"Ctrl+S", "mnuSaveSimConfig"},
                                                    {"Ctrl+N", "mnuNewCrop"},
                                                    {"F5", "mnuRun"},
                                                    {"F1", "mnuQELMhelp"}};
  EXPECT_EQ(keys, expected);  // one item per key, none twice
}

TEST_F(MainWindowTest, ToolbarButtonsHaveTheirKeysAndTooltipsInOrder) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& b : form.Toolbar1.buttons())
    if (b.style != ToolbarButton::Style::Separator) keys.emplace_back(b.key, b.tooltip);
  const std::vector<std::pair<std::string, std::string>> expected{{"Open", "Open"},
                                                                  {"Save", "Save"},
                                                                  {"New", "New"},
                                                                  {"Run", "Run simulation"},
                                                                  {"ExportFittingMatrix", "Export Fitting Matrix"},
                                                                  {"SA", "Sensitivity Analysis"},
                                                                  {"AutoCal", "Automatic Calibration"},
                                                                  {"MPAC", "Multi Experiment Automatic Calibraiton"},
                                                                  {"Diseases", "Diseases"},
                                                                  {"Go back", "Go back"},
                                                                  {"Help", "Help"},
                                                                  {"Go on", "Go on"},
                                                                  {"About", ""}};
  EXPECT_EQ(keys, expected);
  const auto& open = form.Toolbar1.buttons().front();
  EXPECT_EQ(open.style, ToolbarButton::Style::DropDown);
  ASSERT_EQ(open.menu.size(), 3u);
  EXPECT_EQ(open.menu[2].key, "Open Weather");
  EXPECT_EQ(open.menu[2].text, "Weather file");
}

TEST_F(MainWindowTest, GoOnAndGoBackStepThroughTheTabs) {
  form.Toolbar1.clickButton("Go back");
  EXPECT_EQ(form.SSTab1.tab(), 0);
  for (int i = 1; i <= 6; ++i) {
    form.Toolbar1.clickButton("Go on");
    EXPECT_EQ(form.SSTab1.tab(), i);
  }
  form.Toolbar1.clickButton("Go on");
  EXPECT_EQ(form.SSTab1.tab(), 6);
  form.Toolbar1.clickButton("Go back");
  EXPECT_EQ(form.SSTab1.tab(), 5);
  form.Toolbar1.clickButton("go on");  // keys compare exactly
  EXPECT_EQ(form.SSTab1.tab(), 5);
}

TEST_F(MainWindowTest, NewAsksFirstAndClearsOnlyTheInputsOfItsTab) {
  form.sprWeather.setText(1, 1, "121");
  form.txtSowingDate.setText("120");
  form.SSTab1.setTab(kTabControl);
  form.Toolbar1.clickButton("New");
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text, "All not saved data will be lost - proceed anyway?");
  EXPECT_EQ(doubles.dialogs.messages[0].buttons, MsgButtons::OKCancel);
  EXPECT_EQ(doubles.dialogs.messages[0].title, "");
  EXPECT_EQ(form.sprWeather.text(1, 1), "121");
  EXPECT_EQ(form.txtSowingDate.text(), "120");

  form.SSTab1.setTab(kTabWeather);
  doubles.dialogs.answerMessage(MsgResult::Cancel);
  form.Toolbar1.clickButton("New");
  EXPECT_EQ(form.sprWeather.text(1, 1), "121");
  form.Toolbar1.clickButton("New");
  EXPECT_EQ(form.sprWeather.text(1, 1), "");
  EXPECT_EQ(form.sprWeather.text(1, 0), "DOY");
  EXPECT_EQ(form.SSTab1.tab(), kTabWeather);

  form.SSTab1.setTab(kTabManagement);
  form.cmbFlooded.setText("Flooded");
  form.txtInitialWaterLevel.setText("5");
  form.Toolbar1.clickButton("New");
  EXPECT_EQ(form.txtSowingDate.text(), "");
  EXPECT_EQ(form.cmbFlooded.text(), "");
  EXPECT_EQ(form.txtInitialWaterLevel.text(), "5");  // not part of the clearing
}

TEST_F(MainWindowTest, TheOpenDropDownEntriesDoNothing) {
  form.Toolbar1.clickMenuEntry("OpenCrop");
  form.Toolbar1.clickMenuEntry("Open Weather");
  EXPECT_TRUE(doubles.dialogs.files.empty());
  EXPECT_TRUE(doubles.dialogs.messages.empty());
}

TEST_F(MainWindowTest, AboutAndDiseasesShowSingleModelessInstances) {
  form.Toolbar1.clickButton("About");
  form.mnuAbout.click();
  ASSERT_NE(form.splash(), nullptr);
  form.Toolbar1.clickButton("Diseases");
  frmAdversities* first = form.adversities();
  form.mnuDiseases.click();
  EXPECT_EQ(form.adversities(), first);
  ASSERT_EQ(doubles.windows.calls.size(), 4u);
  for (const auto& call : doubles.windows.calls) {
    EXPECT_EQ(call.kind, scripted::RecordingWindowManager::Call::Show);
    EXPECT_EQ(call.modality, Modality::Modeless);
  }
  EXPECT_EQ(doubles.windows.calls[0].window, "frmSplash");
  EXPECT_EQ(doubles.windows.calls[3].window, "frmAdversities");
}

TEST_F(MainWindowTest, TheSplashPictureShowsTheMainWindowAndClosesTheSplash) {
  form.mnuAbout.click();
  frmSplash& splash = *form.splash();
  EXPECT_EQ(splash.caption(), "");
  EXPECT_TRUE(splash.visible());
  doubles.windows.calls.clear();
  splash.Picture1.click();
  ASSERT_EQ(doubles.windows.calls.size(), 2u);
  EXPECT_EQ(doubles.windows.calls[0].window, "frmMain");
  EXPECT_EQ(doubles.windows.calls[0].kind, scripted::RecordingWindowManager::Call::Show);
  EXPECT_EQ(doubles.windows.calls[1].window, "frmSplash");
  EXPECT_EQ(doubles.windows.calls[1].kind, scripted::RecordingWindowManager::Call::Close);
  EXPECT_FALSE(splash.loaded());
}

TEST_F(MainWindowTest, SelectAllTicksEveryReportVariable) {
  form.cmdSelectAllVar.click();
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(form.chkReport(i).value(), 1);
}

TEST_F(MainWindowTest, LaiOptionsEnableTheOneDayForcingAndExplainThemselves) {
  form.OptionLAIndvi.click();
  EXPECT_TRUE(form.txtDOYforcingLAI.enabled());
  EXPECT_TRUE(form.cmdLAIperformanceIndex.enabled());
  EXPECT_FALSE(form.cmdDailyExoLAI.enabled());
  form.OptionLAIqelm.click();
  EXPECT_FALSE(form.txtDOYforcingLAI.enabled());
  EXPECT_FALSE(form.Label34.enabled());
  form.cmdLAIoptHelp(1).click();
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text,
            "The first (LAI calculated by QELM) uses internal routines for leaf area index simulation");
}
