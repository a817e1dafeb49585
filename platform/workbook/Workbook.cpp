#include "platform/workbook/Workbook.h"

#include "platform/textfile/RegularFile.h"
#include "platform/workbook/Readers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace qelm::platform::workbook {

namespace {

const Cell emptyCell{};

bool startsWith(std::string_view content, std::string_view magic) { return content.substr(0, magic.size()) == magic; }

std::string lowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// Workbooks are read whole into memory: only regular files (a FIFO would
// block the reader, a device never ends) of at most this size.
constexpr std::uintmax_t kMaxWorkbookBytes = std::uintmax_t{256} << 20;

std::string readWholeFile(const std::filesystem::path& file) {
  auto read = readRegularFile(file, kMaxWorkbookBytes);
  switch (read.problem) {
    case FileProblem::None:
      return std::move(read.content);
    case FileProblem::Missing:
      throw WorkbookError("The file " + detail::quoted(file) + " does not exist.");
    case FileProblem::Folder:
      throw WorkbookError(detail::quoted(file) + " is a folder, not a workbook.");
    case FileProblem::NotRegularFile:
      throw WorkbookError(detail::quoted(file) + " is not a regular file, not a workbook.");
    case FileProblem::TooLarge:
      throw WorkbookError("The file " + detail::quoted(file) + " is larger than " +
                          std::to_string(kMaxWorkbookBytes >> 20) + " MB, more than a workbook of these data.");
    case FileProblem::CannotOpen:
      throw WorkbookError("The file " + detail::quoted(file) +
                          " cannot be opened: " + (read.error ? std::strerror(read.error) : "it may be locked") + ".");
    case FileProblem::CannotRead:
      break;
  }
  throw WorkbookError("The file " + detail::quoted(file) + " could not be read to its end.");
}

// A text file holds no NUL bytes; anything else named .csv is not a CSV.
bool looksLikeText(std::string_view content) { return content.find('\0') == std::string_view::npos; }

}  // namespace

Cell Cell::fromNumber(double value) { return Cell{numberText(value), value}; }
Cell Cell::fromLogical(bool value) { return Cell{value ? "TRUE" : "FALSE", std::nullopt, true}; }

Cell Cell::fromText(std::string text) { return Cell{std::move(text), std::nullopt}; }
Cell Cell::fromError(std::string name) { return Cell{std::move(name), std::nullopt, false, true}; }
Cell Cell::fromEmptyText() { return Cell{{}, std::nullopt, false, false, true}; }

std::size_t Sheet::columnCount() const {
  std::size_t count = 0;
  for (const auto& row : rows) count = std::max(count, row.size());
  return count;
}

const Cell& Sheet::cell(std::size_t row, std::size_t column) const {
  if (row >= rows.size() || column >= rows[row].size()) return emptyCell;
  return rows[row][column];
}

void Sheet::setCell(std::size_t row, std::size_t column, Cell value) {
  if (row >= rows.size()) rows.resize(row + 1);
  if (column >= rows[row].size()) rows[row].resize(column + 1);
  rows[row][column] = std::move(value);
}

std::string numberText(double value) {
  if (value == 0.0) return "0";  // also -0
  // Large enough for any double in fixed form below 1e15 or in shortest form.
  std::array<char, 64> buffer{};
  const double magnitude = std::fabs(value);
  const bool plain = std::isfinite(value) && magnitude >= 1e-4 && magnitude < 1e15;
  const auto result = plain
                          ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed)
                          : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// A reader that runs out of memory, in this process or while taking a
// child's reply, refuses the file by its name: any of them may, on a file
// that unpacks to more than it looks.
Workbook readWorkbook(const std::filesystem::path& file) {
  try {
    const std::string content = readWholeFile(file);
    const std::string ext = lowerExtension(file);
    if (content.empty() && ext != ".csv") throw WorkbookError("The file " + detail::quoted(file) + " is empty.");

    if (startsWith(content, "PK\x03\x04")) {
      return detail::readPackage(file, content);
    }
    // Compound documents hold .xls workbooks from BIFF5 on; whatever else is
    // named .xls, freexl judges.
    if (startsWith(content, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || ext == ".xls")
      return detail::readLegacyXls(file, content);
    if (ext == ".csv" && looksLikeText(content)) return detail::readCsv(file, content);
    throw detail::notAWorkbook(file);
  } catch (const std::bad_alloc&) {
    throw detail::outOfMemory(file);
  }
}

std::vector<std::string> sheetNames(const std::filesystem::path& file) {
  std::vector<std::string> names;
  for (const auto& sheet : readWorkbook(file).sheets) names.push_back(sheet.name);
  return names;
}

bool isWorkbook(const std::filesystem::path& file) noexcept {
  try {
    readWorkbook(file);
    return true;
  } catch (...) {
    return false;
  }
}

namespace detail {

void trimSheet(Sheet& sheet) {
  for (auto& row : sheet.rows)
    while (!row.empty() && row.back().isEmpty()) row.pop_back();
  while (!sheet.rows.empty() && sheet.rows.back().empty()) sheet.rows.pop_back();
}

namespace {

// "The sheet "Weather" of the file "x" is too large to import: it has more
// than 16384 columns."
WorkbookError sheetTooLarge(const std::filesystem::path& file, const std::string& sheetName, const std::string& why) {
  return WorkbookError("The sheet \"" + sheetName + "\" of the file " + quoted(file) +
                       " is too large to import: " + why + ".");
}

WorkbookError sheetsTooLarge(const std::filesystem::path& file) {
  return WorkbookError("The file " + quoted(file) +
                       " is too large to import: its sheets' rows and columns span more than " +
                       std::to_string(kMaxWorkbookArea) + " cells together.");
}

}  // namespace

void checkSheetSize(const std::filesystem::path& file, const std::string& sheetName, std::size_t rows,
                    std::size_t columns) {
  if (rows > kMaxRows) throw sheetTooLarge(file, sheetName, "it has more than " + std::to_string(kMaxRows) + " rows");
  if (columns > kMaxColumns)
    throw sheetTooLarge(file, sheetName, "it has more than " + std::to_string(kMaxColumns) + " columns");
  if (rows * columns > kMaxSheetArea)
    throw sheetTooLarge(file, sheetName,
                        "its rows and columns span more than " + std::to_string(kMaxSheetArea) + " cells");
}

void WorkbookArea::startSheet(const std::string& name) {
  if (++sheets_ > kMaxSheets) throw tooManySheets(file_);
  earlier_ += rows_ * columns_;
  sheet_ = name;
  rows_ = columns_ = 0;
}

void WorkbookArea::check(std::size_t rows, std::size_t columns) const {
  rows = std::max(rows_, rows);
  columns = std::max(columns_, columns);
  checkSheetSize(file_, sheet_, rows, columns);
  // Each sheet within its own bound, so no product wraps.
  if (earlier_ + rows * columns > kMaxWorkbookArea) throw sheetsTooLarge(file_);
}

void WorkbookArea::reserve(std::size_t cells) {
  const std::size_t area = addCounts(earlier_, cells);
  if (addCounts(area, rows_ * columns_) > kMaxWorkbookArea) throw sheetsTooLarge(file_);
  earlier_ = area;
}

void WorkbookArea::grow(std::size_t rows, std::size_t columns) {
  check(rows, columns);
  rows_ = std::max(rows_, rows);
  columns_ = std::max(columns_, columns);
}

void ReadBounds::startSheet(std::string name) { area_.startSheet(name); }

void ReadBounds::checkCells(std::size_t cells) const {
  if (cells > maxCells_ - std::min(cells_, maxCells_)) throw tooManyCells(file_, maxCells_);
}

void ReadBounds::checkText(std::size_t bytes) const {
  if (bytes > maxTextBytes_ - textBytes_) throw tooMuchText(file_, maxTextBytes_);
}

// Refused before the rows are made (an .ods row repeated millions of times
// before one cell).
void ReadBounds::check(std::size_t lastColumn, std::size_t rows, std::size_t cells, std::size_t textBytes) const {
  checkCells(cells);
  area_.check(rows, addCounts(lastColumn, 1));
  checkText(textBytes);
}

// The same checks as check, each once: this runs for every cell.
void ReadBounds::add(std::size_t column, std::size_t rows, std::size_t textBytes) {
  checkCells(1);
  area_.grow(rows, addCounts(column, 1));
  checkText(textBytes);
  ++cells_;
  textBytes_ += textBytes;
}

// A text shared by many cells is held by each: a small file whose cells
// share one long text would otherwise fill memory.
void ReadBounds::addText(std::size_t bytes) {
  checkText(bytes);
  textBytes_ += bytes;
}

WorkbookError damagedWorkbook(const std::filesystem::path& file) {
  return WorkbookError("The file " + quoted(file) + " is damaged or not a valid workbook.");
}

WorkbookError tooMuchText(const std::filesystem::path& file, std::size_t bound) {
  return WorkbookError("The file " + quoted(file) + " holds more than " + std::to_string(bound) +
                       " bytes of text in its cells, more than a workbook of these data.");
}

WorkbookError tooLongMarkup(const std::filesystem::path& file, std::size_t bound) {
  return WorkbookError("The file " + quoted(file) + " holds a tag or other markup of more than " +
                       std::to_string(bound) + " bytes in one piece, more than a workbook of these data.");
}

WorkbookError tooManyCells(const std::filesystem::path& file, std::size_t bound) {
  return WorkbookError("The file " + quoted(file) + " holds more than " + std::to_string(bound) +
                       " cells with content, more than a workbook of these data.");
}

WorkbookError tooManySheets(const std::filesystem::path& file, std::size_t bound) {
  return WorkbookError("The file " + quoted(file) + " holds more than " + std::to_string(bound) +
                       " sheets, more than a workbook of these data.");
}

WorkbookError outOfMemory(const std::filesystem::path& file) {
  return WorkbookError("The file " + quoted(file) + " is too large to read in the memory available.");
}

WorkbookError notAWorkbook(const std::filesystem::path& file) {
  return WorkbookError("The file " + quoted(file) + " is not a workbook (.xlsx, .ods, .xls or .csv).");
}

std::string quoted(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

}  // namespace detail

}  // namespace qelm::platform::workbook
