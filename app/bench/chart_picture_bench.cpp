// Chart pictures drawn as the batch mode draws its picture, with one text of
// an ordinary length or of 64,000, 100,000 or 1,000,000 characters on one
// unbroken line, in each place a chart view shows a text. Goal: a picture
// costs about the same whatever the length of its texts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <memory>
#include <string>

#include "app/tests/GuiTesting.h"
#include "app/tests/LongChartTexts.h"
#include "platform/chart/Chart.h"

namespace {

namespace testing = qelm::app::testing;

// The chart drawn 1200 by 700 and written as PNG.
void BM_ChartPicture(benchmark::State& state) {
  testing::EnsureApplication();
  const testing::TextPlace& place = testing::kTextPlaces[state.range(0)];
  const std::string text = testing::UnbrokenText(static_cast<std::size_t>(state.range(1)));
  const QString file =
      QDir::temp().filePath(QString("qelm-chart-picture-bench-%1.png").arg(static_cast<qint64>(::getpid())));
  state.SetLabel(place.name);
  for (auto _ : state) {
    qelm::platform::Chart chart("bench");
    testing::FillForPlace(chart, place, text);
    std::unique_ptr<QChartView> view = testing::NewChartView(place.view, chart);
    view->resize(1200, 700);
    QApplication::processEvents();
    if (!view->grab().save(file)) state.SkipWithError("the picture was not written");
  }
  QFile::remove(file);
}
BENCHMARK(BM_ChartPicture)
    ->ArgsProduct({benchmark::CreateDenseRange(0, testing::kTextPlaceCount - 1, 1), {20, 64000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
