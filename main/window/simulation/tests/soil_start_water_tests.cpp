#include <map>
#include <string>
#include <utility>
#include <vector>

#include "main/window/simulation/Simulation.h"
#include "main/window/simulation/tests/SeasonFixture.h"
#include "main/window/tests/SoilStartWaterCases.h"

using namespace qelm::window;
using qelm::window::testing::SeasonTest;
using qelm::window::testing::StartWater;

namespace {

std::map<std::pair<int, int>, std::string> Texts(const qelm::platform::Grid& g) {
  std::map<std::pair<int, int>, std::string> texts;
  for (const auto& [at, cell] : g.cells()) texts[at] = cell.text;
  return texts;
}

class StartWaterRunTest : public SeasonTest, public ::testing::WithParamInterface<StartWater> {};

// A starting water the layer can hold runs the season; one it cannot is
// refused with one message before anything is simulated, and the soil grid
// keeps what was typed.
TEST_P(StartWaterRunTest, TheRunTakesOnlyAStartingWaterTheLayerCanHold) {
  const StartWater& c = GetParam();
  qelm::window::testing::TypeOneLayerSoil(form, c.typed);
  const auto soilCells = Texts(form.sprSoilPhysics);
  const bool ran = RunSimulation(form, state);
  if (c.refusal.empty()) {
    EXPECT_TRUE(ran) << ::testing::PrintToString(messages());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(form.ChartMain.rowCount(), 181);
    return;
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(messages(), std::vector<std::string>{c.refusal});
  EXPECT_FALSE(state.AllInputsSpecified);
  EXPECT_EQ(form.ChartMain.rowCount(), 1);
  EXPECT_EQ(form.sprOutputNotVisible.lastDataRow(), 0);
  EXPECT_EQ(Texts(form.sprSoilPhysics), soilCells);
}

INSTANTIATE_TEST_SUITE_P(OneLayer, StartWaterRunTest, ::testing::ValuesIn(qelm::window::testing::StartWaterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using StartWaterMeaningTest = SeasonTest;

// An empty cell starts the layer at field capacity: the season of an empty
// cell and that of 1 are the same, and a drier start gives another.
TEST_F(StartWaterMeaningTest, AnEmptyCellIsFieldCapacity) {
  const auto levels = [&](const std::string& start) {
    qelm::window::testing::TypeOneLayerSoil(form, start);
    EXPECT_TRUE(RunSimulation(form, state)) << start << ::testing::PrintToString(messages());
    return std::vector<double>(state.DailyWaterLevel.begin() + 120, state.DailyWaterLevel.begin() + 301);
  };
  const auto empty = levels("");
  EXPECT_EQ(empty, levels("1"));
  EXPECT_NE(empty, levels("0.5"));
}

}  // namespace
