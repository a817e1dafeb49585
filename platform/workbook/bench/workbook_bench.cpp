// Time to write and read back a season of daily weather (366 rows by 7
// columns), the largest workbook the main window usually moves; and to read
// workbooks whose formulas ask the most of the reader.

#include "platform/workbook/FreexlDocument.h"
#include "platform/workbook/LittleEndian.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/bench/BenchReading.h"
#include "platform/workbook/tests/PackageWriting.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

namespace wb = qelm::platform::workbook;
namespace fs = std::filesystem;

namespace {

using wb::bench::scratch;

wb::Workbook season() {
  wb::Sheet sheet{"QELM", {}};
  const char* titles[] = {"DOY", "Rain(mm)", "Tmax(°C)", "Tmin(°C)", "Rad (MJ/m2)", "RHmax (%)", "RHmin (%)"};
  for (int c = 0; c < 7; ++c) sheet.setCell(0, c, wb::Cell::fromText(titles[c]));
  for (int day = 1; day <= 366; ++day)
    for (int c = 0; c < 7; ++c) sheet.setCell(day, c, wb::Cell::fromNumber(day + c * 0.37));
  return {{sheet}};
}

long minorPageFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Also counts the pages each writing faults in: the compressor's working
// memory, taken and freed for every part of the package, is the most of it.
void BM_WriteSeason(benchmark::State& state) {
  const wb::Workbook book = season();
  const fs::path file = scratch("write.xlsx");
  const long faultsBefore = minorPageFaults();
  for (auto _ : state) wb::writeWorkbook(file, book);
  state.counters["page_faults_per_write"] = benchmark::Counter(static_cast<double>(minorPageFaults() - faultsBefore) /
                                                               static_cast<double>(state.iterations()));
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

// A BIFF8 workbook stream of one sheet: a number in column A of each of
// `rows` rows, and in column B a shared text of `characters` characters, one
// of `texts` in turn. Texts run on into CONTINUE records as writers split
// them.
std::string legacyStream(std::size_t rows, std::size_t texts, std::size_t characters) {
  using wb::detail::put16;
  using wb::detail::put32;
  std::string out;
  const auto record = [&](std::uint16_t id, const std::string& data) { wb::bench::biffRecord(out, id, data); };
  const auto bof = wb::bench::biffBof;
  record(0x0809, bof(5));
  std::string codePage;
  put16(codePage, 0x04B0);  // UTF-16, as writers give it
  record(0x0042, codePage);
  const std::size_t boundSheet = out.size();  // its offset set below
  record(0x0085, std::string(6, '\0') + std::string("\x04\x00"
                                                    "Data",
                                                    6));
  std::string data;
  put32(data, static_cast<std::uint32_t>(rows));
  put32(data, static_cast<std::uint32_t>(texts));
  std::uint16_t id = 0x00FC;
  for (std::size_t t = 0; t < texts; ++t) {
    if (data.size() + 3 > 8224) record(std::exchange(id, 0x003C), std::exchange(data, {}));
    put16(data, static_cast<std::uint16_t>(characters));
    data += '\0';
    for (std::size_t k = 0; k < characters; ++k) {
      if (data.size() == 8224) record(std::exchange(id, 0x003C), std::exchange(data, std::string(1, '\0')));
      data += static_cast<char>('a' + t % 26);
    }
  }
  record(id, data);
  record(0x000A, "");
  const auto offset = static_cast<std::uint32_t>(out.size());
  for (int b = 0; b < 4; ++b) out[boundSheet + 4 + b] = static_cast<char>(offset >> (8 * b));
  record(0x0809, bof(0x10));
  std::string dimensions(4, '\0');
  put32(dimensions, static_cast<std::uint32_t>(rows));
  put16(dimensions, 0);
  put16(dimensions, 2);
  put16(dimensions, 0);
  record(0x0200, dimensions);
  for (std::size_t r = 0; r < rows; ++r) {
    std::string cell;
    put16(cell, static_cast<std::uint16_t>(r));
    put16(cell, 0);
    put16(cell, 15);
    const double value = static_cast<double>(r) + 0.5;
    cell.append(reinterpret_cast<const char*>(&value), sizeof value);
    record(0x0203, cell);
    cell.resize(2);
    put16(cell, 1);
    put16(cell, 15);
    put32(cell, static_cast<std::uint32_t>(r % texts));
    record(0x00FD, cell);
  }
  record(0x000A, "");
  return out;
}

// An .xls of rows that each hold a number and one of 100 shared texts:
// 60,000 rows (the most a legacy sheet holds) of texts of 20 characters,
// which freexl reads, or 3,000 of 32,767 (98 MB of text in the cells, near
// the workbook's bound), which the reader gives.
void BM_ReadLegacyXlsTexts(benchmark::State& state) {
  const fs::path file = scratch("texts.xls");
  std::ofstream(file, std::ios::binary) << wb::detail::compoundDocument(
      legacyStream(static_cast<std::size_t>(state.range(0)), 100, static_cast<std::size_t>(state.range(1))),
      "Workbook");
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadLegacyXlsTexts)
    ->Args({60'000, 20})
    ->Args({3'000, 32'767})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 4,000,000 cells, four to a row, each naming one shared text of 24
// characters (a 7 MB file): its rows written in reading order, backwards, or
// shuffled. Any order should cost about the memory of reading order.
void BM_ReadSharedTextRows(benchmark::State& state) {
  const fs::path file = scratch("shared-text-rows.xlsx");
  wb::testing::writeSharedTextRows(file, 1'000'000, 4, static_cast<wb::testing::RowOrder>(state.range(0)),
                                   "a text of 24 characters.");
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadSharedTextRows)
    ->ArgName("order")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 100,000 rows of weather in a CSV as the tools save it: UTF-8, the Windows
// code page, UTF-8 with one stray byte of the page, UTF-16 with its mark.
// Telling the encoding reads the whole file once more: a small part of the
// reading.
enum class CsvShape { Utf8, CodePage, Utf8WithStrayByte, Utf16 };

std::string weatherCsv(CsvShape shape) {
  std::string text = "Località;Tmax (°C);Tmin (°C);Nota\r\n";
  for (int day = 0; day < 100'000; ++day) text += std::to_string(day) + ";25,5;12,5;città – più caldo…\r\n";
  switch (shape) {
    case CsvShape::Utf8:
      return text;
    case CsvShape::CodePage: {
      std::string page;  // every character here is below U+0100 or one of the page's signs
      for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == 0xE2) {  // "–" and "…"
          page += text.compare(at, 3, "–") == 0 ? '\x96' : '\x85';
          at += 2;
        } else if (byte >= 0xC2) {
          page += static_cast<char>((byte & 0x03) << 6 | (static_cast<unsigned char>(text[++at]) & 0x3F));
        } else {
          page += text[at];
        }
      }
      return page;
    }
    case CsvShape::Utf8WithStrayByte:
      return text + "x;1;2;\xB0\r\n";
    case CsvShape::Utf16:
      return wb::testing::utf16(text, true, true);
  }
  return text;
}

void BM_ReadCsvEncodings(benchmark::State& state) {
  const fs::path file = scratch("weather.csv");
  std::ofstream(file, std::ios::binary) << weatherCsv(static_cast<CsvShape>(state.range(0)));
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadCsvEncodings)->ArgName("shape")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
