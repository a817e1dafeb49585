#pragma once

// The example's weather as users build it with formulas: the rain as
// measured in column G, day 4's left empty; column H =IF(Gn="","",Gn), which
// gives an empty text for the day without a measurement; and the rain column
// =Hn. Written as a script writes it (no stored results) or as a spreadsheet
// program saves it (results stored, the empty text too).

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/PackageWriting.h"

namespace qelm::window::testing {

// The one message the season's run gives for it, in the window and in batch.
inline const char* const kEmptyRainOfDay4 = "Weather, day 4 (row 5), Rain(mm) is empty: a number is needed.";

inline void WriteWeatherThroughEmptyTexts(const std::filesystem::path& exampleWeather,
                                          const std::filesystem::path& file, bool storedResults) {
  namespace wb = qelm::platform::workbook;
  using wb::testing::PackageCell;
  const wb::Sheet example = wb::readWorkbook(exampleWeather).sheets.at(0);
  std::vector<std::vector<PackageCell>> rows;
  for (std::size_t r = 0; r < example.rowCount(); ++r) {
    std::vector<PackageCell> row;
    for (std::size_t c = 0; c < example.columnCount(); ++c) row.push_back(PackageCell::of(example.cell(r, c)));
    if (r > 0) {
      const std::string n = std::to_string(r + 1);
      const bool measured = r != 4;  // day 4, row 5
      const wb::Cell result = measured ? example.cell(r, 1) : wb::Cell::fromEmptyText();
      const auto stored = [&](wb::Cell value) { return storedResults ? std::optional(value) : std::nullopt; };
      row[1] = PackageCell::formulaOf("H" + n, "of:=[.H" + n + "]", stored(result));
      row.resize(8);
      if (measured) row[6] = PackageCell::of(example.cell(r, 1));
      row[7] = PackageCell::formulaOf("IF(G" + n + "=\"\",\"\",G" + n + ")",
                                      "of:=IF([.G" + n + "]=\"\";\"\";[.G" + n + "])", stored(result));
    }
    rows.push_back(std::move(row));
  }
  std::ofstream(file, std::ios::binary) << wb::testing::xlsxOf({{example.name, rows, {}}});
}

}  // namespace qelm::window::testing
