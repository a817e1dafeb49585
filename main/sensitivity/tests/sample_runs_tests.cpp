// The sample runs: one season per row with the row's growth parameters, the
// biomass kept at maturity or on the last simulated day, and the outputs
// written for the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "main/sensitivity/GrowthParameters.h"
#include "main/sensitivity/SampleRuns.h"
#include "main/sensitivity/tests/SaFixture.h"
#include "main/window/simulation/Simulation.h"
#include "platform/testing/FileBytes.h"

using namespace qelm::sensitivity;
using namespace qelm::sensitivity::testing;
namespace fs = std::filesystem;

namespace {

class SampleRuns : public SaTest {
 protected:
  qelm::window::RunState& state = *owned;
  frmRitardo& progress = commands.progress();

  // Rows of the design-time means, the first column varied.
  static std::vector<std::vector<float>> designRows(int count, const std::vector<int>& columnRows) {
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < count; ++i) {
      std::vector<float> row;
      for (int r : columnRows) row.push_back(*parseClassic(growthParameters()[static_cast<std::size_t>(r - 1)].mean));
      row[0] *= 1 + 0.01f * static_cast<float>(i);
      rows.push_back(row);
    }
    return rows;
  }

  fs::path writeSample(const std::vector<std::vector<float>>& rows) {
    const fs::path file = folder / "sample.txt";
    std::ofstream out(file);
    out << "1\n" << rows.size() << "\n" << rows.front().size() << "\n0\n";
    for (const auto& row : rows) {
      for (float v : row) out << printSingle(v) << '\t';
      out << '\n';
    }
    return file;
  }
};

TEST_F(SampleRuns, FewerFactorsSetOnlyTheirOwnParameters) {
  ASSERT_TRUE(qelm::window::ReadAllInputs(form, state));
  const float rue = state.RUE;
  std::vector<float> outputs;
  RunSample(form, state, progress, {{11.5f, 650.f}}, {3, 10}, outputs);
  EXPECT_EQ(state.Tb, 11.5f);
  EXPECT_EQ(state.GDDLeafLife, 650.f);
  EXPECT_EQ(state.RUE, rue);
  EXPECT_EQ(state.KcFullCanopy, 1.05f);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_GT(outputs[0], 0.f);
}

TEST_F(SampleRuns, ACropThatDoesNotMatureGivesTheBiomassOfItsLastDay) {
  // A short-cycle cultivar that matures within the example period.
  form.txtTSUM1.setText("700");
  form.txtTSUM2.setText("300");
  ASSERT_TRUE(qelm::window::ReadAllInputs(form, state));
  std::vector<float> outputs;
  RunSample(form, state, progress, {{3.f}}, {1}, outputs);
  ASSERT_TRUE(state.Harvested);
  const int maturity = state.MaturityDay;
  EXPECT_EQ(outputs[0], state.AGB[maturity]);
  // The same crop in a period that ends before maturity.
  state.FinalDate = maturity - 30;
  RunSample(form, state, progress, {{3.f}}, {1}, outputs);
  ASSERT_FALSE(state.Harvested);
  EXPECT_EQ(outputs[1], state.AGB[state.FinalDate]);
  EXPECT_LT(outputs[1], outputs[0]);
  EXPECT_EQ(SeasonBiomass(state), state.AGB[state.FinalDate]);
}

TEST_F(SampleRuns, EachRowSetsItsLeafAreaAtEmergence) {
  ASSERT_TRUE(qelm::window::ReadAllInputs(form, state));
  std::vector<float> outputs;
  const int before = state.InitialDate - 1;
  RunSample(form, state, progress, {{0.01f}}, {6}, outputs);
  EXPECT_EQ(state.LAI[before], 0.01f);
  RunSample(form, state, progress, {{0.02f}}, {6}, outputs);
  EXPECT_EQ(state.LAI[before], 0.02f);
  EXPECT_NE(outputs[0], outputs[1]);
}

TEST_F(SampleRuns, EveryRunStartsFromAHealthyCrop) {
  // Humid days all season long: an epidemic every run, which leaves its
  // latency and infection behind; the next run must not inherit them.
  form.chkDiseases.setValue(1);
  ASSERT_TRUE(qelm::window::ReadAllInputs(form, state));
  ASSERT_TRUE(state.BLASTsimulation);
  for (int d = 1; d <= 365; ++d) {
    state.Tmax[d] = state.TmaxAir[d] = 25;
    state.Tmin[d] = state.TminAir[d] = 18;
    state.RHmax[d] = 95;
    state.RHmin[d] = 75;
  }
  std::vector<float> outputs;
  RunSample(form, state, progress, {{3.f}}, {1}, outputs);
  double damage = 0;
  for (int d = 1; d <= 365; ++d) damage = std::max(damage, state.MF4[d]);
  ASSERT_GT(damage, 0.0);
  ASSERT_NE(state.Infection + state.SporLTN + state.NoBlast, 0);
  RunSample(form, state, progress, {{3.f}}, {1}, outputs);
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[1], outputs[0]);
}

TEST_F(SampleRuns, FortyEightRunsWithProgressAndTheirFiles) {
  const auto rows = designRows(48, SaTest::allRows());
  const SampleRunRequest request{writeSample(rows), SaTest::allRows(), "lhs", "1 48"};
  ASSERT_TRUE(qelmSA(form, state, progress, request)) << lastMessage();
  EXPECT_EQ(doubles.events.yields, 48);
  EXPECT_EQ(progress.Label3.caption(), "48");
  EXPECT_FALSE(progress.loaded());
  ASSERT_EQ(doubles.windows.calls.size(), 2u);
  EXPECT_EQ(doubles.windows.calls[0].window, "frmRitardo");
  const auto outputs = *readLines(workFile(files::kModelOutputs));
  ASSERT_EQ(outputs.size(), 52u);
  EXPECT_EQ(outputs[3], " 48");
  // Outputs grow with the radiation-use efficiency of the rows.
  EXPECT_LT(*parseClassic(outputs[4]), *parseClassic(outputs[51]));
  EXPECT_EQ(readLines(workFile(files::kAnalysisParameters))->at(3), "11 1");
}

TEST_F(SampleRuns, StopsWithAReasonAndWritesNothing) {
  std::ofstream(workFile(files::kModelOutputs)) << "from an earlier sample";
  const auto rows = designRows(2, {1, 2});
  const struct {
    const char* label;
    std::function<void()> set;
    SampleRunRequest request;
    const char* says;  // "" when the readers have spoken
  } cases[] = {
      {"columns", [] {}, {writeSample(rows), {1, 2, 3}, "lhs", "1 2"}, "The sample has 2 columns, but 3"},
      {"missing sample", [] {}, {folder / "none.txt", {1, 2}, "lhs", "1 2"}, "does not exist"},
      // Named with why, not as a row short of numbers.
      {"a value beyond single precision",
       [this] { std::ofstream(folder / "huge.txt") << "1\n2\n2\n0\n0.5\t1\t\n0.6\t1e308\t\n"; },
       {folder / "huge.txt", {1, 2}, "lhs", "1 2"},
       ": row 2, column 2 holds 1e308, beyond what a single-precision number holds (0, or 1.401298E-45 to "
       "3.402823E+38 in magnitude)."},
      {"a date in the radiation",
       [this] { form.sprWeather.setText(5, 151, "45076"); },
       {writeSample(rows), {1, 2}, "lhs", "1 2"},
       "Weather, day 150 (row 151): the radiation 45076 is above 50"},
      {"incomplete inputs", [this] { form.txtInitialDate.setText(""); }, {writeSample(rows), {1, 2}, "lhs", "1 2"}, ""},
  };
  for (const auto& c : cases) {
    doubles.dialogs.messages.clear();
    c.set();
    EXPECT_FALSE(qelmSA(form, state, progress, c.request)) << c.label;
    if (*c.says) {
      EXPECT_NE(lastMessage().find(c.says), std::string::npos) << c.label << ": " << lastMessage();
    }
    // The earlier outputs stay as they were; the analysis refuses them as
    // older than a sample made anew.
    EXPECT_EQ(qelm::platform::testing::contentOf(workFile(files::kModelOutputs)), "from an earlier sample") << c.label;
    EXPECT_FALSE(fs::exists(workFile(files::kAnalysisParameters))) << c.label;
    EXPECT_EQ(doubles.events.yields, 0) << c.label;
  }
}

// A row whose values no season can use stops the runs before its season,
// naming the run, the parameter and the value, and nothing is written for
// the analysis.
TEST_F(SampleRuns, ARowTheCropModelCannotUseStopsTheRunsByName) {
  const std::vector<int> columns{3, 4, 6};  // Tb, Topt, LAI at emergence
  const struct {
    const char* label;
    std::vector<std::vector<float>> rows;
    std::string says;
  } cases[] = {
      {"negative leaf area",
       {{12, 28, 0.01f}, {12, 28, 0.02f}, {12, 28, -0.002f}, {12, 28, 0.01f}},
       "The simulations stopped in run 3:\rLAI at emergence (m2/m2) is -0.002; it must be greater than 0.\r"},
      {"temperatures out of order",
       {{12, 28, 0.01f}, {13, 12.5f, 0.01f}},
       "The simulations stopped in run 2:\rBase T for biomass accumulation (°C) is 13 and Opt T for biomass "
       "accumulation (°C) is 12.5; Opt T for biomass accumulation (°C) must be greater than Base T for biomass "
       "accumulation (°C).\r"},
      // A field the sample does not vary is named by the set-up's label too.
      {"above the maximum",
       {{12, 28, 0.01f}, {12, 36, 0.01f}},
       "The simulations stopped in run 2:\rOpt T for biomass accumulation (°C) is 36; Max T for biomass "
       "accumulation (°C) must be greater than Opt T for biomass accumulation (°C).\r"},
  };
  for (const auto& c : cases) {
    doubles.dialogs.messages.clear();
    const SampleRunRequest request{writeSample(c.rows), columns, "lhs", "1 4"};
    EXPECT_FALSE(qelmSA(form, state, progress, request)) << c.label;
    ASSERT_EQ(messages().size(), 1u) << c.label;
    EXPECT_EQ(lastMessage(), c.says +
                                 "No sensitivity index is computed from this sample: change the distribution of the "
                                 "parameter and create the samples again.")
        << c.label;
    EXPECT_FALSE(fs::exists(workFile(files::kModelOutputs))) << c.label;
    EXPECT_FALSE(fs::exists(workFile(files::kAnalysisParameters))) << c.label;
  }
}

}  // namespace
