#pragma once

// Formula cells of .xlsx and .ods workbooks. A formula gives the result the
// file stores with it: the one the user's spreadsheet program computed. A
// file written by a script often holds formulas without results (or with a
// placeholder 0 and a request to calculate on opening): those formulas are
// computed here, from the text the file writes: numbers, texts, logical
// values and errors; + - * / ^ %, & and the comparisons; references to cells
// and ranges of any sheet of the workbook; SUM, AVERAGE, MIN, MAX, COUNT,
// ROUND, ABS, IF, AND, OR and NOT. As in a spreadsheet, numbers are compared
// and turned into text to 15 significant digits (an exact tie rounded away
// from zero), texts are compared without regard to letter case (Latin, Greek
// and Cyrillic letters), a text taken as a number may have blanks around it
// and a trailing percent sign, and a text holds at most 32,767 characters.
// An error value a formula meets is its value too; a reference to a sheet the
// workbook does not hold, or one a shared formula moves off the sheet, gives
// #REF!; a formula's empty text ("") stays a text to the formulas that refer
// to it, an empty cell reads as 0 or "". The work is bounded: every formula
// is computed once, the cells it refers to first, without recursion from
// cell to cell; a text shared by many cells is read once, and cells repeating
// a formula along a row are held as one run (a few bytes for each cell of
// millions); every part of a formula computed, cell read, reference walked
// (in a branch not taken too) and character read or produced counts against
// limits, and a sheet a formula names is found once for its text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/workbook/Readers.h"
#include "platform/workbook/Workbook.h"

namespace qelm::platform::workbook::detail {

// A formula cell whose value is to be computed (the reader hands over only
// formulas without a usable stored result), or a run of `count` such cells
// along its row, from `column` on. The text is in A1 notation as the file
// writes it ("AVERAGE(E150:E152)", no leading "="; an .ods formula
// translated, FormulaSyntax.h) and was written for the origin cell: the first
// cell of a shared formula, whose relative references move with each cell
// that shares it; the cell itself otherwise. In a run the origin is the same
// for every cell, or (`originMoves`) each cell's is as far along the row as
// the cell: a formula written in each cell. The cells of a run share its
// text, or (`textsVary`) each has its own, listed in FormulaSet::cellTexts.
// A formula repeated across millions of cells is so held in a few runs.
struct FormulaCell {
  FormulaCell() = default;
  FormulaCell(std::size_t sheet, std::size_t row, std::size_t column, std::size_t text, std::size_t originRow,
              std::size_t originColumn, bool arrayPart = false)
      : sheet(static_cast<std::uint32_t>(sheet)),
        arrayPart(arrayPart),
        row(static_cast<std::uint32_t>(row)),
        column(static_cast<std::uint32_t>(column)),
        text(static_cast<std::uint32_t>(text)),
        originRow(static_cast<std::uint32_t>(originRow)),
        originColumn(static_cast<std::uint32_t>(originColumn)) {}

  // Every place fits 32 bits: a sheet's within kMaxRows and kMaxColumns.
  std::uint32_t sheet : 29 = 0;  // index in the workbook's sheets
  // Part of a multi-cell array formula: not computed, refused when it has no stored result.
  std::uint32_t arrayPart : 1 = 0;
  std::uint32_t originMoves : 1 = 0;  // the origin of the run's cells moves with them
  std::uint32_t textsVary : 1 = 0;    // `text` is where the cells' texts start in FormulaSet::cellTexts
  std::uint32_t row = 0, column = 0;
  std::uint32_t text = 0;                         // index into FormulaSet::texts
  std::uint32_t originRow = 0, originColumn = 0;  // the cell the text was written for (a shared formula's first cell)
  std::uint32_t count = 1;                        // cells of the run

  // The run's cell `k` (from 0) as a cell of its own; `cellTexts` are the set's.
  FormulaCell cell(std::uint32_t k, const std::vector<std::uint32_t>& cellTexts) const {
    FormulaCell one = *this;
    one.column += k;
    if (originMoves) one.originColumn += k;
    if (textsVary) one.text = cellTexts[std::size_t{text} + k];
    one.originMoves = 0;
    one.textsVary = 0;
    one.count = 1;
    return one;
  }

  bool operator==(const FormulaCell&) const = default;
};
static_assert(sizeof(FormulaCell) == 28);

// Cells of one column, firstRow to lastRow, whose formulas' stored result is
// the empty text. They are no content of the sheet (office suites store a
// formula filled down to the sheet's end with such results), but a text to
// the formulas that refer to them.
struct EmptyTexts {
  std::uint32_t sheet = 0, column = 0, firstRow = 0, lastRow = 0;

  bool operator==(const EmptyTexts&) const = default;
};

// The formulas of a workbook to compute; cells sharing a text are computed
// from one reading of it.
struct FormulaSet {
  std::vector<std::string> texts;             // A1 notation without "=", each shared formula's text once
  std::vector<FormulaCell> cells;             // cells and runs of cells
  std::vector<EmptyTexts> emptyTexts;         // what the formulas may refer to beside the sheets' cells
  std::vector<std::uint32_t> cellTexts = {};  // of the runs whose texts vary, each cell's, in order

  // Adds a formula cell (count 1), as a run with the cells before it where
  // it continues them along their row.
  void add(const FormulaCell& cell);
  // Adds a text, giving its index; a text written alike in one of the last
  // few added (a formula filled in cell by cell, or a few by turns) is held
  // once.
  std::size_t addText(std::string text);

  bool operator==(const FormulaSet&) const = default;
};

// The empty texts of a workbook, found by cell.
class EmptyTextIndex {
 public:
  explicit EmptyTextIndex(std::vector<EmptyTexts> runs);
  bool holds(std::size_t sheet, std::size_t row, std::size_t column) const;
  const std::vector<EmptyTexts>& runs() const { return runs_; }

 private:
  std::vector<EmptyTexts> runs_;  // in order of sheet, column and row, none overlapping
};

// Marks the cells that hold nothing before a cell with content in their row
// and that the index holds as empty texts (Cell::fromEmptyText), as a
// formula's computed empty text is marked there: each sheet is given its
// runs, the work of the runs.
void placeEmptyTexts(std::vector<Sheet>& sheets, const EmptyTextIndex& index);

// The most work computing a workbook's formulas may take, so that ranges
// over whole columns, long formulas in many cells or formulas that copy long
// texts over and over cannot take minutes.
// A fuzzing build allows less, as it reads fewer cells (kFuzzingDivisor).
struct FormulaLimits {
  // Parts computed, characters of formula text read, cells read, references
  // walked or followed, numbers written to every digit (some 800: 50 steps).
  std::size_t work = 20'000'000 / kFuzzingDivisor;
  std::size_t computedText = std::size_t{64} << 20;  // characters of texts produced, each concatenation step whole
};

// The work computing a workbook's formulas took, for tests of it.
struct FormulaWork {
  std::size_t steps = 0;             // as counted against FormulaLimits::work
  std::size_t nameComparisons = 0;   // of sheet names, finding the sheets formulas name
  std::size_t foldedCharacters = 0;  // of sheet names brought to one letter case to find them
  std::size_t circleSteps = 0;       // frames of the formulas being computed looked at, finding circles
};

// Puts the value of every formula of the set in the formula's cell. A
// formula left without a value refuses the file: the WorkbookError names the
// sheet, the cell and the formula as the user wrote it (its first 100
// characters), and says when formulas refer to each other in a circle or ask
// for more work than the limits allow, naming them. The set is taken whole
// (moved in by the readers): its cells are put in reading order where they
// stand rather than in a copy.
// The work done is told to `counted`, if given.
void computeFormulas(Workbook& book, FormulaSet formulas, const std::filesystem::path& file,
                     const FormulaLimits& limits = {}, FormulaWork* counted = nullptr);

}  // namespace qelm::platform::workbook::detail
