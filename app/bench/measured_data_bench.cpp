// Evaluation tab > Open measured data with the window's views, on Qt's
// offscreen platform: a two-column CSV of 20,000, 100,000 or 1,000,000 rows
// opened after the example season's run, the evaluation drawn and the tab
// painted. The days run over the simulated season, so every row pairs.
// Goal: the cost grows with the rows (100,000 rows at most 6 times the
// processor time of 20,000), and 1,000,000 rows are opened and drawn within
// a minute.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <fstream>
#include <string>

#include "app/src/Application.h"
#include "app/tests/GuiTesting.h"
#include "main/window/MainTabs.h"
#include "main/window/commands/SimulationCommands.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/testing/ScriptedServices.h"

namespace {

namespace testing = qelm::app::testing;
using namespace qelm;

constexpr int kFirstDay = 122, kSeasonDays = 178;  // within the example's days 120 to 300

// A heading row, then `rows` rows of a day of the season and a value.
std::string WriteMeasuredCsv(int rows) {
  const std::string path =
      QDir::temp().filePath(QString("qelm-measured-bench-%1-%2.csv").arg(::getpid()).arg(rows)).toStdString();
  std::ofstream out(path, std::ios::binary);
  out << "day,AGB\n";
  for (int r = 0; r < rows; ++r) out << kFirstDay + r % kSeasonDays << ',' << (r % 997) / 100.0 << '\n';
  return path;
}

void BM_OpenMeasuredData(benchmark::State& state) {
  testing::EnsureApplication();
  const std::string csv = WriteMeasuredCsv(static_cast<int>(state.range(0)));
  platform::scripted::ScriptedDialogs dialogs;
  app::Application app(&dialogs);
  app.start();
  app.mainView()->resize(1024, 700);
  window::frmMain& f = app.form();
  window::FillExampleWindow(f);
  f.mnuRun.click();
  f.cmbEvalVariable.pick(1);  // "AGB tot (tAGB/ha)"
  f.SSTab1.setTab(window::kTabEvaluation);
  testing::Settle();
  for (auto _ : state) {
    dialogs.chooseFile(csv);
    f.mnuOpenMeasuredData.click();
    testing::Settle();
    app.mainView()->grab();  // the tab painted, both charts drawn
  }
  if (f.sprMeasured.lastDataRow() != state.range(0) + 1) state.SkipWithError("the rows were not all opened");
  QFile::remove(QString::fromStdString(csv));
}
BENCHMARK(BM_OpenMeasuredData)->Arg(20'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with the window models alone, no view: what the window's views
// add is the difference.
void BM_OpenMeasuredDataModels(benchmark::State& state) {
  const std::string csv = WriteMeasuredCsv(static_cast<int>(state.range(0)));
  platform::scripted::ScriptedServices doubles;
  platform::Services services = doubles.services();
  window::frmMain f(services);
  f.load();
  window::SimulationCommands commands(f);
  window::FillExampleWindow(f);
  commands.Run();
  f.cmbEvalVariable.pick(1);
  for (auto _ : state) {
    doubles.dialogs.chooseFile(csv);
    f.mnuOpenMeasuredData.click();
  }
  if (f.sprMeasured.lastDataRow() != state.range(0) + 1) state.SkipWithError("the rows were not all opened");
  QFile::remove(QString::fromStdString(csv));
}
BENCHMARK(BM_OpenMeasuredDataModels)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
