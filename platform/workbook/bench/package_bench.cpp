// Time and peak memory of reading packages that ask much of the reader: long
// formulas with their stored results, a long formula shared by many cells, a
// shared chain of texts, a formula filled down to the sheet's end, and a
// sheet of blanks, beside a column of plain
// numbers (workbook_bench.cpp's BM_ReadColumnOfNumbers) for scale. A package
// the reader refuses is timed up to its refusal, whose message is the
// benchmark's label.

#include "platform/workbook/LittleEndian.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/bench/BenchReading.h"
#include "platform/workbook/tests/PackageWriting.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>

namespace wb = qelm::platform::workbook;
namespace fs = std::filesystem;
using qelm::platform::workbook::detail::put16;
using qelm::platform::workbook::detail::put32;

namespace {

// A zip archive whose entries are deflated as spreadsheet programs write
// them; an entry's content comes in pieces from `write`, so a part of
// gigabytes is never held.
class DeflatedZip {
 public:
  explicit DeflatedZip(const fs::path& file) : out_(file, std::ios::binary) {}

  void add(const std::string& name, const std::function<void(const std::function<void(std::string_view)>&)>& write) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string compressed;
    std::uint32_t crc = crc32(0, nullptr, 0);
    std::uint64_t size = 0;
    const auto pump = [&](std::string_view piece, int flush) {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
      z.avail_in = static_cast<uInt>(piece.size());
      char buffer[1 << 16];
      do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        deflate(&z, flush);
        compressed.append(buffer, sizeof buffer - z.avail_out);
      } while (z.avail_out == 0);
    };
    write([&](std::string_view piece) {
      crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
      size += piece.size();
      pump(piece, Z_NO_FLUSH);
    });
    pump({}, Z_FINISH);
    deflateEnd(&z);
    const auto offset = static_cast<std::uint32_t>(written_);
    std::string local;
    put32(local, 0x04034b50);
    header(local, name, crc, compressed.size(), size);
    emit(local + name + compressed);
    put32(directory_, 0x02014b50);
    put16(directory_, 20);
    header(directory_, name, crc, compressed.size(), size);
    for (int k = 0; k < 3; ++k) put16(directory_, 0);  // comment, disk, internal attributes
    put32(directory_, 0);                              // external attributes
    put32(directory_, offset);
    directory_ += name;
    ++count_;
  }

  void add(const std::string& name, const std::string& content) {
    add(name, [&](const auto& write) { write(content); });
  }

  ~DeflatedZip() {
    const auto at = static_cast<std::uint32_t>(written_);
    std::string end;
    put32(end, 0x06054b50);
    put32(end, 0);
    put16(end, static_cast<std::uint16_t>(count_));
    put16(end, static_cast<std::uint16_t>(count_));
    put32(end, static_cast<std::uint32_t>(directory_.size()));
    put32(end, at);
    put16(end, 0);
    emit(directory_ + end);
  }

 private:
  static void header(std::string& s, const std::string& name, std::uint32_t crc, std::uint64_t stored,
                     std::uint64_t size) {
    put16(s, 20);
    put16(s, 0);
    put16(s, 8);  // deflated
    put16(s, 0);
    put16(s, 0x21);
    put32(s, crc);
    put32(s, static_cast<std::uint32_t>(stored));
    put32(s, static_cast<std::uint32_t>(size));
    put16(s, static_cast<std::uint16_t>(name.size()));
    put16(s, 0);
  }
  void emit(const std::string& bytes) {
    out_ << bytes;
    written_ += bytes.size();
  }

  std::ofstream out_;
  std::string directory_;
  std::size_t written_ = 0, count_ = 0;
};

fs::path packageFile(const char* name) {
  return fs::temp_directory_path() / (std::string("qelm-package-bench-") + std::to_string(::getpid()) + "-" + name);
}

// An .xlsx of one sheet whose <sheetData> content `rows` writes in pieces.
void writeXlsx(const fs::path& file, const std::function<void(const std::function<void(std::string_view)>&)>& rows) {
  DeflatedZip zip(file);
  for (const auto& [name, content] : wb::testing::xlsxParts({{"Sheet", {}, "<row/>"}})) {
    if (name != "xl/worksheets/sheet1.xml") {
      zip.add(name, content);
      continue;
    }
    const auto data = content.find("<row/>");
    zip.add(name, [&](const auto& write) {
      write(std::string_view(content).substr(0, data));
      rows(write);
      write(std::string_view(content).substr(data + 6));
    });
  }
}

std::string ones(std::size_t terms) {
  std::string text = "1";
  for (std::size_t k = 1; k < terms; ++k) text += "+1";
  return text;
}

// 10,000 cells, each an 8 KB formula 1+1+…+1 with its stored result: read as
// the results, nothing to compute.
void BM_ReadStoredLongFormulas(benchmark::State& state) {
  const fs::path file = packageFile("stored.xlsx");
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
  const fs::path file = packageFile("shared.xlsx");
  const std::string formula = ones(4096);
  writeXlsx(file, [&](const auto& write) { writeShared(write, "A", 1, 50000, formula); });
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadSharedLongFormula)->Unit(benchmark::kMillisecond)->UseRealTime();

// A1 a text of 32,000 characters; B2:B20001 share ($A$1&""&""…)="y" with
// 2,700 steps, no stored results.
void BM_ReadSharedConcatenation(benchmark::State& state) {
  const fs::path file = packageFile("concatenation.xlsx");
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
  const fs::path file = packageFile(zeroBelow ? "filled-numbers.xlsx" : "filled-empty-texts.xlsx");
  writeXlsx(file, [&](const auto& write) { wb::testing::writeFilledDownColumn(write, 366, 1048576, zeroBelow); });
  wb::bench::readRepeatedly(state, file);
}
void BM_ReadFilledDownEmptyTexts(benchmark::State& state) { readFilledDownColumn(state, false); }
BENCHMARK(BM_ReadFilledDownEmptyTexts)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ReadFilledDownNumbers(benchmark::State& state) { readFilledDownColumn(state, true); }
BENCHMARK(BM_ReadFilledDownNumbers)->Unit(benchmark::kMillisecond)->UseRealTime();

// One number, then 1.5 GB of blanks in the sheet.
void BM_ReadSheetOfBlanks(benchmark::State& state) {
  const fs::path file = packageFile("blanks.xlsx");
  writeXlsx(file, [&](const auto& write) {
    write("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    const std::string blanks(std::size_t{1} << 20, ' ');
    for (int k = 0; k < 1536; ++k) write(blanks);
  });
  wb::bench::readRepeatedly(state, file);
}
BENCHMARK(BM_ReadSheetOfBlanks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
