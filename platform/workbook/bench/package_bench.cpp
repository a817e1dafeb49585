// Time and peak memory of reading packages that ask much of the reader: long
// formulas with their stored results, a long formula shared by many cells, a
// shared chain of texts, a formula filled down to the sheet's end (bare, and
// as an office suite writes it), a formula repeated over the most cells a
// workbook may hold, a sheet of blanks, and parts named to share one value
// of libzip's hash or to fall in one chain of its table of names, beside a
// column of plain numbers (workbook_bench.cpp's BM_ReadColumnOfNumbers) for
// scale. A package the reader refuses is timed up to its refusal, whose
// message is the benchmark's label.

#include "platform/workbook/PackageDirectory.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/bench/BenchReading.h"
#include "platform/workbook/tests/HashCollisions.h"
#include "platform/workbook/tests/PackageWriting.h"
#include "platform/workbook/tests/ZipWriting.h"

#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace wb = qelm::platform::workbook;
namespace fs = std::filesystem;

namespace {

using wb::bench::scratch;

// An .xlsx of one sheet whose <sheetData> content `rows` writes in pieces.
void writeXlsx(const fs::path& file, const wb::testing::PieceWriter& rows) {
  wb::testing::writeDeflatedPackage(file, wb::testing::xlsxParts({{"Sheet", {}, "<row/>"}}), "<row/>", rows);
}

std::string ones(std::size_t terms) {
  std::string text = "1";
  for (std::size_t k = 1; k < terms; ++k) text += "+1";
  return text;
}

// 10,000 cells, each an 8 KB formula 1+1+…+1 with its stored result: read as
// the results, nothing to compute.
void BM_ReadStoredLongFormulas(benchmark::State& state) {
  const fs::path file = scratch("stored.xlsx");
  const std::string formula = ones(4096);
  writeXlsx(file, [&](const auto& write) {
    for (int r = 1; r <= 10000; ++r)
      write("<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><f>" + formula +
            "</f><v>4096</v></c></row>");
  });
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadStoredLongFormulas)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows `first` to `last` of a column sharing one formula (as the file
// writes it), written once for the first, no stored results.
template <class Write>
void writeShared(const Write& write, const std::string& column, int first, int last, const std::string& formula) {
  const auto cell = [&](int r) {
    return "<row r=\"" + std::to_string(r) + "\"><c r=\"" + column + std::to_string(r) + "\">";
  };
  write(cell(first) + "<f t=\"shared\" ref=\"" + column + std::to_string(first) + ":" + column + std::to_string(last) +
        "\" si=\"0\">" + formula + "</f></c></row>");
  for (int r = first + 1; r <= last; ++r) write(cell(r) + "<f t=\"shared\" si=\"0\"/></c></row>");
}

// One 8 KB formula shared by A1:A50000, no stored results.
void BM_ReadSharedLongFormula(benchmark::State& state) {
  const fs::path file = scratch("shared.xlsx");
  const std::string formula = ones(4096);
  writeXlsx(file, [&](const auto& write) { writeShared(write, "A", 1, 50000, formula); });
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadSharedLongFormula)->Unit(benchmark::kMillisecond)->UseRealTime();

// A1 a text of 32,000 characters; B2:B20001 share ($A$1&""&""…)="y" with
// 2,700 steps, no stored results.
void BM_ReadSharedConcatenation(benchmark::State& state) {
  const fs::path file = scratch("concatenation.xlsx");
  std::string formula = "($A$1";
  for (int k = 0; k < 2700; ++k) formula += "&amp;&quot;&quot;";
  formula += ")=&quot;y&quot;";
  writeXlsx(file, [&](const auto& write) {
    write("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(32000, 'x') + "</t></is></c></row>");
    writeShared(write, "B", 2, 20001, formula);
  });
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadSharedConcatenation)->Unit(benchmark::kMillisecond)->UseRealTime();

// 366 numbers in column A, and beside them a formula filled down column B to
// the sheet's last row as an office suite stores it: its empty texts below
// the numbers are no content (the sheet has 366 rows), and read no slower
// and with no more memory than the same fill whose stored results are
// numbers (1,048,576 rows with content).
void readFilledDownColumn(benchmark::State& state, bool zeroBelow) {
  const fs::path file = scratch(zeroBelow ? "filled-numbers.xlsx" : "filled-empty-texts.xlsx");
  writeXlsx(file, [&](const auto& write) { wb::testing::writeFilledDownColumn(write, 366, 1048576, zeroBelow); });
  wb::bench::readRepeatedly(state, file);
}
void BM_ReadFilledDownEmptyTexts(benchmark::State& state) { readFilledDownColumn(state, false); }
BENCHMARK(BM_ReadFilledDownEmptyTexts)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ReadFilledDownNumbers(benchmark::State& state) { readFilledDownColumn(state, true); }
BENCHMARK(BM_ReadFilledDownNumbers)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same fill as an office suite writes it beside 366 numbers in column B
// (a title row above them): every row with its attributes, every formula in
// full (Z1:Z1048576: 230 MB of .xlsx rows, 310 MB of .ods content); the
// empty texts below the numbers are no content either.
void readOfficeFilledDown(benchmark::State& state, bool ods) {
  const fs::path file = scratch(ods ? "office-filled.ods" : "office-filled.xlsx");
  wb::testing::OfficeSheet sheet{"Sheet", {{{}, wb::testing::PackageCell::of(wb::Cell::fromText("Rain"))}}, 1048576};
  for (int day = 1; day <= 366; ++day)
    sheet.rows.push_back({{}, wb::testing::PackageCell::of(wb::Cell::fromNumber(day * 0.1))});
  ods ? wb::testing::writeOfficeOds(file, sheet) : wb::testing::writeOfficeXlsx(file, sheet);
  wb::bench::readRepeatedly(state, file);
}
void BM_ReadOfficeFilledDownXlsx(benchmark::State& state) { readOfficeFilledDown(state, false); }
BENCHMARK(BM_ReadOfficeFilledDownXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ReadOfficeFilledDownOds(benchmark::State& state) { readOfficeFilledDown(state, true); }
BENCHMARK(BM_ReadOfficeFilledDownOds)->Unit(benchmark::kMillisecond)->UseRealTime();

// One number, then 1.5 GB of blanks in the sheet.
void BM_ReadSheetOfBlanks(benchmark::State& state) {
  const fs::path file = scratch("blanks.xlsx");
  writeXlsx(file, [&](const auto& write) {
    write("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    const std::string blanks(std::size_t{1} << 20, ' ');
    for (int k = 0; k < 1536; ++k) write(blanks);
  });
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadSheetOfBlanks)->Unit(benchmark::kMillisecond)->UseRealTime();

// 4,000,000 formulas without stored results (the most cells a workbook may
// hold), 1,000 rows of 4,000: "=1" in an .ods row repeated with its cell
// repeated along it (a file of 500 bytes), and in each cell of an .xlsx; and
// each cell its left neighbour plus 1 (a number in A), repeated in an .ods or
// shared in an .xlsx, which asks more work than is allowed: refused.
void readOds(benchmark::State& state, const char* name, const std::string& cells) {
  const fs::path file = scratch(name);
  std::ofstream(file, std::ios::binary) << wb::testing::odsOfContent(
      "<table:table-row table:number-rows-repeated=\"1000\">" + cells + "</table:table-row>");
  wb::bench::readRepeatedly(state, file);
}
void BM_ReadRepeatedFormulaOds(benchmark::State& state) {
  readOds(state, "repeated.ods", "<table:table-cell table:formula=\"of:=1\" table:number-columns-repeated=\"4000\"/>");
}
BENCHMARK(BM_ReadRepeatedFormulaOds)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ReadRepeatedNeighboursOds(benchmark::State& state) {
  readOds(state, "neighbours.ods",
          "<table:table-cell office:value-type=\"float\" office:value=\"1\"/><table:table-cell "
          "table:formula=\"of:=[.A1]+1\" table:number-columns-repeated=\"3999\"/>");
}
BENCHMARK(BM_ReadRepeatedNeighboursOds)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFormulaInEachCellXlsx(benchmark::State& state) {
  const fs::path file = scratch("each-cell.xlsx");
  std::string row = "<row>";
  for (int c = 0; c < 4000; ++c) row += "<c><f>1</f></c>";
  row += "</row>";
  writeXlsx(file, [&](const auto& write) {
    for (int r = 0; r < 1000; ++r) write(row);
  });
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadFormulaInEachCellXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSharedNeighboursXlsx(benchmark::State& state) {
  const fs::path file = scratch("shared-neighbours.xlsx");
  std::string cells;
  for (int c = 1; c < 3999; ++c) cells += "<c><f t=\"shared\" si=\"0\"/></c>";
  writeXlsx(file, [&](const auto& write) {
    write("<row><c><v>1</v></c><c><f t=\"shared\" ref=\"B1:EXV1000\" si=\"0\">A1+1</f></c>" + cells + "</row>");
    for (int r = 1; r < 1000; ++r) write("<row><c><v>1</v></c><c><f t=\"shared\" si=\"0\"/></c>" + cells + "</row>");
  });
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadSharedNeighboursXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sheet beside empty parts named to share one value of libzip's hash,
// which compares each name with every one before it of its hash: to the most
// entries a package may hold, named after a prefix of 9 or of 51 bytes, and
// one more (refused before libzip reads the directory, by the bound on pairs
// of names of one hash or on the entries); and as many as that bound holds,
// their names alike up to their last few of 700 bytes (the most comparing
// them can cost a file now), and one more.
std::vector<std::pair<std::string, std::string>> oneSheet() {
  return wb::testing::xlsxParts({{"Sheet", {}, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}});
}
void readNamesOfOneZipHash(benchmark::State& state, std::size_t names, const std::string& prefix) {
  auto parts = oneSheet();
  for (const std::string& name : wb::testing::namesOfOneZipHash(names, prefix)) parts.emplace_back(name, "");
  const fs::path file = scratch("one-zip-hash.xlsx");
  std::ofstream(file, std::ios::binary) << wb::testing::storedZip(parts);
  wb::bench::readRepeatedly(state, file);
}
void BM_ReadEntriesOfOneZipHash(benchmark::State& state) {
  readNamesOfOneZipHash(state, static_cast<std::size_t>(state.range(0)) - oneSheet().size(),
                        "xl/media/" + std::string(static_cast<std::size_t>(state.range(1)) - 9, 'x'));
}
BENCHMARK(BM_ReadEntriesOfOneZipHash)
    ->Args({wb::detail::kMaxPackageEntries, 9})
    ->Args({wb::detail::kMaxPackageEntries + 1, 9})
    ->Args({wb::detail::kMaxPackageEntries, 51})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReadNamesOfOneZipHashToTheirBound(benchmark::State& state) {
  readNamesOfOneZipHash(
      state,
      wb::testing::namesOfOneHashInPairs(wb::detail::kMaxNamePairsOfOneHash) + static_cast<std::size_t>(state.range(0)),
      "xl/media/" + std::string(680, 'x'));
}
BENCHMARK(BM_ReadNamesOfOneZipHashToTheirBound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sheet beside 20,000 empty parts named in code page 437, as tools writing
// OEM code-page names store them: libzip converts each to UTF-8 and keys it
// by that, each of its own hash.
void BM_ReadPartsNamedInCodePage437(benchmark::State& state) {
  auto parts = oneSheet();
  for (int k = 0; k < 20'000; ++k)
    parts.emplace_back(std::string("xl/media/Wetter M\x81nchen ") + std::to_string(k) + ".png", "");
  const fs::path file = scratch("code-page-437.xlsx");
  std::ofstream(file, std::ios::binary) << wb::testing::storedZip(parts);
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadPartsNamedInCodePage437)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sheet beside empty parts to the most entries a package may hold, named
// so that all fall in one chain of libzip's table of names (of 32,768
// chains), their hashes otherwise as they come: each name is passed over by
// every one after it, the most such work a package the reader admits asks.
void BM_ReadEntriesOfOneZipChain(benchmark::State& state) {
  auto parts = oneSheet();
  for (const std::string& name :
       wb::testing::namesOfOneZipChain(wb::detail::kMaxPackageEntries - parts.size(), "xl/media/", 15))
    parts.emplace_back(name, "");
  const fs::path file = scratch("one-zip-chain.xlsx");
  std::ofstream(file, std::ios::binary) << wb::testing::storedZip(parts);
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadEntriesOfOneZipChain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
