// The whole batch road: read the example configuration, simulate the season,
// build the report and write it as a workbook; and the run alone on a
// window that already holds the inputs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "main/window/batch/Batch.h"
#include "main/window/batch/ConsoleServices.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/simulation/Simulation.h"

namespace fs = std::filesystem;
using namespace qelm::window;

static void BM_BatchRoad(benchmark::State& st) {
  const fs::path config = fs::path(QELM_EXAMPLES) / "example.sim";
  const fs::path report = fs::temp_directory_path() / "qelm-batch-bench.xlsx";
  for (auto _ : st) {
    std::ostringstream messages;
    BatchSession session(messages);
    if (session.Run(config, report) != kBatchDone) st.SkipWithError(messages.str().c_str());
  }
  fs::remove(report);
}
BENCHMARK(BM_BatchRoad)->Unit(benchmark::kMillisecond);

static void BM_RunSimulationFromTheWindow(benchmark::State& st) {
  std::ostringstream messages;
  ConsoleServices console(messages, '.');
  qelm::platform::Services services = console.services();
  frmMain form(services);
  form.load();
  FillExampleWindow(form);
  auto state = std::make_unique<RunState>();
  for (auto _ : st)
    if (!RunSimulation(form, *state)) st.SkipWithError("the run stopped");
}
BENCHMARK(BM_RunSimulationFromTheWindow)->Unit(benchmark::kMillisecond);
