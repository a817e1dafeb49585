#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "main/window/batch/Batch.h"
#include "main/window/files/SimConfig.h"
#include "main/window/simulation/Simulation.h"
#include "main/window/simulation/tests/SeasonFixture.h"
#include "platform/grid/GridWorkbook.h"

using namespace qelm::window;
namespace fs = std::filesystem;

namespace {

// The example season in a loaded window, and a folder of its own.
class BatchTest : public qelm::window::testing::SeasonTest {
 protected:
  BatchTest() {
    dir = fs::temp_directory_path() / ("qelm-batch-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~BatchTest() override { fs::remove_all(dir); }

  fs::path config(const std::string& name = "season.sim") {
    EXPECT_FALSE(WriteSimConfigFile(form, dir / name));
    return dir / name;
  }
  int batch(const fs::path& sim, const fs::path& report) {
    out.str(""), err.str("");
    return RunBatch(sim, report, out, err);
  }
  static std::unique_ptr<Grid> load(const fs::path& p) {
    auto g = std::make_unique<Grid>("report", 20, 400);
    qelm::platform::WorkbookFile file(p.string());
    EXPECT_EQ(file.test(), 1) << p;
    EXPECT_TRUE(file.importSheet(*g, 0));
    return g;
  }

  fs::path dir;
  std::ostringstream out, err;
};

TEST_F(BatchTest, TheWindowAndTheBatchGiveTheSameReport) {
  const auto sim = config();
  // From the window: the report saved by the "always" option.
  form.optReportAlways.setValue(true);
  doubles.dialogs.chooseFile((dir / "window.xlsx").string());
  ASSERT_TRUE(RunSimulation(form, state));
  ASSERT_EQ(batch(sim, dir / "batch.xlsx"), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("batch.xlsx"), std::string::npos);

  const auto fromWindow = load(dir / "window.xlsx");
  const auto fromBatch = load(dir / "batch.xlsx");
  ASSERT_EQ(fromBatch->lastDataRow(), 1 + (300 - 120 + 1));  // titles and one row a day
  ASSERT_EQ(fromBatch->lastDataCol(), 2 + 13);
  ASSERT_EQ(fromWindow->lastDataRow(), fromBatch->lastDataRow());
  for (int r = 1; r <= fromBatch->lastDataRow(); ++r)
    for (int c = 1; c <= 15; ++c) ASSERT_EQ(fromWindow->text(c, r), fromBatch->text(c, r)) << r << "," << c;
  EXPECT_EQ(fromBatch->value(1, 2), 120.0);
  EXPECT_EQ(fromBatch->value(1, 182), 300.0);
}

TEST_F(BatchTest, AMissingConfigurationIsReportedWithAFailureStatus) {
  EXPECT_EQ(batch(dir / "none.sim", dir / "r.xlsx"), kBatchStopped);
  // The message names the file and the system's reason, one per line.
  EXPECT_EQ(err.str(), "QELM: File not opened\n" + (dir / "none.sim").string() + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir / "r.xlsx"));
}

TEST_F(BatchTest, IncompleteInputsPrintTheWindowsMessages) {
  form.txtInitialDate.setText("");
  form.txtLatitude.setText("");
  EXPECT_EQ(batch(config(), dir / "r.xlsx"), kBatchStopped);
  EXPECT_EQ(err.str(), "QELM: You have not specified the Initial date\nQELM: You have to specify Latitude\n");
  EXPECT_FALSE(fs::exists(dir / "r.xlsx"));
}

TEST_F(BatchTest, ADamagedConfigurationIsNamed) {
  const auto sim = config();
  fs::resize_file(sim, 400);
  EXPECT_EQ(batch(sim, dir / "r.xlsx"), kBatchStopped);
  EXPECT_EQ(err.str().rfind("QELM: The configuration file was not opened; nothing has changed.\n", 0), 0u);
}

TEST_F(BatchTest, CropValuesTheModelCannotUseStopTheBatch) {
  form.txtTSUM2.setText("0");
  EXPECT_EQ(batch(config(), dir / "r.xlsx"), kBatchStopped);
  EXPECT_EQ(err.str(),
            "QELM: The crop parameters cannot be simulated:\nGDDs flowering - maturity (°C-days) must be "
            "greater than 0.\n");
}

TEST_F(BatchTest, AReportThatCannotBeWrittenHasItsOwnStatus) {
  EXPECT_EQ(batch(config(), dir / "no-such-folder" / "r.xlsx"), kBatchReportFailed);
  EXPECT_EQ(err.str().rfind("QELM: File could not be saved.\n", 0), 0u);
}

TEST_F(BatchTest, TheSessionKeepsTheChartsForAPicture) {
  std::ostringstream messages;
  BatchSession session(messages);
  ASSERT_EQ(session.Run(config(), dir / "r.xlsx"), kBatchDone);
  EXPECT_EQ(session.form().ChartMain.rowCount(), 181);
  EXPECT_EQ(session.form().ChartMain.rowLabel(1), "120");
  EXPECT_EQ(session.form().txtConfigFileName.text(), (dir / "season.sim").string());
}

}  // namespace
