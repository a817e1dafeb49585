// The Evaluation tab of the desktop window after the example season has
// been evaluated against its measured biomass: both charts drawn with
// their points and lines, the fitting grid filled; a picture of the tab is
// saved in the test's folder.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QChart>
#include <QDir>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/src/Application.h"
#include "app/src/ChartView.h"
#include "app/src/PairsChartView.h"
#include "app/src/PointCloud.h"
#include "app/tests/GuiTesting.h"
#include "main/window/calibration/ExampleMeasuredData.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm;
using qelm::app::testing::EnsureApplication;
using qelm::app::testing::Settle;

namespace {

class EvaluationViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  EvaluationViewTest() {
    app.start();
    view = app.mainView();
    view->resize(1280, 860);
    QApplication::processEvents();
  }
  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
  app::MainWindowView* view = nullptr;
};

TEST_F(EvaluationViewTest, TheExampleSeasonEvaluatedOnTheTab) {
  window::frmMain& f = app.form();
  window::FillExampleWindow(f);
  f.mnuRun.click();
  f.cmbEvalVariable.pick(1);  // "AGB tot (tAGB/ha)"
  dialogs.chooseFile(QELM_EXAMPLES "/example-measured-agb.xlsx");
  f.mnuOpenMeasuredData.click();
  calibration::SetExampleTrueParameters(f);
  f.mnuRun.click();
  f.SSTab1.setTab(window::kTabEvaluation);
  Settle();

  auto* oneToOne = view->findChild<app::PairsChartView*>("Chart1to1");
  ASSERT_NE(oneToOne, nullptr);
  const auto series = oneToOne->chart()->series();
  ASSERT_EQ(series.size(), 3);
  auto* points = qobject_cast<QScatterSeries*>(series[0]);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->count(), 16);
  // The measured biomass lies on the x axis: points spread over it, not
  // along the row numbers.
  EXPECT_GT(points->at(15).x(), 5);
  EXPECT_EQ(points->name(), "simulated vs measured");
  auto* regression = qobject_cast<QLineSeries*>(series[1]);
  ASSERT_NE(regression, nullptr);
  EXPECT_EQ(regression->count(), 2);
  const auto axes = oneToOne->chart()->axes(Qt::Horizontal);
  ASSERT_EQ(axes.size(), 1);
  EXPECT_EQ(static_cast<QValueAxis*>(axes[0])->min(), 0);
  EXPECT_EQ(static_cast<QValueAxis*>(axes[0])->max(), f.Chart1to1.axis(0).maximum);
  EXPECT_EQ(axes[0]->titleText(), "measured AGB tot (tAGB/ha)");
  // Ticks at round values from 0 (5, 10, 15), not at fifths of the range.
  for (auto* axis : oneToOne->chart()->axes()) {
    auto* values = static_cast<QValueAxis*>(axis);
    EXPECT_EQ(values->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(values->tickAnchor(), 0);
    const double step = values->tickInterval();
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double mantissa = step / power;
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
        << step;
    EXPECT_LE(values->max() / step, 10);
  }

  auto* timeSeries = view->findChild<app::ChartView*>("ChartEvaluation");
  ASSERT_NE(timeSeries, nullptr);
  const auto tsSeries = timeSeries->chart()->series();
  ASSERT_EQ(tsSeries.size(), 2);
  // The days without a measurement draw no point.
  EXPECT_EQ(qobject_cast<QXYSeries*>(tsSeries[1])->count(), 16);
  EXPECT_EQ(qobject_cast<QXYSeries*>(tsSeries[0])->count(), 181);
  const auto tsAxes = timeSeries->chart()->axes(Qt::Horizontal);
  ASSERT_EQ(tsAxes.size(), 1);
  EXPECT_EQ(tsAxes[0]->titleText(), "Day of year");

  auto* grid = view->findChild<QAbstractItemView*>("sprFitting");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->model()->index(1, 0).data(Qt::UserRole).toString(), "Comb. # 2");

  QDir dir(QString::fromStdString(platform::workingFolder().string()));
  dir.mkpath("screenshots");
  EXPECT_TRUE(view->grab().save(dir.filePath("screenshots/evaluation-example.png")));
  EXPECT_TRUE(oneToOne->savePicture(dir.filePath("screenshots/Chart1to1.png")));
}

// Before any run the time-series chart draws no point.
TEST_F(EvaluationViewTest, NoPointBeforeARun) {
  app.form().SSTab1.setTab(window::kTabEvaluation);
  Settle();
  auto* timeSeries = view->findChild<app::ChartView*>("ChartEvaluation");
  ASSERT_NE(timeSeries, nullptr);
  for (auto* series : timeSeries->chart()->series()) {
    auto* xy = qobject_cast<QXYSeries*>(series);
    ASSERT_NE(xy, nullptr);
    EXPECT_EQ(xy->count(), 0);
  }
}

// A row written below the visible ones is scrolled into view.
TEST_F(EvaluationViewTest, TheNewestFittingRowIsScrolledIntoView) {
  window::frmMain& f = app.form();
  window::FillExampleWindow(f);
  f.mnuRun.click();
  f.cmbEvalVariable.pick(1);
  dialogs.chooseFile(QELM_EXAMPLES "/example-measured-agb.xlsx");
  f.mnuOpenMeasuredData.click();
  f.SSTab1.setTab(window::kTabEvaluation);
  Settle();
  auto* grid = view->findChild<QAbstractItemView*>("sprFitting");
  ASSERT_NE(grid, nullptr);
  for (int run = 0; run < 40; ++run) f.mnuRun.click();
  f.SSTab1.setTab(window::kTabEvaluation);
  Settle();
  const int newest = f.sprFitting.lastDataRow();
  ASSERT_EQ(newest, 41);
  const QRect cell = grid->visualRect(grid->model()->index(newest - 1, 0));
  EXPECT_TRUE(grid->viewport()->rect().intersects(cell)) << cell.y() << " in " << grid->viewport()->height();
  QDir dir(QString::fromStdString(platform::workingFolder().string()));
  dir.mkpath("screenshots");
  EXPECT_TRUE(view->grab().save(dir.filePath("screenshots/evaluation-newest-row.png")));
}

// What the views do for measured data grows with the rows by a bounded
// amount per row: opening 3,000, 12,000 and 48,000 rows (every day within
// the season, the same values again and again) changes neither the scene
// items Qt lays out, nor the points handed to its series, nor the change
// notices that reach the views; the points the one-to-one view draws itself
// are each looked at once a drawing, with at most a marker per pixel.
TEST_F(EvaluationViewTest, MeasuredRowsCostTheViewsABoundedWorkPerRow) {
  window::frmMain& f = app.form();
  window::FillExampleWindow(f);
  f.mnuRun.click();
  f.cmbEvalVariable.pick(1);  // "AGB tot (tAGB/ha)"
  f.SSTab1.setTab(window::kTabEvaluation);
  Settle();
  auto* oneToOne = view->findChild<app::PairsChartView*>("Chart1to1");
  auto* timeSeries = view->findChild<app::ChartView*>("ChartEvaluation");
  ASSERT_NE(oneToOne, nullptr);
  ASSERT_NE(timeSeries, nullptr);

  int chartNotices = 0, gridNotices = 0, cellNotices = 0;
  f.Chart1to1.subscribe([&] { ++chartNotices; });
  f.ChartEvaluation.subscribe([&] { ++chartNotices; });
  f.sprMeasured.subscribe([&] { ++gridNotices; });
  f.sprMeasured.subscribeCells([&](int, int) { ++cellNotices; });
  struct Work {
    qsizetype items = 0, seriesPoints = 0;
    int chartNotices = 0, gridNotices = 0, cellNotices = 0;
    bool operator==(const Work&) const = default;
  };
  std::vector<Work> works;
  // The first opening clears no evaluation before it: the rest are compared.
  for (const int rows : {3'000, 3'000, 12'000, 48'000}) {
    const QString csv = app::testing::PictureFile(QString("measured-%1.csv").arg(rows));
    {
      std::ofstream out(csv.toStdString());
      out << "day,AGB\n";
      for (int r = 0; r < rows; ++r) out << 122 + r % 178 << ',' << (r % 997) / 100.0 << '\n';
    }
    chartNotices = gridNotices = cellNotices = 0;
    dialogs.chooseFile(csv.toStdString());
    f.mnuOpenMeasuredData.click();
    Settle();
    const QImage picture = oneToOne->grab().toImage();
    picture.save(app::testing::PictureFile(QString("Chart1to1-%1-rows.png").arg(rows)));
    ASSERT_EQ(f.sprMeasured.lastDataRow(), rows + 1);

    Work w{oneToOne->scene()->items().size() + timeSeries->scene()->items().size(), 0, chartNotices, gridNotices,
           cellNotices};
    for (QChartView* v : {static_cast<QChartView*>(oneToOne), static_cast<QChartView*>(timeSeries)})
      for (auto* series : v->chart()->series()) w.seriesPoints += qobject_cast<QXYSeries*>(series)->count();
    works.push_back(w);

    ASSERT_EQ(oneToOne->clouds().size(), 1u) << rows;
    const auto& [series, cloud] = oneToOne->clouds().front();
    EXPECT_EQ(series, oneToOne->chart()->series().front());
    EXPECT_EQ(cloud.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(cloud.pointsExamined(), static_cast<std::size_t>(rows));
    const QRectF plot = oneToOne->chart()->plotArea();
    EXPECT_GT(cloud.markersDrawn(), 0u);
    EXPECT_LE(cloud.markersDrawn(), static_cast<std::size_t>((plot.width() + 1) * (plot.height() + 1)));
    EXPECT_LE(cloud.markersDrawn(), static_cast<std::size_t>(rows));
    // A point drawn shows the points' colour at its centre, or the darker
    // edge of a neighbour's marker drawn over it (a point within the plot:
    // the first measured value, 0, lies on the value axis).
    const auto& pair = f.Chart1to1.data().at(500);
    const QPoint at = oneToOne->mapFromScene(
        oneToOne->chart()->mapToScene(oneToOne->chart()->mapToPosition(QPointF(pair[0], pair[1]), series)));
    const QColor fill(31, 119, 180), edge = fill.darker(130), shown = picture.pixelColor(at);
    for (const auto channel : {&QColor::red, &QColor::green, &QColor::blue}) {
      EXPECT_GE((shown.*channel)(), (edge.*channel)() - 1) << rows << " rows, at " << at.x() << ", " << at.y();
      EXPECT_LE((shown.*channel)(), (fill.*channel)() + 1) << rows << " rows, at " << at.x() << ", " << at.y();
    }
  }
  const Work& first = works[1];
  for (std::size_t i = 2; i < works.size(); ++i) {
    const Work& w = works[i];
    EXPECT_TRUE(w == first) << "items " << w.items << " and " << first.items << ", points " << w.seriesPoints << " and "
                            << first.seriesPoints << ", chart notices " << w.chartNotices << " and "
                            << first.chartNotices << ", grid notices " << w.gridNotices << " and " << first.gridNotices
                            << ", cell notices " << w.cellNotices << " and " << first.cellNotices;
  }
  // The season's days and the two ends of each line, whatever the rows.
  EXPECT_LE(first.seriesPoints, 2 * (300 - 120 + 2) + 4);
  EXPECT_EQ(first.cellNotices, 0);
}

}  // namespace
