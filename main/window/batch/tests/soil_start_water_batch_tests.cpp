#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "main/window/batch/Batch.h"
#include "main/window/files/SimConfig.h"
#include "main/window/simulation/tests/SeasonFixture.h"
#include "main/window/tests/SoilStartWaterCases.h"

using namespace qelm::window;
using qelm::window::testing::StartWater;
namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class StartWaterBatchTest : public qelm::window::testing::SeasonTest, public ::testing::WithParamInterface<StartWater> {
 protected:
  StartWaterBatchTest() {
    dir = fs::temp_directory_path() / ("qelm-start-water-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~StartWaterBatchTest() override { fs::remove_all(dir); }
  fs::path dir;
};

// The batch takes the same starting waters as the window and refuses the
// same ones with the window's message, writing no report and leaving the
// configuration file as it was.
TEST_P(StartWaterBatchTest, TheBatchTakesOnlyAStartingWaterTheLayerCanHold) {
  const StartWater& c = GetParam();
  qelm::window::testing::TypeOneLayerSoil(form, c.typed);
  const fs::path sim = dir / "season.sim", report = dir / "r.xlsx";
  ASSERT_FALSE(WriteSimConfigFile(form, sim));
  const std::string before = contents(sim);
  std::ostringstream out, err;
  const int status = RunBatch(sim, report, out, err);
  if (c.refusal.empty()) {
    EXPECT_EQ(status, kBatchDone) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(fs::exists(report));
    return;
  }
  std::string printed = c.refusal;
  std::replace(printed.begin(), printed.end(), '\r', '\n');
  EXPECT_EQ(status, kBatchStopped);
  EXPECT_EQ(err.str(), "QELM: " + printed + "\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(fs::exists(report));
  EXPECT_EQ(contents(sim), before);
}

INSTANTIATE_TEST_SUITE_P(OneLayer, StartWaterBatchTest, ::testing::ValuesIn(qelm::window::testing::StartWaterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
