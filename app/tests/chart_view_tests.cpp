// The chart views as drawn under Qt's offscreen platform: tick labels in the
// user's number format, axis titles of a chart still empty, the range of the
// results window's scatter plot, and texts of any length.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTextDocumentFragment>
#include <QValueAxis>
#include <memory>
#include <string>
#include <vector>

#include "app/src/ChartView.h"
#include "app/src/PairsChartView.h"
#include "app/src/SensitivityViews.h"
#include "app/tests/ChartTexts.h"
#include "app/tests/GuiTesting.h"
#include "app/tests/LongChartTexts.h"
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

// Each place of a chart's text given one of 64,000 characters or more on one
// line: Qt is handed the head of it, cut to what the picture can show and
// ending in an ellipsis, and lays out no more than that; the picture is
// written at its size and the model keeps the whole text.
TEST(ChartViews, ALongTextIsCutToWhatThePictureCanShowBeforeQtLaysItOut) {
  app::testing::EnsureApplication();
  for (const std::size_t length : {64000u, 100000u, 1000000u}) {
    const std::string text = app::testing::UnbrokenText(length);
    const QString whole = QString::fromStdString(text);
    for (const app::testing::TextPlace& place : app::testing::kTextPlaces) {
      const std::string what = std::string(place.name) + ", " + std::to_string(length) + " characters";
      Chart chart("long");
      app::testing::FillForPlace(chart, place, text);
      const std::unique_ptr<QChartView> view = app::testing::NewChartView(place.view, chart);
      view->resize(1200, 700);  // as the batch mode draws its picture
      const QPixmap picture = view->grab();
      EXPECT_EQ(picture.size(), QSize(1200, 700)) << what;
      EXPECT_TRUE(picture.save(app::testing::PictureFile(QString("long-%1.png").arg(place.name)))) << what;

      const qsizetype most = app::ChartTexts(*view, *view->chart()).most();
      ASSERT_GT(most, 0) << what;
      EXPECT_LT(most, 64000) << what;
      const QStringList handed = app::testing::HandedTexts(*view->chart());
      int cut = 0;
      for (const QString& t : handed) {
        EXPECT_LE(t.size(), most) << what;
        if (!t.endsWith(QChar(0x2026))) continue;
        ++cut;
        EXPECT_TRUE(whole.startsWith(t.chopped(1))) << what;
        EXPECT_EQ(t.size(), most) << what;
      }
      EXPECT_EQ(cut, 1) << what << ": " << handed.join('|').left(200).toStdString();
      for (const QString& drawn : app::testing::DrawnTexts(*view->scene())) EXPECT_LE(drawn.size(), most) << what;
      // The model's text is whole.
      Chart again("again");
      app::testing::FillForPlace(again, place, text);
      EXPECT_EQ(chart.title(), again.title()) << what;
      EXPECT_EQ(chart.legend(1), again.legend(1)) << what;
      EXPECT_EQ(chart.rowLabel(1), again.rowLabel(1)) << what;
      for (const int axis : {Chart::kAxisX, Chart::kAxisY, Chart::kAxisY2})
        EXPECT_EQ(chart.axis(axis).title, again.axis(axis).title) << what;
    }
  }
}

// The texts a real chart holds reach Qt as they are, in every place.
TEST(ChartViews, AnOrdinaryTextIsHandedToQtWhole) {
  app::testing::EnsureApplication();
  const std::string text = "Leaf area index (m2/m2) from the season's first day";
  for (const app::testing::TextPlace& place : app::testing::kTextPlaces) {
    Chart chart("ordinary");
    app::testing::FillForPlace(chart, place, text);
    const std::unique_ptr<QChartView> view = app::testing::NewChartView(place.view, chart);
    view->resize(640, 420);
    const QStringList handed = app::testing::HandedTexts(*view->chart());
    // Whole, if perhaps on two lines.
    QStringList read;
    for (const QString& t : handed) read << app::testing::PlainText(t);
    EXPECT_TRUE(read.contains(QString::fromStdString(text))) << place.name << ": " << handed.join('|').toStdString();
    for (const QString& t : handed) EXPECT_FALSE(t.endsWith(QChar(0x2026))) << place.name << ": " << t.toStdString();
  }
}

// A title broken for the room beside a plot: every line within the room
// unless it is one word longer than it, every word whole and in its order,
// each line as full as the room allows, the marks of rich text escaped.
TEST(ChartViews, ATitleBreaksAtItsBlanksIntoLinesWithinTheRoom) {
  app::testing::EnsureApplication();
  QFont font;
  font.setBold(true);
  const QFontMetrics metrics(font);
  const QString parameter = "Parameter (colours as in the pie chart's legend)";
  const QString mu = "mu = mu*: mean of |elementary effects| <in kg/ha> & more";
  const struct {
    QString title;
    int room;
  } cases[] = {
      {parameter, metrics.horizontalAdvance("Parameter (colours")},
      {parameter, metrics.horizontalAdvance(parameter)},
      {mu, metrics.horizontalAdvance("mu = mu*: mean")},
      {mu, 1},  // every word on a line of its own
  };
  for (const auto& c : cases) {
    const QString broken = app::TitleWithin(c.title, font, c.room);
    const QStringList lines = QTextDocumentFragment::fromHtml(broken).toPlainText().split('\n');
    EXPECT_EQ(lines.join(' '), c.title) << broken.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString& line = lines[i];
      if (line.contains(' ')) {
        EXPECT_LE(metrics.horizontalAdvance(line), c.room) << line.toStdString();
      }
      // The next line's first word would not have fitted on this one.
      if (i + 1 < lines.size()) {
        EXPECT_GT(metrics.horizontalAdvance(line + ' ' + lines[i + 1].section(' ', 0, 0)), c.room)
            << line.toStdString();
      }
    }
  }
  EXPECT_EQ(app::TitleWithin(parameter, font, metrics.horizontalAdvance(parameter)), parameter);
}

// At the bound: a text as long as the bound is whole, one character more is
// cut to the bound with the ellipsis, and the cut never splits a character
// (a pair of UTF-16 units, or the bytes of one in UTF-8).
TEST(ChartViews, ATextIsCutAtItsBoundBetweenCharacters) {
  app::testing::EnsureApplication();
  Chart chart("bound");
  app::ChartView view(chart);
  app::ChartTexts texts(view, *view.chart());
  const auto most = static_cast<std::size_t>(texts.most());
  const std::string ellipsis = "\u2026", euro = "\u20ac", face = "\U0001F600";
  const auto repeated = [](const std::string& piece, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
  };
  const struct {
    const char* label;
    std::string text;
    std::string shown;
  } cases[] = {
      {"one short of the bound", std::string(most - 1, 'a'), std::string(most - 1, 'a')},
      {"at the bound", std::string(most, 'a'), std::string(most, 'a')},
      {"one over the bound", std::string(most + 1, 'a'), std::string(most - 1, 'a') + ellipsis},
      {"a pair of units across the cut", std::string(most - 2, 'a') + face + "bbb",
       std::string(most - 2, 'a') + ellipsis},
      {"three UTF-8 bytes a character", repeated(euro, most + 5), repeated(euro, most - 1) + ellipsis},
      {"a million of them", repeated(euro, 1000000), repeated(euro, most - 1) + ellipsis},
  };
  for (const auto& c : cases) EXPECT_EQ(texts(c.text).toStdString(), c.shown) << c.label;
}

// A view grown past the screen it was first drawn for shows more of a text
// it cut; one that cut nothing is not drawn again.
TEST(ChartViews, AViewGrownPastTheScreenShowsMoreOfACutText) {
  app::testing::EnsureApplication();
  Chart chart("grown");
  app::testing::FillSeason(chart);
  chart.setTitle(app::testing::UnbrokenText(64000));
  app::ChartView view(chart);
  view.resize(640, 420);
  view.show();
  app::testing::Settle();
  const qsizetype before = view.chart()->title().size();
  view.resize(4000, 700);
  app::testing::Settle();
  const qsizetype after = view.chart()->title().size();
  EXPECT_GT(after, before);
  EXPECT_EQ(after, app::ChartTexts(view, *view.chart()).most());

  chart.setTitle("Season");
  app::testing::Settle();
  const QChart* drawn = view.chart();
  view.resize(5000, 700);
  app::testing::Settle();
  EXPECT_EQ(view.chart(), drawn);
}

// The results window of a factor whose name is 64,000 characters long (an
// index file may hold any): it is drawn as with a name that fills its
// widest name column, each chart handed the name cut, the table the whole.
TEST(ChartViews, TheResultsWindowOfAFactorWithAVeryLongName) {
  app::testing::EnsureApplication();
  platform::scripted::ScriptedServices doubles;
  platform::Services services = doubles.services();
  sensitivity::frmSAchart form{services};
  const std::string name = app::testing::UnbrokenText(64000);
  const std::string widest(66, 'w');  // at 1.1 letters each, past twice the usual width
  for (const char* method : {"Morris method", "Random"}) {
    // The sizes of the window's two tabs drawn with `shown` as a factor's name.
    const auto draw = [&](const std::string& shown) {
      form.ApplyMethod(method, "");
      form.ShowIndices(method, {{shown, 0.5, 0.2}, {"RUE", 0.1, 0.3}}, services.numbers);
      EXPECT_EQ(form.sprSAindices.text(1, 2), shown) << method;
      app::SensitivityResultsView view(form);
      view.resize(1200, 600);
      view.show();
      app::testing::Settle();
      std::vector<QSize> sizes;
      for (const int tab : {0, 1}) {
        form.SSTab1.setTab(tab);
        app::testing::Settle();
        const QPixmap picture = view.grab();
        EXPECT_TRUE(picture.save(app::testing::PictureFile(QString("results-%1-%2.png").arg(shown.size()).arg(tab))));
        sizes.push_back(picture.size());
      }
      for (QChartView* chart : view.findChildren<QChartView*>()) {
        const qsizetype most = app::ChartTexts(*chart, *chart->chart()).most();
        for (const QString& t : app::testing::HandedTexts(*chart->chart()))
          EXPECT_LE(t.size(), most) << method << " " << chart->objectName().toStdString();
      }
      return sizes;
    };
    EXPECT_EQ(draw(name), draw(widest)) << method;
  }
}

}  // namespace
