// The three windows of a sensitivity analysis as models: the set-up window's
// lists and frames, the results window's captions by method, its export, and
// the progress window's timer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "main/sensitivity/GrowthParameters.h"
#include "main/sensitivity/SaMethods.h"
#include "main/sensitivity/tests/SaFixture.h"
#include "platform/services/Paths.h"

using namespace qelm::sensitivity;
using namespace qelm::sensitivity::testing;
using qelm::platform::MsgResult;

namespace {

using SetupWindow = SaTest;

std::vector<std::string> items(const qelm::platform::ComboBox& c) { return c.items(); }

TEST_F(SetupWindow, MenuAndToolbarOpenItWithEachListFilledOnce) {
  form.mnuSA.click();
  frmSAparamDistrib& w = commands.setup();
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(w.caption(), "QELM - Sensitivity Analysis");
  // The toolbar opens the already open window again. The growth list below still holds 3 entries,
  // so the lists are filled once per load, not once per opening.
  form.Toolbar1.clickButton(qelm::window::toolbar::kSA);
  EXPECT_EQ(items(w.cmbSensitivityGrowth(10)), (std::vector<std::string>{"normal", "uniform", "constant"}));
  EXPECT_EQ(items(w.cmbSensitivitySterility(1)).size(), 3u);
  EXPECT_EQ(items(w.cmbSensitivityMethod),
            (std::vector<std::string>{"FAST", "Latin hypercube sampling", "Morris method", "Quasi-Random LpTau",
                                      "Random", "Sobol method"}));
  // Closed and opened again: the design-time state.
  w.txtSensitivityMean(0).setText("9");
  w.chkSAused(0).setValue(1);
  // After closing and reopening, the typed mean and the check are back to their design-time values
  // ("3" and 0).
  w.closeByUser();
  EXPECT_FALSE(w.loaded());
  form.mnuSA.click();
  EXPECT_EQ(w.txtSensitivityMean(0).text(), "3");
  EXPECT_EQ(w.chkSAused(0).value(), 0);
  EXPECT_EQ(items(w.cmbMethodComputation), (std::vector<std::string>{"total", "custom"}));
  EXPECT_EQ(items(w.cmbSensitivityMethod).size(), 6u);
  // The toolbar keys the main window serves itself still reach it.
  form.Toolbar1.clickButton(qelm::window::toolbar::kGoOn);
  EXPECT_EQ(form.SSTab1.tab(), qelm::window::kTabCrop);
}

// The window opens on Latin hypercube sampling with only its frame shown. Row 0's development
// list, row 1's sterility deviation and the order list start disabled; the Sobol test shows the
// order list enabled once "custom" is picked.
TEST_F(SetupWindow, DesignTimeState) {
  commands.SA();
  frmSAparamDistrib& w = commands.setup();
  EXPECT_EQ(w.cmbSensitivityMethod.text(), "Latin hypercube sampling");
  EXPECT_TRUE(w.frameLhs.visible());
  EXPECT_FALSE(w.frameMorris.visible());
  EXPECT_EQ(w.Label75(0).caption(), "Radiation use efficiency (g/MJ)");
  EXPECT_EQ(w.txtSensitivitySD(9).text(), "80");
  EXPECT_FALSE(w.cmbSensitivityDevelopment(0).enabled());
  EXPECT_FALSE(w.txtSensitivitySDS(1).enabled());
  EXPECT_FALSE(w.cmbOrder.enabled());
  EXPECT_EQ(w.cmbComputationFast.text(), "Classic");
}

// The means and standard deviations the window starts with are written as
// the user's region writes numbers, so the step reads them as typed.
TEST(SetupWindowRegion, DefaultsFollowTheUsersDecimalSeparator) {
  const struct {
    char separator;
    std::vector<std::string> means, deviations;
  } cases[] = {
      {',',
       {"3", "0,5", "12", "28", "42", "0,01", "27", "18", "0,7", "700", "100"},
       {"0,5", "0,04", "0,6", "2", "2", "0,005", "2", "2", "0,1", "80", "20"}},
      {'.',
       {"3", "0.5", "12", "28", "42", "0.01", "27", "18", "0.7", "700", "100"},
       {"0.5", "0.04", "0.6", "2", "2", "0.005", "2", "2", "0.1", "80", "20"}},
  };
  for (const auto& c : cases) {
    // Each case builds its own window on scripted services with the given decimal separator,
    // without the fixture's main form.
    qelm::platform::scripted::ScriptedServices doubles(c.separator);
    qelm::platform::Services services = doubles.services();
    frmSAparamDistrib w(services);
    w.load();
    for (int i = 0; i < kGrowthRows; ++i) {
      const auto row = static_cast<std::size_t>(i);
      EXPECT_EQ(w.txtSensitivityMean(i).text(), c.means[row]) << c.separator << " row " << i + 1;
      EXPECT_EQ(w.txtSensitivitySD(i).text(), c.deviations[row]) << c.separator << " row " << i + 1;
      // Each default must also parse back through the same services, so the later step reads it as
      // the number shown.
      EXPECT_TRUE(services.numbers.parse(w.txtSensitivityMean(i).text())) << c.separator << " row " << i + 1;
      EXPECT_TRUE(services.numbers.parse(w.txtSensitivitySD(i).text())) << c.separator << " row " << i + 1;
    }
  }
}

TEST_F(SetupWindow, MethodFramesAndTheirListsWithoutRepeats) {
  choose({}, "Morris method");
  frmSAparamDistrib& w = commands.setup();
  EXPECT_TRUE(w.frameMorris.visible());
  EXPECT_FALSE(w.frameLhs.visible());
  // Choosing Morris a second time must not append the trajectory and level lists again: 7 and 3
  // entries remain.
  choose({}, "Morris method");
  EXPECT_EQ(items(w.cmbTrajectoriesMorris), (std::vector<std::string>{"4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(items(w.cmbSensitivityLevelsMorris), (std::vector<std::string>{"4", "6", "8"}));
  choose({}, "Quasi-Random LpTau");
  ASSERT_EQ(w.cmbExecutionsLptau.listCount(), 17);
  EXPECT_EQ(items(w.cmbExecutionsLptau).front(), "16");
  EXPECT_EQ(items(w.cmbExecutionsLptau).back(), "1048576");
  choose({}, "FAST");
  EXPECT_EQ(items(w.cmbComputationFast), (std::vector<std::string>{"Classic", "Extended"}));
  // "Latin" is no full method name, so ShowMethodFrame leaves the FAST frame in place.
  w.cmbSensitivityMethod.setText("Latin");  // typed, not a method: nothing changes
  w.ShowMethodFrame();
  EXPECT_TRUE(w.frameFast.visible());
}

TEST_F(SetupWindow, SobolExecutionsFollowTheCheckedFactors) {
  // The Sobol run-count list depends on both the checked factors and the computation. With factors
  // 1 to 3 it runs 96…12288 under "custom" and 128…16384 under "total", and with all 11 checked
  // under "total" it runs 384…49152. Each entry is twice the one before.
  choose({1, 2, 3}, "Sobol method");
  frmSAparamDistrib& w = commands.setup();
  pickText(w.cmbMethodComputation, "custom");
  EXPECT_TRUE(w.cmbOrder.enabled());
  EXPECT_EQ(items(w.cmbGeneratorSobol),
            (std::vector<std::string>{"96", "192", "384", "768", "1536", "3072", "6144", "12288"}));
  pickText(w.cmbMethodComputation, "total");
  EXPECT_FALSE(w.Label4.enabled());
  EXPECT_EQ(items(w.cmbGeneratorSobol).front(), "128");
  EXPECT_EQ(items(w.cmbGeneratorSobol).back(), "16384");
  w.cmdSAselectAll.click();
  EXPECT_EQ(w.checkedGrowthRows().size(), 11u);
  EXPECT_EQ(items(w.cmbGeneratorSobol),
            (std::vector<std::string>{"384", "768", "1536", "3072", "6144", "12288", "24576", "49152"}));
  // With no computation chosen and row 0 unchecked, the list is emptied rather than left stale.
  w.cmbMethodComputation.setText("");
  w.chkSAused(0).setValue(0);
  EXPECT_EQ(w.cmbGeneratorSobol.listCount(), 0);
}

TEST_F(SetupWindow, OpeningASampleFileOfTheOutsidePackage) {
  commands.SA();
  frmSAparamDistrib& w = commands.setup();
  // A cancelled dialog is recorded in files but leads to no message.
  doubles.dialogs.cancelFile();
  w.Toolbar1.clickButton("cmdSAopen");
  ASSERT_EQ(doubles.dialogs.files.size(), 1u);
  EXPECT_EQ(doubles.dialogs.files[0].title, "Open a Quorvi sample file");
  EXPECT_EQ(doubles.dialogs.files[0].filter, "Sample (*.sam)|*.sam");
  EXPECT_EQ(doubles.dialogs.files[0].fileName, "*.sam");
  EXPECT_TRUE(messages().empty());  // a cancel is no missing file
  doubles.dialogs.chooseFile((folder / "none.sam").string());
  w.Toolbar1.clickButton("cmdSAopen");
  // A missing file gives a message and leaves Label6 empty; an existing file puts its full path,
  // blanks and all, in Label6.
  EXPECT_EQ(lastMessage(), "File not exit");
  EXPECT_EQ(w.Label6.caption(), "");
  const auto sam = folder / "my sample.sam";
  std::ofstream(sam) << "0\n1\n11\n0\n";
  doubles.dialogs.chooseFile(sam.string());
  w.Toolbar1.clickButton("cmdSAopen");
  EXPECT_EQ(w.Label6.caption(), sam.string());
  w.Toolbar1.clickButton("cmdSAsave");
  w.Toolbar1.clickButton("cmdSAnew");
  EXPECT_EQ(doubles.dialogs.files.size(), 3u);
  // The busy cursor set for these toolbar commands is not left on after them.
  EXPECT_FALSE(doubles.cursor.busy());
}

class ResultsWindow : public SaTest {
 protected:
  // r refers to the results window the fixture's commands hold, and table gives one factor a zero
  // first index and a negative second one.
  frmSAchart& r = commands.results();
  std::vector<FactorIndices> table{{"RUE", 0.0123456, 2}, {"K", 0, -0.25}};
};

// Each case checks the two tab captions, which of the scatter and closed charts is shown (exactly
// one), and the headers of table columns 2 and 3. text takes the column first, then the row. An
// unknown method, or FAST with a computation other than Classic or Extended, leaves the generic
// "Tab 0" and "Tab 1".
TEST_F(ResultsWindow, CaptionsChartsAndHeadersFollowEveryAnalysisMethod) {
  const struct {
    const char* method;
    const char* computation;
    const char* tab0;
    const char* tab1;
    bool scatter;
    const char* first;
    const char* second;
  } cases[] = {
      {"Morris method", "", "mu: bar and pie plots", "mu and sigma: scatter plot and tabulated values", true, "mu",
       "sigma"},
      {"Sobol method", "", "Sobol indices chart", "Sobol Closed indices chart and tabulated values", false, "AGB",
       "AGB-Closed"},
      {"FAST", "Classic", "FAST indices chart", "FAST tabulated values", false, "first", "total"},
      {"FAST", "Extended", "FAST first indices chart", "FAST total indices chart and tabulated values", false, "first",
       "total"},
      {"FAST", "other", "Tab 0", "Tab 1", false, "first", "total"},
      {"Latin hypercube sampling", "", "PEAR values chart", "SPEA values chart and tabulated values", false, "PEAR",
       "SPEA"},
      {"Quasi-Random LpTau", "", "PEAR values chart", "SPEA values chart and tabulated values", false, "PEAR", "SPEA"},
      {"Random", "", "PEAR values chart", "SPEA values chart and tabulated values", false, "PEAR", "SPEA"},
      {"none", "", "Tab 0", "Tab 1", true, "", ""},
  };
  r.load();
  // One window, analyses one after the other: each shows its own method.
  for (const auto& c : cases) {
    r.ApplyMethod(c.method, c.computation);
    r.ShowIndices(c.method, table, qelm::platform::NumberFormat::classic());
    EXPECT_EQ(r.TabCaption(0).caption(), c.tab0) << c.method << c.computation;
    EXPECT_EQ(r.TabCaption(1).caption(), c.tab1) << c.method;
    EXPECT_EQ(r.ScatterPlot.visible(), c.scatter) << c.method;
    EXPECT_EQ(r.SobolClosedChart.visible(), !c.scatter) << c.method;
    EXPECT_EQ(r.sprSAindices.text(1, 1), "Parameter");
    EXPECT_EQ(r.sprSAindices.text(2, 1), c.first) << c.method;
    EXPECT_EQ(r.sprSAindices.text(3, 1), c.second) << c.method;
  }
}

TEST_F(ResultsWindow, ChartsAndTableOfTheIndices) {
  r.load();
  r.ApplyMethod("Random", "");
  r.ShowIndices("Random", table, qelm::platform::NumberFormat::classic());
  // The bar chart has one data row, with a column per factor; [0][1] is K's first index, 0. The
  // closed chart takes the second indices, and RUE's is 2.
  EXPECT_EQ(r.ChartBar.rowCount(), 1);
  EXPECT_EQ(r.ChartBar.columnCount(), 2);
  EXPECT_DOUBLE_EQ(r.ChartBar.data()[0][1], 0);
  EXPECT_EQ(r.ChartPie.legend(1), "RUE");
  EXPECT_DOUBLE_EQ(r.SobolClosedChart.data()[0][0], 2);
  EXPECT_EQ(r.sprSAindices.text(1, 2), "RUE");
  // Values get five decimals here, so 0.0123456 becomes "0.01235" and -0.25 becomes "-0.25000".
  EXPECT_EQ(r.sprSAindices.text(2, 2), "0.01235");
  EXPECT_EQ(r.sprSAindices.text(3, 2), "2.00000");
  EXPECT_EQ(r.sprSAindices.text(2, 3), "0.00000");
  EXPECT_EQ(r.sprSAindices.text(3, 3), "-0.25000");
  // A later analysis of fewer factors leaves no rows of the earlier one.
  r.ApplyMethod("Morris method", "");
  r.ShowIndices("Morris method", {{"Tb", 1, 3}}, qelm::platform::NumberFormat::classic());
  // Showing one factor after two clears table row 3, cuts the scatter to a row, and empties the
  // closed chart.
  EXPECT_EQ(r.sprSAindices.text(1, 3), "");
  EXPECT_EQ(r.ScatterPlot.rowCount(), 1);
  EXPECT_EQ(r.ScatterPlot.rowLabel(1), "Tb");
  EXPECT_EQ(r.SobolClosedChart.columnCount(), 0);
  // The toolbox's Morris indices are those of the absolute effects: mu*.
  EXPECT_EQ(r.ScatterPlot.axis(qelm::platform::Chart::kAxisX).title, "mu = mu*: mean of |elementary effects|");
  EXPECT_EQ(r.ScatterPlot.axis(qelm::platform::Chart::kAxisY).title, "sigma: st. dev. of |elementary effects|");
}

// The table as the fitting grid writes its indices: a zero before the
// separator, every value of a column with the same decimals (as many as give
// the column's largest value six digits, at most five), no "-0".
TEST_F(ResultsWindow, EachColumnOfTheTableKeepsItsDecimals) {
  using qelm::platform::NumberFormat;
  const NumberFormat comma(',');
  const struct {
    const char* method;
    std::vector<FactorIndices> rows;
    // This is a reference to comma or to the classic format, both of which outlive cases.
    const NumberFormat& numbers;
    std::vector<std::string> first, second;  // column texts, top to bottom
  } cases[] = {
      {"Sobol method",
       {{"RUE", 0.46713, -0.08451}, {"K", 0.0991, -0.000001}, {"Tb", 0, -0.0}},
       NumberFormat::classic(),
       {"0.46713", "0.09910", "0.00000"},
       {"-0.08451", "0.00000", "0.00000"}},
      {"Morris method",
       {{"RUE", 1320.929, 144.09325}, {"K", 144.09325, 0.5}, {"Tb", 0.004, 0.0004}},
       NumberFormat::classic(),
       {"1320.93", "144.09", "0.00"},
       {"144.093", "0.500", "0.000"}},
      {"Morris method",
       {{"RUE", 123456.7, 9.87654321}, {"K", -0.4, 1}},
       NumberFormat::classic(),
       {"123457", "0"},
       {"9.87654", "1.00000"}},
      {"Random",
       {{"RUE", 0.46713, -0.08451}, {"K", -0.0000001, 1320.929}},
       comma,
       {"0,46713", "0,00000"},
       {"-0,08", "1320,93"}},
  };
  r.load();
  for (const auto& c : cases) {
    r.ApplyMethod(c.method, "");
    r.ShowIndices(c.method, c.rows, c.numbers);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const int row = 2 + static_cast<int>(i);
      EXPECT_EQ(r.sprSAindices.text(2, row), c.first[i]) << c.method << " row " << row;
      EXPECT_EQ(r.sprSAindices.text(3, row), c.second[i]) << c.method << " row " << row;
      // The grid keeps the value itself, not the rounded text.
      EXPECT_EQ(r.sprSAindices.value(2, row), c.rows[i].first);
    }
  }
}

TEST_F(ResultsWindow, ChartsSayWhatTheirAxesAndThePieShow) {
  using qelm::platform::Chart;
  const struct {
    const char* method;
    const char* firstAxis;
    const char* secondAxis;
    const char* pie;  // for indices of which one is negative
  } cases[] = {
      {"Morris method", "mu = mu*: mean of |elementary effects|", "",
       "Shares of the absolute values of mu (negative indices by their size)"},
      {"Latin hypercube sampling", "PEAR (Pearson correlation coefficient)",
       "SPEA (Spearman rank correlation coefficient)",
       "Shares of the absolute values of PEAR (negative indices by their size)"},
      {"Sobol method", "AGB (Sobol index)", "AGB-Closed (Sobol closed index)",
       "Shares of the absolute values of AGB (negative indices by their size)"},
      {"FAST", "first (first-order FAST index)", "total (total FAST index)",
       "Shares of the absolute values of first (negative indices by their size)"},
  };
  r.load();
  const std::vector<FactorIndices> signedTable{{"RUE", 0.6, 0.5}, {"Topt", -0.75, -0.7}};
  for (const auto& c : cases) {
    r.ApplyMethod(c.method, "Classic");
    r.ShowIndices(c.method, signedTable, qelm::platform::NumberFormat::classic());
    EXPECT_EQ(r.ChartBar.axis(Chart::kAxisX).title, "Parameter (colours as in the pie chart's legend)") << c.method;
    EXPECT_EQ(r.ChartBar.axis(Chart::kAxisY).title, c.firstAxis) << c.method;
    // Morris shows the scatter plot, so its hidden closed chart's titles are not checked, and its
    // second axis title stays empty.
    if (!r.ScatterPlot.visible()) {
      EXPECT_EQ(r.SobolClosedChart.axis(Chart::kAxisX).title, "Parameter") << c.method;
      EXPECT_EQ(r.SobolClosedChart.axis(Chart::kAxisY).title, c.secondAxis) << c.method;
    }
    EXPECT_EQ(r.ChartPie.title(), c.pie) << c.method;
    // Every factor stays in the pie's data, the negative one too.
    EXPECT_EQ(r.ChartPie.data().at(0), (std::vector<double>{0.6, -0.75})) << c.method;
    // table's first indices, 0.0123456 and 0, have no negative value, so the pie's title drops the
    // note about negative indices.
    r.ShowIndices(c.method, table, qelm::platform::NumberFormat::classic());
    EXPECT_EQ(r.ChartPie.title(), std::string("Shares of ") + r.sprSAindices.text(2, 1)) << c.method;
  }
}

TEST_F(ResultsWindow, TheNameColumnFitsTheLongestName) {
  r.load();
  r.ApplyMethod("Random", "");
  const std::string longest = "Base T for biomass accumulation (°C) and then some more words";
  r.ShowIndices("Random", {{"RUE", 1, 2}, {longest, 0.5, 0.25}}, qelm::platform::NumberFormat::classic());
  // The width of the name column is compared with the name's length in bytes.
  EXPECT_GE(r.sprSAindices.colWidth(1), static_cast<double>(longest.size()));
}

// A name longer than twice the column's usual width (an index file may hold
// one of any length) leaves the column at that width; the charts and the
// table keep the whole name.
TEST_F(ResultsWindow, TheNameColumnIsTwiceItsUsualWidthAtMost) {
  r.load();
  r.ApplyMethod("Random", "");
  // Already at 66 characters, and at every longer length, the width stops at 72, while the charts
  // and the table keep the whole name.
  for (const std::size_t length : {66u, 1000u, 64000u, 1000000u}) {
    const std::string name(length, 'n');
    r.ShowIndices("Random", {{"RUE", 1, 2}, {name, 0.5, 0.25}}, qelm::platform::NumberFormat::classic());
    EXPECT_EQ(r.sprSAindices.colWidth(1), 72.0) << length;
    EXPECT_EQ(r.sprSAindices.text(1, 3), name) << length;
    EXPECT_EQ(r.ChartPie.legend(2), name) << length;
    EXPECT_EQ(r.ScatterPlot.rowLabel(2), name) << length;
  }
}

TEST_F(ResultsWindow, ExportAsksAboutTheFileItWillWrite) {
  r.load();
  r.ApplyMethod("Morris method", "");
  r.ShowIndices("Morris method", table, qelm::platform::NumberFormat::classic());
  // The name is typed without an extension, so the export writes "indices.xlsx" beside it.
  const auto typed = folder / "indices";
  const auto written = folder / "indices.xlsx";
  std::ofstream(typed) << "not this one";
  doubles.dialogs.chooseFile(typed.string());
  r.cmdExport.click();
  ASSERT_EQ(doubles.dialogs.files.size(), 1u);
  EXPECT_EQ(doubles.dialogs.files[0].title, "QELM - Save a QELM - export sensitivity analysis results file");
  // Only the typed file exists, and no question about overwriting is asked, because that file is
  // not the one written.
  EXPECT_TRUE(messages().empty());  // the typed name is not the file written
  ASSERT_TRUE(std::filesystem::exists(written));
  doubles.dialogs.chooseFile(typed.string());
  doubles.dialogs.answerMessage(MsgResult::No);
  // The second export finds indices.xlsx present, and its one question names that file. Answering
  // No leaves the file's write time unchanged.
  const auto before = std::filesystem::last_write_time(written);
  r.cmdExport.click();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(lastMessage().find(written.string()), std::string::npos);
  EXPECT_EQ(std::filesystem::last_write_time(written), before);
  doubles.dialogs.cancelFile();
  r.cmdExport.click();
  // A cancelled dialog adds no message.
  EXPECT_EQ(messages().size(), 1u);
}

TEST(ProgressWindow, TimerShowsTheRunGoingOn) {
  frmRitardo p;
  p.load();
  EXPECT_EQ(p.Label4.caption(), "Label4");
  p.Label2.setCaption("48");
  p.Label3.setCaption("1");
  // A tick reads Label2 as the number of runs and Label3 as the current one: "1 of 48", with the
  // bar at 100 / 48 ≈ 2.0833.
  p.Timer1.tick();
  EXPECT_EQ(p.Label4.caption(), "I'm running the simulaiton 1 of 48");
  EXPECT_NEAR(p.ProgressBar1.value(), 100.0 / 48, 1e-5);
  p.Label3.setCaption("48");
  // The second tick leaves the caption as the first one set it, although Label3 now holds 48.
  p.Timer1.tick();
  EXPECT_EQ(p.Label4.caption(), "I'm running the simulaiton 1 of 48");
}

}  // namespace
