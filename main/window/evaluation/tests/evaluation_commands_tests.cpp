// The Evaluation tab on the example season: measured data opened for an
// output variable, each run evaluated into the fitting grid, combinations
// recovered and the fitting matrix exported.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "main/calibration/Pairing.h"
#include "main/window/Utilities.h"
#include "main/window/calibration/ExampleMeasuredData.h"
#include "main/window/commands/SimulationCommands.h"
#include "main/window/evaluation/ParameterCombination.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm::window;
using qelm::platform::MsgButtons;
namespace fs = std::filesystem;

namespace {

constexpr const char* kAGB = "AGB tot (tAGB/ha)";

class EvaluationTest : public ::testing::Test {
 protected:
  EvaluationTest() {
    form.load();
    FillExampleWindow(form);
  }

  std::vector<std::string> messages() const { return doubles.dialogs.messageTexts(); }
  bool Shown(const std::string& part) const {
    for (const auto& t : messages())
      if (t.find(part) != std::string::npos) return true;
    return false;
  }

  // Runs the season and picks the evaluation variable from the list.
  void RunAndPick(const char* variable = kAGB) {
    ASSERT_TRUE(commands.Run());
    const auto& items = form.cmbEvalVariable.items();
    const auto it = std::find(items.begin(), items.end(), variable);
    ASSERT_NE(it, items.end());
    form.cmbEvalVariable.pick(static_cast<int>(it - items.begin()));
  }

  // The simulated value of a day in the last run's chart table.
  float Simulated(int day, int column = 1) {
    return commands.state().ChartMainData.at(
        static_cast<std::size_t>(day - commands.state().InitialDate))[static_cast<std::size_t>(column)];
  }

  // A measured-data file (CSV: one sheet) in the working folder.
  std::string WriteMeasured(const std::string& name, const std::vector<std::pair<int, double>>& rows) {
    const fs::path file = qelm::platform::workingFolder() / name;
    std::ofstream out(file);
    out << "DOY,measured\n";
    char line[64];
    for (auto [day, value] : rows) {
      std::snprintf(line, sizeof line, "%d,%.9g\n", day, value);
      out << line;
    }
    return file.string();
  }

  void Open(const std::string& file) {
    doubles.dialogs.chooseFile(file);
    form.mnuOpenMeasuredData.click();
  }

  // Measured values 1 t/ha off the simulated ones, alternately above and
  // below, on days 120 (the first simulated day), 160, 200, 260 and 300
  // (the last), plus day 301, which was not simulated.
  std::string OffByOne() {
    std::vector<std::pair<int, double>> rows;
    int k = 0;
    for (int day : {120, 160, 200, 260, 300}) rows.emplace_back(day, Simulated(day) + (k++ % 2 ? -1.0 : 1.0));
    rows.emplace_back(301, 5.0);
    return WriteMeasured("agb.csv", rows);
  }

  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  frmMain form{services};
  SimulationCommands commands{form};
  EvaluationCommands& evaluation = commands.evaluation();
};

TEST_F(EvaluationTest, OpeningMeasuredDataWithoutAVariableAsksForOne) {
  RunAndPick();
  form.cmbEvalVariable.setText("");
  form.SSTab1.setTab(kTabCrop);
  doubles.dialogs.answerMessage(qelm::platform::MsgResult::Cancel);
  form.mnuOpenMeasuredData.click();
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text, "Before importing measured data you have to select a variable");
  EXPECT_EQ(doubles.dialogs.messages[0].buttons, MsgButtons::OKCancel);
  EXPECT_EQ(form.SSTab1.tab(), kTabEvaluation);
  EXPECT_TRUE(doubles.dialogs.files.empty());
}

TEST_F(EvaluationTest, ATypedNameThatIsNoVariableIsReported) {
  RunAndPick();
  form.cmbEvalVariable.setText("AGB");
  form.mnuOpenMeasuredData.click();
  EXPECT_TRUE(Shown("\"AGB\" is not a variable that can be evaluated"));
  EXPECT_TRUE(Shown("GAI (m2/m2)"));
  EXPECT_TRUE(doubles.dialogs.files.empty());
  // A run with that text evaluates nothing and says so again.
  doubles.dialogs.messages.clear();
  EXPECT_TRUE(commands.Run());
  EXPECT_TRUE(Shown("is not a variable that can be evaluated"));
  EXPECT_EQ(form.sprFitting.lastDataRow(), 0);
}

TEST_F(EvaluationTest, MeasuredDataBeforeAnyRunAskForARun) {
  form.cmbEvalVariable.setText(kAGB);
  form.SSTab1.setTab(kTabEvaluation);
  form.Toolbar1.clickButton(toolbar::kOpen);
  EXPECT_EQ(messages(), std::vector<std::string>{"Run a simulation before evaluating it against measured data."});
  EXPECT_TRUE(doubles.dialogs.files.empty());
}

// Without a completed run there is no simulated series: "Open" on the
// Evaluation tab says so instead of asking for a variable or a file, also
// when an earlier run's results are still in the run state.
TEST_F(EvaluationTest, MeasuredDataNeedACompletedRun) {
  form.SSTab1.setTab(kTabEvaluation);
  form.Toolbar1.clickButton(toolbar::kOpen);
  EXPECT_EQ(messages(), std::vector<std::string>{"Run a simulation before evaluating it against measured data."});
  EXPECT_TRUE(doubles.dialogs.files.empty());
  EXPECT_FALSE(form.mnuOpenMeasuredData.enabled());

  RunAndPick();
  form.txtFinalDate.setText("");  // the next run stops at its inputs
  EXPECT_FALSE(commands.Run());
  doubles.dialogs.messages.clear();
  form.SSTab1.setTab(kTabEvaluation);
  doubles.dialogs.chooseFile(OffByOne());
  form.Toolbar1.clickButton(toolbar::kOpen);
  EXPECT_EQ(messages(), std::vector<std::string>{"Run a simulation before evaluating it against measured data."});
  EXPECT_TRUE(doubles.dialogs.files.empty());
}

TEST_F(EvaluationTest, AnImportEvaluatesTheRunAndStartsTheFittingGrid) {
  RunAndPick();
  form.SSTab1.setTab(kTabCrop);
  Open(OffByOne());
  ASSERT_FALSE(doubles.dialogs.files.empty());
  EXPECT_EQ(doubles.dialogs.files.back().title, "QELM - Open a measured data file");
  EXPECT_EQ(form.SSTab1.tab(), kTabEvaluation);
  // The day after the last simulated day is left out, and the user is told.
  EXPECT_TRUE(Shown("fall on days that were not simulated (days 120 to 300)"));
  EXPECT_TRUE(Shown(": 7."));

  const auto& st = evaluation.state();
  ASSERT_EQ(st.PairedSeries.size(), 6u);
  EXPECT_TRUE(st.PairedSeries[0].matched);  // day 120, the first simulated day
  EXPECT_FALSE(st.PairedSeries[5].matched);
  // Every matched pair is 1 off: RMSE exactly 1 whatever the simulated values.
  ASSERT_TRUE(st.FitRMSE.has_value());
  EXPECT_NEAR(*st.FitRMSE, 1, 1e-6);

  // The time series holds the simulated days 120 to 300, the measured
  // points on their days and nothing elsewhere.
  const auto& ts = form.ChartEvaluation;
  ASSERT_EQ(ts.rowCount(), 181);
  EXPECT_EQ(ts.rowLabel(1), "120");
  EXPECT_EQ(ts.rowLabel(181), "300");
  EXPECT_FLOAT_EQ(static_cast<float>(ts.data()[0][0]), Simulated(120));
  EXPECT_NEAR(ts.data()[0][1], Simulated(120) + 1.0, 1e-5);
  EXPECT_TRUE(std::isnan(ts.data()[1][1]));
  EXPECT_EQ(ts.series(2).markerStyle, 9);
  EXPECT_FALSE(ts.series(2).showLine);
  EXPECT_EQ(ts.axis(1).title, kAGB);

  const auto& one = form.Chart1to1;
  ASSERT_EQ(one.rowCount(), 5);
  EXPECT_EQ(one.columnCount(), 6);
  // Both axes from 0 to one past the larger of the rounded maxima.
  double maxMeasured = 0, maxSimulated = 0;
  int k = 0;
  for (int day : {120, 160, 200, 260, 300}) {
    maxSimulated = std::max(maxSimulated, double(Simulated(day)));
    maxMeasured = std::max(maxMeasured, Simulated(day) + (k++ % 2 ? -1.0 : 1.0));
  }
  EXPECT_EQ(one.axis(0).minimum, 0);
  EXPECT_EQ(one.axis(1).maximum, one.axis(0).maximum);
  EXPECT_EQ(one.axis(0).maximum, std::max(std::nearbyint(maxMeasured), std::nearbyint(maxSimulated)) + 1);
  EXPECT_TRUE(form.lblR2.visible());
  EXPECT_EQ(form.lblR2.caption().rfind("R2=", 0), 0u);

  // Row 1 of the fitting grid and combination 1.
  EXPECT_EQ(form.sprFitting.buttonCaption(1, 1), "Comb. # 1");
  EXPECT_EQ(form.sprFitting.text(10, 1), "1.0000");
  EXPECT_EQ(form.sprFitting.text(2, 1), "");
  for (int c = 3; c <= 11; ++c) EXPECT_FALSE(form.sprFitting.text(c, 1).empty()) << c;
  EXPECT_TRUE(fs::exists(qelm::calibration::CombinationFile(1)));
  EXPECT_EQ(evaluation.state().FitRow, 2);
}

TEST_F(EvaluationTest, EveryRunAddsARowAndAnImportStartsAgainAtTheFirst) {
  RunAndPick();
  const std::string file = OffByOne();
  Open(file);
  form.txtRUE.setText("2.6");
  ASSERT_TRUE(commands.Run());
  EXPECT_EQ(form.sprFitting.buttonCaption(1, 2), "Comb. # 2");
  // A better light-use efficiency raises the biomass: the indices moved.
  EXPECT_NE(form.sprFitting.text(3, 2), form.sprFitting.text(3, 1));
  ASSERT_TRUE(commands.Run());
  EXPECT_EQ(form.sprFitting.buttonCaption(1, 3), "Comb. # 3");
  Open(file);
  EXPECT_EQ(evaluation.state().FitRow, 2);
  EXPECT_EQ(form.sprFitting.buttonCaption(1, 3), "Comb. # 3");  // later rows stay until rewritten
}

TEST_F(EvaluationTest, ARowsButtonRecoversItsCombinationAndRunsAgain) {
  RunAndPick();
  Open(OffByOne());
  const std::string firstRRMSE = form.sprFitting.text(3, 1);
  form.txtRUE.setText("3.1");
  form.txtTopt.setText("26");
  ASSERT_TRUE(commands.Run());
  doubles.dialogs.messages.clear();
  form.SSTab1.setTab(kTabCrop);
  form.sprFitting.clickButton(1, 1);
  EXPECT_EQ(form.txtRUE.text(), "2.3");
  EXPECT_EQ(form.txtTopt.text(), "28");
  EXPECT_EQ(form.SSTab1.tab(), kTabEvaluation);
  EXPECT_EQ(messages().back(), "The combination #1 has been successively recovered");
  // The run of the recovered values is row 3, equal to row 1, with a file
  // holding the same 26 values.
  EXPECT_EQ(form.sprFitting.buttonCaption(1, 3), "Comb. # 3");
  EXPECT_EQ(form.sprFitting.text(3, 3), firstRRMSE);
  auto lines = [](int n) {
    std::ifstream in(qelm::calibration::CombinationFile(n), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(lines(3), lines(1));
}

// A row's combination keeps the texts as they stood, commas and line breaks
// included, through the fitting grid's own save and recovery.
TEST_F(EvaluationTest, ARecoveredCombinationKeepsTypedTexts) {
  form.txtDLC.setText("1,5\n2");
  form.txtDLO.setText(" 14 ");
  RunAndPick();
  Open(OffByOne());
  const auto saved = qelm::calibration::CombinationLines(form);
  form.txtDLC.setText("");
  form.txtDLO.setText("");
  doubles.dialogs.messages.clear();
  form.sprFitting.clickButton(1, 1);
  EXPECT_EQ(messages().back(), "The combination #1 has been successively recovered");
  EXPECT_EQ(qelm::calibration::CombinationLines(form), saved);
  EXPECT_EQ(form.txtDLC.text(), "1,5\n2");
}

TEST_F(EvaluationTest, AMissingCombinationIsReportedAndChangesNothing) {
  RunAndPick();
  Open(OffByOne());
  fs::remove(qelm::calibration::CombinationFile(1));
  form.txtRUE.setText("3.1");
  doubles.dialogs.messages.clear();
  form.sprFitting.clickButton(1, 1);
  EXPECT_EQ(form.txtRUE.text(), "3.1");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("The combination #1 cannot be recovered"), std::string::npos);
  EXPECT_EQ(evaluation.state().FitRow, 2);  // no run
}

TEST_F(EvaluationTest, TheFittingMatrixIsExportedWithoutLeftoversOfALongerOne) {
  RunAndPick();
  std::vector<std::pair<int, double>> many;
  for (int day = 130; day <= 290; day += 2) many.emplace_back(day, Simulated(day) * 1.1);
  Open(WriteMeasured("many.csv", many));
  const fs::path first = qelm::platform::workingFolder() / "matrix-long.xlsx";
  fs::remove(first);
  doubles.dialogs.chooseFile(first.string());
  form.mnuExtractFittingMatrix.click();
  ASSERT_TRUE(fs::exists(first));

  Open(OffByOne());
  const fs::path second = qelm::platform::workingFolder() / "matrix-short.xlsx";
  fs::remove(second);
  doubles.dialogs.chooseFile(second.string());
  form.Toolbar1.clickButton(toolbar::kExportFittingMatrix);
  EXPECT_EQ(doubles.dialogs.files.back().title, "QELM - Save a Export the Fitting Matrix file");

  qelm::platform::Grid back("back", 3, 400);
  ImportWorkbookIntoGrid(back, second.string(), services);
  EXPECT_EQ(back.lastDataRow(), 6);  // heading and the five matched pairs
  EXPECT_EQ(back.text(1, 1), "measured");
  EXPECT_EQ(back.text(2, 1), "simulated");
  EXPECT_NEAR(*back.value(2, 2), Simulated(120), 1e-5);
  EXPECT_NEAR(*back.value(1, 2), Simulated(120) + 1.0, 1e-5);
}

TEST_F(EvaluationTest, NoFittingMatrixWithoutPairs) {
  form.mnuExtractFittingMatrix.click();
  EXPECT_EQ(messages(), std::vector<std::string>{"Run a simulation before evaluating it against measured data."});
  EXPECT_TRUE(doubles.dialogs.files.empty());
  doubles.dialogs.messages.clear();
  RunAndPick();
  Open(WriteMeasured("outside.csv", {{10, 1.0}, {11, 2.0}}));
  EXPECT_TRUE(Shown("No measured day lies within the simulated days 120 to 300"));
  doubles.dialogs.messages.clear();
  form.mnuExtractFittingMatrix.click();
  EXPECT_EQ(messages(), std::vector<std::string>{"Fitting Matrix does not exist"});
  // The row of such an evaluation shows n.a., never a NaN.
  for (int c = 3; c <= 11; ++c) EXPECT_EQ(form.sprFitting.text(c, 1), "n.a.") << c;
}

TEST_F(EvaluationTest, EqualMeasuredValuesGiveNoLineAndSayWhy) {
  RunAndPick();
  Open(WriteMeasured("flat.csv", {{150, 2.0}, {200, 2.0}, {250, 2.0}}));
  EXPECT_TRUE(Shown("cannot be fitted (singular matrix)"));
  for (int c : {6, 7, 8, 9}) EXPECT_EQ(form.sprFitting.text(c, 1), "n.a.") << c;
  EXPECT_EQ(form.sprFitting.text(4, 1), "n.a.");  // EF: all observed equal
  EXPECT_NE(form.sprFitting.text(3, 1), "n.a.");
  EXPECT_EQ(form.lblR2.caption(), "R2=n.a.; F=n.a.(n.a.)");
  for (const auto& row : form.Chart1to1.data()) EXPECT_TRUE(std::isnan(row[3]));
}

TEST_F(EvaluationTest, ACancelledImportLeavesNoRowsOfAnEarlierSheet) {
  RunAndPick();
  std::vector<std::pair<int, double>> many;
  for (int day = 121; day <= 170; ++day) many.emplace_back(day, 1.0);
  Open(WriteMeasured("long.csv", many));
  ASSERT_EQ(form.sprMeasured.lastDataRow(), 51);
  doubles.dialogs.cancelFile();
  form.SSTab1.setTab(kTabOutput);
  form.mnuOpenMeasuredData.click();
  EXPECT_EQ(form.sprMeasured.lastDataRow(), 0);
  EXPECT_EQ(form.SSTab1.tab(), kTabOutput);
  // A later run finds no measured data: the series is drawn, no row added.
  const int rows = form.sprFitting.lastDataRow();
  ASSERT_TRUE(commands.Run());
  EXPECT_EQ(form.sprFitting.lastDataRow(), rows);
  EXPECT_EQ(form.ChartEvaluation.rowCount(), 181);
  EXPECT_TRUE(form.ChartEvaluation.series(1).showLine);
}

// Only a cancelled dialog ends the import quietly: a sheet whose heading row
// starts with an empty cell is evaluated, a sheet without data is refused.
TEST_F(EvaluationTest, AnEmptyFirstCellIsToldFromACancelledDialog) {
  const struct {
    const char* name;
    const char* csv;  // none: the dialog is cancelled
    const char* message;
    bool evaluated;
  } cases[] = {
      {"cancelled", nullptr, nullptr, false},
      {"empty first heading", ",measured\n150,1.5\n200,6\n250,11\n", nullptr, true},
      {"nothing below an empty heading", ",\n",
       "The sheet holds no measured data: below its heading row, each row needs the day of year in column 1 and the "
       "measured value in column 2.",
       false},
  };
  RunAndPick();
  for (const auto& c : cases) {
    doubles.dialogs.messages.clear();
    form.sprFitting.clearData();
    form.SSTab1.setTab(kTabOutput);
    if (c.csv) {
      const fs::path file = qelm::platform::workingFolder() / "first cell.csv";
      std::ofstream(file) << c.csv;
      doubles.dialogs.chooseFile(file.string());
    } else {
      doubles.dialogs.cancelFile();
    }
    form.mnuOpenMeasuredData.click();
    EXPECT_EQ(messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.name;
    EXPECT_EQ(form.sprFitting.text(3, 1).empty(), !c.evaluated) << c.name;
    EXPECT_EQ(form.SSTab1.tab(), c.evaluated ? kTabEvaluation : kTabOutput) << c.name;
  }
}

// An import that ends without measured data (the dialog cancelled, a file
// refused, a sheet with a heading row and no data) leaves no evaluation the
// program no longer holds: both charts empty, the scatter chart's axes as at
// start-up, no regression label, and no fitting matrix to export.
TEST_F(EvaluationTest, AnImportWithoutDataLeavesNoEvaluationShown) {
  const struct {
    const char* name;
    const char* content;  // none: the dialog is cancelled
  } cases[] = {
      {"cancelled", nullptr},
      {"no workbook", "PK\3\4 not a workbook"},
      {"a heading row and no data", "DOY,measured\n"},
  };
  frmMain startUp{services};
  startUp.load();
  RunAndPick();
  for (const auto& c : cases) {
    Open(OffByOne());
    ASSERT_EQ(form.Chart1to1.rowCount(), 5) << c.name;
    ASSERT_TRUE(form.lblR2.visible()) << c.name;
    if (c.content) {
      const fs::path file = qelm::platform::workingFolder() / (std::string(c.name) + ".xlsx");
      std::ofstream(file, std::ios::binary) << c.content;
      doubles.dialogs.chooseFile(file.string());
    } else {
      doubles.dialogs.cancelFile();
    }
    form.mnuOpenMeasuredData.click();

    EXPECT_EQ(form.ChartEvaluation.rowCount(), 0) << c.name;
    const auto& one = form.Chart1to1;
    EXPECT_EQ(one.rowCount(), 0) << c.name;
    EXPECT_EQ(one.columnCount(), startUp.Chart1to1.columnCount()) << c.name;
    EXPECT_EQ(one.rowLabel(1), "") << c.name;
    for (int id : {qelm::platform::Chart::kAxisX, qelm::platform::Chart::kAxisY}) {
      const auto &axis = one.axis(id), &initial = startUp.Chart1to1.axis(id);
      EXPECT_EQ(axis.autoScale, initial.autoScale) << c.name << ", axis " << id;
      EXPECT_EQ(axis.minimum, initial.minimum) << c.name << ", axis " << id;
      EXPECT_EQ(axis.maximum, initial.maximum) << c.name << ", axis " << id;
      EXPECT_EQ(axis.majorDivision, initial.majorDivision) << c.name << ", axis " << id;
      EXPECT_EQ(axis.title, initial.title) << c.name << ", axis " << id;
    }
    EXPECT_FALSE(form.lblR2.visible()) << c.name;
    EXPECT_EQ(form.lblR2.caption(), "") << c.name;
    doubles.dialogs.messages.clear();
    form.mnuExtractFittingMatrix.click();
    EXPECT_EQ(messages(), std::vector<std::string>{"Fitting Matrix does not exist"}) << c.name;
  }
}

TEST_F(EvaluationTest, TheFittingGridGrowsBeyondFiveHundredRows) {
  RunAndPick();
  Open(OffByOne());
  evaluation.state().FitRow = 500;
  evaluation.FittingToGrid();
  evaluation.FittingToGrid();
  EXPECT_GE(form.sprFitting.maxRows(), 501);
  EXPECT_EQ(form.sprFitting.buttonCaption(1, 501), "Comb. # 501");
  EXPECT_TRUE(fs::exists(qelm::calibration::CombinationFile(501)));
}

// A message names the first 20 rows left out and counts the rest, however
// many rows the measured file has.
TEST_F(EvaluationTest, AMessageNamesTwentyRowsAndCountsTheRest) {
  const struct {
    int outside;
    std::string tail;
  } cases[] = {
      {20, "21."},
      {21, "21, \u2026 and 1 more row."},
      {25, "21, \u2026 and 5 more rows."},
      {1235, "21, \u2026 and 1,215 more rows."},
      {100000, "21, \u2026 and 99,980 more rows."},
  };
  RunAndPick();
  for (const auto& c : cases) {
    doubles.dialogs.messages.clear();
    // Grid rows 2 to outside + 1 fall on day 10, before the season; the last
    // two rows pair.
    std::vector<std::pair<int, double>> rows(static_cast<std::size_t>(c.outside), {10, 1.0});
    rows.emplace_back(150, 1.0);
    rows.emplace_back(200, 2.0);
    Open(WriteMeasured("outside.csv", rows));
    std::string expected =
        "These rows of the measured data fall on days that were not simulated (days 120 to 300) and are left out of "
        "the indices: ";
    for (int r = 2; r <= 20; ++r) expected += std::to_string(r) + ", ";
    expected += c.tail;
    EXPECT_EQ(messages(), std::vector<std::string>{expected}) << c.outside;
  }
}

TEST_F(EvaluationTest, UnreadableMeasuredRowsAreNamed) {
  RunAndPick();
  const fs::path file = qelm::platform::workingFolder() / "bad.csv";
  std::ofstream(file) << "DOY,AGB\n150,1.5\nabc,2\n200,\n250,7\n";
  Open(file.string());
  EXPECT_TRUE(Shown("no number for the day or the value and are left out: 3, 4."));
  EXPECT_EQ(qelm::calibration::MatchedCount(evaluation.state().PairedSeries), 2);
}

// Rows left out of the indices are named by what keeps them out: a missing
// or unreadable cell, a number single precision cannot hold, or a day that
// was not simulated (only rows whose cells are numbers). Every row keeps its
// pair, and the indices are those of the matched rows alone.
TEST_F(EvaluationTest, EachRowLeftOutIsNamedOnceForItsReason) {
  constexpr const char* kMixed =
      "DOY,AGB\n150,1.5\n99999,2\nabc,2\n200,\n,3\n10,4\n,\n301,5\n250,1e39\n1e39,6\n300,7\n120,x\n150.5,1\n-5,2\n";
  const std::string unreadable =
      "These rows of the measured data have no number for the day or the value and are left out: ";
  const std::string beyond =
      "These rows of the measured data hold a number that is not finite in single precision (not a number, infinite, "
      "or beyond 3.402823E+38 in size) and are left out: ";
  const std::string outside =
      "These rows of the measured data fall on days that were not simulated (days 120 to 300) and are left out of the "
      "indices: ";
  struct Expected {
    int gridRow;
    int day;  // the simulated day it pairs with; 0: unmatched
    float measured;
  };
  const std::vector<Expected> mixedPairs = {{2, 150, 1.5f}, {3, 0, 2},  {4, 0, 2},  {5, 0, 0},  {6, 0, 3},
                                            {7, 0, 4},      {9, 0, 5},  {10, 0, 0}, {11, 0, 6}, {12, 300, 7},
                                            {13, 0, 0},     {14, 0, 1}, {15, 0, 2}};
  const struct {
    const char* name;
    const char* variable;
    const char* csv;
    int lastRow;
    std::vector<std::string> messages;
    std::vector<Expected> pairs;
  } cases[] = {
      {"mixed, biomass",
       kAGB,
       kMixed,
       15,
       {unreadable + "4, 5, 6, 13.", beyond + "10, 11.", outside + "3, 7, 9, 14, 15."},
       mixedPairs},
      {"mixed, green area",
       "GAI (m2/m2)",
       kMixed,
       15,
       {unreadable + "4, 5, 6, 13.", beyond + "10, 11.", outside + "3, 7, 9, 14, 15."},
       mixedPairs},
      {"no day simulated",
       kAGB,
       "DOY,AGB\n99999,1\nabc,2\n10,3\n",
       4,
       {unreadable + "3.",
        "No measured day lies within the simulated days 120 to 300: no agreement index can be computed."},
       {{2, 0, 1}, {3, 0, 2}, {4, 0, 3}}},
      {"outside between matched",
       kAGB,
       "DOY,AGB\n130,2\n400,3\n140,4\n",
       4,
       {outside + "3."},
       {{2, 130, 2}, {3, 0, 3}, {4, 140, 4}}},
      {"all simulated", kAGB, "DOY,AGB\n130,2\n140,4\n", 3, {}, {{2, 130, 2}, {3, 140, 4}}},
  };
  for (const auto& c : cases) {
    RunAndPick(c.variable);
    const fs::path file = qelm::platform::workingFolder() / "left out.csv";
    std::ofstream(file) << c.csv;
    doubles.dialogs.messages.clear();
    Open(file.string());
    EXPECT_EQ(messages(), c.messages) << c.name;
    EXPECT_EQ(form.sprMeasured.lastDataRow(), c.lastRow) << c.name;
    const auto& st = evaluation.state();
    ASSERT_EQ(st.PairedSeries.size(), c.pairs.size()) << c.name;
    std::vector<std::pair<int, double>> matched;
    for (std::size_t i = 0; i < c.pairs.size(); ++i) {
      const auto& p = st.PairedSeries[i];
      const Expected& e = c.pairs[i];
      EXPECT_EQ(p.gridRow, e.gridRow) << c.name << ", pair " << i;
      EXPECT_EQ(p.matched, e.day != 0) << c.name << ", row " << e.gridRow;
      EXPECT_EQ(p.measured, e.measured) << c.name << ", row " << e.gridRow;
      if (!e.day) continue;
      EXPECT_EQ(p.simulated, st.EvalSeries.at(static_cast<std::size_t>(e.day - 120)).simulated) << c.name;
      matched.emplace_back(e.day, e.measured);
    }
    if (matched.empty()) continue;
    std::vector<std::string> indices;
    for (int col = 3; col <= 11; ++col) indices.push_back(form.sprFitting.text(col, 1));
    Open(WriteMeasured("matched only.csv", matched));
    for (int col = 3; col <= 11; ++col)
      EXPECT_EQ(indices[col - 3], form.sprFitting.text(col, 1)) << c.name << ", " << col;
  }
}

// Rows on days outside the season cost the opening in proportion to their
// number: each row and each pair is looked at once, however many rows are
// left out.
TEST_F(EvaluationTest, RowsOnDaysNotSimulatedAreLookedAtOnce) {
  RunAndPick();
  std::vector<std::size_t> examined;
  for (std::size_t rows : {1000u, 2000u}) {
    Open(WriteMeasured("not simulated.csv", std::vector<std::pair<int, double>>(rows, {99999, 1.0})));
    ASSERT_EQ(evaluation.state().PairedSeries.size(), rows);
    examined.push_back(evaluation.measuredRowsExamined());
    EXPECT_LE(examined.back(), 2 * rows) << rows << " rows";
  }
  EXPECT_EQ(examined[1], 2 * examined[0]);
}

}  // namespace

namespace {

const fs::path kExamples = QELM_EXAMPLES;

// The bundled measured data are what the generator makes today, and the
// Evaluation tab works on them: the known parameters fit better than the
// example's own.
TEST_F(EvaluationTest, TheExampleMeasuredDataAreTheGeneratedOnes) {
  frmMain truth(services);
  truth.load();
  FillExampleWindow(truth);
  qelm::calibration::SetExampleTrueParameters(truth);
  SimulationCommands truthCommands(truth);
  ASSERT_TRUE(truthCommands.Run());
  const struct {
    int variable;
    std::uint32_t seed;
    const char* file;
  } sheets[] = {{2, qelm::calibration::kExampleSeedAGB, "example-measured-agb.xlsx"},
                {6, qelm::calibration::kExampleSeedGAI, "example-measured-gai.xlsx"}};
  for (const auto& s : sheets) {
    qelm::platform::Grid generated("generated", 10, 400), bundled("bundled", 10, 400);
    qelm::calibration::FillExampleMeasuredGrid(truthCommands.state(), s.variable, s.seed, generated);
    ImportWorkbookIntoGrid(bundled, (kExamples / s.file).string(), services);
    ASSERT_EQ(bundled.lastDataRow(), 17) << s.file;
    for (int r = 1; r <= 17; ++r)
      for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(bundled.text(c, r), generated.text(c, r)) << s.file << " " << r << "," << c;
      }
  }
}

TEST_F(EvaluationTest, TheExampleSeasonAgainstItsMeasuredBiomass) {
  RunAndPick();
  Open((kExamples / "example-measured-agb.xlsx").string());
  EXPECT_EQ(qelm::calibration::MatchedCount(evaluation.state().PairedSeries), 16);
  ASSERT_EQ(form.sprFitting.buttonCaption(1, 1), "Comb. # 1");
  const double defaultRRMSE = *evaluation.state().FitRRMSE;
  qelm::calibration::SetExampleTrueParameters(form);
  ASSERT_TRUE(commands.Run());
  EXPECT_EQ(form.sprFitting.buttonCaption(1, 2), "Comb. # 2");
  EXPECT_LT(*evaluation.state().FitRRMSE, defaultRRMSE);
  // Noise of 5 %: the true parameters leave a small relative error.
  EXPECT_LT(*evaluation.state().FitRRMSE, 10);
  EXPECT_GT(*evaluation.state().FitEF, 0.9);
  EXPECT_TRUE(evaluation.state().FitRRMSEcv.has_value());  // the last measurement precedes the harvest
}

}  // namespace

namespace {

// One matched pair is no matrix: the export says so and asks for no file.
TEST_F(EvaluationTest, AFittingMatrixNeedsTwoPairs) {
  RunAndPick();
  Open(WriteMeasured("one.csv", {{150, Simulated(150) + 0.5}, {301, 4.0}}));
  ASSERT_EQ(qelm::calibration::MatchedCount(evaluation.state().PairedSeries), 1);
  doubles.dialogs.messages.clear();
  const auto dialogs = doubles.dialogs.files.size();
  form.mnuExtractFittingMatrix.click();
  EXPECT_EQ(messages(), std::vector<std::string>{"Fitting Matrix does not exist"});
  EXPECT_EQ(doubles.dialogs.files.size(), dialogs);
}

// The matrix holds each pair's 32-bit values: a value 7 significant digits
// cannot tell from its neighbour reads back as itself.
TEST_F(EvaluationTest, TheFittingMatrixKeepsEverySinglePrecisionValue) {
  RunAndPick();
  const float close = std::nextafter(2.3f, 3.0f);  // "2.3" in 7 digits
  Open(WriteMeasured("close.csv", {{150, close}, {200, 1.0}}));
  const fs::path file = qelm::platform::workingFolder() / "matrix-close.xlsx";
  fs::remove(file);
  doubles.dialogs.chooseFile(file.string());
  form.mnuExtractFittingMatrix.click();
  qelm::platform::Grid back("back", 3, 400);
  ImportWorkbookIntoGrid(back, file.string(), services);
  ASSERT_TRUE(back.value(1, 2).has_value());
  EXPECT_EQ(static_cast<float>(*back.value(1, 2)), close);
  EXPECT_EQ(static_cast<float>(*back.value(2, 2)), Simulated(150));
  EXPECT_EQ(static_cast<float>(*back.value(2, 3)), Simulated(200));
}

// A measured number single precision cannot hold is left out with its row
// named; the rows that are numbers are evaluated as usual.
TEST_F(EvaluationTest, MeasuredNumbersBeyondSinglePrecisionAreNamedAndLeftOut) {
  RunAndPick();
  const fs::path file = qelm::platform::workingFolder() / "huge.csv";
  std::ofstream(file) << "DOY,AGB\n150,1.5\n160,1e39\n170,1e300\n200,6\n250,9\n";
  Open(file.string());
  EXPECT_TRUE(Shown("not finite in single precision"));
  EXPECT_TRUE(Shown("and are left out: 3, 4."));
  EXPECT_FALSE(Shown("do not differ"));
  EXPECT_EQ(qelm::calibration::MatchedCount(evaluation.state().PairedSeries), 3);
  for (int c = 3; c <= 11; ++c) {
    const std::string shown = form.sprFitting.text(c, 1);
    EXPECT_EQ(shown.find("INF"), std::string::npos) << c;
    EXPECT_EQ(shown.find("NAN"), std::string::npos) << c;
  }
}

// Measured data belong to the variable they were opened for: a run of
// another variable draws its own series under its own title and adds no row.
TEST_F(EvaluationTest, ARunOfAnotherVariableIsNotComparedWithTheMeasuredData) {
  RunAndPick();
  Open(OffByOne());
  ASSERT_EQ(evaluation.state().FitRow, 2);
  const auto& items = form.cmbEvalVariable.items();
  const auto stage = std::find(items.begin(), items.end(), "DVS (-)");
  ASSERT_NE(stage, items.end());
  form.cmbEvalVariable.pick(static_cast<int>(stage - items.begin()));
  doubles.dialogs.messages.clear();
  ASSERT_TRUE(commands.Run());
  EXPECT_TRUE(Shown("The measured data were opened for \"AGB tot (tAGB/ha)\""));
  EXPECT_EQ(evaluation.state().FitRow, 2);
  EXPECT_EQ(form.sprFitting.buttonCaption(1, 2), "");
  EXPECT_EQ(form.ChartEvaluation.axis(1).title, "DVS (-)");
  EXPECT_EQ(form.ChartEvaluation.axis(0).title, "Day of year");
  EXPECT_FLOAT_EQ(static_cast<float>(form.ChartEvaluation.data()[80][0]), Simulated(200, 0));
  // Back to biomass: the data are compared again.
  RunAndPick();  // picks biomass after its run
  ASSERT_TRUE(commands.Run());
  EXPECT_EQ(form.sprFitting.buttonCaption(1, 2), "Comb. # 2");
  EXPECT_EQ(form.ChartEvaluation.axis(1).title, kAGB);
}

// The one-to-one chart names the variable on both axes, unit included; the
// time series counts days of year.
TEST_F(EvaluationTest, ChartAxesNameTheVariableAndTheDay) {
  EXPECT_EQ(form.ChartEvaluation.rowCount(), 0);  // no stray point before a run
  EXPECT_EQ(form.ChartEvaluation.axis(0).title, "Day of year");
  RunAndPick();
  Open(OffByOne());
  EXPECT_EQ(form.Chart1to1.axis(0).title, "measured AGB tot (tAGB/ha)");
  EXPECT_EQ(form.Chart1to1.axis(1).title, "simulated AGB tot (tAGB/ha)");
  EXPECT_TRUE(form.ChartEvaluation.axis(0).titleVisible);
  EXPECT_EQ(form.ChartEvaluation.axis(0).title, "Day of year");
}

// Each new row of the fitting grid asks its views to show it.
TEST_F(EvaluationTest, TheNewestFittingRowIsShown) {
  RunAndPick();
  Open(OffByOne());
  EXPECT_EQ(form.sprFitting.shownRow(), 1);
  const int requests = form.sprFitting.showRequests();
  ASSERT_TRUE(commands.Run());
  EXPECT_EQ(form.sprFitting.shownRow(), 2);
  EXPECT_EQ(form.sprFitting.showRequests(), requests + 1);
}

// A combination file is recovered whole or not at all: a value that is no
// number, or one that stops the season, leaves the Crop tab as it was and
// never ends in the success message.
TEST_F(EvaluationTest, ADamagedCombinationChangesNothing) {
  const struct {
    int line;
    const char* text;
    const char* problem;
  } cases[] = {
      {12, "abc", "Line 12: "},                                     // the light-use efficiency is no number
      {1, "", "Line 1: "},                                          // an empty base temperature
      {12, "1e38", "The simulation did not run with its values."},  // a number that stops the season
  };
  for (const auto& c : cases) {
    RunAndPick();
    Open(OffByOne());
    std::vector<std::string> lines = qelm::calibration::CombinationLines(form);
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    lines[20] = "777";  // a leaf life that would show if anything were written
    {
      std::ofstream out(qelm::calibration::CombinationFile(1), std::ios::binary);
      for (const auto& l : lines) out << l << "\r\n";
    }
    form.txtRUE.setText("2.9");
    const std::vector<std::string> before = qelm::calibration::CombinationLines(form);
    doubles.dialogs.messages.clear();
    form.sprFitting.clickButton(1, 1);
    EXPECT_EQ(qelm::calibration::CombinationLines(form), before) << c.text;
    EXPECT_TRUE(Shown("The combination #1 cannot be recovered; the crop parameters are unchanged.")) << c.text;
    EXPECT_TRUE(Shown(c.problem)) << c.text;
    EXPECT_FALSE(Shown("successively recovered")) << c.text;
  }
}

}  // namespace

namespace {

// Dialogs that note whether the pointer was busy when each message showed.
class PointerNotingDialogs : public qelm::platform::scripted::ScriptedDialogs {
 public:
  explicit PointerNotingDialogs(const qelm::platform::scripted::RecordingBusyCursor& cursor) : cursor_(cursor) {}
  std::vector<bool> busyAtMessage;
  qelm::platform::MsgResult message(const qelm::platform::MessageRequest& request) override {
    busyAtMessage.push_back(cursor_.busy());
    return ScriptedDialogs::message(request);
  }

 private:
  const qelm::platform::scripted::RecordingBusyCursor& cursor_;
};

// Opening measured data, and each run evaluated against them, keep the
// pointer busy while the rows are paired and drawn, after the read has
// ended its own; every message shows with the ordinary pointer, and the
// command ends with it.
TEST(EvaluationPointer, BusyWhileRowsArePairedNotWhileAMessageWaits) {
  qelm::platform::scripted::ScriptedServices doubles;
  PointerNotingDialogs dialogs(doubles.cursor);
  qelm::platform::Services services{dialogs,        doubles.cursor,  doubles.help,      doubles.events,
                                    doubles.random, doubles.numbers, doubles.processes, doubles.windows};
  frmMain form{services};
  form.load();
  FillExampleWindow(form);
  SimulationCommands commands{form};
  ASSERT_TRUE(commands.Run());
  form.cmbEvalVariable.pick(1);  // "AGB tot (tAGB/ha)"
  const fs::path file = qelm::platform::workingFolder() / "pointer.csv";
  // A row without a value and a day not simulated: two messages.
  std::ofstream(file) << "DOY,AGB\n150,1.5\n160,\n200,4\n400,5\n";
  dialogs.chooseFile(file.string());
  doubles.cursor.calls.clear();
  form.mnuOpenMeasuredData.click();
  ASSERT_EQ(dialogs.messages.size(), 2u) << dialogs.messageTexts().front();
  EXPECT_EQ(dialogs.busyAtMessage, (std::vector<bool>{false, false}));
  const auto& calls = doubles.cursor.calls;
  // The read ends its pointer; the evaluation sets it again, and the
  // command ends with the ordinary one.
  const auto readEnd = std::find(calls.begin(), calls.end(), false);
  ASSERT_NE(readEnd, calls.end());
  EXPECT_NE(std::find(readEnd, calls.end(), true), calls.end());
  EXPECT_FALSE(doubles.cursor.busy());

  doubles.cursor.calls.clear();
  dialogs.busyAtMessage.clear();
  ASSERT_TRUE(commands.Run());
  EXPECT_FALSE(doubles.cursor.busy());
  EXPECT_NE(std::find(calls.begin(), calls.end(), true), calls.end());
  for (const bool busy : dialogs.busyAtMessage) EXPECT_FALSE(busy);
}

}  // namespace
