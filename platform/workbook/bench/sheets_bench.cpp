// Reading workbooks of many sheets: each sheet read is handed on by moving
// it, so the peak memory follows the cells, however many sheets hold them.

#include "platform/workbook/FreexlDocument.h"
#include "platform/workbook/LittleEndian.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/bench/BenchReading.h"
#include "platform/workbook/tests/PackageWriting.h"

#include <cstdint>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace wb = qelm::platform::workbook;
namespace fs = std::filesystem;

namespace {

using wb::bench::scratch;

using wb::bench::biffBof;
using wb::bench::biffRecord;

// A BIFF8 workbook stream of `sheets` sheet records pointing at BOFs one
// after the other, then `numbers` numbers down column A and one EOF: each
// sheet is given every number, as freexl and the reader read it.
std::string chainedStream(std::size_t sheets, std::size_t numbers) {
  std::string out;
  biffRecord(out, 0x0809, biffBof(5));
  std::vector<std::size_t> boundAt;
  for (std::size_t k = 1; k <= sheets; ++k) {
    const std::string name = "S" + std::to_string(k);
    boundAt.push_back(out.size());
    biffRecord(out, 0x0085, std::string(6, '\0') + static_cast<char>(name.size()) + '\0' + name);
  }
  biffRecord(out, 0x000A, "");
  for (std::size_t k = 0; k < sheets; ++k) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    for (int b = 0; b < 4; ++b) out[boundAt[k] + 4 + b] = static_cast<char>(offset >> (8 * b));
    biffRecord(out, 0x0809, biffBof(0x10));
  }
  for (std::size_t r = 0; r < numbers; ++r) {
    std::string cell;
    wb::detail::put16(cell, static_cast<std::uint16_t>(r));
    wb::detail::put16(cell, 0);
    wb::detail::put16(cell, 0);
    const double value = static_cast<double>(r + 1);
    cell.append(reinterpret_cast<const char*>(&value), sizeof value);
    biffRecord(out, 0x0203, cell);
  }
  biffRecord(out, 0x000A, "");
  out.resize(std::max<std::size_t>(out.size(), 4096), '\0');  // past the small streams' cutoff
  return out;
}

// 2,827 sheets given 1,414 numbers each (3,997,378 cells, near the
// workbook's bound, from a file of a hundred kilobytes), and 300 given 4,000.
void BM_ReadChainedXlsSheets(benchmark::State& state) {
  const fs::path file = scratch("chained.xls");
  std::ofstream(file, std::ios::binary) << wb::detail::compoundDocument(
      chainedStream(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1))), "Workbook");
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadChainedXlsSheets)
    ->ArgNames({"sheets", "numbers"})
    ->Args({2827, 1414})
    ->Args({300, 4000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 3,960,000 numbers, four to a row, on one sheet or over 33.
void BM_ReadXlsxNumberSheets(benchmark::State& state) {
  constexpr std::size_t kCells = 3'960'000, kColumns = 4;
  const auto sheets = static_cast<std::size_t>(state.range(0));
  const fs::path file = scratch("numbers.xlsx");
  wb::testing::writeNumberSheets(file, sheets, kCells / kColumns / sheets, kColumns);
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadXlsxNumberSheets)
    ->ArgName("sheets")
    ->Arg(1)
    ->Arg(33)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
