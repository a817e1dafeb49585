#pragma once

// What the .xlsx and .ods cell readers share: the sheets they build, the
// formulas they hand to the evaluator, and the reading of the texts a
// package writes its values in. Every number is read from the text the file
// writes (std::from_chars, round to nearest), never through a library's own
// number parsing.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/workbook/Formulas.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/Workbook.h"

namespace qelm::platform::workbook::detail {

class Package;

// The cells of a package's sheets, formulas with a stored result read as
// that result, and the formulas left to compute.
struct PackageContent {
  std::vector<Sheet> sheets;
  FormulaSet formulas;
};

// The cells of a package already read into memory, of either kind (an .ods
// is told by its "mimetype" part). Throws WorkbookError.
PackageContent readPackageCells(const std::filesystem::path& file, std::string_view content);

// The readers of the two kinds of package; throw as readPackageCells.
PackageContent readXlsxCells(const Package& package);
PackageContent readOdsCells(const Package& package);

// Builds the sheets cell by cell, keeping only cells with content.
class SheetsBuilder {
 public:
  explicit SheetsBuilder(const Package& package);

  void addSheet(std::string name);
  bool hasSheet() const { return !content_.sheets.empty(); }
  // The cell of the last sheet added. Throws WorkbookError for a sheet or a
  // workbook grown past what is read. A formula's empty text goes to
  // addEmptyTexts.
  void set(std::size_t row, std::size_t column, Cell cell);
  // `rows` x `columns` cells from (row, column) of the last sheet added whose
  // formulas' stored result is the empty text: no content of the sheet, but
  // kept for the formulas to compute (EmptyTexts), as a block that grows down
  // while the rows below repeat it. Throws WorkbookError past kMaxCells
  // separate cells of a column.
  void addEmptyTexts(std::size_t row, std::size_t column, std::size_t rows, std::size_t columns);
  // Whether `cells` more cells with content up to `lastColumn` of `row` of
  // the last sheet added, holding `textBytes` between them, would be
  // admitted; throws as set, counting nothing (a row's cells are read before
  // the row, which may stand for many, is set out).
  void check(std::size_t row, std::size_t lastColumn, std::size_t cells, std::size_t textBytes) const;
  // A formula of the last sheet added to compute, its text given or an
  // index into the texts already added.
  void addFormula(std::size_t row, std::size_t column, std::size_t text, std::size_t originRow,
                  std::size_t originColumn, bool arrayPart);
  std::size_t addText(std::string text);

  PackageContent finish();

 private:
  // Counts a cell with content at (row, column) of the last sheet, holding
  // `textBytes` of text, as a cell where `newPlace`; throws when the workbook
  // or the sheet has grown past what is read.
  void grow(std::size_t row, std::size_t column, std::size_t textBytes = 0, bool newPlace = true);

  // Empty texts of rows firstRow to lastRow, columns firstColumn to
  // lastColumn of a sheet.
  struct EmptyBlock {
    std::size_t sheet, firstRow, lastRow, firstColumn, lastColumn;
  };

  PackageContent content_;
  ReadBounds bounds_;
  std::vector<EmptyBlock> emptyBlocks_;
  std::map<std::pair<std::size_t, std::size_t>, std::size_t> lastEmptyBlock_;  // by columns, of the last sheet
  std::size_t emptyRuns_ = 0;                                                  // the column runs the blocks make
};

// Appends a piece of one cell's text as the parser hands it over, refusing
// the file once that text alone passes the bound on a workbook's text
// (kMaxTextBytes), before it is held.
void appendCellText(std::string& text, std::string_view piece, const std::filesystem::path& file);

// A formula's stored text or value as its cell: an empty one is the empty
// text the formula gave (Cell::fromEmptyText), not a cell holding nothing.
Cell formulaResult(Cell stored);

// A number as an .xlsx <v> or an .ods office:value writes it, blanks around
// it allowed; nullopt for anything else.
std::optional<double> writtenNumber(std::string_view text);

// The spreadsheet serial day number of an ISO 8601 date or date and time
// ("2024-03-01", "2024-03-01T12:00:00"): days from 1899-12-30, the origin of
// both formats' serial numbers.
std::optional<double> serialDate(std::string_view text);

// An ISO 8601 duration ("PT12H30M00S") as a fraction of a day.
std::optional<double> dayFraction(std::string_view text);

// The refusal of a package whose parts do not read as a workbook's.
WorkbookError damagedPackage(const Package& package);

}  // namespace qelm::platform::workbook::detail
