/*
 * Drives SimulationCommands through menu items, toolbar buttons and direct calls, over scripted
 * platform services that record each file dialog and message and answer them as a test prepares.
 * Many tests fill the window with example inputs and run a season first, because the report and
 * evaluation commands refuse without one. File dialogs are checked by the title of the last one
 * asked for. Configuration files go to temporary paths named with the process id and are removed
 * at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "main/window/commands/SimulationCommands.h"
#include "main/window/files/SimConfig.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm::window;
namespace fs = std::filesystem;

namespace {

class SimulationCommandsTest : public ::testing::Test {
 protected:
  // The body runs after every member is built, so the commands are already in the table when the
  // window loads.
  SimulationCommandsTest() { form.load(); }
  std::string lastFileTitle() const {
    // Empty when no file dialog was asked for, which is what the cases with a blank title expect.
    return doubles.dialogs.files.empty() ? std::string() : doubles.dialogs.files.back().title;
  }
  // Declaration order matters: services come from doubles, the form from services and the commands
  // from the form.
  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  frmMain form{services};
  SimulationCommands commands{form};
};

TEST_F(SimulationCommandsTest, RunFromTheMenuAndTheToolbar) {
  FillExampleWindow(form);
  form.mnuRun.click();
  EXPECT_TRUE(commands.state().Harvested);
  EXPECT_EQ(form.cmbEvalVariable.listCount(), 6);
  // Emptying the list shows that the toolbar's run fills it again, as the menu's did.
  form.cmbEvalVariable.clearItems();
  form.Toolbar1.clickButton(toolbar::kRun);
  EXPECT_EQ(form.cmbEvalVariable.listCount(), 6);
}

TEST_F(SimulationCommandsTest, ToolbarOpenAndSaveFollowTheTab) {
  const struct {
    int tab;
    const char* key;
    const char* title;  // "" when nothing is asked
  } cases[] = {
      {kTabControl, toolbar::kOpen, "Open a configuration file"},
      {kTabCrop, toolbar::kOpen, "QELM - Open a Crop file"},
      {kTabManagement, toolbar::kOpen, ""},
      {kTabWeather, toolbar::kOpen, "QELM - Open a Weather file"},
      {kTabSoil, toolbar::kOpen, "QELM - Open a Soil physics file"},
      {kTabOutput, toolbar::kOpen, ""},
      {kTabControl, toolbar::kSave, "Save the simulation configuration"},
      {kTabCrop, toolbar::kSave, "QELM - Save a Crop file"},
      {kTabWeather, toolbar::kSave, ""},
      {kTabSoil, toolbar::kSave, ""},
      {kTabOutput, toolbar::kSave, "QELM - Save a Report file"},
  };
  // A run first: there is no report to save before one.
  FillExampleWindow(form);
  ASSERT_TRUE(commands.Run());
  for (const auto& k : cases) {
    // Cleared each time so the title read belongs to this click alone.
    doubles.dialogs.files.clear();
    form.SSTab1.setTab(k.tab);
    form.Toolbar1.clickButton(k.key);
    EXPECT_EQ(lastFileTitle(), k.title) << k.key << " on tab " << k.tab;
  }
}

TEST_F(SimulationCommandsTest, MenuItemsReachTheirCommands) {
  const std::pair<MenuItem*, const char*> items[] = {{&form.mnuOpenSimFile, "Open a configuration file"},
                                                     {&form.mnuSaveSimConfig, "Save the simulation configuration"},
                                                     {&form.mnuOpenCrop, "QELM - Open a Crop file"},
                                                     {&form.mnuSaveCrop, "QELM - Save a Crop file"},
                                                     {&form.mnuOpenWeather, "QELM - Open a Weather file"},
                                                     {&form.mnuOpenSoilPhysicsData, "QELM - Open a Soil physics file"},
                                                     {&form.mnuSaveSimReport, "QELM - Save a Report file"}};
  FillExampleWindow(form);
  ASSERT_TRUE(commands.Run());
  for (auto [item, title] : items) {
    item->click();
    EXPECT_EQ(lastFileTitle(), title) << item->name();
  }
  // New crop asks no file dialog; it is checked by the emptied light-use efficiency box.
  form.mnuNewCrop.click();
  EXPECT_EQ(form.txtRUE.text(), "");
}

TEST_F(SimulationCommandsTest, ToolbarNewOnTheCropTabAsksFirst) {
  form.SSTab1.setTab(kTabCrop);
  // Only the first confirmation is scripted as Cancel, which keeps RUE at its loaded 2.3; the
  // second is asked too and clears the box, hence two messages.
  doubles.dialogs.answerMessage(qelm::platform::MsgResult::Cancel);
  form.Toolbar1.clickButton(toolbar::kNew);
  EXPECT_EQ(form.txtRUE.text(), "2.3");
  form.Toolbar1.clickButton(toolbar::kNew);
  EXPECT_EQ(form.txtRUE.text(), "");
  EXPECT_EQ(doubles.dialogs.messages.size(), 2u);
}

TEST_F(SimulationCommandsTest, TheWindowsOwnOperationsWorkBesideTheSeasonCommands) {
  form.SSTab1.setTab(kTabCrop);
  // Go on from the Crop tab steps to the Management tab.
  form.Toolbar1.clickButton(toolbar::kGoOn);
  EXPECT_EQ(form.SSTab1.tab(), kTabManagement);
  form.sprWeather.setText(2, 5, "3");
  form.SSTab1.setTab(kTabWeather);
  // On the Weather tab, New empties the weather grid, so the cell set above becomes blank.
  form.Toolbar1.clickButton(toolbar::kNew);
  EXPECT_EQ(form.sprWeather.text(2, 5), "");
}

TEST_F(SimulationCommandsTest, OpeningAConfigurationRestoresTheWeatherTitles) {
  // The process id keeps temporary files of parallel test processes apart.
  const auto path = fs::temp_directory_path() / ("qelm-commands-" + std::to_string(::getpid()) + ".sim");
  // A false result is the successful write that the open below relies on.
  ASSERT_FALSE(WriteSimConfigFile(form, path));
  form.sprWeather.setText(3, 0, "changed");
  doubles.dialogs.chooseFile(path.string());
  form.mnuOpenSimFile.click();
  // The open restores the grid's heading text even though the file says nothing of it.
  EXPECT_EQ(form.sprWeather.text(3, 0), "Tmax(°C)");
  EXPECT_EQ(form.txtConfigFileName.text(), path.string());
  fs::remove(path);
}

// The run before a configuration was opened no longer stands for the
// window: it is marked as not done and its charts are cleared, as after a
// stopped run. A cancelled or failed open keeps it.
TEST_F(SimulationCommandsTest, OpeningAConfigurationForgetsTheRunBefore) {
  const auto path = fs::temp_directory_path() / ("qelm-commands-stale-" + std::to_string(::getpid()) + ".sim");
  FillExampleWindow(form);
  ASSERT_FALSE(WriteSimConfigFile(form, path));
  const struct {
    const char* name;
    std::string file;  // "" for a cancelled dialog
    bool forgets;
  } cases[] = {
      {"cancelled", "", false},
      {"no such file", path.string() + ".missing", false},
      {"opened", path.string(), true},
  };
  for (const auto& c : cases) {
    // Each case starts from a completed run with charts drawn, so forgetting shows as a change.
    ASSERT_TRUE(commands.Run());
    ASSERT_GT(form.ChartMain.rowCount(), 1);
    if (c.file.empty())
      doubles.dialogs.cancelFile();
    else
      doubles.dialogs.chooseFile(c.file);
    form.mnuOpenSimFile.click();
    // Only the case that opens a file drops the run; its charts fall back to a single row.
    EXPECT_EQ(commands.state().RunCompleted, !c.forgets) << c.name;
    EXPECT_EQ(form.ChartMain.rowCount() == 1, c.forgets) << c.name;
    EXPECT_EQ(form.ChartSI.rowCount() == 1, c.forgets) << c.name;
    // Evaluating asks for a run first once the run is forgotten.
    doubles.dialogs.messages.clear();
    // Cancels any file dialog the evaluation reaches, so no measured data are read.
    doubles.dialogs.cancelFile();
    // A chosen variable makes a forgotten run answer with the run-first message, not the
    // select-variable prompt.
    form.cmbEvalVariable.setText("AGB tot (tAGB/ha)");
    commands.evaluation().OpenMeasuredData();
    const bool asked =
        !doubles.dialogs.messages.empty() &&
        doubles.dialogs.messages[0].text == "Run a simulation before evaluating it against measured data.";
    EXPECT_EQ(asked, c.forgets) << c.name;
    // Reset so the next case starts with no variable chosen.
    form.cmbEvalVariable.setText("");
  }
  fs::remove(path);
}

}  // namespace

namespace {

TEST_F(SimulationCommandsTest, AKnownConfigurationOpensWithoutTheDialog) {
  const auto path = fs::temp_directory_path() / ("qelm-commands-known-" + std::to_string(::getpid()) + ".sim");
  FillExampleWindow(form);
  ASSERT_FALSE(WriteSimConfigFile(form, path));
  // Changed away from the file's 120, so the open is seen to restore it.
  form.txtInitialDate.setText("1");
  EXPECT_TRUE(commands.OpenConfiguration(path.string()));
  EXPECT_EQ(form.txtInitialDate.text(), "120");
  // The path is given, so no file dialog is asked for.
  EXPECT_TRUE(doubles.dialogs.files.empty());
  EXPECT_TRUE(commands.Run());
  fs::remove(path);
  // With the file removed, the open fails and shows one message naming the path and the system's
  // error text.
  EXPECT_FALSE(commands.OpenConfiguration(path.string()));
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text, "File not opened\r" + path.string() + ": No such file or directory");
}

}  // namespace
