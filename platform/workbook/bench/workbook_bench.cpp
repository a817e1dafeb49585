// Time to write and read back a season of daily weather (366 rows by 7
// columns), the largest workbook the main window usually moves.

#include "platform/workbook/Workbook.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace wb = qelm::platform::workbook;
namespace fs = std::filesystem;

namespace {

wb::Workbook season() {
  wb::Sheet sheet{"QELM", {}};
  const char* titles[] = {"DOY", "Rain(mm)", "Tmax(°C)", "Tmin(°C)", "Rad (MJ/m2)", "RHmax (%)", "RHmin (%)"};
  for (int c = 0; c < 7; ++c) sheet.setCell(0, c, wb::Cell::fromText(titles[c]));
  for (int day = 1; day <= 366; ++day)
    for (int c = 0; c < 7; ++c) sheet.setCell(day, c, wb::Cell::fromNumber(day + c * 0.37));
  return {{sheet}};
}

fs::path scratch(const char* name) {
  return fs::temp_directory_path() / (std::string("qelm-bench-") + std::to_string(::getpid()) + "-" + name);
}

void BM_WriteSeason(benchmark::State& state) {
  const wb::Workbook book = season();
  const fs::path file = scratch("write.xlsx");
  for (auto _ : state) wb::writeWorkbook(file, book);
  fs::remove(file);
}
BENCHMARK(BM_WriteSeason)->Unit(benchmark::kMillisecond);

void BM_ReadSeason(benchmark::State& state) {
  const fs::path file = scratch("read.xlsx");
  wb::writeWorkbook(file, season());
  for (auto _ : state) benchmark::DoNotOptimize(wb::readWorkbook(file));
  fs::remove(file);
}
// The package is parsed in a child process, whose time the reader's own
// processor time leaves out: the reading is timed by the clock.
BENCHMARK(BM_ReadSeason)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
