// The main window on a laptop screen of 1280 by 800 points (Qt's offscreen
// platform with that screen and window frames): it opens within the screen's
// free area, the second output chart, legend included, lies inside it, and
// every axis title shows whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QFile>
#include <QLegend>
#include <QScreen>

#include "app/src/Application.h"
#include "app/src/ChartView.h"
#include "app/tests/ChartTexts.h"
#include "app/tests/GuiTesting.h"
#include "main/window/MainTabs.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm;
using qelm::app::testing::EnsureApplication;
using qelm::app::testing::PictureFile;
using qelm::app::testing::Settle;

namespace {

// The offscreen platform's screen, set before the application starts.
void UseLaptopScreen() {
  const QString config = PictureFile("screen-1280x800.json");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(R"({"windowFrameMargins": true, "screens": [{"name": "laptop", "x": 0, "y": 0,
    "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
}

class WindowSizeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UseLaptopScreen();
    EnsureApplication();
  }
  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
};

TEST_F(WindowSizeTest, TheMainWindowOpensWithinTheScreenWithBothChartsWhole) {
  const QRect free = QApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(free.size(), QSize(1280, 800));
  app.start();
  app::MainWindowView* view = app.mainView();
  window::frmMain& f = app.form();
  window::FillExampleWindow(f);
  f.mnuRun.click();
  f.SSTab1.setTab(window::kTabOutput);
  Settle();
  EXPECT_TRUE(free.contains(view->frameGeometry()))
      << "window " << view->frameGeometry().width() << "x" << view->frameGeometry().height();
  for (const char* name : {"ChartMain", "ChartSI"}) {
    auto* chart = view->findChild<app::ChartView*>(name);
    ASSERT_NE(chart, nullptr) << name;
    const QRect onScreen(chart->mapToGlobal(QPoint(0, 0)), chart->size());
    EXPECT_TRUE(free.contains(onScreen)) << name;
    const QRectF legend = chart->chart()->legend()->geometry();
    EXPECT_TRUE(QRectF(chart->rect()).contains(legend)) << name << " legend";
    EXPECT_GT(legend.height(), 0) << name;
    // Qt shortens a title that does not fit to "...": every axis title shows whole.
    for (const QString& text : app::testing::DrawnTexts(*chart->chart()->scene()))
      EXPECT_FALSE(text.contains(QChar(0x2026)) || text.contains("...")) << name << ": " << text.toStdString();
  }
  view->grab().save(PictureFile("main-window-1280x800.png"));
}

}  // namespace
