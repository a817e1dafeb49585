// The sheets the package readers build, and the value texts they read.

#include "platform/workbook/PackageCells.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

namespace {

// Only these four bytes are stripped by trimmed; any other byte around a value stays part of it.
constexpr std::string_view kXmlBlanks = " \t\r\n";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kXmlBlanks);
  if (first == std::string_view::npos) return {};
  // Once a non-blank byte is found, find_last_not_of cannot miss, so the length is at least one: "
  // 12 " gives first 1, last 2, and "12".
  return text.substr(first, text.find_last_not_of(kXmlBlanks) - first + 1);
}

// Reads the digits at the start of `text` as a whole number, moving past them.
std::optional<long> leadingWhole(std::string_view& text, std::size_t minDigits, std::size_t maxDigits) {
  // Digits are counted up to maxDigits, so a longer run is cut there: "123456" with a bound of 5
  // reads 12345 and leaves "6" for the caller to reject.
  std::size_t digits = 0;
  while (digits < text.size() && digits < maxDigits && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // Too few digits consumes nothing; at most five digits always fit a long, so the from_chars
  // result is not checked.
  if (digits < minDigits) return std::nullopt;
  long value = 0;
  std::from_chars(text.data(), text.data() + digits, value);
  text.remove_prefix(digits);
  return value;
}

bool skip(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

WorkbookError damagedPackage(const Package& package) { return damagedWorkbook(package.file()); }

SheetsBuilder::SheetsBuilder(const Package& package) : bounds_(package.file()) {}

void SheetsBuilder::addSheet(std::string name) {
  bounds_.startSheet(name);
  // The map is keyed by columns alone, so it is cleared here to keep a new sheet's rows from
  // extending a block of the sheet before.
  lastEmptyBlock_.clear();
  content_.sheets.push_back(Sheet{std::move(name), {}});
}

// An .ods row or cell repeated many times is set out cell by cell: each
// counts.
void SheetsBuilder::grow(std::size_t row, std::size_t column, std::size_t textBytes, bool newPlace) {
  // The row bound is the larger of the sheet's row count and addCounts(row, 1), so a cell above
  // the last row never lowers it.
  bounds_.add(column, std::max(content_.sheets.back().rowCount(), addCounts(row, 1)), textBytes, newPlace);
}

void SheetsBuilder::check(std::size_t row, std::size_t lastColumn, std::size_t cells, std::size_t textBytes) const {
  bounds_.check(lastColumn, std::max(content_.sheets.back().rowCount(), addCounts(row, 1)), cells, textBytes);
}

void SheetsBuilder::set(std::size_t row, std::size_t column, Cell cell) {
  // An empty-text result becomes a one-by-one empty block, never a cell of the sheet; a cell
  // holding nothing is dropped uncounted.
  if (cell.emptyText) return addEmptyTexts(row, column, 1, 1);
  if (cell.holdsNothing()) return;
  // A shared string is held by each cell; a place written twice holds one.
  Sheet& sheet = content_.sheets.back();
  // grow runs before setCell, so when a bound throws, the sheet is left as it was.
  grow(row, column, cell.text.size(), !sheet.rows.holds(row, column));
  sheet.setCell(row, column, std::move(cell));
}

void SheetsBuilder::addFormula(std::size_t row, std::size_t column, std::size_t text, std::size_t originRow,
                               std::size_t originColumn, bool arrayPart) {
  grow(row, column);
  // Every adder here needs addSheet first: the formula is tied to the index of the last sheet.
  content_.formulas.add({content_.sheets.size() - 1, row, column, text, originRow, originColumn, arrayPart});
}

std::size_t SheetsBuilder::addText(std::string text) {
  // The bytes are counted before the text is stored; the returned index is what addFormula takes
  // as `text`.
  bounds_.addText(text.size());
  return content_.formulas.addText(std::move(text));
}

void SheetsBuilder::addEmptyTexts(std::size_t row, std::size_t column, std::size_t rows, std::size_t columns) {
  // An .ods row repeated to the sheet's end may run past it: nothing there
  // can be referred to.
  if (row >= kMaxRows || column >= kMaxColumns || rows == 0 || columns == 0) return;
  // Row 10 with rows 3 gives lastRow 12, unless that passes kMaxRows - 1.
  const std::size_t lastRow = std::min(addCounts(row, rows - 1), kMaxRows - 1);
  const std::size_t lastColumn = std::min(addCounts(column, columns - 1), kMaxColumns - 1);
  const auto key = std::pair{column, lastColumn};
  // A block grows only with the same column span starting on the row right below it: rows 3–4 over
  // columns 2–5, then row 5 over 2–5, extends it to row 5 plus the new rows, counting nothing.
  if (const auto it = lastEmptyBlock_.find(key); it != lastEmptyBlock_.end()) {
    EmptyBlock& block = emptyBlocks_[it->second];
    if (block.lastRow + 1 == row) {
      block.lastRow = lastRow;
      return;
    }
  }
  // Each new block adds one run per column, the runs finish makes; extended blocks add none.
  emptyRuns_ += lastColumn - column + 1;
  if (emptyRuns_ > kMaxCells)
    throw WorkbookError("The file " + quoted(bounds_.file()) + " holds formulas giving an empty text in more than " +
                        std::to_string(kMaxCells) + " separate places, more than a workbook of these data.");
  // The span now points at the newest block, so later rows extend it rather than an older one.
  lastEmptyBlock_[key] = emptyBlocks_.size();
  emptyBlocks_.push_back({content_.sheets.size() - 1, row, lastRow, column, lastColumn});
}

PackageContent SheetsBuilder::finish() {
  for (auto& sheet : content_.sheets) trimSheet(sheet);
  std::vector<EmptyTexts> runs;
  // A block over rows 3–7 and columns 2–4 becomes three runs, one per column, each rows 3–7.
  for (const EmptyBlock& b : emptyBlocks_)
    for (std::size_t c = b.firstColumn; c <= b.lastColumn; ++c)
      runs.push_back({static_cast<std::uint32_t>(b.sheet), static_cast<std::uint32_t>(c),
                      static_cast<std::uint32_t>(b.firstRow), static_cast<std::uint32_t>(b.lastRow)});
  placeEmptyTexts(content_.sheets, EmptyTextIndex(runs));
  // Only formulas still to compute may refer to the others.
  if (!content_.formulas.cells.empty()) content_.formulas.emptyTexts = std::move(runs);
  // content_ is moved out, so finish is called once, last.
  return std::move(content_);
}

void appendCellText(std::string& text, std::string_view piece, const std::filesystem::path& file) {
  // The room is kMaxTextBytes less the text held, clamped at zero, so the subtraction cannot wrap;
  // a piece exactly filling it is kept.
  if (piece.size() > kMaxTextBytes - std::min(text.size(), kMaxTextBytes)) throw tooMuchText(file);
  text += piece;
}

Cell formulaResult(Cell stored) { return stored.isEmpty() ? Cell::fromEmptyText() : stored; }

std::optional<double> writtenNumber(std::string_view text) { return plainNumber(trimmed(text)); }

std::optional<double> serialDate(std::string_view text) {
  using namespace std::chrono;
  text = trimmed(text);
  // A leading '-' negates the year alone; the year takes four or five digits, month and day
  // exactly two.
  const bool negative = skip(text, '-');
  const auto y = leadingWhole(text, 4, 5);
  if (!y || !skip(text, '-')) return std::nullopt;
  const auto m = leadingWhole(text, 2, 2);
  if (!m || !skip(text, '-')) return std::nullopt;
  const auto d = leadingWhole(text, 2, 2);
  if (!d) return std::nullopt;
  const year_month_day date{year{static_cast<int>(negative ? -*y : *y)}, month{static_cast<unsigned>(*m)},
                            day{static_cast<unsigned>(*d)}};
  // ok() refuses dates such as 2023-02-29 or month 13.
  if (!date.ok()) return std::nullopt;
  constexpr year_month_day origin{year{1899}, month{12}, day{30}};
  // "2024-03-01" is 45352 days after 1899-12-30.
  double serial = static_cast<double>((sys_days{date} - sys_days{origin}).count());
  if (text.empty()) return serial;
  if (!skip(text, 'T')) return std::nullopt;
  const auto h = leadingWhole(text, 2, 2);
  if (!h || !skip(text, ':')) return std::nullopt;
  const auto mi = leadingWhole(text, 2, 2);
  if (!mi) return std::nullopt;
  double seconds = 0;
  if (skip(text, ':')) {
    // The seconds may carry a fraction, such as "05.5".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  }
  if (!text.empty() && text != "Z") return std::nullopt;  // a zone offset is not a spreadsheet's
  // "2024-03-01T12:00:00" gives 45352 + 43200 / 86400 = 45352.5.
  return serial + (static_cast<double>(*h) * 3600 + static_cast<double>(*mi) * 60 + seconds) / 86400;
}

std::optional<double> dayFraction(std::string_view text) {
  text = trimmed(text);
  const bool negative = skip(text, '-');
  if (!skip(text, 'P')) return std::nullopt;
  double seconds = 0;
  bool inTime = false, any = false;
  while (!text.empty()) {
    if (skip(text, 'T')) {
      inTime = true;
      continue;
    }
    double amount = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    // A number with no unit after it is refused; this also keeps text.front() below in range.
    if (error != std::errc() || end == text.data() + text.size()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    const char unit = text.front();
    text.remove_prefix(1);
    // D counts only before 'T'; H, M and S only after it, so "P1H" is refused.
    if (!inTime && unit == 'D')
      seconds += amount * 86400;
    else if (inTime && unit == 'H')
      seconds += amount * 3600;
    else if (inTime && unit == 'M')
      seconds += amount * 60;
    else if (inTime && unit == 'S')
      seconds += amount;
    else
      return std::nullopt;
    any = true;
  }
  // "P" or "PT" alone holds no amount and reads as nothing.
  if (!any) return std::nullopt;
  // "PT12H30M00S" is 45000 seconds, 0.5208333 of a day; a leading '-' negates the whole.
  return (negative ? -seconds : seconds) / 86400;
}

}  // namespace qelm::platform::workbook::detail
