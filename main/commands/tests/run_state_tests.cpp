// The run on screen is the one that forcing, the report and the export work
// on: seasons simulated meanwhile by the sensitivity analysis or a
// calibration leave it alone, and a configuration opened since marks it as
// not done, clears the Evaluation tab and refuses to save what it left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "main/commands/WindowCommands.h"
#include "main/window/calibration/tests/CalWindowFixture.h"
#include "main/window/files/SimConfig.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm::window;
using qelm::platform::scripted::ScriptedServices;
namespace fs = std::filesystem;

namespace {

constexpr const char* kAGB = "AGB tot (tAGB/ha)";
constexpr int kForcedDay = 200;

struct RunStateSession {
  explicit RunStateSession(void (*fill)(frmMain&)) {
    form.load();
    fill(form);
  }
  ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  frmMain form{services};
  WindowCommands commands{form};

  RunState& state() { return commands.state(); }
  std::vector<std::string> messages() const { return doubles.dialogs.messageTexts(); }
  fs::path file(const std::string& name) const { return qelm::platform::workingFolder() / name; }

  // Forces the leaf area of day 200 to 5 and gives the total biomass of the
  // last simulated day (t/ha), as the main chart shows it.
  double ForcedFinalBiomass() {
    form.OptionLAIndvi.click();
    form.txtDOYforcingLAI.setText(std::to_string(kForcedDay));
    form.txtforcingLAI.setText("5");
    EXPECT_TRUE(commands.forcing().ForceLAI());
    return form.ChartMain.data().at(static_cast<std::size_t>(state().FinalDate - state().InitialDate)).at(1);
  }

  // The season's biomass every ten days, 10 % above the simulated values.
  std::string MeasuredBiomass() {
    const fs::path csv = file("measured agb.csv");
    std::ofstream out(csv);
    out << "DOY,AGB\n";
    for (int d = 150; d <= 280; d += 10) out << d << "," << state().AGB[d] / 100 * 1.1 << "\n";
    return csv.string();
  }

  // "Create samples and run the simulations" on a ready sample of three rows.
  void SampleRuns() {
    qelm::sensitivity::SensitivityCommands& sa = commands.sensitivity();
    sa.SA();
    auto& w = sa.setup();
    w.cmdSAselectAll.click();
    for (int i = 0; i < w.cmbSensitivityMethod.listCount(); ++i)
      if (w.cmbSensitivityMethod.items()[static_cast<std::size_t>(i)] == "Morris method")
        w.cmbSensitivityMethod.pick(i);
    w.txtRndSeedMorris.setText("12345");
    w.cmbTrajectoriesMorris.setText("4");
    w.cmbSensitivityLevelsMorris.setText("4");
    const fs::path sam = file("ready sample.sam");
    {
      std::ofstream out(sam);
      out << "1\n3\n11\n0\n";
      for (int r = 0; r < 3; ++r) out << 3.5 + r * 0.2 << "\t0.5\t12\t28\t42\t0.01\t27\t18\t0.7\t700\t100\t\n";
    }
    doubles.dialogs.chooseFile(sam.string());
    w.Toolbar1.clickButton("cmdSAopen");
    ASSERT_TRUE(sa.CreateSamplesAndRun()) << (messages().empty() ? "" : messages().back());
  }

  // A simplex calibration of the light-use efficiency and the leaf life.
  void Calibration() {
    form.mnuAC.click();
    qelm::calwindow::frmAutoCal& w = commands.calibration().single();
    w.chkGeneticOrNot(0).click();
    qelm::calwindow::testing::ChooseRueAndLeafLife(w);
    doubles.dialogs.chooseFile(MeasuredBiomass());
    w.cmdAutoCal.click();
    ASSERT_TRUE(commands.calibration().lastResult().ok) << commands.calibration().lastResult().error;
  }
};

TEST(RunState, SeasonsSimulatedMeanwhileLeaveTheRunOnScreenToTheForcing) {
  const struct {
    const char* name;
    std::function<void(RunStateSession&)> meanwhile;
  } cases[] = {
      {"sample runs", [](RunStateSession& s) { s.SampleRuns(); }},
      {"calibration", [](RunStateSession& s) { s.Calibration(); }},
  };
  for (const auto& c : cases) {
    RunStateSession s(FillUnfloodedExampleWindow);
    ASSERT_TRUE(s.commands.simulation().Run()) << c.name;
    const double afterRun = s.ForcedFinalBiomass();
    ASSERT_TRUE(s.commands.simulation().Run()) << c.name;
    c.meanwhile(s);
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(s.state().RunCompleted) << c.name;
    EXPECT_EQ(s.ForcedFinalBiomass(), afterRun) << c.name;
  }
}

TEST(RunState, AfterAConfigurationIsOpenedNothingOfTheRunBeforeIsSavedOrShown) {
  RunStateSession s(FillExampleWindow);
  ASSERT_TRUE(s.commands.simulation().Run());
  s.form.cmbEvalVariable.setText(kAGB);
  s.doubles.dialogs.chooseFile(s.MeasuredBiomass());
  s.form.mnuOpenMeasuredData.click();
  ASSERT_TRUE(s.form.lblR2.visible());
  ASSERT_GT(s.form.Chart1to1.rowCount(), 0);

  // Another season: the same window with its water 5 cm deep.
  const fs::path sim = s.file("other season.sim");
  s.form.txtWaterLevel.setText("5");
  ASSERT_FALSE(WriteSimConfigFile(s.form, sim));
  s.doubles.dialogs.chooseFile(sim.string());
  s.form.mnuOpenSimFile.click();
  EXPECT_FALSE(s.state().RunCompleted);
  EXPECT_EQ(s.form.ChartEvaluation.rowCount(), 0);
  EXPECT_EQ(s.form.ChartEvaluation.columnCount(), 2);  // simulated and measured, as at start-up
  EXPECT_EQ(s.form.Chart1to1.rowCount(), 0);
  EXPECT_FALSE(s.form.lblR2.visible());
  EXPECT_EQ(s.form.lblR2.caption(), "");

  s.form.OptionLAIndvi.click();
  s.form.txtDOYforcingLAI.setText(std::to_string(kForcedDay));
  s.form.txtforcingLAI.setText("5");
  const struct {
    Button* button;  // or the menu item
    MenuItem* item;
    const char* message;
  } cases[] = {
      {nullptr, &s.form.mnuSaveSimReport,
       "Run a simulation before saving its report: the report holds the season of the last run."},
      {nullptr, &s.form.mnuExtractFittingMatrix, "Run a simulation before evaluating it against measured data."},
      {&s.form.cmdForceLAI, nullptr,
       "Run a simulation before forcing the leaf area index: the forcing corrects the season of the last run."},
  };
  for (const auto& c : cases) {
    s.doubles.dialogs.messages.clear();
    s.doubles.dialogs.files.clear();
    if (c.button)
      c.button->click();
    else
      c.item->click();
    EXPECT_EQ(s.messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(s.doubles.dialogs.files.empty()) << c.message;
  }

  // A run makes its report savable again.
  ASSERT_TRUE(s.commands.simulation().Run());
  s.doubles.dialogs.files.clear();
  s.form.mnuSaveSimReport.click();
  ASSERT_EQ(s.doubles.dialogs.files.size(), 1u);
  EXPECT_EQ(s.doubles.dialogs.files[0].title, "QELM - Save a Report file");
}

}  // namespace
