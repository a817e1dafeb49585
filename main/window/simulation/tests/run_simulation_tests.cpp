/*
 * Checks RunSimulation end to end on the fixture's season: the chart tables and chart controls,
 * the output tab, and the list of evaluation variables. It checks the evaluate hook, and the
 * failures that stop a run, each of which leaves the charts as a single zero point and adds no
 * report. Some failures leave one message, some two, as each test shows. The two parameterized
 * suites replay the shared tables of impossible season and crop inputs and of soil profiles. Those
 * tables are also used outside this file, so their messages must stay the same in both places. A
 * test can swap the pass's steps through RunHooks to make the pass throw.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "main/window/simulation/DailyReport.h"
#include "main/window/simulation/Simulation.h"
#include "main/window/simulation/tests/SeasonFixture.h"
#include "main/window/tests/CropInputCases.h"
#include "main/window/tests/SeasonInputCases.h"
#include "main/window/tests/SoilProfileCases.h"

using namespace qelm::platform;
using namespace qelm::window;
using qelm::window::testing::ImpossibleInput;
using qelm::window::testing::SeasonTest;
using qelm::window::testing::SoilProfile;

namespace {

using RunSimulationTest = SeasonTest;

// Eleven days, 100 to 110, sown on day 100.
TEST_F(RunSimulationTest, ChartsHoldOnePointPerSimulatedDayLabelledWithItsDay) {
  period(100, 110);
  form.txtSowingDate.setText("100");  // a crop sown after the last day is refused
  ASSERT_TRUE(RunSimulation(form, state));
  // The state's chart tables hold one row per day plus a trailing row, twelve in all. The trailing
  // row is all zeros.
  ASSERT_EQ(state.ChartMainData.size(), 12u);
  ASSERT_EQ(state.ChartSIData.size(), 12u);
  for (float v : state.ChartMainData[11]) EXPECT_EQ(v, 0.0f);
  for (float v : state.ChartSIData[11]) EXPECT_EQ(v, 0.0f);
  for (auto* chart : {&form.ChartMain, &form.ChartSI}) {
    // The chart controls show only the eleven days, each labelled with its day number as text.
    EXPECT_EQ(chart->rowCount(), 11);
    EXPECT_EQ(chart->rowLabel(1), "100");
    EXPECT_EQ(chart->rowLabel(11), "110");
    EXPECT_TRUE(chart->axis(Chart::kAxisX).visible);
    EXPECT_EQ(chart->axis(Chart::kAxisX).gridStyle, 0);
  }
  // ChartMain has six series and ChartSI seven, matching the columns of the state's tables.
  EXPECT_EQ(form.ChartMain.columnCount(), 6);
  EXPECT_EQ(form.ChartSI.columnCount(), 7);
  for (int d = 100; d <= 110; ++d) {
    const auto r = static_cast<std::size_t>(d - 100);
    // Day d is table row d - 100. Column 0 of the main table is DVS and column 5 of the chart is
    // LAI widened to double.
    EXPECT_EQ(state.ChartMainData[r][0], state.DVS[d]);
    EXPECT_EQ(form.ChartMain.data()[r][5], double(state.LAI[d]));
    EXPECT_EQ(state.ChartSIData[r][0], state.TmaxAir[d]);
    EXPECT_EQ(state.ChartSIData[r][6], 10.0f);  // flooded at a fixed 10 cm
  }
  EXPECT_EQ(form.SSTab1.tab(), kTabOutput);
  EXPECT_TRUE(messages().empty());
}

// Fills the tables straight from a hand-set state, without a run, to check the scaling alone.
TEST_F(RunSimulationTest, ChartTablesScaleBiomassAndSterility) {
  state.InitialDate = 200;
  state.FinalDate = 201;
  state.AGB[200] = 523.4f;
  state.SterilityDay[201] = 0.013f;
  state.DailyWaterLevel[201] = 12.25;
  FillCharts(form, state);
  // Above-ground biomass is divided by 100: 523.4 gives 5.234.
  EXPECT_EQ(state.ChartMainData[0][1], 5.234f);
  // 0.013 x 100 in 64-bit, rounded once: the float next to 1.3.
  EXPECT_EQ(state.ChartSIData[1][5], static_cast<float>(double(0.013f) * 100));
  // The result differs from 1.3f by less than 1e-6.
  EXPECT_NEAR(state.ChartSIData[1][5], 1.3f, 1e-6f);
  // The 64-bit level 12.25 is stored exactly in the float table.
  EXPECT_EQ(state.ChartSIData[1][6], 12.25f);
}

// The list holds each variable once however many runs came before; the
// chosen (or typed) text stays.
TEST_F(RunSimulationTest, EachRunOffersTheSixEvaluationNamesOnce) {
  // Days 120 to 140. Two runs in a row must not append the names twice.
  period(120, 140);
  ASSERT_TRUE(RunSimulation(form, state));
  form.cmbEvalVariable.setText("typed");
  ASSERT_TRUE(RunSimulation(form, state));
  // Titles 1 to 6 of kOutputVariableTitles: the end pointer +7 is one past the last.
  const std::vector<std::string> once(kOutputVariableTitles + 1, kOutputVariableTitles + 7);
  EXPECT_EQ(form.cmbEvalVariable.items(), once);
  EXPECT_EQ(form.cmbEvalVariable.text(), "typed");
  // A finished run enables opening measured data.
  EXPECT_TRUE(form.mnuOpenMeasuredData.enabled());
}

// The evaluate hook is called only when an evaluation variable has been chosen.
TEST_F(RunSimulationTest, EvaluationRunsOnlyWithAChosenVariable) {
  period(120, 140);
  int evaluations = 0;
  RunHooks hooks;
  hooks.evaluate = [&] {
    ++evaluations;
    // The hook moves to the evaluation tab, yet the run ends on the output tab, so the switch to
    // output comes after the hook.
    form.SSTab1.setTab(kTabEvaluation);
  };
  ASSERT_TRUE(RunSimulation(form, state, hooks));
  EXPECT_EQ(evaluations, 0);
  form.cmbEvalVariable.setText("AGB tot (tAGB/ha)");
  ASSERT_TRUE(RunSimulation(form, state, hooks));
  EXPECT_EQ(evaluations, 1);
  EXPECT_EQ(form.SSTab1.tab(), kTabOutput);
}

// A run refused for a missing initial date shows only that message. It keeps the last run's state
// values and report cells, but empties the charts.
TEST_F(RunSimulationTest, IncompleteInputsStopSilentlyAndKeepThePreviousReportButNotItsCharts) {
  period(120, 140);
  ASSERT_TRUE(RunSimulation(form, state));
  const float agb = state.AGB[140];
  // cells() is keyed (row, column), the opposite of text(column, row). See the lookup at the end
  // of this test.
  const auto reportCells = form.sprOutputNotVisible.cells();
  ASSERT_FALSE(reportCells.empty());
  form.txtInitialDate.setText("");
  EXPECT_FALSE(RunSimulation(form, state));
  EXPECT_EQ(messages(), std::vector<std::string>{"You have not specified the Initial date"});
  EXPECT_EQ(state.AGB[140], agb);
  // The charts go back to their empty look rather than show the last run's
  // season as if it were this one's.
  for (auto* chart : {&form.ChartMain, &form.ChartSI}) {
    // Each chart goes back to one row of zeros with an empty label and a hidden X axis, and keeps
    // its number of series.
    ASSERT_EQ(chart->rowCount(), 1);
    for (double v : chart->data()[0]) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(chart->rowLabel(1), "");
    EXPECT_FALSE(chart->axis(Chart::kAxisX).visible);
  }
  EXPECT_EQ(form.ChartMain.columnCount(), 6);
  EXPECT_EQ(form.ChartSI.columnCount(), 7);
  EXPECT_EQ(form.sprOutputNotVisible.cells().size(), reportCells.size());
  EXPECT_EQ(form.sprOutputNotVisible.text(3, 22), reportCells.at({22, 3}).text);
}

// With the always option set, the weather failure still opens no file dialog and leaves the report
// grid empty.
TEST_F(RunSimulationTest, AWeatherFailureStopsTheRunWithoutChartsOrReport) {
  period(120, 140);
  form.ClearWeatherGrid();
  form.optReportAlways.setValue(true);
  EXPECT_FALSE(RunSimulation(form, state));
  EXPECT_EQ(messages(), std::vector<std::string>{"I notice something wrong with your weather file..."});
  EXPECT_EQ(form.ChartMain.rowCount(), 1);  // the zero point of the load
  EXPECT_EQ(form.sprOutputNotVisible.lastDataRow(), 0);
  EXPECT_TRUE(doubles.dialogs.files.empty());
}

// A dynamic water level with soil on but an empty soil grid gives two messages. The first is the
// soil message naming row 1, the second says the run stopped on the first day, 120. No charts, no
// report and no evaluation names follow.
TEST_F(RunSimulationTest, APassEndedForWantOfSoilBuildsNoChartsAndNoReport) {
  period(120, 140);
  form.OptionDynamicWlevel.setValue(true);
  form.txtInitialWaterLevel.setText("5");
  form.chkSoil.setValue(1);  // with an empty soil grid
  EXPECT_FALSE(RunSimulation(form, state));
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0].rfind("I notice something wrong with your soil file...\rSoil sheet, row 1", 0), 0u);
  EXPECT_NE(messages()[1].find("stopped on day 120"), std::string::npos);
  EXPECT_EQ(form.ChartMain.rowCount(), 1);
  EXPECT_EQ(form.sprOutputNotVisible.lastDataRow(), 0);
  EXPECT_EQ(form.cmbEvalVariable.listCount(), 0);
}

// A successful run leaves 21 chart rows for days 120 to 140. The failed run after it must bring
// them back to the one empty row.
TEST_F(RunSimulationTest, ARunStoppedForWantOfSoilClearsTheChartsOfTheRunBefore) {
  period(120, 140);
  ASSERT_TRUE(RunSimulation(form, state));
  ASSERT_EQ(form.ChartSI.rowCount(), 21);
  form.OptionDynamicWlevel.setValue(true);
  form.txtInitialWaterLevel.setText("5");
  form.chkSoil.setValue(1);  // with an empty soil grid
  EXPECT_FALSE(RunSimulation(form, state));
  for (auto* chart : {&form.ChartMain, &form.ChartSI}) {
    EXPECT_EQ(chart->rowCount(), 1);
    EXPECT_EQ(chart->rowLabel(2), "");
  }
}

// A dynamic level needs soil simulation. Without it the run is refused with one "cannot start"
// message and nothing is charted.
TEST_F(RunSimulationTest, ADynamicLevelWithoutSoilSimulationIsRefusedBeforeThePass) {
  period(120, 140);
  form.OptionDynamicWlevel.setValue(true);
  form.txtInitialWaterLevel.setText("5");
  EXPECT_FALSE(RunSimulation(form, state));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].rfind("The simulation cannot start:\r", 0), 0u);
  EXPECT_EQ(form.ChartMain.rowCount(), 1);
}

// Steps whose StartPass throws, used to show how RunSimulation handles an exception thrown inside
// the pass.
struct FailingSteps : OptionalSteps {
  void StartPass(RunState&) override { throw std::invalid_argument("Soil layer 1: no thickness."); }
};

// The exception's text follows "The simulation stopped.\r" in a single critical message, and the
// charts stay empty.
TEST_F(RunSimulationTest, AnErrorInsideThePassIsReportedAndNothingIsCharted) {
  period(120, 140);
  FailingSteps steps;
  RunHooks hooks;
  hooks.steps = &steps;
  EXPECT_FALSE(RunSimulation(form, state, hooks));
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text, "The simulation stopped.\rSoil layer 1: no thickness.");
  EXPECT_EQ(doubles.dialogs.messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(form.ChartMain.rowCount(), 1);
}

// The fixture's full season, 120 to 300, must be harvested with maturity between days 200 and 300.
TEST_F(RunSimulationTest, AWholeSeasonReachesMaturity) {
  ASSERT_TRUE(RunSimulation(form, state));
  EXPECT_TRUE(state.Harvested);
  EXPECT_GT(state.MaturityDay, 200);
  EXPECT_LT(state.MaturityDay, 300);
  float peak = 0;
  // Column 1 of the main table is the scaled above-ground biomass, so the peak is in t/ha.
  for (const auto& row : state.ChartMainData) peak = std::max(peak, row[1]);
  EXPECT_GT(peak, 5.0f);  // t/ha of above-ground biomass
  EXPECT_LT(peak, 40.0f);
}

// A value the model cannot take stops the run with one message naming it,
// before anything is simulated or charted.
class ImpossibleInputRunTest : public SeasonTest, public ::testing::WithParamInterface<ImpossibleInput> {};

// Each case's type function edits the form. Its message must be the run's only message, and the
// run must stop before charting.
TEST_P(ImpossibleInputRunTest, StopsTheRunWithAMessageNamingIt) {
  GetParam().type(form);
  EXPECT_FALSE(RunSimulation(form, state));
  EXPECT_EQ(messages(), std::vector<std::string>{GetParam().message});
  EXPECT_FALSE(state.AllInputsSpecified);
  EXPECT_EQ(form.ChartMain.rowCount(), 1);
}

// Test names come from each case's name field, so those names must be usable as test names.
INSTANTIATE_TEST_SUITE_P(Season, ImpossibleInputRunTest,
                         ::testing::ValuesIn(qelm::window::testing::ImpossibleSeasonInputs()),
                         [](const auto& info) { return info.param.name; });

// The crop cases from CropInputCases.h share the same check as the season cases.
INSTANTIATE_TEST_SUITE_P(Crop, ImpossibleInputRunTest, ::testing::ValuesIn(qelm::window::testing::UnusableCropInputs()),
                         [](const auto& info) { return info.param.name; });

// With soil simulated, a layer below an empty thickness stops the run with
// the message naming that thickness; a profile that ends, a note below it or
// a row beyond the fifteen read runs on the layers above.
class SoilProfileRunTest : public SeasonTest, public ::testing::WithParamInterface<SoilProfile> {};

// A case with an empty refusal must run all 21 days with the number of layers it expects. Any
// other case must give exactly its refusal.
TEST_P(SoilProfileRunTest, RunsOnTheProfileOrStopsAtTheEmptyThickness) {
  period(120, 140);
  form.chkSoil.setValue(1);
  qelm::window::testing::TypeSoilProfile(form, GetParam());
  const bool refused = !GetParam().refusal.empty();
  EXPECT_EQ(RunSimulation(form, state), !refused);
  EXPECT_EQ(messages(), refused ? std::vector<std::string>{GetParam().refusal} : std::vector<std::string>{});
  EXPECT_EQ(state.AllInputsSpecified, !refused);
  EXPECT_EQ(form.ChartMain.rowCount(), refused ? 1 : 21);
  EXPECT_EQ(state.NLayers, refused ? 0 : GetParam().layers);  // nothing is copied from a refused grid
}

INSTANTIATE_TEST_SUITE_P(Soil, SoilProfileRunTest, ::testing::ValuesIn(qelm::window::testing::SoilProfiles()),
                         [](const auto& info) { return info.param.name; });

// With soil not simulated the soil grid is not read: the season runs.
TEST_F(RunSimulationTest, AnEmptyThicknessAboveALayerIsNotReadWithoutSoil) {
  period(120, 140);
  // The first shared soil profile is typed while soil simulation stays off. The run succeeds with
  // no message because the soil grid is not read.
  qelm::window::testing::TypeSoilProfile(form, qelm::window::testing::SoilProfiles().front());
  EXPECT_TRUE(RunSimulation(form, state));
  EXPECT_TRUE(messages().empty());
}

}  // namespace
