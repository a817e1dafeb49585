#pragma once

// Spreadsheet workbooks as plain data: read from .xlsx, .ods, .csv and legacy
// .xls files, written as .xlsx. The grid control builds its workbook test,
// sheet list, sheet import and export on these few calls.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qelm::platform::workbook {

// One cell. A number cell has both its value and its text (the value written
// as the shortest decimal that reads back to it, C locale); a text cell has no
// number; an empty cell has empty text and no number. A logical cell (TRUE or
// FALSE) reads as its text "TRUE" or "FALSE" and is told from a text by
// `logical`, which formulas need; an error cell ("#N/A", "#DIV/0!") reads as
// its name and is told from a text that spells one by `error`. Formula cells
// carry their value (see readWorkbook); a formula whose value is an empty
// text (="") reads as empty: it is no content, but where it stands before a
// cell with content in its row it is told by `emptyText`. The formulas
// referring to it take the text "", not 0, as spreadsheet programs do.
struct Cell {
  std::string text;
  std::optional<double> number;
  bool logical = false;
  bool error = false;
  bool emptyText = false;

  static Cell fromNumber(double value);
  static Cell fromText(std::string text);
  static Cell fromLogical(bool value);
  static Cell fromError(std::string name);
  static Cell fromEmptyText();  // a formula's result ""

  bool isEmpty() const { return text.empty() && !number; }  // no value to read, an empty text included
  bool holdsNothing() const { return isEmpty() && !emptyText; }
  bool isNumber() const { return number.has_value(); }
  bool operator==(const Cell&) const = default;
};

// One sheet: rows and columns counted from 0 (row 0, column 0 is the sheet's
// first cell, "A1"). Rows may differ in length; a missing cell is empty.
// Sheets read from files hold no trailing empty cells in a row (a formula's
// empty text included) and no trailing empty rows.
struct Sheet {
  std::string name;
  std::vector<std::vector<Cell>> rows;

  std::size_t rowCount() const { return rows.size(); }
  std::size_t columnCount() const;  // length of the longest row
  // The cell at (row, column), or an empty cell outside the sheet.
  const Cell& cell(std::size_t row, std::size_t column) const;
  // Writes a cell, growing the sheet as needed.
  void setCell(std::size_t row, std::size_t column, Cell value);

  bool operator==(const Sheet&) const = default;
};

struct Workbook {
  std::vector<Sheet> sheets;

  bool operator==(const Workbook&) const = default;
};

// A workbook could not be read or written; what() is a sentence for the user.
class WorkbookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads every sheet of a workbook. The kind is taken from the content (zip
// packages: .xlsx or .ods; compound documents: legacy .xls) and, for text
// files, from the extension ".csv" (any letter case; one sheet named after the
// file). Dates come as the file's serial day numbers (usually day 1 =
// 1900-01-01). Every number is the double its text in the file writes
// (std::from_chars). Formula cells of .xlsx and .ods files give the result
// the file stores with them; one stored without (or any, in a file that asks
// to be recalculated when opened) is computed where it is of the common kind
// (Formulas.h), and one left without a value refuses the file, naming the
// sheet, the cell and the formula. Legacy .xls formula cells give the
// stored result (a file whose stored results cannot be read is refused,
// naming the cell), and number cells the number their record holds, whatever
// their format (a date keeps its time of day). A CSV file's field separator (",", ";" or a tab) is taken from
// its header line; with ";" or a tab, numbers may carry a decimal comma.
// Throws WorkbookError for a missing, unreadable, damaged or unknown file,
// and for one whose reading runs out of memory.
Workbook readWorkbook(const std::filesystem::path& file);

// The sheet names of a workbook, first sheet first. Throws as readWorkbook.
std::vector<std::string> sheetNames(const std::filesystem::path& file);

// True when the file reads as a workbook of one of the four kinds.
bool isWorkbook(const std::filesystem::path& file) noexcept;

// Writes the workbook as .xlsx: number cells as numbers, the rest as text,
// empty cells not at all. The file is written under a temporary name in the
// target's folder and renamed at the end, so the target is either replaced
// whole or left as it was. Throws WorkbookError with the reason on failure.
void writeWorkbook(const std::filesystem::path& file, const Workbook& workbook);

// The text of a number cell: C locale, shortest form that reads back to the
// same double, without exponent for magnitudes from 1e-4 to below 1e15.
std::string numberText(double value);

}  // namespace qelm::platform::workbook
