// The sample runs of a sensitivity analysis: 1,000 seasons of the example
// window with the eleven growth parameters of each row, as the progress
// window's runs make them.
#include <benchmark/benchmark.h>

#include <memory>

#include "main/sensitivity/GrowthParameters.h"
#include "main/sensitivity/SampleRuns.h"
#include "main/sensitivity/frmRitardo.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/simulation/Simulation.h"
#include "platform/testing/ScriptedServices.h"

namespace {

// The number of sample rows run per iteration, which is also the item count reported.
constexpr int kRuns = 1000;

// Setup stays outside the timed loop: scripted services, the example window read into a run state,
// and the sample rows; only RunSample is measured.
void BM_ThousandSampleRuns(benchmark::State& bench) {
  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  qelm::window::frmMain form(services);
  form.load();
  qelm::window::FillExampleWindow(form);
  form.cmbFlooded.setText("Unflooded");
  auto state = std::make_unique<qelm::window::RunState>();
  if (!qelm::window::ReadAllInputs(form, *state)) {
    bench.SkipWithError("the example inputs are incomplete");
    return;
  }
  std::vector<int> columns;
  std::vector<float> means;
  // One column per growth row, numbered from 1, each starting at that parameter's mean parsed from
  // its text.
  for (int r = 1; r <= qelm::sensitivity::kGrowthRows; ++r) {
    columns.push_back(r);
    means.push_back(std::stof(qelm::sensitivity::growthParameters()[static_cast<std::size_t>(r - 1)].mean));
  }
  std::vector<std::vector<float>> rows;
  // Only the first parameter varies: row i multiplies its mean by 1 + 0.0005·i, so row 999 uses
  // about 1.4995 times it.
  for (int i = 0; i < kRuns; ++i) {
    std::vector<float> row = means;
    row[0] *= 1 + 0.0005f * static_cast<float>(i);
    rows.push_back(row);
  }
  qelm::sensitivity::frmRitardo progress;
  for (auto _ : bench) {
    // Outputs start empty on each iteration, so the runs never append to an earlier iteration's
    // results.
    std::vector<float> outputs;
    qelm::sensitivity::RunSample(form, *state, progress, rows, columns, outputs);
    benchmark::DoNotOptimize(outputs.data());
  }
  bench.SetItemsProcessed(bench.iterations() * kRuns);
}
BENCHMARK(BM_ThousandSampleRuns)->Unit(benchmark::kMillisecond);

}  // namespace
