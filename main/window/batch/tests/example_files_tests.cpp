// The bundled example files are those the generator writes today, and the
// season they describe runs through the batch mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "main/window/Utilities.h"
#include "main/window/batch/Batch.h"
#include "main/window/files/CropWorkbook.h"
#include "main/window/files/SimConfig.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/grid/GridWorkbook.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm::window;
namespace fs = std::filesystem;

namespace {

const fs::path kExamples = QELM_EXAMPLES;

class ExampleFilesTest : public ::testing::Test {
 protected:
  ExampleFilesTest() { form.load(); }
  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  frmMain form{services};
};

TEST_F(ExampleFilesTest, TheConfigurationIsTheGeneratedExample) {
  frmMain opened(services);
  opened.load();
  ASSERT_FALSE(ReadSimConfigFile(opened, kExamples / "example.sim"));
  FillExampleWindow(form);
  EXPECT_EQ(SimConfigLines(opened), SimConfigLines(form));
}

TEST_F(ExampleFilesTest, TheWeatherWorkbookIsTheGeneratedWeather) {
  ImportWorkbookIntoGrid(form.sprWeather, (kExamples / "example-weather.xlsx").string(), services);
  frmMain generated(services);
  generated.load();
  FillExampleWeather(generated);
  for (int r = 1; r <= 366; ++r)
    for (int c = 1; c <= 7; ++c)
      ASSERT_EQ(form.sprWeather.value(c, r), generated.sprWeather.value(c, r)) << r << "," << c;
  EXPECT_EQ(form.sprWeather.text(1, 1), "DOY");
}

TEST_F(ExampleFilesTest, TheCropWorkbookHoldsTheCropTabDefaults) {
  NewCrop(form);
  doubles.dialogs.chooseFile((kExamples / "example-crop.xlsx").string());
  OpenCrop(form);
  EXPECT_EQ(form.txtRUE.text(), "2.3");
  EXPECT_EQ(form.txtTSUM1.text(), "900");
  EXPECT_EQ(form.cmbIDSL.text(), "Temperature based");
  EXPECT_EQ(form.chkSterilityActive.value(), 1);
  EXPECT_EQ(form.txtCropDescription.text(), "Example: a generic temperate rice cultivar");
}

TEST_F(ExampleFilesTest, TheExampleSeasonRunsToMaturityInBatch) {
  const auto report = fs::temp_directory_path() / ("qelm-example-" + std::to_string(::getpid()) + ".xlsx");
  std::ostringstream err;
  BatchSession session(err);
  ASSERT_EQ(session.Run(kExamples / "example.sim", report), kBatchDone) << err.str();
  EXPECT_TRUE(session.state().Harvested);
  EXPECT_EQ(session.form().sprOutputNotVisible.lastDataRow(), 182);

  // The written report: no biomass below 0 on any day, and from the day of
  // the harvest on every organ total, the total and the leaf area are 0.
  qelm::platform::WorkbookFile file(report.string());
  qelm::platform::Grid back("back", 20, 200);
  ASSERT_TRUE(file.importSheet(back, 0));
  const int harvestDay = session.state().MaturityDay + 1;
  int harvestRows = 0;
  for (int c = 3; c <= back.lastDataCol(); ++c) {
    const std::string title = back.text(c, 1);
    const bool biomass = title.rfind("AGB", 0) == 0;
    if (!biomass && title != "GAI (m2/m2)") continue;
    for (int r = 2; r <= back.lastDataRow(); ++r) {
      const auto v = back.value(c, r);
      ASSERT_TRUE(v) << title << " row " << r;
      EXPECT_GE(*v, 0.0) << title << " on day " << *back.value(1, r);
      if (*back.value(1, r) >= harvestDay) {
        EXPECT_EQ(*v, 0.0) << title << " on day " << *back.value(1, r);
        ++harvestRows;
      }
    }
  }
  EXPECT_GT(harvestRows, 5 * 10);  // five columns over the days after the harvest
  fs::remove(report);
}

}  // namespace
