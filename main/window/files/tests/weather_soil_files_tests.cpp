/*
 * Tests opening weather and soil workbooks into the window's grids, the soil grid's size
 * adjustment, and saving the report, each on a fresh window fixture with dialog doubles. A test
 * queues a file choice or a cancellation on the dialog double, calls the command, then checks the
 * grid's titles, numbers and formats, the tab shown, and the dialogs and messages recorded.
 * Workbooks are generated into a scratch folder that each test gets anew.
 */
#include <filesystem>
#include <memory>
#include <string>

#include "main/window/files/WeatherSoilFiles.h"
#include "main/window/files/tests/ScratchFolder.h"
#include "main/window/run/RunState.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/simulation/Simulation.h"
#include "main/window/tests/WindowFixture.h"

using namespace qelm::platform;
using namespace qelm::window;
using namespace qelm::window::testing;
namespace fs = std::filesystem;

namespace {

// Adds a generated workbook and a scratch folder to the window fixture, so each test writes its
// files in a folder of its own.
class WeatherSoilFilesTest : public WindowTest {
 protected:
  // Each cell holds r + c / 10, so row 366, column 3 holds 366.3, which the weather test reads
  // back at the same column and row of the grid.
  fs::path workbook(int rows, int cols) {
    Grid g("sheet", cols, rows);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) g.setNumber(c, r, r + c / 10.0);
    return ExportSheet(g, dir / "sheet.xlsx");
  }

  // Declared before dir, which refers to its path: members are initialised in declaration order,
  // so swapping the two would bind dir to a path not yet built.
  ScratchFolder scratch{"qelm-wsf-"};
  const fs::path& dir = scratch.path;
};

TEST_F(WeatherSoilFilesTest, OpeningWeatherRestoresTheTitlesAndShowsTheTab) {
  // Queues the path the next file dialog returns; the workbook has 366 rows of 5 columns.
  doubles.dialogs.chooseFile(workbook(366, 5).string());
  OpenWeather(form);
  // Exactly one file dialog was opened, and it carries the weather title.
  ASSERT_EQ(doubles.dialogs.files.size(), 1u);
  EXPECT_EQ(doubles.dialogs.files[0].title, "QELM - Open a Weather file");
  EXPECT_EQ(form.sprWeather.text(1, 0), "DOY");
  EXPECT_EQ(form.sprWeather.text(7, 0), "RHmin (%)");
  EXPECT_EQ(form.sprWeather.value(3, 366), 366.3);
  EXPECT_EQ(form.sprWeather.colWidth(1), 8);
  EXPECT_EQ(form.sprWeather.colWidth(4), 12);
  EXPECT_EQ(form.sprWeather.fontSize(5, 365), 9);
  EXPECT_EQ(form.SSTab1.tab(), kTabWeather);
}

// The header typed over is written back even though the dialog is cancelled and nothing is opened.
TEST_F(WeatherSoilFilesTest, ACancelledWeatherOpenStillRestoresTheGrid) {
  form.sprWeather.setText(2, 0, "typed over");
  doubles.dialogs.cancelFile();
  OpenWeather(form);
  EXPECT_EQ(form.sprWeather.text(2, 0), "Rain(mm)");
  EXPECT_EQ(form.SSTab1.tab(), kTabWeather);
}

TEST_F(WeatherSoilFilesTest, OpeningSoilKeepsTheHeaderAndMarksTheMandatoryColumns) {
  doubles.dialogs.chooseFile(workbook(21, 13).string());
  OpenSoil(form);
  EXPECT_EQ(doubles.dialogs.files[0].title, "QELM - Open a Soil physics file");
  EXPECT_EQ(form.sprSoilPhysics.text(0, 0), "Layer");
  EXPECT_EQ(form.sprSoilPhysics.text(1, 0), "Thickness (mm)");
  EXPECT_EQ(form.sprSoilPhysics.text(13, 0), "SWCstart (mm)");
  // The mandatory colour reaches row 20 in the listed columns, while columns 6, 7, 8 and 11 stay
  // uncoloured.
  for (int c : {1, 2, 3, 4, 5, 9, 10, 12, 13}) EXPECT_EQ(form.sprSoilPhysics.backColor(c, 20), kMandatoryColour) << c;
  for (int c : {6, 7, 8, 11}) EXPECT_FALSE(form.sprSoilPhysics.backColor(c, 1).has_value()) << c;
  EXPECT_FALSE(form.sprSoilPhysics.backColor(1, 21).has_value());
  EXPECT_EQ(form.sprSoilPhysics.cellType(7, 3), CellType::Float);
  // Row 40 lies beyond the 21 rows opened and still has font size 8.
  EXPECT_EQ(form.sprSoilPhysics.fontSize(13, 40), 8);
  EXPECT_EQ(form.SSTab1.tab(), kTabSoil);
}

TEST_F(WeatherSoilFilesTest, EachSoilAdjustmentWidensTwoColumnsAgain) {
  const double w9 = form.sprSoilPhysics.colWidth(9), h0 = form.sprSoilPhysics.rowHeight(0);
  AggiustaGrigliaSuolo(form);
  AggiustaGrigliaSuolo(form);
  EXPECT_NEAR(form.sprSoilPhysics.colWidth(9), w9 + 0.2, 1e-9);
  EXPECT_NEAR(form.sprSoilPhysics.rowHeight(0), h0 + 0.8, 1e-9);
  EXPECT_EQ(form.sprSoilPhysics.cellType(1, 1), CellType::General);  // empty cells keep their kind
}

TEST_F(WeatherSoilFilesTest, SavingTheReportBeforeAnyRunWritesTheEmptyGrid) {
  // The chosen name has no extension; the file written ends in .xlsx.
  doubles.dialogs.chooseFile((dir / "report").string());
  SaveReport(form);
  ASSERT_EQ(doubles.dialogs.files.size(), 1u);
  EXPECT_EQ(doubles.dialogs.files[0].title, "QELM - Save a Report file");
  EXPECT_TRUE(fs::exists(dir / "report.xlsx"));
}

// A run with no output variable ticked leaves a report of two titles and no
// day: saving it says so, as the option that always saves does, and writes
// nothing. Variables ticked after that run are not in the report until the
// next run, and the message says to run first.
TEST_F(WeatherSoilFilesTest, AReportWithoutVariablesIsNotSavedAndSaysWhy) {
  const std::string noVariables =
      "You have not selected variables to be introduced in the report. Go back to the Control section, "
      "select the variables and rerun the simulation";
  const std::string runFirst = noVariables +
                               "\rThe report holds the variables ticked at the last run: run the simulation again "
                               "(Simulation > Run) and then save the report.";
  // Each case sets the report box ticked at the run and the one ticked after it, and expects
  // either a saved file or the exact message shown instead.
  const struct {
    const char* name;
    int ticked;           // the variable ticked at the run, 0 for none
    int tickedAfter;      // the variable ticked after the run, 0 for none
    const char* message;  // nullptr when the report is saved
  } cases[] = {{"no variable", 0, 0, noVariables.c_str()},
               {"one variable", 2, 0, nullptr},
               {"ticked after the run", 0, 2, runFirst.c_str()}};
  for (const auto& c : cases) {
    doubles.dialogs.messages.clear();
    doubles.dialogs.files.clear();
    FillExampleWindow(form);
    // Only the box whose index equals c.ticked is set; every other box is cleared, so a ticked
    // value of 0 leaves all of them unticked.
    for (auto& [i, box] : form.chkReport) box.setValue(i == c.ticked ? 1 : 0);
    auto state = std::make_unique<RunState>();
    ASSERT_TRUE(RunSimulation(form, *state)) << c.name;
    // Ticking after the run changes the window but not the report built by that run.
    if (c.tickedAfter) form.chkReport(c.tickedAfter).setValue(1);
    const bool saved = c.message == nullptr;
    const fs::path file = dir / (std::string("report-") + c.name + ".xlsx");
    if (saved) doubles.dialogs.chooseFile(file.string());  // else a dialog shown would be cancelled
    SaveReport(form);
    // A refused save writes no file and opens no file dialog, checked by name per case.
    EXPECT_EQ(fs::exists(file), saved) << c.name;
    EXPECT_EQ(doubles.dialogs.files.size(), saved ? 1u : 0u) << c.name;
    if (!saved) {
      ASSERT_EQ(doubles.dialogs.messages.size(), 1u) << c.name;
      EXPECT_EQ(doubles.dialogs.messages[0].text, c.message) << c.name;
      EXPECT_EQ(doubles.dialogs.messages[0].icon, MsgIcon::Exclamation) << c.name;
    }
  }
}

}  // namespace
