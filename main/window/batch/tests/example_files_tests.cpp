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
  fs::remove(report);
}

}  // namespace
