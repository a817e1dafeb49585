// The sensitivity analysis on screen under Qt's offscreen platform: opened
// from the main window's menu, a Morris analysis of the eleven growth
// parameters through the real driver, and pictures of the set-up and the
// results windows saved into the test's folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTableView>

#include "app/src/Application.h"
#include "app/tests/GuiTesting.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm;
using qelm::app::testing::EnsureApplication;
using qelm::app::testing::PictureFile;
using qelm::app::testing::Settle;

namespace {

TEST(SensitivityGui, MorrisAnalysisFromTheMenuToTheResultsWindow) {
  EnsureApplication();

  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
  app.start();
  window::FillExampleWindow(app.form());
  app.form().cmbFlooded.setText("Unflooded");
  app.form().mnuSA.click();
  sensitivity::frmSAparamDistrib& setup = app.sensitivity().setup();
  QWidget* setupView = app.windows().viewOf(setup);
  ASSERT_NE(setupView, nullptr);
  setup.cmdSAselectAll.click();
  for (int i = 0; i < setup.cmbSensitivityMethod.listCount(); ++i)
    if (setup.cmbSensitivityMethod.items()[static_cast<std::size_t>(i)] == "Morris method")
      setup.cmbSensitivityMethod.pick(i);
  setup.txtRndSeedMorris.setText("12345");
  setup.cmbTrajectoriesMorris.pick(0);
  setup.cmbSensitivityLevelsMorris.pick(0);
  setupView->resize(1100, 560);
  Settle();
  EXPECT_TRUE(setupView->grab().save(PictureFile("sensitivity-setup.png")));

  setup.cmdSamplesSimulations.click();
  ASSERT_FALSE(dialogs.messages.empty());
  ASSERT_EQ(dialogs.messages.back().text, "All the simulations run");
  setup.cmdSA.click();
  ASSERT_EQ(dialogs.messages.back().text, "Sensitivity Analysis carried out regularly");

  QWidget* results = app.windows().viewOf(app.sensitivity().results());
  ASSERT_NE(results, nullptr);
  results->resize(1200, 600);
  EXPECT_TRUE(results->isVisible());
  auto* tabs = results->findChild<QTabWidget*>("SSTab1");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(0), "mu: bar and pie plots");
  EXPECT_EQ(tabs->tabText(1), "mu and sigma: scatter plot and tabulated values");
  auto* table = results->findChild<QTableView*>("sprSAindices");
  ASSERT_NE(table, nullptr);
  Settle();
  EXPECT_TRUE(results->grab().save(PictureFile("sensitivity-results-bars.png")));
  tabs->setCurrentIndex(1);
  Settle();
  EXPECT_TRUE(table->isVisible());
  EXPECT_TRUE(results->grab().save(PictureFile("sensitivity-results-scatter.png")));
}

}  // namespace
