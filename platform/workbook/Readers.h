#pragma once

// The readers behind readWorkbook; internal to the workbook layer.

#include "platform/workbook/Workbook.h"

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/CompoundFile.h"

namespace qelm::platform::workbook::detail {

// Parses a zip package (.xlsx or .ods, told apart by its content) already
// read into memory. Throws WorkbookError.
Workbook readPackage(const std::filesystem::path& file, std::string_view content);

// A fuzz target reads each input in its own process, under checks that make
// it several times slower, and has seconds for it: there the bounds on what
// a workbook may hold stand this many times lower, the same code guarding
// them.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr std::size_t kFuzzingDivisor = 16;
#else
inline constexpr std::size_t kFuzzingDivisor = 1;
#endif

// The most cells with content one workbook may hand over: a season's weather
// holds a few thousand (ReadBounds counts them, as do the legacy reader and
// the reply of the reading child). A sheet takes room by these cells alone.
inline constexpr std::size_t kMaxCells = 4'000'000 / kFuzzingDivisor;

// The most bytes of text the cells of one workbook may hold: a season's
// weather holds a few hundred kilobytes, and a text shared by many cells is
// held by each (ReadBounds counts them).
inline constexpr std::size_t kMaxTextBytes = 100'000'000 / kFuzzingDivisor;

// Parses CSV text (UTF-8, code page 1252, or UTF-16 as utf16TextByteOrder
// finds it) into one sheet named after the file, refusing more than
// `maxCells` cells with content or more than `maxTextBytes` bytes of text in
// them. Throws WorkbookError.
Workbook readCsv(const std::filesystem::path& file, std::string_view content, std::size_t maxCells = kMaxCells,
                 std::size_t maxTextBytes = kMaxTextBytes);

// Reads a legacy binary .xls file from `content`, the file already read
// into memory: the program's reader reads its compound document, and freexl
// the workbook stream in a document written anew (FreexlDocument.h), or a
// file of one sheet's records by its name. Throws WorkbookError.
Workbook readLegacyXls(const std::filesystem::path& file, std::string_view content);

// The parts of the readers that run in the program's own process on the
// file's untrusted bytes (the foreign parsers run in a child process).
//
// The workbook stream of a legacy .xls file that is a compound document,
// read by the program's reader alone (compoundWorkbook); nullopt for
// another file (a BIFF2 to BIFF4 file is one sheet's records). Throws the
// damaged file's WorkbookError for a compound document the reader finds
// damaged or without a workbook stream: freexl is then not started.
std::optional<CompoundStream> legacyWorkbookStream(const std::filesystem::path& file, std::string_view content);

// The results of each worksheet by its place among the workbook's sheets
// (none for the others): two sheets may share a name.
using LegacyResults = std::vector<std::shared_ptr<const SheetFormulaResults>>;

// The stored results of the formula cells, the error cells and the number
// cells of a legacy .xls file's workbook stream (legacyWorkbookStream), and
// its texts where the reader gives them, by sheet place; sheets whose
// records are the same records share them. Throws WorkbookError naming the
// cell when a result cannot be read, when the results and texts that hold
// something pass kMaxCells with the `heldCells` cells with content that
// freexl gave in `freexlSheets` (a place they hold counts once, whatever
// records give it), or the results that sheets share, counted for each,
// pass it, or the bytes of their texts kMaxTextBytes.
LegacyResults legacyFormulaResults(const std::filesystem::path& file, std::string_view workbookStream,
                                   std::size_t heldCells = 0, const std::vector<Sheet>* freexlSheets = nullptr);

// Puts a sheet's stored formula results, error cells and number cells
// (legacyFormulaResults) in place of the cells freexl read into `sheet`: a
// result where freexl left the cell empty, an error over any value, a number
// cell's value where freexl's differs. A cell put where the sheet held none
// counts in `cells`, the cells with content of the workbook so far. Throws
// WorkbookError past kMaxCells or the formats' largest sheet
// (checkSheetPlace).
void putRecordedCells(const std::filesystem::path& file, Sheet& sheet, const SheetFormulaResults& recorded,
                      std::size_t& cells);

// The rows looked at and the cells put in place by putRecordedCells on this
// thread so far: for tests, which hold a sheet to one look at its rows and
// one step for each cell, however many cells it is given.
std::uint64_t recordedCellSteps();

// Refuses a legacy .xls file whose sheets freexl would set out past
// kMaxWorkbookArea cells together, or that names more than kMaxSheets sheets
// (counted first, before any sheet's records are walked): freexl sets out
// each sheet's declared rectangle when it opens the file, before a cell is
// read. Then refuses one of more than kMaxLegacySheets sheets, before freexl
// walks its list of them. `stream` is the file's workbook stream
// (legacyWorkbookStream), or nullopt for a file of one sheet's records.
void checkLegacyXlsArea(const std::filesystem::path& file, std::string_view content,
                        const std::optional<std::string_view>& stream);

// The same, the workbook stream read from `content` first.
void checkLegacyXlsArea(const std::filesystem::path& file, std::string_view content);

// The same, given the sheets (biffDeclaredSheets, oldBiffDeclaredSheets).
void checkDeclaredArea(const std::filesystem::path& file, const std::vector<DeclaredSheet>& sheets);

// A plain decimal in the C locale ("12", "-1.5", ".5", "+3", "1e-05") that
// fits a double; anything else ("0x10", "nan", " 12", "1,5") is no number.
// CSV fields and the texts formulas compute with are read by it.
std::optional<double> plainNumber(std::string_view text);

// Drops trailing empty cells of each row (a formula's empty text too: it is
// no content) and trailing empty rows, so every reader hands back the same
// shape for the same cells.
void trimSheet(Sheet& sheet);

// The largest sheet the workbook formats allow, and the most cells the
// rectangle freexl sets out for a legacy sheet may span.
inline constexpr std::size_t kMaxRows = 1048576, kMaxColumns = 16384, kMaxSheetArea = 20'000'000;

// The most cells the rectangles freexl sets out for a legacy workbook's
// sheets may span together: freexl lays out every cell of the rectangle each
// sheet declares. The program's own sheets hold only their cells, bound by
// kMaxCells.
inline constexpr std::size_t kMaxWorkbookArea = kMaxSheetArea / kFuzzingDivisor;

// The most sheets a workbook may hold: far more than any workbook of these
// data, far fewer than would fill memory with empty sheets.
inline constexpr std::size_t kMaxSheets = 65536 / kFuzzingDivisor;

// The most sheets a legacy .xls workbook may hold, as many as an office
// suite writes: freexl walks its list of sheets from the first for each
// sheet it is asked for, and for each sheet's records as it opens the file.
inline constexpr std::size_t kMaxLegacySheets = 10'000 / kFuzzingDivisor;

// A place or a count a file gives plus another, held at the largest value
// where the sum would wrap: a cell that far out is then refused by the
// sheet's bounds, never placed back near the start.
inline std::size_t addCounts(std::size_t a, std::size_t b) {
  return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max() : a + b;
}

// A count a file gives times another, held at the largest value where the
// product would wrap.
inline std::size_t multiplyCounts(std::size_t a, std::size_t b) {
  return a != 0 && b > std::numeric_limits<std::size_t>::max() / a ? std::numeric_limits<std::size_t>::max() : a * b;
}

// Refuses a sheet of `file` that reaches past the formats' largest sheet
// (a cell beyond kMaxRows or kMaxColumns); the message names the limit
// passed.
void checkSheetPlace(const std::filesystem::path& file, const std::string& sheetName, std::size_t rows,
                     std::size_t columns);

// As checkSheetPlace, and refuses a rectangle of more than kMaxSheetArea
// cells: freexl lays out every cell of a legacy sheet's rectangle.
void checkSheetSize(const std::filesystem::path& file, const std::string& sheetName, std::size_t rows,
                    std::size_t columns);

// A workbook's sheets, counted as they come so that a workbook is refused
// past kMaxSheets sheets, or past the formats' largest sheet, and the cells
// freexl sets out for them past kMaxWorkbookArea together. The program's
// own sheets take room by their cells only: their rows and columns cost
// nothing here.
class WorkbookArea {
 public:
  explicit WorkbookArea(std::filesystem::path file) : file_(std::move(file)) {}
  // A new sheet; throws WorkbookError past kMaxSheets.
  void startSheet(const std::string& name);
  // The sheet started last spans `rows` x `columns` at least. Throws
  // WorkbookError past checkSheetPlace.
  void grow(std::size_t rows, std::size_t columns);
  // Whether `rows` x `columns` of the sheet started last would be admitted;
  // throws as grow.
  void check(std::size_t rows, std::size_t columns) const;
  // `cells` that freexl sets out for the sheet started last whatever they
  // hold. Throws WorkbookError past kMaxWorkbookArea together.
  void reserve(std::size_t cells);

 private:
  std::filesystem::path file_;
  std::string sheet_;
  std::size_t sheets_ = 0;
  std::size_t earlier_ = 0;  // the cells reserved
};

// The cells a reader sets out, counted as it reads them so that it refuses a
// file before holding more than it reads: more than `maxCells` cells with
// content in the workbook, more than `maxTextBytes` bytes of text in them, a
// cell beyond the largest sheet the formats allow (kMaxRows, kMaxColumns),
// or sheets too many (WorkbookArea).
class ReadBounds {
 public:
  explicit ReadBounds(std::filesystem::path file, std::size_t maxCells = kMaxCells,
                      std::size_t maxTextBytes = kMaxTextBytes)
      : file_(file), maxCells_(maxCells), maxTextBytes_(maxTextBytes), area_(std::move(file)) {}

  void startSheet(std::string name);
  const std::filesystem::path& file() const { return file_; }
  // A cell with content in `column` of the sheet started last, which is
  // `rows` rows long with it and holds `textBytes` bytes of text; it counts
  // as a cell only where `newPlace`, not where it replaces one held. Throws
  // WorkbookError past a bound.
  void add(std::size_t column, std::size_t rows, std::size_t textBytes = 0, bool newPlace = true);
  // Whether `cells` more cells with content, up to `lastColumn` of a sheet
  // `rows` long and holding `textBytes` between them, would be admitted;
  // throws as add, counting nothing (cells read before they are set out).
  void check(std::size_t lastColumn, std::size_t rows, std::size_t cells, std::size_t textBytes) const;
  // Bytes of text counted apart from add (a formula's text). Throws
  // WorkbookError past the bound.
  void addText(std::size_t bytes);

 private:
  void checkCells(std::size_t cells) const;
  void checkText(std::size_t bytes) const;

  std::filesystem::path file_;
  std::size_t maxCells_, maxTextBytes_;
  WorkbookArea area_;
  std::size_t cells_ = 0;      // in the workbook so far
  std::size_t textBytes_ = 0;  // in the workbook so far
};

// The error for a package whose parts do not read as a workbook's.
WorkbookError damagedWorkbook(const std::filesystem::path& file);

// The error for a workbook whose cells hold more than `bound` bytes of text.
WorkbookError tooMuchText(const std::filesystem::path& file, std::size_t bound = kMaxTextBytes);

// The error for a part that goes on for more than `bound` bytes in one
// token (a tag with its attributes, a comment) before it ends.
WorkbookError tooLongMarkup(const std::filesystem::path& file, std::size_t bound);

// The error for a workbook of more than `bound` sheets.
WorkbookError tooManySheets(const std::filesystem::path& file, std::size_t bound = kMaxSheets);

// The error for a workbook of more than `bound` cells with content.
WorkbookError tooManyCells(const std::filesystem::path& file, std::size_t bound = kMaxCells);

// The error for a file whose reading ran out of memory (std::bad_alloc).
WorkbookError outOfMemory(const std::filesystem::path& file);

// The error for a file of none of the four kinds.
WorkbookError notAWorkbook(const std::filesystem::path& file);
// A .csv file that is no text of an encoding the reader tells.
WorkbookError unknownTextEncoding(const std::filesystem::path& file);

// "The file "x" ..." sentences share one way of naming the file.
std::string quoted(const std::filesystem::path& file);

}  // namespace qelm::platform::workbook::detail
