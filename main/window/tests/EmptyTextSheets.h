#pragma once

// Sheets as users build them with formulas: =IF(Gn="","",Gn) gives a cell's
// value, or an empty text where that cell is empty. Written as a script
// writes them (no stored results) or as a spreadsheet program saves them
// (results stored, the empty text too).

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook/Readers.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/PackageWriting.h"

namespace qelm::window::testing {

// The one message the season's run gives for the weather below, in the
// window and in batch.
inline const char* const kEmptyRainOfDay4 = "Weather, day 4 (row 5), Rain(mm) is empty: a number is needed.";

// The cells of a sheet as a package writes them again.
inline std::vector<std::vector<platform::workbook::testing::PackageCell>> PackageCellsOf(
    const platform::workbook::Sheet& sheet) {
  using platform::workbook::testing::PackageCell;
  std::vector<std::vector<PackageCell>> rows;
  for (std::size_t r = 0; r < sheet.rowCount(); ++r) {
    std::vector<PackageCell> row;
    for (std::size_t c = 0; c < sheet.columnCount(); ++c) row.push_back(PackageCell::of(sheet.cell(r, c)));
    rows.push_back(std::move(row));
  }
  return rows;
}

// =IF(<ref>="","",<ref>) (<ref> as "G5"), giving `result`: <ref>'s value,
// or an empty text where <ref> is empty; stored as the formula's result only
// when `storedResult`.
inline platform::workbook::testing::PackageCell EmptyTextWhereEmpty(const std::string& ref,
                                                                    const platform::workbook::Cell& result,
                                                                    bool storedResult) {
  const std::string ods = "[." + ref + "]";
  return platform::workbook::testing::PackageCell::formulaOf("IF(" + ref + "=\"\",\"\"," + ref + ")",
                                                             "of:=IF(" + ods + "=\"\";\"\";" + ods + ")",
                                                             storedResult ? std::optional(result) : std::nullopt);
}

inline void WriteXlsxSheet(const std::filesystem::path& file, const std::string& name,
                           std::vector<std::vector<platform::workbook::testing::PackageCell>> rows) {
  std::ofstream(file, std::ios::binary) << platform::workbook::testing::xlsxOf({{name, std::move(rows), {}}});
}

// The example's weather: the rain as measured in column G, day 4's left
// empty; column H =IF(Gn="","",Gn), which gives an empty text for the day
// without a measurement; and the rain column =Hn.
inline void WriteWeatherThroughEmptyTexts(const std::filesystem::path& exampleWeather,
                                          const std::filesystem::path& file, bool storedResults) {
  namespace wb = platform::workbook;
  using wb::testing::PackageCell;
  const wb::Sheet example = wb::readWorkbook(exampleWeather).sheets.at(0);
  auto rows = PackageCellsOf(example);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    auto& row = rows[r];
    const std::string n = std::to_string(r + 1);
    const bool measured = r != 4;  // day 4, row 5
    const wb::Cell result = measured ? example.cell(r, 1) : wb::Cell::fromEmptyText();
    row[1] = PackageCell::formulaOf("H" + n, "of:=[.H" + n + "]", storedResults ? std::optional(result) : std::nullopt);
    row.resize(8);
    if (measured) row[6] = PackageCell::of(example.cell(r, 1));
    row[7] = EmptyTextWhereEmpty("G" + n, result, storedResults);
  }
  WriteXlsxSheet(file, example.name, std::move(rows));
}

// The example's weather with a note column Z, =IF(Bn="","",Bn*2), filled
// down to the sheet's last row as an office suite stores it: each result
// stored, the empty text below the season's days.
inline void WriteWeatherWithANoteFilledDown(const std::filesystem::path& exampleWeather,
                                            const std::filesystem::path& file) {
  namespace wb = platform::workbook;
  using wb::testing::PackageCell;
  const wb::Sheet example = wb::readWorkbook(exampleWeather).sheets.at(0);
  constexpr std::size_t kNote = 25;  // column Z
  std::string data;
  for (std::size_t r = 0; r < wb::detail::kMaxRows; ++r) {
    const std::string n = std::to_string(r + 1);
    data += "<row r=\"" + n + "\">";
    for (std::size_t c = 0; r < example.rowCount() && c < example.rows[r].size(); ++c)
      data += wb::testing::xlsxCell(r, c, PackageCell::of(example.rows[r][c]));
    const auto rain = example.cell(r, 1).number;
    const PackageCell note =
        r == 0 ? PackageCell::of(wb::Cell::fromText("Note"))
               : PackageCell::formulaOf("IF(B" + n + "=\"\",\"\",B" + n + "*2)", {},
                                        rain ? wb::Cell::fromNumber(2 * *rain) : wb::Cell::fromEmptyText());
    data += wb::testing::xlsxCell(r, kNote, note) + "</row>";
  }
  std::ofstream(file, std::ios::binary) << wb::testing::xlsxOf({{example.name, {}, data}});
}

// The example's weather as an office suite saves it (every row with its
// attributes, every formula in full), as .xlsx or .ods after `file`'s
// extension; with a note column Z filled down to row `noteLastRow` (none for
// 0): "Note", then =IF(Bn="","",Bn*2), each result stored, the empty text
// below the season's days. Written as it goes: hundreds of megabytes of
// markup to the last row, a few in the file.
inline void WriteWeatherAsAnOfficeSuiteSavesIt(const std::filesystem::path& exampleWeather,
                                               const std::filesystem::path& file, std::size_t noteLastRow) {
  namespace wb = platform::workbook;
  const wb::Sheet example = wb::readWorkbook(exampleWeather).sheets.at(0);
  const wb::testing::OfficeSheet sheet{example.name, PackageCellsOf(example), noteLastRow};
  if (file.extension() == ".ods")
    wb::testing::writeOfficeOds(file, sheet);
  else
    wb::testing::writeOfficeXlsx(file, sheet);
}

// A soil sheet (one layer a row, no title row) whose thickness in sheet row
// `row` (from 1) is =IF(Nn="","",Nn) over the empty column N: the grid shows
// an empty thickness there, the other values of that layer as they were.
inline void WriteSoilThroughAnEmptyThickness(const std::filesystem::path& soil, const std::filesystem::path& file,
                                             int row, bool storedResults) {
  namespace wb = platform::workbook;
  const wb::Sheet sheet = wb::readWorkbook(soil).sheets.at(0);
  auto rows = PackageCellsOf(sheet);
  rows.at(static_cast<std::size_t>(row - 1)).at(0) =
      EmptyTextWhereEmpty("N" + std::to_string(row), wb::Cell::fromEmptyText(), storedResults);
  WriteXlsxSheet(file, sheet.name, std::move(rows));
}

}  // namespace qelm::window::testing
