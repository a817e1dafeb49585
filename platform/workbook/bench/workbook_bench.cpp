// Time to write and read back a season of daily weather (366 rows by 7
// columns), the largest workbook the main window usually moves; and to read
// workbooks whose formulas ask the most of the reader.

#include "platform/workbook/Workbook.h"
#include "platform/workbook/bench/BenchReading.h"
#include "platform/workbook/tests/PackageWriting.h"

#include <fstream>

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

using wb::testing::PackageCell;

// Reads an .xlsx package of one column of `rows` cells made by `cell`.
template <class Make>
void readColumn(benchmark::State& state, const char* name, std::size_t rows, Make cell) {
  std::vector<std::vector<PackageCell>> cells(rows);
  for (std::size_t r = 0; r < rows; ++r) cells[r].push_back(cell(r));
  const fs::path file = scratch(name);
  std::ofstream(file, std::ios::binary) << wb::testing::xlsxOf({{"Sheet", cells, {}}});
  wb::bench::readRepeatedly(state, file);
}

// 200,000 numbers, and the same column as formulas "=1" without stored
// results: the formulas should cost a small factor of the numbers.
void BM_ReadColumnOfNumbers(benchmark::State& state) {
  readColumn(state, "numbers.xlsx", 200000, [](std::size_t) { return PackageCell::of(wb::Cell::fromNumber(1)); });
}
BENCHMARK(BM_ReadColumnOfNumbers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadColumnOfFormulas(benchmark::State& state) {
  readColumn(state, "formulas.xlsx", 200000, [](std::size_t) { return PackageCell::formulaOf("1", ""); });
}
BENCHMARK(BM_ReadColumnOfFormulas)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 formulas each referring to the cell below it.
void BM_ReadChainOfFormulas(benchmark::State& state) {
  constexpr std::size_t kRows = 10000;
  readColumn(state, "chain.xlsx", kRows, [](std::size_t r) {
    return r + 1 == kRows ? PackageCell::of(wb::Cell::fromNumber(1))
                          : PackageCell::formulaOf("A" + std::to_string(r + 2) + "+1", "");
  });
}
BENCHMARK(BM_ReadChainOfFormulas)->Unit(benchmark::kMillisecond)->UseRealTime();

// A text doubled 39 times: capped at a cell's 32,767 characters.
void BM_ReadDoubledText(benchmark::State& state) {
  readColumn(state, "doubled.xlsx", 40, [](std::size_t r) {
    const std::string above = "A" + std::to_string(r);
    return r == 0 ? PackageCell::of(wb::Cell::fromText("ab")) : PackageCell::formulaOf(above + "&" + above, "");
  });
}
BENCHMARK(BM_ReadDoubledText)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,220 numbers down the last column (XFD): cells far out cost what they
// hold, not the rows and columns they span.
void BM_ReadLastColumn(benchmark::State& state) {
  std::string data;
  for (int r = 1; r <= 1220; ++r) {
    const std::string row = std::to_string(r);
    data += "<row r=\"" + row + "\"><c r=\"XFD" + row + "\"><v>" + row + "</v></c></row>";
  }
  const fs::path file = scratch("last-column.xlsx");
  std::ofstream(file, std::ios::binary) << wb::testing::xlsxOf({{"Sheet", {}, data}});
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadLastColumn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
