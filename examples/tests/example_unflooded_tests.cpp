// The unflooded example: the configuration and the measured workbooks in
// examples/ are what the generator writes today; a user who opens the
// configuration and calibrates it with the downhill simplex from the
// example's own values gets back the parameters its measurements were made
// with, and its sensitivity analysis runs, where the flooded example is
// refused with a word on where to change the irrigation strategy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "main/sensitivity/GrowthParameters.h"
#include "main/sensitivity/tests/SaFixture.h"
#include "main/window/Utilities.h"
#include "main/window/calibration/CalibrationCommands.h"
#include "main/window/calibration/ExampleMeasuredData.h"
#include "main/window/files/SimConfig.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/simulation/Simulation.h"
#include "platform/grid/GridWorkbook.h"
#include "platform/testing/ScriptedServices.h"

namespace fs = std::filesystem;
using namespace qelm;

namespace {

const fs::path kExamples = QELM_EXAMPLES;
const fs::path kUnflooded = kExamples / "example-unflooded.sim";
constexpr double kRecovered = 0.01;  // relative
constexpr const char* kUnfloodedHint =
    "To run it, choose \"Unflooded\" as the Irrigation strategy on the Management tab.";

double Number(const std::string& text) { return platform::NumberFormat::classic().parse(text).value_or(NAN); }

// The user picks the entry of a list by its caption.
void Pick(platform::ComboBox& list, const std::string& caption) {
  const auto& items = list.items();
  const auto at = std::find(items.begin(), items.end(), caption);
  ASSERT_NE(at, items.end()) << caption;
  list.pick(static_cast<int>(at - items.begin()));
}

// A loaded main window with scripted services, as a user starts it.
struct MainWindow {
  platform::scripted::ScriptedServices doubles;
  platform::Services services = doubles.services();
  window::frmMain form{services};
  MainWindow() { form.load(); }
};

class UnfloodedExample : public ::testing::Test {
 protected:
  MainWindow example;
  window::frmMain& form = example.form;
  platform::scripted::ScriptedServices& doubles = example.doubles;
  window::RunState mainState;
  calwindow::CalibrationCommands commands{form, mainState};

  // The single-experiment window as the README sets it up: the standard
  // simplex on RUE and Leaf Life with their default ranges, started from
  // the example's own values (typed), the objective on biomass and leaf
  // area (leaf life shows in the leaf area, hardly in the biomass).
  calwindow::frmAutoCal& SetUpSingleExperiment() {
    form.mnuAC.click();
    calwindow::frmAutoCal& w = commands.single();
    w.chkGeneticOrNot(0).click();
    Pick(w.cmbAutoCalParam(0), "RUE");
    Pick(w.cmbAutoCalParam(1), "Leaf Life");
    w.cmdImportRanges.click();
    w.txtIni1.setText("2.3");
    w.txtIni2.setText("950");
    w.optAutoCal2.click();  // weighted 0.5 each
    return w;
  }
};

TEST_F(UnfloodedExample, TheConfigurationIsTheGeneratedOne) {
  ASSERT_FALSE(window::ReadSimConfigFile(form, kUnflooded));
  EXPECT_EQ(form.cmbFlooded.text(), "Unflooded");
  window::frmMain generated(example.services);
  generated.load();
  window::FillUnfloodedExampleWindow(generated);
  EXPECT_EQ(window::SimConfigLines(form), window::SimConfigLines(generated));
}

TEST_F(UnfloodedExample, TheMeasuredWorkbooksAreTheGeneratedOnes) {
  ASSERT_FALSE(window::ReadSimConfigFile(form, kUnflooded));
  calibration::SetUnfloodedExampleTrueParameters(form);
  window::RunState truth;
  ASSERT_TRUE(window::RunSimulation(form, truth));
  for (const auto& sheet : calibration::kUnfloodedSheets) {
    platform::Grid generated("generated", 10, 400), bundled("bundled", 10, 400);
    calibration::FillExampleMeasuredGrid(truth, sheet.variable, sheet.seed, generated, sheet.noiseCV);
    window::ImportWorkbookIntoGrid(bundled, (kExamples / sheet.file).string(), example.services);
    ASSERT_EQ(bundled.lastDataRow(), 17) << sheet.file;
    for (int r = 1; r <= 17; ++r)
      for (int c = 1; c <= 2; ++c) EXPECT_EQ(bundled.text(c, r), generated.text(c, r)) << sheet.file << " " << r;
  }
}

// The README's walk-through: open the configuration, Advanced tools >
// Automatic Calibration > Single Experiment, set it up, Start, and choose the
// two measured workbooks when asked.
TEST_F(UnfloodedExample, TheSimplexRecoversRueAndLeafLife) {
  ASSERT_FALSE(window::ReadSimConfigFile(form, kUnflooded));
  ASSERT_EQ(form.txtRUE.text(), "2.3");  // the starting values are the example's own
  ASSERT_EQ(form.txtLeafDuration.text(), "950");
  commands.setSeed(20260101);
  calwindow::frmAutoCal& w = SetUpSingleExperiment();
  ASSERT_TRUE(w.visible());
  doubles.dialogs.chooseFile((kExamples / "example-unflooded-measured-agb.xlsx").string());
  doubles.dialogs.chooseFile((kExamples / "example-unflooded-measured-gai.xlsx").string());
  w.cmdAutoCal.click();
  ASSERT_TRUE(commands.lastResult().ok) << commands.lastResult().error;
  const double rue = Number(form.txtRUE.text()), leafLife = Number(form.txtLeafDuration.text());
  EXPECT_NEAR(rue, Number(calibration::kUnfloodedTrueRUE), kRecovered * Number(calibration::kUnfloodedTrueRUE));
  EXPECT_NEAR(leafLife, Number(calibration::kUnfloodedTrueLeafLife),
              kRecovered * Number(calibration::kUnfloodedTrueLeafLife));
  RecordProperty("RecoveredRUE", form.txtRUE.text());
  RecordProperty("RecoveredLeafLife", form.txtLeafDuration.text());
}

TEST_F(UnfloodedExample, TheFloodedExampleIsRefusedSayingWhereToChangeIt) {
  ASSERT_FALSE(window::ReadSimConfigFile(form, kExamples / "example.sim"));
  calwindow::frmAutoCal& w = SetUpSingleExperiment();
  doubles.dialogs.messages.clear();
  w.cmdAutoCal.click();
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text,
            std::string("This version of QELM is able to perform automatic calibrations only under unflooded "
                        "conditions\r") +
                kUnfloodedHint);
  EXPECT_TRUE(doubles.dialogs.files.empty());  // no measured data asked for
  EXPECT_EQ(form.txtRUE.text(), "2.3");
}

// Advanced tools > Sensitivity Analysis on the examples: the Morris method on
// every growth parameter runs on the unflooded one and is refused on the
// flooded one.
using UnfloodedExampleAnalysis = sensitivity::testing::SaTest;

TEST_F(UnfloodedExampleAnalysis, MorrisRunsOnTheUnfloodedExampleOnly) {
  ASSERT_FALSE(window::ReadSimConfigFile(form, kExamples / "example.sim"));
  choose(allRows(), "Morris method");
  sensitivity::frmSAparamDistrib& w = commands.setup();
  w.txtRndSeedMorris.setText("12345");
  pickText(w.cmbTrajectoriesMorris, "4");
  pickText(w.cmbSensitivityLevelsMorris, "4");
  EXPECT_FALSE(commands.CreateSamplesAndRun());
  EXPECT_EQ(lastMessage(),
            std::string("This version of QELM is able to perform sensitivity analysis only under unflooded "
                        "conditions\r") +
                kUnfloodedHint);
  EXPECT_TRUE(processes.calls.empty());

  ASSERT_FALSE(window::ReadSimConfigFile(form, kUnflooded));
  ASSERT_TRUE(commands.CreateSamplesAndRun()) << lastMessage();
  ASSERT_TRUE(commands.Analyse()) << lastMessage();
  const sensitivity::frmSAchart& r = commands.results();
  EXPECT_EQ(r.sprSAindices.text(1, 2), "Radiation use efficiency (g/MJ)");
  const auto& parameters = sensitivity::growthParameters();
  ASSERT_EQ(r.ChartBar.columnCount(), static_cast<int>(parameters.size()));
  // Radiation use and the optimum temperature weigh most on the biomass (as
  // the README says).
  std::vector<std::pair<double, std::string>> ranked;
  for (std::size_t f = 0; f < parameters.size(); ++f)
    ranked.emplace_back(std::fabs(r.ChartBar.data()[0][f]), parameters[f].caption);
  std::sort(ranked.rbegin(), ranked.rend());
  EXPECT_EQ(ranked[0].second, "Radiation use efficiency (g/MJ)");
  EXPECT_EQ(ranked[1].second, "Opt T for biomass accumulation (°C)");
}

}  // namespace
