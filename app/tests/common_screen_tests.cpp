// The sensitivity results window on a common screen (Qt's offscreen platform
// with the screen this program is built for, QELM_SCREEN_WIDTH by
// QELM_SCREEN_HEIGHT, and window frames): each chart's key stands beside
// it, every name in sight without scrolling, and goes below the chart when
// the window is made too narrow for both side by side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QScreen>
#include <QTabWidget>
#include <string>

#include "app/src/Application.h"
#include "app/tests/GuiTesting.h"
#include "app/tests/ResultsWindow.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm;
using qelm::app::testing::InSightAsScrolled;
using qelm::app::testing::KeyNames;
using qelm::app::testing::PictureFile;
using qelm::app::testing::Settle;

namespace {

constexpr QSize kScreen{QELM_SCREEN_WIDTH, QELM_SCREEN_HEIGHT};

class CommonScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(app::testing::UseScreen(kScreen.width(), kScreen.height()));
    app::testing::EnsureApplication();
  }
  CommonScreen() { app.start(); }
  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
};

// A widget's place in the window.
QRect InWindow(const QWidget& w) { return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size()); }

// The key lies at the chart's right or left, beside the chart's height.
bool Beside(const QWidget& chart, const QWidget& key) {
  const QRect c = InWindow(chart), k = InWindow(key);
  const bool side = k.left() > c.right() || k.right() < c.left();
  return side && k.top() >= c.top() && k.bottom() <= c.bottom();
}

const struct {
  app::testing::ResultsShape shape;
  const char* second;  // the second tab's chart
} kCases[] = {{{"Morris method", 3703.7, 123.45}, "ScatterPlot"},
              {{"Latin hypercube sampling", -0.3, 0.1}, "SobolClosedChart"}};

}  // namespace

// On each tab, the chart's key beside it, every name whole and in sight as
// the window opens, nothing scrolled.
TEST_F(CommonScreen, EveryKeyNameStandsBesideItsChartWithoutScrolling) {
  ASSERT_EQ(QApplication::primaryScreen()->availableGeometry().size(), kScreen);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shape.method);
    QStringList names;
    QWidget* view = app::testing::ShowResults(app, c.shape, names);
    ASSERT_NE(view, nullptr);
    auto* tabs = view->findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    const struct {
      int tab;
      QString chart;
    } keyed[] = {{0, "ChartPie"}, {1, c.second}};
    for (const auto& k : keyed) {
      tabs->setCurrentIndex(k.tab);
      Settle();
      auto* chart = view->findChild<QChartView*>(k.chart);
      auto* key = view->findChild<QWidget*>(k.chart + "Key");
      ASSERT_TRUE(chart && key) << k.chart.toStdString();
      EXPECT_EQ(KeyNames(*key, InSightAsScrolled), names) << k.chart.toStdString();
      EXPECT_TRUE(Beside(*chart, *key)) << k.chart.toStdString();
      view->grab().save(PictureFile(QString("common-screen-%1x%2-%3-tab%4.png")
                                        .arg(kScreen.width())
                                        .arg(kScreen.height())
                                        .arg(c.shape.method)
                                        .arg(k.tab)));
    }
    app.sensitivity().results().closeByUser();
    Settle();
  }
}

// The second tab's key goes below its chart when the window is made
// narrower than the chart, the key and the table side by side, and comes
// back beside it when the window is widened again.
TEST_F(CommonScreen, TheKeyGoesBelowInANarrowWindowAndBackBesideInAWideOne) {
  const auto& c = kCases[0];
  QStringList names;
  QWidget* view = app::testing::ShowResults(app, c.shape, names);
  ASSERT_NE(view, nullptr);
  view->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
  auto* chart = view->findChild<QChartView*>(c.second);
  auto* key = view->findChild<QWidget*>(QString(c.second) + "Key");
  ASSERT_TRUE(chart && key);
  const QSize wide = view->size();
  for (const auto& [width, beside] : {std::pair{700, false}, {wide.width(), true}}) {
    view->resize(width, wide.height());
    Settle();
    EXPECT_EQ(Beside(*chart, *key), beside) << width;
    EXPECT_EQ(InWindow(*key).top() > InWindow(*chart).bottom(), !beside) << width;
    EXPECT_EQ(KeyNames(*key, app::testing::WholeInSight), names) << width;
  }
}
