/*
 * Checks the daily report grid that a run leaves in form.sprOutputNotVisible. It checks the title
 * row, one row per simulated day, one column per ticked variable, the shortest decimal text for
 * 32-bit values, and what the never, ask and always save options show or write. The fixture
 * unticks every variable and sets a season of days 100 to 110. Each test ticks the variables it
 * needs and then either runs the whole simulation or sets the state by hand. In the by-hand case
 * it calls FillCharts and then BuildReport, always in that order. Dialogs go to test doubles, so
 * messages and file choices can be checked or scripted.
 */
#include <cmath>
#include <filesystem>
#include <string>

#include "main/window/simulation/DailyReport.h"
#include "main/window/simulation/Simulation.h"
#include "main/window/simulation/tests/SeasonFixture.h"
#include "platform/grid/GridWorkbook.h"

using namespace qelm::platform;
using namespace qelm::window;
using qelm::window::testing::SeasonTest;

namespace {

// A one-season fixture with nothing ticked, so each test's columns come only from its own tick
// call.
class DailyReportTest : public SeasonTest {
 protected:
  DailyReportTest() {
    // Unticks every report box, so that NeverOptionSaysNothing sees only the DOY and Date columns.
    for (auto& [i, box] : form.chkReport) box.setValue(0);
    // Eleven days, 100 to 110, which gives the 12 report rows expected below.
    period(100, 110);
    form.txtSowingDate.setText("100");  // a crop sown after the last day is refused
  }
  // Ticks report variables by index. The tests show index 1 as "DVS (-)", 2 as "AGB tot
  // (tAGB/ha)", 7 as "Sterility Index (-)", 12 as "Blast disease risk" and 13 as "Water level
  // (cm)".
  void tick(std::initializer_list<int> variables) {
    for (int i : variables) form.chkReport(i).setValue(1);
  }
  // Cells are addressed (column, row). Row 1 holds the titles, column 1 the day of year and column
  // 2 the date, and ticked variables follow from column 3 in increasing index order.
  const Grid& report() const { return form.sprOutputNotVisible; }
};

TEST_F(DailyReportTest, OneRowPerSimulatedDayFromTheInitialToTheFinalDate) {
  tick({1, 13});
  ASSERT_TRUE(RunSimulation(form, state));
  EXPECT_EQ(report().text(1, 1), "DOY");
  EXPECT_EQ(report().text(2, 1), "Date");
  EXPECT_EQ(report().text(3, 1), "DVS (-)");
  EXPECT_EQ(report().text(4, 1), "Water level (cm)");
  EXPECT_EQ(report().lastDataRow(), 12);  // the title row and 11 days
  EXPECT_EQ(report().lastDataCol(), 4);
  for (int r = 2; r <= 12; ++r) {
    // Row 2 is the first day: r = 2 gives day 100 and r = 12 gives day 110.
    const int day = 100 + r - 2;
    EXPECT_EQ(report().value(1, r), day);
    // The Date column stays empty on every day row.
    EXPECT_TRUE(report().text(2, r).empty());
    // The cell holds a double; narrowing it back to float must give exactly the 32-bit DVS of that
    // day.
    EXPECT_EQ(static_cast<float>(*report().value(3, r)), state.DVS[day]);
    // The fixture floods the field at a fixed 10 cm, so every day reads 10.
    EXPECT_EQ(report().value(4, r), 10.0);
  }
}

// Ticks 7 and 12 land in columns 3 and 4 in index order, whatever their places on the charts.
TEST_F(DailyReportTest, VariablesMapToTheirChartColumns) {
  tick({7, 12});
  state.InitialDate = 200;
  state.FinalDate = 200;
  state.SterilityDay[200] = 0.013f;
  state.RiskLevel[200] = 2;
  FillCharts(form, state);
  BuildReport(form, state, 0);
  EXPECT_EQ(report().text(3, 1), "Sterility Index (-)");
  EXPECT_EQ(report().text(4, 1), "Blast disease risk");
  // The sterility index is multiplied by 100 in 64 bits and rounded once, so 0.013f gives the
  // float next to 1.3 rather than 1.3f itself.
  EXPECT_EQ(static_cast<float>(*report().value(3, 2)), static_cast<float>(double(0.013f) * 100));
  EXPECT_EQ(report().value(4, 2), 2.0);
  // Names are indexed by the same number as the tick box: index 13 is the water level.
  EXPECT_EQ(state.OutputVariableNames[13], "Water level (cm)");
}

TEST_F(DailyReportTest, SingleValuesShowAsTheirShortestDecimalAndStayNumbers) {
  // A 32-bit 19.3 widened to 64 bits would read 19.299999237060547; the
  // report shows and saves 19.3, the shortest text that reads back as the
  // same 32-bit value. A value that needs every digit keeps them all.
  tick({8, 9});
  // Two days, 200 and 201, fill rows 2 and 3.
  state.InitialDate = 200;
  state.FinalDate = 201;
  state.TmaxAir[200] = 19.3f;
  // One third needs eight significant digits, "0.33333334", to read back as the same float.
  state.TmaxAir[201] = 1.0f / 3.0f;
  // The float just above 19.3f cannot be written as "19.3"; its shortest round-trip text is
  // "19.300001".
  state.TminAir[200] = std::nextafter(19.3f, 20.0f);
  state.TminAir[201] = 0.1f;
  FillCharts(form, state);
  BuildReport(form, state, 0);
  const struct {
    int col, row;
    const char* text;
    // The 32-bit value that the cell's number must narrow back to.
    float single;
  } cases[] = {{3, 2, "19.3", 19.3f},
               {3, 3, "0.33333334", 1.0f / 3.0f},
               {4, 2, "19.300001", std::nextafter(19.3f, 20.0f)},
               {4, 3, "0.1", 0.1f}};
  for (const auto& c : cases) {
    EXPECT_EQ(report().text(c.col, c.row), c.text);
    ASSERT_TRUE(report().value(c.col, c.row));
    // The stored number is the double parsed from the shown text: 19.3, not the widened
    // 19.299999237060547.
    EXPECT_EQ(*report().value(c.col, c.row), std::stod(c.text)) << c.text;  // a number, parsed from that text
    EXPECT_EQ(static_cast<float>(*report().value(c.col, c.row)), c.single) << c.text;  // nothing lost
  }
  // The workbook holds the same numbers.
  const auto path = std::filesystem::temp_directory_path() / "qelm-daily-report-shortest.xlsx";
  std::string error;
  // On failure the export fills error, which is streamed into the assertion message.
  ASSERT_TRUE(exportGridToWorkbook(report(), path.string(), "QELM", error)) << error;
  WorkbookFile file(path.string());
  Grid back("back", 10, 10);
  ASSERT_TRUE(file.importSheet(back, 0));
  // Reading the workbook back gives the same double and the same text, so the file keeps the short
  // decimal as well.
  EXPECT_EQ(back.value(3, 2), 19.3);
  EXPECT_EQ(back.text(3, 2), "19.3");
  EXPECT_EQ(back.value(4, 3), 0.1);
  std::filesystem::remove(path);
}

// With only index 12 ticked, the grid ends at column 3 and no other variable adds a column.
TEST_F(DailyReportTest, OnlyTheBlastRiskTickedGivesOneColumnOfRiskLevels) {
  tick({12});
  state.InitialDate = 200;
  state.FinalDate = 202;
  state.RiskLevel[200] = 0, state.RiskLevel[201] = 1, state.RiskLevel[202] = 3;
  FillCharts(form, state);
  BuildReport(form, state, 0);
  EXPECT_EQ(report().lastDataCol(), 3);
  EXPECT_EQ(report().text(3, 1), "Blast disease risk");
  for (int r = 2; r <= 4; ++r) {
    // Row r is day 198 + r: row 2 is day 200 and row 4 is day 202.
    EXPECT_EQ(report().value(1, r), 198.0 + r);
    // The risk levels 0, 1 and 3 come back as the same whole numbers.
    EXPECT_EQ(report().value(3, r), state.RiskLevel[static_cast<std::size_t>(198 + r)]);
  }
  EXPECT_EQ(report().lastDataRow(), 4);
}

// With neither the ask nor the always option set, a run shows no message and opens no file dialog.
// It still fills the grid: DOY, Date and three variables make five columns.
TEST_F(DailyReportTest, NeverOptionSaysNothingAlsoWithVariablesTicked) {
  tick({1, 5, 13});
  ASSERT_TRUE(RunSimulation(form, state));
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(doubles.dialogs.files.empty());
  EXPECT_EQ(report().lastDataCol(), 5);
}

// The first run fills six columns over twelve rows. The second, with one variable over days 100 to
// 104, must leave three columns and six rows, so the old columns 4 to 6 and rows 7 to 12 have to
// be cleared.
TEST_F(DailyReportTest, ASecondReportKeepsNoTraceOfTheFirst) {
  tick({1, 2, 3, 4});
  ASSERT_TRUE(RunSimulation(form, state));
  EXPECT_EQ(report().lastDataCol(), 6);
  for (int i : {2, 3, 4}) form.chkReport(i).setValue(0);
  period(100, 104);
  ASSERT_TRUE(RunSimulation(form, state));
  EXPECT_EQ(report().lastDataCol(), 3);
  EXPECT_EQ(report().lastDataRow(), 6);
}

TEST_F(DailyReportTest, AskOptionCancelledSavesNothingAndSaysNothingMore) {
  form.optReportAsk.setValue(true);
  // Scripts the message double's answer, so the save question is cancelled.
  doubles.dialogs.answerMessage(MsgResult::Cancel);
  ASSERT_TRUE(RunSimulation(form, state));
  // Cancelling ends the saving after the one question: no further message and no file dialog.
  ASSERT_EQ(messages(), std::vector<std::string>{"Simulation carried out regularly. Do you want to save results?"});
  EXPECT_EQ(doubles.dialogs.messages[0].buttons, MsgButtons::OKCancel);
  EXPECT_TRUE(doubles.dialogs.files.empty());
}

TEST_F(DailyReportTest, NothingTickedIsReportedWhenSavingIsAsked) {
  form.optReportAsk.setValue(true);
  // With no scripted answer the question is taken as OK, so the next check is reached.
  ASSERT_TRUE(RunSimulation(form, state));  // OK to the question
  // The question is followed by the warning that nothing is ticked, shown with an exclamation
  // icon, and no file is asked for.
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1],
            "You have not selected variables to be introduced in the report. Go back to the Control "
            "section, select the variables and rerun the simulation");
  EXPECT_EQ(doubles.dialogs.messages[1].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(doubles.dialogs.files.empty());
}

// Nothing ticked and no save option: only the two fixed title columns, and no day rows, because a
// row is written only with a variable.
TEST_F(DailyReportTest, NeverOptionSaysNothing) {
  ASSERT_TRUE(RunSimulation(form, state));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(report().lastDataCol(), 2);  // only "DOY" and "Date"
  EXPECT_EQ(report().lastDataRow(), 1);  // and no days without a variable
}

// With the always option, the run asks for a file with the given title and writes the report there
// without a question.
TEST_F(DailyReportTest, AlwaysOptionWritesTheWorkbook) {
  tick({1, 2});
  form.optReportAlways.setValue(true);
  const auto path = std::filesystem::temp_directory_path() / "qelm-daily-report-test.xlsx";
  // Removes any file from an earlier run, so the exists check sees this run's write.
  std::filesystem::remove(path);
  // Scripts the file dialog double to return this path.
  doubles.dialogs.chooseFile(path.string());
  ASSERT_TRUE(RunSimulation(form, state));
  ASSERT_EQ(doubles.dialogs.files.size(), 1u);
  EXPECT_EQ(doubles.dialogs.files[0].title, "QELM - Save a report file");
  ASSERT_TRUE(std::filesystem::exists(path));
  qelm::platform::WorkbookFile file(path.string());
  ASSERT_EQ(file.test(), 1);
  Grid back("back", 10, 400);
  ASSERT_TRUE(file.importSheet(back, 0));
  // The workbook holds the title row and the 11 days, as the grid does.
  EXPECT_EQ(back.lastDataRow(), 12);
  // Ticks 1 and 2 put the biomass in column 4.
  EXPECT_EQ(back.text(4, 1), "AGB tot (tAGB/ha)");
  EXPECT_EQ(back.value(1, 12), 110.0);
  // The saved value of the last day equals the grid's value in memory.
  EXPECT_EQ(back.value(4, 12), report().value(4, 12));
  std::filesystem::remove(path);
}

}  // namespace
