#pragma once

// The results that a legacy .xls workbook stores with its formula cells,
// its error cells and its number cells, read from the BIFF records of its
// Workbook stream. freexl hands formula cells over empty, error cells as the
// number 1 and dates and times cut short, so the legacy reader puts these in
// their place. Also the cells freexl sets out for each sheet as it opens the
// workbook, which the reader counts before it lets freexl open it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workbook/Workbook.h"

namespace qelm::platform::workbook::detail {

struct FormulaResult {
  std::size_t row = 0, column = 0;  // from 0
  Cell value;                       // an empty text result reads as an empty cell
};

// A number cell's value as its record (NUMBER, RK or MULRK) holds it,
// whatever the cell's format: freexl hands a cell formatted as a date over
// as a text without its fraction, and one formatted as a time to the second.
struct NumberCell {
  std::uint32_t row = 0, column = 0;  // from 0
  double value = 0;
};

struct SheetFormulaResults {
  std::string sheet;  // the sheet's name, UTF-8
  std::vector<FormulaResult> cells;
  std::vector<NumberCell> numbers;
  // The places they give, each once, where sheets share them
  // (decidingRecords); 0 otherwise.
  std::size_t places = 0;
};

// A formula cell whose result the stream does not hold in a readable form.
class UnreadableFormula : public std::runtime_error {
 public:
  UnreadableFormula(std::string sheet, std::string cell)
      : std::runtime_error("unreadable formula result"), sheet(std::move(sheet)), cell(std::move(cell)) {}
  std::string sheet, cell;  // cell as "C2"
};

// More results of records that several sheets share than a workbook holds
// cells (kMaxCells), counting them for each sheet given them.
class TooManySharedResults : public std::runtime_error {
 public:
  TooManySharedResults() : std::runtime_error("too many shared results") {}
};

// More bytes of text in the results of records that several sheets share
// than a workbook's cells hold (kMaxTextBytes), counting them for each sheet
// given them: each sheet holds its own copy. Also more bytes of the shared
// texts the reader gives (biffSharedTextsLeftToTheReader), counted for
// each cell that names one.
class TooMuchSharedText : public std::runtime_error {
 public:
  TooMuchSharedText() : std::runtime_error("too much shared text") {}
};

// A worksheet a stream names, with what its records hold. Sheets whose
// records start at one place, or run into one another's, share their
// results, read once (`sheet` in them names the first of those sheets).
struct NamedSheetResults {
  std::string sheet;
  std::size_t place = 0;  // among the workbook's sheets, worksheets or not, from 0
  std::shared_ptr<const SheetFormulaResults> results;
};

// The stored formula results, the error cells (Cell::fromError) and the
// number cells of every worksheet of a BIFF5 or BIFF8 Workbook stream, and
// its cells of shared texts where the reader gives them
// (biffSharedTextsLeftToTheReader).
// Sheets that share records are given only those that decide a cell
// (decidingRecords). The formula results and the texts the reader gives
// that hold something count, as they are read, with the `heldCells` cells
// with content the workbook holds already (freexl's) against kMaxCells,
// except those at a place `heldInSheet(sheet place, row, column)` says is
// one of them. Throws UnreadableFormula for a result that cannot be read,
// TooManySharedResults or TooMuchSharedText past its bound (before the
// results past it are held or copied), std::runtime_error for a damaged
// stream.
using HeldInSheet = std::function<bool(std::size_t sheet, std::size_t row, std::size_t column)>;
std::vector<NamedSheetResults> biffSharedFormulaResults(std::string_view workbookStream, std::size_t heldCells = 0,
                                                        const HeldInSheet& heldInSheet = {});

// The same, each sheet with its own copy.
std::vector<SheetFormulaResults> biffFormulaResults(std::string_view workbookStream);

// Of the results of one sheet's records, those that decide its cells when
// put in place of freexl's (readLegacyXls), in their order: of several for
// one cell, its first result (kept where freexl left the cell empty) and its
// last error (which replaces any value); its last number. Sheets that share
// their records share these, so that each sheet costs its cells, not the
// records repeated.
SheetFormulaResults decidingRecords(const SheetFormulaResults& recorded);

// The records this thread has read from sheets' substreams (after their
// BOF) so far: for tests, which hold each record to one walk however many
// sheet records reach it.
std::uint64_t biffSheetRecordsWalked();

// The XF index that names no cell format of a workbook of fewer XF records:
// freexl then takes the cell for a plain number.
inline constexpr std::uint16_t kNoFormat = 0xFFFF;

// The places in a BIFF5 or BIFF8 Workbook stream of the XF indices of the
// number cells (NUMBER, RK, MULRK) that freexl reads into a sheet whose
// number cells the reader puts in place of freexl's from its own walk
// (legacyFormulaResults), where kNoFormat names no format: freexl turns a
// number formatted as a date into text by counting its days one at a time,
// which the reader then does without. Nothing for a stream freexl reads
// otherwise or one of more XF records.
std::vector<std::size_t> biffNumberFormatPlaces(std::string_view workbookStream);

// Whether the shared texts (SST) of a BIFF8 Workbook stream hold one that
// freexl cannot read: one whose characters run on into more than one
// CONTINUE record (a text of 16,437 characters or more, as office suites
// and xlwt write them), past which freexl reads no sheet. The reader then
// gives every cell that names a shared text (biffSharedFormulaResults),
// and freexl is handed none (biffHideSharedTexts).
bool biffSharedTextsLeftToTheReader(std::string_view workbookStream);

// Makes the records of the stream's shared texts, and of the cells that
// name them (LABELSST), records freexl passes over, each in its place.
void biffHideSharedTexts(std::string& workbookStream);

// Makes each UTF-16 surrogate without its other half in the texts of a
// BIFF8 stream that freexl reads (the shared texts, LABEL records, the
// sheets' names) a U+FFFD
// in its place (freexl reads no sheet of a workbook holding one), as the
// reader reads it.
void biffReplaceUnpairedSurrogates(std::string& workbookStream);

// A sheet a BIFF5 or BIFF8 Workbook stream names, with the cells freexl sets
// out for it when it opens the workbook, whatever they hold: the rectangle
// each of its DIMENSIONS records declares (from the first row and column),
// or, for a sheet without one, the rectangle of its cells.
struct DeclaredSheet {
  std::string name;  // UTF-8
  std::size_t cells = 0;
};

// Every sheet the stream names, worksheet or not (freexl reads each), in its
// order. Damage ends the walk where it is, as freexl has set out what it read
// before it. Nothing for a stream of another version, or an encrypted one,
// whose dimensions are no rectangle (freexl refuses them). Past kMaxSheets
// sheets, no substream is walked (cells 0): their count refuses the file.
std::vector<DeclaredSheet> biffDeclaredSheets(std::string_view workbookStream);

// The same for a BIFF2, BIFF3 or BIFF4 file, a stream of one sheet's records
// outside any compound document: freexl takes each DIMENSIONS record for a
// sheet "Worksheet" of its own, and cells before the first for one sized to
// all the file's cells. Nothing for another file or an encrypted one.
std::vector<DeclaredSheet> oldBiffDeclaredSheets(std::string_view file);

// "A1" for row 0, column 0.
std::string cellAddress(std::size_t row, std::size_t column);

}  // namespace qelm::platform::workbook::detail
