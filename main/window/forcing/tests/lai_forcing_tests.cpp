// Leaf-area forcing on the example season: one day with its preview and
// confirmation, a table of days one pass after the other, the LAI options
// and the days that cannot be forced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "main/window/commands/SimulationCommands.h"
#include "main/window/files/SimConfig.h"
#include "main/window/forcing/LaiForcing.h"
#include "main/window/forcing/LaiForcingCommands.h"
#include "main/window/frmMain.h"
#include "main/window/run/EngineOptionalSteps.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm::window;
using qelm::platform::MsgButtons;
using qelm::platform::MsgResult;

namespace {

constexpr const char* kForced = "QELM data have been forced using NDVI estimation for LAI";
constexpr const char* kAccept = "Do you accept NDVI correction?";
constexpr int kFirstDay = 120, kLastDay = 300;

class ForcingTest : public ::testing::Test {
 protected:
  ForcingTest() {
    form.load();
    FillExampleWindow(form);
  }

  RunState& state() { return commands.state(); }

  void RunSeason() {
    ASSERT_TRUE(commands.Run());
    doubles.dialogs.messages.clear();
  }

  // A day whose simulated crop has leaves, well before maturity.
  int LeafyDay() {
    for (int d = kFirstDay; d <= kLastDay; ++d)
      if (state().LeavesAGB[d] > 50 && state().DVS[d] < 1) return d;
    ADD_FAILURE() << "the example season has no leafy day";
    return kFirstDay;
  }

  // The first simulated day without leaf biomass (before emergence).
  int BareDay() {
    for (int d = kFirstDay; d <= kLastDay; ++d)
      if (state().LeavesAGB[d] == 0) return d;
    ADD_FAILURE() << "the example season has no day without leaves";
    return kFirstDay;
  }

  void ChooseNdvi(int day, const std::string& lai) {
    form.OptionLAIndvi.click();
    form.txtDOYforcingLAI.setText(std::to_string(day));
    form.txtforcingLAI.setText(lai);
  }

  bool Shown(const std::string& part) const {
    return std::any_of(doubles.dialogs.messages.begin(), doubles.dialogs.messages.end(),
                       [&](const auto& m) { return m.text.find(part) != std::string::npos; });
  }

  // The main chart's value of a day in a column (0-based, as the table's).
  double ChartValue(int day, int column) {
    return form.ChartMain.data().at(static_cast<std::size_t>(day - kFirstDay)).at(static_cast<std::size_t>(column));
  }

  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  frmMain form{services};
  SimulationCommands commands{form};
  LaiForcingCommands forcing{form, commands.state(), commands.hooks()};
};

// The worked example: shares 1/4, 1/2, 1/4 of 400 g/m2; LAI 3 at 0.02 m2/g.
TEST_F(ForcingTest, TheWorkedExampleOnTheRunState) {
  RunSeason();
  const int d = LeafyDay();
  state().AGB[d] = 400;
  state().LeavesAGB[d] = 100;
  state().StemsAGB[d] = 200;
  state().PaniclesAGB[d] = 100;
  state().DVS[d] = 0.5f;  // past 0.35 the specific leaf area is the tillering one: 20 m2/kg = 0.02 m2/g
  std::string problem;
  const auto forced = ComputeForcedDay(state(), d, 3, 27, 20, problem);
  ASSERT_TRUE(forced) << problem;
  EXPECT_FLOAT_EQ(forced->total, 600);
  EXPECT_FLOAT_EQ(forced->leaves, 150);
  EXPECT_FLOAT_EQ(forced->stems, 300);
  EXPECT_FLOAT_EQ(forced->panicles, 150);
}

TEST_F(ForcingTest, ForcingOneDayReSimulatesTheSeasonFromThatDay) {
  RunSeason();
  const int d = LeafyDay();
  const auto before = std::make_unique<RunState>(state());
  const float lai = before->LAI[d] * 1.5f;
  ChooseNdvi(d, form.services().numbers.formatSingle(lai));
  form.cmdForceLAI.click();

  ASSERT_FALSE(doubles.dialogs.messages.empty());
  EXPECT_EQ(doubles.dialogs.messages.front().text, kAccept);
  EXPECT_EQ(doubles.dialogs.messages.front().buttons, MsgButtons::OKCancel);
  EXPECT_EQ(doubles.dialogs.messages.back().text, kForced);
  EXPECT_EQ(form.SSTab1.tab(), kTabOutput);
  // The forced day holds the observed leaf area with the shares of the run.
  EXPECT_FLOAT_EQ(state().LAI[d], lai);  // as typed: seven significant digits
  EXPECT_NEAR(state().LeavesAGB[d] / state().AGB[d], before->LeavesAGB[d] / before->AGB[d], 1e-6);
  EXPECT_GT(state().AGB[d], before->AGB[d]);
  // Days before it stay; days after it follow the larger canopy.
  for (int day = kFirstDay; day < d; ++day) EXPECT_EQ(state().AGB[day], before->AGB[day]) << day;
  EXPECT_GT(state().AGB[d + 10], before->AGB[d + 10]);
  EXPECT_EQ(state().InitialDate, kFirstDay);
  EXPECT_TRUE(state().RunCompleted);
  // The chart shows the new season and the forced point beside it.
  EXPECT_EQ(form.ChartMain.columnCount(), 8);
  EXPECT_EQ(form.ChartMain.rowCount(), kLastDay - kFirstDay + 1);
  EXPECT_FLOAT_EQ(ChartValue(d, 6), lai);
  EXPECT_FLOAT_EQ(ChartValue(d, 7), state().AGB[d] / 100);
  // The forced series have their one point on the forced day, none elsewhere.
  for (int day = kFirstDay; day <= kLastDay; ++day)
    if (day != d) {
      EXPECT_TRUE(std::isnan(ChartValue(day, 6))) << day;
      EXPECT_TRUE(std::isnan(ChartValue(day, 7))) << day;
    }
  EXPECT_FLOAT_EQ(ChartValue(d + 10, 1), state().AGB[d + 10] / 100);
  EXPECT_FLOAT_EQ(ChartValue(d + 10, 5), state().LAI[d + 10]);
  EXPECT_EQ(form.ChartMain.legend(7), "NDVI GAI (m2/m2)");
  EXPECT_EQ(form.ChartMain.legend(8), "NDVI AGB tot (tDM/ha)");
  EXPECT_EQ(form.ChartMain.series(7).markerStyle, 12);
  EXPECT_EQ(form.ChartMain.series(8).markerStyle, 13);
  EXPECT_FALSE(form.ChartMain.series(8).showLine);
}

TEST_F(ForcingTest, CancellingTheCorrectionKeepsThePreviewAndTheSeason) {
  RunSeason();
  const int d = LeafyDay();
  const auto before = std::make_unique<RunState>(state());
  ChooseNdvi(d, "4");
  doubles.dialogs.answerMessage(MsgResult::Cancel);
  form.cmdForceLAI.click();
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text, kAccept);
  EXPECT_EQ(form.ChartMain.columnCount(), 8);
  EXPECT_EQ(ChartValue(d, 6), 4);
  for (int day = kFirstDay; day <= kLastDay; ++day) {
    EXPECT_EQ(state().AGB[day], before->AGB[day]) << day;
    EXPECT_EQ(state().LAI[day], before->LAI[day]) << day;
  }
}

// Zero leaf biomass would divide by zero: the day is left unforced, and the
// user is told why before any question.
TEST_F(ForcingTest, ADayWithoutLeafBiomassIsLeftUnforcedAndSaysSo) {
  RunSeason();
  const int d = BareDay();
  const auto before = std::make_unique<RunState>(state());
  ChooseNdvi(d, "1");
  form.cmdForceLAI.click();
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_NE(doubles.dialogs.messages[0].text.find("no leaf biomass on day " + std::to_string(d)), std::string::npos);
  for (int day = kFirstDay; day <= kLastDay; ++day) EXPECT_EQ(state().AGB[day], before->AGB[day]) << day;
  EXPECT_NE(form.ChartMain.columnCount(), 8);
}

TEST_F(ForcingTest, WhatCannotBeForcedIsReportedAndChangesNothing) {
  const struct {
    const char* name;
    bool run;
    const char* day;
    const char* lai;
    const char* shown;
  } cases[] = {
      {"no run yet", false, "150", "2", "Run a simulation before forcing the leaf area index"},
      {"a day outside the season", true, "301", "2", "day 301 was not simulated by the last run (days 120 to 300)"},
      {"a negative leaf area", true, "200", "-1", "must be a number of 0 or more"},
      {"no day given", true, "", "2", "You have to specify the DOY corresponding to the NDVI estimation"},
  };
  for (const auto& c : cases) {
    doubles.dialogs.messages.clear();
    if (c.run) RunSeason();
    ChooseNdvi(0, c.lai);
    form.txtDOYforcingLAI.setText(c.day);
    const auto before = std::make_unique<RunState>(state());
    EXPECT_FALSE(forcing.ForceLAI()) << c.name;
    EXPECT_TRUE(Shown(c.shown)) << c.name;
    EXPECT_FALSE(Shown(kAccept)) << c.name;
    for (int day = kFirstDay; day <= kLastDay; ++day) ASSERT_EQ(state().AGB[day], before->AGB[day]) << c.name;
  }
}

// The example is flooded at 10 cm: the apex is under water until the panicles
// rise above it, and those days' temperatures are the floodwater's. The
// forced pass starts from the air temperatures, so no day is converted twice.
TEST_F(ForcingTest, ForcingAfterAFloodedRunConvertsNoTemperatureTwice) {
  RunSeason();
  const int d = BareDay() + 1;
  int submerged = 0;
  for (int day = d + 1; day <= kLastDay; ++day) submerged += state().Tmax[day] != state().TmaxAir[day];
  ASSERT_GT(submerged, 5) << "the example must have flooded apex days after the forced day";
  const int leafy = LeafyDay();
  const auto before = std::make_unique<RunState>(state());
  ChooseNdvi(leafy, "1.5");
  ASSERT_TRUE(forcing.ForceLAI());
  for (int day = leafy; day <= kLastDay; ++day) {
    EXPECT_EQ(state().Tmax[day], before->Tmax[day]) << day;
    EXPECT_EQ(state().Tmin[day], before->Tmin[day]) << day;
  }
  // A second forcing of the same day gives the same season again.
  const auto once = std::make_unique<RunState>(state());
  ASSERT_TRUE(forcing.ForceLAI());
  for (int day = leafy; day <= kLastDay; ++day) {
    EXPECT_EQ(state().Tmax[day], once->Tmax[day]) << day;
    EXPECT_EQ(state().AGB[day], once->AGB[day]) << day;
  }
}

// The control reader's complaints about the period do not stop a forcing:
// the pass runs over the last run's days with the day and value read.
TEST_F(ForcingTest, AnIncompletePeriodDoesNotStopTheForcing) {
  RunSeason();
  const int d = LeafyDay();
  form.txtFinalDate.setText("");
  ChooseNdvi(d, "2.5");
  EXPECT_TRUE(forcing.ForceLAI());
  EXPECT_TRUE(Shown("You have not specified the Final date"));
  EXPECT_TRUE(Shown(kForced));
  EXPECT_EQ(state().LAI[d], 2.5f);
  EXPECT_EQ(state().FinalDate, kLastDay);
}

// The engine's optional steps, recording the blast threshold of each day.
class ThresholdRecorder : public EngineOptionalSteps {
 public:
  void Blast(RunState& s, int day) override {
    thresholds.emplace_back(day, BlastThreshold(s, day));
    EngineOptionalSteps::Blast(s, day);
  }
  std::vector<std::pair<int, int>> thresholds;  // day, threshold
};

// A class saved in the diseases window, or a fungicide chosen, after the run
// is what the forcing pass uses.
TEST_F(ForcingTest, TheForcingPassTakesTheDiseasesSettingsOfNow) {
  const struct {
    const char* name;
    const char* varietyClass;
    const char* product;
    int protectedThreshold;  // inside the protection window of the treatment
  } cases[] = {
      {"a resistant class saved", "3", "No treatment applied", 3},
      {"a fungicide chosen", "1", "Beam (tricyclazole)", 5},
  };
  for (const auto& c : cases) {
    ThresholdRecorder recorder;
    commands.hooks().steps = &recorder;
    // The season of the run: susceptible variety, no fungicide, blast on, a
    // treatment day after the forced day.
    const int d = 180;
    form.chkDiseases.setValue(1);
    form.TempLong.setCaption("1");
    form.cmbBlastProduct.setText("No treatment applied");
    form.sprBlastTreatment.setText(1, 1, std::to_string(d + 10));
    RunSeason();
    ASSERT_FALSE(recorder.thresholds.empty());
    for (const auto& [day, threshold] : recorder.thresholds) ASSERT_EQ(threshold, 1) << day;

    recorder.thresholds.clear();
    form.TempLong.setCaption(c.varietyClass);
    form.cmbBlastProduct.setText(c.product);
    ChooseNdvi(d, "2");
    ASSERT_TRUE(forcing.ForceLAI()) << c.name;
    ASSERT_EQ(state().NumBeamDOY, 1) << c.name;
    ASSERT_GT(state().NoBlastWindowsStart[1], d) << c.name;
    ASSERT_EQ(recorder.thresholds.size(), static_cast<std::size_t>(kLastDay - d)) << c.name;
    for (const auto& [day, threshold] : recorder.thresholds) {
      const bool inWindow = day >= state().NoBlastWindowsStart[1] && day <= state().NoBlastWindowsEnd[1];
      EXPECT_EQ(threshold, inWindow ? c.protectedThreshold : std::stoi(c.varietyClass)) << c.name << ", day " << day;
    }
    commands.hooks().steps = nullptr;
  }
}

// The restart takes the crop's activity of the forced day (yesterday's stage
// in 0 < stage <= 2), not what the end of the last pass left: at the edges
// of the season, and when the forced day is the last one simulated.
TEST_F(ForcingTest, TheRestartTakesTheForcedDaysCropActivity) {
  RunSeason();
  const int d = LeafyDay();
  const struct {
    const char* name;
    float stageBefore;
    bool active;
  } cases[] = {
      {"the day of emergence", 0.0f, false},
      {"the day after emergence", 0.001f, true},
      {"the day after maturity", 2.0f, true},
      {"two days after maturity", 2.001f, false},
  };
  for (const auto& c : cases) {
    auto s = std::make_unique<RunState>(state());
    s->FinalDate = d;  // the forced day is the last simulated: no day follows
    s->DVS[d - 1] = c.stageBefore;
    s->CropActive = !c.active;
    std::string problem;
    const auto forced = ComputeForcedDay(*s, d, 1.0f, s->SLA0, s->SLA035, problem);
    ASSERT_TRUE(forced) << problem;
    ContinueFromForcedDay(*s, *forced, nullptr);
    EXPECT_EQ(s->CropActive, c.active) << c.name;
    EXPECT_EQ(s->Day, d + 1) << c.name;
  }
}

// Flooded at 10 cm, the apex of a young crop is under water: the first day
// after a forced day soon after emergence (the first with leaf biomass)
// takes the floodwater temperatures as the run did, since the crop was active.
TEST_F(ForcingTest, ForcingAYoungCropKeepsTheApexUnderWater) {
  RunSeason();
  int d = kFirstDay;
  while (state().LeavesAGB[d] == 0) ++d;
  const auto before = std::make_unique<RunState>(state());
  ASSERT_NE(before->Tmax[d + 1], before->TmaxAir[d + 1]) << "the apex must be under water the day after";
  state().CropActive = false;  // as the end of the season left it
  std::string problem;
  const auto forced = ComputeForcedDay(state(), d, state().LAI[d], state().SLA0, state().SLA035, problem);
  ASSERT_TRUE(forced) << problem;
  ContinueFromForcedDay(state(), *forced, nullptr);
  EXPECT_EQ(state().Tmax[d + 1], before->Tmax[d + 1]);
  EXPECT_EQ(state().Tmin[d + 1], before->Tmin[d + 1]);
}

// A configuration opened after a run: the run no longer stands for the
// window, so forcing asks for a run first and the charts are empty.
TEST_F(ForcingTest, AConfigurationOpenedAfterTheRunAsksForARunFirst) {
  const auto path =
      std::filesystem::temp_directory_path() / ("qelm-forcing-stale-" + std::to_string(::getpid()) + ".sim");
  ASSERT_FALSE(WriteSimConfigFile(form, path));
  RunSeason();
  const int d = LeafyDay();
  ASSERT_TRUE(commands.OpenConfiguration(path.string()));
  std::filesystem::remove(path);
  EXPECT_FALSE(state().RunCompleted);
  EXPECT_EQ(form.ChartMain.rowCount(), 1);
  EXPECT_EQ(form.ChartSI.rowCount(), 1);
  ChooseNdvi(d, "2");
  EXPECT_FALSE(forcing.ForceLAI());
  EXPECT_TRUE(Shown("Run a simulation before forcing the leaf area index"));
  EXPECT_FALSE(Shown(kAccept));
  EXPECT_EQ(form.ChartMain.rowCount(), 1);
}

// ---- the table of days

void FillTable(frmLAIexo& w, const std::vector<std::pair<std::string, std::string>>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    w.sprLAIexo.setText(1, static_cast<int>(i) + 1, rows[i].first);
    w.sprLAIexo.setText(2, static_cast<int>(i) + 1, rows[i].second);
  }
}

TEST_F(ForcingTest, ATableForcesEachOfItsDaysBelowItsTitleRow) {
  RunSeason();
  const int d = LeafyDay();
  FillTable(forcing.tableWindow(), {{"DOY", "LAI (m2/m2)"},
                                    {std::to_string(d), "1.5"},
                                    {std::to_string(d + 10), "2.5"},
                                    {std::to_string(d + 20), "3.5"}});
  EXPECT_TRUE(forcing.ForceFromTable());
  EXPECT_EQ(state().LAI[d], 1.5f);
  EXPECT_EQ(state().LAI[d + 10], 2.5f);
  EXPECT_EQ(state().LAI[d + 20], 3.5f);
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text, kForced);
  EXPECT_EQ(form.ChartMain.columnCount(), 6);
  EXPECT_FLOAT_EQ(ChartValue(d + 20, 5), 3.5f);
  // The table's window forgot the table.
  EXPECT_EQ(forcing.tableWindow().sprLAIexo.lastDataRow(), 0);
}

// A table without titles, as the help of the fifth option describes the
// file, starts with a day in row 1.
TEST_F(ForcingTest, ATableWithoutTitlesForcesItsFirstRowToo) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> firstRow;
    bool forcesFirstDay;
  } cases[] = {
      {"numbers", {{"", "1.25"}}, true},
      {"titles", {{"DOY", "LAI"}}, false},
      {"a day without a leaf area", {{"", "LAI"}}, false},
  };
  for (const auto& c : cases) {
    doubles.dialogs.messages.clear();
    RunSeason();
    const int d = LeafyDay();
    const auto before = std::make_unique<RunState>(state());
    auto rows = c.firstRow;
    if (rows[0].first.empty()) rows[0].first = std::to_string(d);
    rows.push_back({std::to_string(d + 10), "2.5"});
    FillTable(forcing.tableWindow(), rows);
    EXPECT_TRUE(forcing.ForceFromTable()) << c.name;
    EXPECT_EQ(state().LAI[d] == 1.25f, c.forcesFirstDay) << c.name;
    if (!c.forcesFirstDay) {
      EXPECT_EQ(state().LAI[d], before->LAI[d]) << c.name;
    }
    EXPECT_EQ(state().LAI[d + 10], 2.5f) << c.name;
    ASSERT_EQ(doubles.dialogs.messages.size(), 1u) << c.name;  // a title row is not listed as unused
    EXPECT_EQ(doubles.dialogs.messages[0].text, kForced) << c.name;
  }
}

TEST_F(ForcingTest, TableDaysRoundHalvesToEven) {
  EXPECT_EQ(ForcingDayOf(150.5), 150);
  EXPECT_EQ(ForcingDayOf(151.5), 152);
  EXPECT_EQ(ForcingDayOf(150.49), 150);
  EXPECT_FALSE(ForcingDayOf(1e20));
  RunSeason();
  FillTable(forcing.tableWindow(), {{"DOY", "LAI"}, {"150.5", "1.25"}, {"151.5", "1.75"}});
  ASSERT_TRUE(forcing.ForceFromTable());
  EXPECT_EQ(state().LAI[150], 1.25f);
  EXPECT_EQ(state().LAI[152], 1.75f);
}

TEST_F(ForcingTest, TableRowsThatCannotBeForcedAreListedAndTheOthersForced) {
  RunSeason();
  const int bare = BareDay(), leafy = LeafyDay();
  FillTable(forcing.tableWindow(),
            {{"DOY", "LAI"}, {std::to_string(bare), "1"}, {"x", "2"}, {"400", "2"}, {std::to_string(leafy), "2"}});
  ASSERT_TRUE(forcing.ForceFromTable());
  EXPECT_EQ(state().LAI[leafy], 2.0f);
  ASSERT_EQ(doubles.dialogs.messages.size(), 2u);
  const std::string& list = doubles.dialogs.messages[0].text;
  EXPECT_NE(list.find("row 2: the simulated crop has no leaf biomass on day " + std::to_string(bare)),
            std::string::npos);
  EXPECT_NE(list.find("row 3: the day and the leaf area index must both be numbers"), std::string::npos);
  EXPECT_NE(list.find("row 4: day 400 was not simulated"), std::string::npos);
  EXPECT_EQ(doubles.dialogs.messages[1].text, kForced);
}

// The list of rows not used names the first 20, one a line, then counts
// the rest: a year-long table against a season stays a short message.
TEST_F(ForcingTest, TheRowsNotUsedAreListedTwentyAtMost) {
  const struct {
    int outside;
    const char* tail;  // the line after the 20th row; none when empty
  } cases[] = {{20, ""}, {21, "\u2026 and 1 more row"}, {25, "\u2026 and 5 more rows"}};
  for (const auto& c : cases) {
    RunSeason();
    const int leafy = LeafyDay();
    std::vector<std::pair<std::string, std::string>> rows{{"DOY", "LAI"}};
    for (int i = 0; i < c.outside; ++i) rows.push_back({"x", "1"});
    rows.push_back({std::to_string(leafy), "2"});
    FillTable(forcing.tableWindow(), rows);
    ASSERT_TRUE(forcing.ForceFromTable()) << c.outside;
    ASSERT_EQ(doubles.dialogs.messages.size(), 2u) << c.outside;
    std::string expected = "These rows of the LAI table were not used:";
    for (int r = 2; r <= std::min(c.outside, 20) + 1; ++r)
      expected += "\rrow " + std::to_string(r) + ": the day and the leaf area index must both be numbers";
    if (*c.tail) expected += std::string("\r") + c.tail;
    EXPECT_EQ(doubles.dialogs.messages[0].text, expected) << c.outside;
    EXPECT_EQ(doubles.dialogs.messages[1].text, kForced) << c.outside;
    EXPECT_EQ(state().LAI[leafy], 2.0f) << c.outside;
    doubles.dialogs.messages.clear();
  }
}

TEST_F(ForcingTest, ATableWithNothingToForceSaysSoAndIsKept) {
  forcing.tableWindow().sprLAIexo.setText(1, 2, "150");
  forcing.tableWindow().sprLAIexo.setText(2, 2, "2");
  EXPECT_FALSE(forcing.ForceFromTable());  // no run yet
  EXPECT_TRUE(Shown("Run a simulation before forcing the leaf area index"));
  EXPECT_EQ(forcing.tableWindow().sprLAIexo.text(1, 2), "150");

  RunSeason();
  forcing.tableWindow().sprLAIexo.clearAll();
  forcing.tableWindow().sprLAIexo.setText(1, 1, "DOY");
  EXPECT_FALSE(forcing.ForceFromTable());
  EXPECT_TRUE(Shown("The LAI table holds no day and leaf area index below its first row"));

  doubles.dialogs.messages.clear();
  FillTable(forcing.tableWindow(), {{"DOY", "LAI"}, {std::to_string(BareDay()), "1"}});
  EXPECT_FALSE(forcing.ForceFromTable());
  EXPECT_TRUE(Shown("No day of the LAI table was forced"));
  EXPECT_FALSE(Shown(kForced));
}

// ---- the LAI options

TEST_F(ForcingTest, EachLAIOptionDoesWhatItSays) {
  const struct {
    const char* name;
    OptionButton frmMain::*option;
    std::vector<MsgResult> answers;
    const char* question;  // "" when none
    bool opensFile, showsTable, ndviControls;
    Button frmMain::*enabled;  // a command the option enables, or null
  } cases[] = {
      {"calculated by QELM", &frmMain::OptionLAIqelm, {}, "", false, false, false, nullptr},
      {"forcing with NDVI", &frmMain::OptionLAIndvi, {}, "", false, false, true, nullptr},
      {"recalibrate (no action)", &frmMain::OptionLAIRecalReinit, {}, "", false, false, false, nullptr},
      {"daily, OK",
       &frmMain::OptionLAIexoDaily,
       {MsgResult::OK},
       "Daily LAI calculated by QELM will be replaced. Are you sure you want to proceed?",
       true,
       true,
       false,
       &frmMain::cmdDailyExoLAI},
      {"daily, Cancel",
       &frmMain::OptionLAIexoDaily,
       {MsgResult::Cancel},
       "Daily LAI calculated by QELM will be replaced. Are you sure you want to proceed?",
       false,
       false,
       false,
       &frmMain::cmdDailyExoLAI},
      {"periodic, a prepared file",
       &frmMain::OptionLAIexoPeriodic,
       {MsgResult::Yes},
       "You can introduce manually data or open an excel file. Do you have an already prepared file?",
       true,
       true,
       false,
       &frmMain::cmdPeriodicForcing},
      {"periodic, typed",
       &frmMain::OptionLAIexoPeriodic,
       {MsgResult::No},
       "You can introduce manually data or open an excel file. Do you have an already prepared file?",
       false,
       true,
       false,
       &frmMain::cmdPeriodicForcing},
      {"periodic, Cancel",
       &frmMain::OptionLAIexoPeriodic,
       {MsgResult::Cancel},
       "You can introduce manually data or open an excel file. Do you have an already prepared file?",
       false,
       false,
       false,
       &frmMain::cmdPeriodicForcing},
  };
  for (const auto& c : cases) {
    qelm::platform::scripted::ScriptedServices d;
    qelm::platform::Services s = d.services();
    frmMain f{s};
    f.load();
    SimulationCommands sc{f};
    LaiForcingCommands lc{f, sc.state(), sc.hooks()};
    for (MsgResult a : c.answers) d.dialogs.answerMessage(a);
    OptionButton& option = f.*c.option;
    option.click();
    EXPECT_EQ(d.dialogs.messages.empty() ? std::string() : d.dialogs.messages[0].text, c.question) << c.name;
    EXPECT_EQ(!d.dialogs.files.empty(), c.opensFile) << c.name;
    if (c.opensFile) {
      EXPECT_NE(d.dialogs.files[0].title.find("LAI"), std::string::npos) << c.name;
    }
    EXPECT_EQ(!d.windows.calls.empty() && d.windows.calls[0].window == "frmLAIexo", c.showsTable) << c.name;
    EXPECT_EQ(f.cmdForceLAI.enabled(), c.ndviControls) << c.name;
    EXPECT_EQ(f.txtDOYforcingLAI.enabled(), c.ndviControls) << c.name;
    if (c.enabled) {
      EXPECT_TRUE((f.*c.enabled).enabled()) << c.name;
    }
  }
}

// The table's columns carry their quantities' titles, whether the table was
// typed, opened from a workbook (which replaces the grid's whole content) or
// opened again while the window shows it.
TEST_F(ForcingTest, TheTableColumnsAreTitledDOYAndLAI) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("lai-table-" + std::to_string(::getpid()) + ".csv");
  {
    std::ofstream out(file);
    out << "day,leaf area\n150,2\n";
  }
  const qelm::platform::Grid& grid = forcing.tableWindow().sprLAIexo;
  const struct {
    const char* name;
    MsgResult answer;  // to the periodic option's question
    bool opensFile;
  } cases[] = {
      {"typed", MsgResult::No, false}, {"opened", MsgResult::Yes, true}, {"opened again", MsgResult::Yes, true}};
  for (const auto& c : cases) {
    form.OptionLAIqelm.click();
    doubles.dialogs.answerMessage(c.answer);
    if (c.opensFile) doubles.dialogs.chooseFile(file.string());
    form.OptionLAIexoPeriodic.click();
    ASSERT_TRUE(forcing.tableWindow().loaded()) << c.name;
    EXPECT_EQ(grid.text(1, 0), "DOY") << c.name;
    EXPECT_EQ(grid.text(2, 0), "LAI") << c.name;
    EXPECT_EQ(grid.text(1, 2), c.opensFile ? "150" : "") << c.name;
  }
  std::filesystem::remove(file);
}

// The help of both table options and the user guide say what the reading of
// the table does with its first row.
TEST_F(ForcingTest, TheTableHelpAndTheGuideAgreeOnTheHeadingRow) {
  const std::string headings =
      "column headers in the first row are optional: a first row holding two numbers is read as data";
  for (int option : {4, 5}) {
    doubles.dialogs.messages.clear();
    form.cmdLAIoptHelp(option).click();
    ASSERT_EQ(doubles.dialogs.messages.size(), 1u) << option;
    EXPECT_NE(doubles.dialogs.messages[0].text.find(headings), std::string::npos) << option;
  }
  std::ifstream in(QELM_GUIDE);
  std::string guide, word;
  while (in >> word) guide += word + ' ';  // the page's lines joined as a browser shows them
  EXPECT_NE(guide.find(headings), std::string::npos);
  EXPECT_NE(guide.find("titled <i>DOY</i> and <i>LAI</i>"), std::string::npos);
}

TEST_F(ForcingTest, ThePerformanceIndexOnlyAsks) {
  ChooseNdvi(200, "2");
  form.cmdLAIperformanceIndex.click();
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].buttons, MsgButtons::OKCancel);
  EXPECT_EQ(doubles.dialogs.messages[0].text.rfind("A fuzzy indicator deriving from the aggregation", 0), 0u);
  EXPECT_TRUE(doubles.windows.calls.empty());
  EXPECT_TRUE(doubles.dialogs.files.empty());
}

TEST_F(ForcingTest, TheTableButtonsBothForceFromTheTable) {
  for (Button frmMain::*button : {&frmMain::cmdPeriodicForcing, &frmMain::cmdDailyExoLAI}) {
    doubles.dialogs.messages.clear();
    (form.*button).setEnabled(true);
    (form.*button).click();
    EXPECT_TRUE(Shown("Run a simulation before forcing the leaf area index")) << (form.*button).name();
  }
}

}  // namespace
