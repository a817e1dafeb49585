// The chart views as drawn under Qt's offscreen platform: tick labels in the
// user's number format, axis titles of a chart still empty, and the range of
// the results window's scatter plot.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QValueAxis>
#include <memory>
#include <string>
#include <vector>

#include "app/src/ChartView.h"
#include "app/src/PairsChartView.h"
#include "app/src/SensitivityViews.h"
#include "app/tests/ChartTexts.h"
#include "app/tests/GuiTesting.h"
#include "main/window/frmMain.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm;
using platform::Chart;

namespace {

// Every text the view draws: tick labels, axis titles, the chart's title.
QStringList drawnTexts(QChartView& view) {
  view.resize(640, 420);
  view.show();
  app::testing::Settle();
  return app::testing::DrawnTexts(*view.scene());
}

QStringList tickLabels(QChartView& view) { return app::testing::NumberTexts(drawnTexts(view)); }

QValueAxis* valueAxis(QChartView& view, Qt::Orientation orientation) {
  const auto axes = view.chart()->axes(orientation);
  return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.front());
}

TEST(ChartViews, TickLabelsWriteTheUsersDecimalSeparator) {
  app::testing::EnsureApplication();
  for (const char separator : {',', '.'}) {
    const platform::NumberFormat numbers(separator);
    const char other = separator == ',' ? '.' : ',';
    const auto expectSeparator = [&](QChartView& view, const char* what) {
      const QStringList ticks = tickLabels(view);
      ASSERT_FALSE(ticks.isEmpty()) << what;
      EXPECT_TRUE(ticks.join(' ').contains(QChar(separator))) << what << ": " << ticks.join(' ').toStdString();
      EXPECT_FALSE(ticks.join(' ').contains(QChar(other))) << what << ": " << ticks.join(' ').toStdString();
    };
    Chart lines("lines");  // rows without labels: the x axis numbers them
    lines.setNumberFormat(&numbers);
    lines.setData({{0.25}, {0.5}, {0.75}});
    app::ChartView linesView(lines);
    expectSeparator(linesView, "line chart");

    Chart pairs("pairs");
    pairs.setNumberFormat(&numbers);
    pairs.setData({{0.2, 0.3}, {0.6, 0.5}});
    app::PairsChartView pairsView(pairs);
    expectSeparator(pairsView, "one-to-one chart");

    Chart scatter("ScatterPlot");
    scatter.setNumberFormat(&numbers);
    scatter.setData({{0.12, 0.05}, {0.47, 0.31}});
    app::IndexChartView scatterView(scatter, sensitivity::ChartKind::Scatter);
    expectSeparator(scatterView, "scatter plot");

    Chart bars("ChartBar");
    bars.setNumberFormat(&numbers);
    bars.setData({{0.46713, -0.08451, 0.0991}});
    app::IndexChartView barView(bars, sensitivity::ChartKind::Bar);
    expectSeparator(barView, "bar chart");
  }
}

// The output charts before any run: a row of zeros, the day axis without
// labels; both axes keep their titles whole.
TEST(ChartViews, AnEmptyChartShowsItsAxisTitlesWhole) {
  app::testing::EnsureApplication();
  platform::scripted::ScriptedServices doubles;
  platform::Services services = doubles.services();
  window::frmMain form{services};
  form.load();
  for (Chart* chart : {&form.ChartMain, &form.ChartSI}) {
    app::ChartView view(*chart);
    const QStringList texts = drawnTexts(view);
    EXPECT_FALSE(texts.contains("...")) << chart->name() << ": " << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Day of year")) << chart->name() << ": " << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QString::fromStdString(chart->axis(Chart::kAxisY).title))) << chart->name();
    // No day is labelled before there are days.
    const auto* x = view.chart()->axes(Qt::Horizontal).front();
    EXPECT_EQ(x->labelsColor().alpha(), 0) << chart->name();
  }
}

// Morris's indices (of absolute effects) are never negative: the scatter's
// axes start at zero at the lowest and still hold every point; signed
// indices keep a negative range.
TEST(ChartViews, TheScatterPlotsAxesFollowItsPoints) {
  app::testing::EnsureApplication();
  const struct {
    const char* label;
    Chart::Table points;  // (x, y) per row
    bool nonNegative;
  } cases[] = {
      {"Morris", {{1320.929, 144.09325}, {12.5, 3.2}, {0.4, 0.1}}, true},
      {"Morris, all far from zero", {{800, 300}, {950, 410}}, true},
      {"signed", {{-0.3, 0.2}, {0.6, -0.1}}, false},
  };
  for (const auto& c : cases) {
    Chart scatter("ScatterPlot");
    scatter.setData(c.points);
    app::IndexChartView view(scatter, sensitivity::ChartKind::Scatter);
    drawnTexts(view);
    for (const auto orientation : {Qt::Horizontal, Qt::Vertical}) {
      const std::size_t column = orientation == Qt::Horizontal ? 0 : 1;
      QValueAxis* axis = valueAxis(view, orientation);
      ASSERT_NE(axis, nullptr) << c.label;
      double lo = c.points[0][column], hi = lo;
      for (const auto& p : c.points) lo = std::min(lo, p[column]), hi = std::max(hi, p[column]);
      EXPECT_LE(axis->min(), lo) << c.label << " " << column;
      EXPECT_GE(axis->max(), hi) << c.label << " " << column;
      if (c.nonNegative)
        EXPECT_GE(axis->min(), 0.0) << c.label << " " << column;
      else
        EXPECT_LT(axis->min(), 0.0) << c.label << " " << column;
    }
  }
}

}  // namespace
