// The calibration's set-up windows on screen under Qt's offscreen platform:
// opened from the main window's menus, their views render with every
// control, and a multi-experiment calibration run from the view's Start
// button updates the objective boxes through the Qt event loop. Pictures
// are saved into the test's folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/src/Application.h"
#include "app/tests/GuiTesting.h"
#include "main/window/calibration/ExampleMeasuredData.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/simulation/Simulation.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm;
using qelm::app::testing::EnsureApplication;
using qelm::app::testing::PictureFile;
using qelm::app::testing::Settle;

namespace {

constexpr int kTotalBiomass = 2;  // the evaluable output variable of total biomass

// Each test gets a fresh Application whose main window holds the example inputs, so the
// calibration windows start from a filled form.
class CalibrationGui : public ::testing::Test {
 protected:
  // Runs once before any test of the suite, so every fixture's Application is built after the Qt
  // application object exists.
  static void SetUpTestSuite() { EnsureApplication(); }

  CalibrationGui() {
    app.start();
    window::FillExampleWindow(app.form());
    app.form().cmbFlooded.setText("Unflooded");
  }

  // Declared before app, so it is built first and destroyed after app, which keeps a pointer to
  // it.
  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
};

}  // namespace

TEST_F(CalibrationGui, SingleExperimentWindowRendersFromTheMenu) {
  app.form().mnuAC.click();
  calwindow::frmAutoCal& form = app.calibration().single();
  QWidget* view = app.windows().viewOf(form);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->windowTitle(), "QELM - Automatic Calibration");
  auto* start = view->findChild<QPushButton*>("cmdAutoCal");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->text(), "Start the Automatic Calibration Procedure");
  EXPECT_EQ(view->findChildren<QLineEdit*>("txtGeneticInputs").size(), 6);
  // Ticking the first genetic box is what enables txtIni1; Settle lets the enabling reach the view
  // before it is checked.
  form.chkGeneticOrNot(0).click();
  Settle();
  auto* initial = view->findChild<QLineEdit*>("txtIni1");
  ASSERT_NE(initial, nullptr);
  EXPECT_TRUE(initial->isEnabled());
  EXPECT_TRUE(view->grab().save(PictureFile("calibration-single.png")));
  // The title-bar button closes it as Exit does.
  view->close();
  // Closing only posts events; Settle runs the loop so the form is unloaded and its view dropped
  // before the checks.
  Settle();
  EXPECT_FALSE(form.loaded());
  EXPECT_EQ(app.windows().viewOf(form), nullptr);
}

TEST_F(CalibrationGui, MultiExperimentCalibrationRunsFromTheViewAndShowsEachObjective) {
  window::RunState truth;
  // The simulated run is the truth from which the measured biomass of the first data set is built
  // below.
  ASSERT_TRUE(window::RunSimulation(app.form(), truth));
  app.form().mnuMPAC.click();
  calwindow::frmMultiPointAutoCal& form = app.calibration().multi();
  QWidget* view = app.windows().viewOf(form);
  ASSERT_NE(view, nullptr);
  auto* tabs = view->findChild<QTabWidget*>("SSTab1");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(1), "&Meteorological data");
  EXPECT_EQ(view->findChildren<QTableView*>("sprMeteoMPAC").size(), calwindow::kDataSets);

  form.txtInitialDate(0).setText("120");
  form.txtFinalDate(0).setText("300");
  form.txtSowingDate(0).setText("120");
  form.txtLatitude(0).setText("45.2");
  // Copies all 366 days of the five weather columns from the main window into the first data set's
  // grid.
  for (int r = 1; r <= 366; ++r)
    for (int c = 1; c <= 5; ++c) form.sprMeteoMPAC(0).setText(c, r, app.form().sprWeather.text(c, r));
  form.txtMeteoMPAC(0).setText("example weather");
  calibration::FillExampleMeasuredGrid(truth, kTotalBiomass, calibration::kExampleSeedAGB, form.sprAGBmeasuredMPAC(0));
  form.chkGeneticOrNot(0).click();
  form.cmbAutoCalParam(0).pick(0);
  form.cmbAutoCalParam(1).pick(2);
  // Ranges are imported before the initial values are typed, so the two typed starts are what the
  // run begins from.
  form.cmdImportRanges.click();
  form.txtIni1.setText("2.3");
  form.txtIni2.setText("28");
  Settle();
  // Clicking the view's widget through QTest drives the run through the same signal path a user
  // would take.
  QTest::mouseClick(view->findChild<QPushButton*>("cmdAutoCal"), Qt::LeftButton);
  ASSERT_TRUE(app.calibration().lastResult().ok) << app.calibration().lastResult().error;
  Settle();
  auto fitting = view->findChildren<QLineEdit*>("txtRRMSE");
  ASSERT_EQ(fitting.size(), calwindow::kDataSets);
  EXPECT_FALSE(fitting[0]->text().isEmpty());
  // rfind with position 0 returns 0 only when the last message begins with the sentence, so this
  // is a prefix test.
  EXPECT_EQ(dialogs.messages.back().text.rfind("Automatic calibration has been regularly carried out", 0), 0u);
  tabs->setCurrentIndex(2);
  Settle();
  EXPECT_TRUE(view->grab().save(PictureFile("calibration-multi.png")));
}
