// Legacy binary .xls (BIFF) workbooks through freexl. freexl hands formula
// cells over empty and error cells as the number 1, so their stored results
// and errors are read from the workbook stream (BiffFormulas.cpp) and put in
// their place.
//
// freexl reads past its buffers and loses memory on some damaged files, so it
// runs in a child process (ChildProcess.h) that sends the cells back
// (XlsReply.h): its faults end the child, and the file is refused as damaged.

#include <freexl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/FreexlDocument.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/XlsReply.h"

namespace qelm::platform::workbook::detail {

namespace {

WorkbookError damaged(const std::filesystem::path& file) {
  return WorkbookError("The file " + quoted(file) + " is damaged, encrypted or not a valid .xls workbook.");
}

// Closes the handle on every way out. freexl opens `path`, the file or the
// copy handed to it.
class XlsHandle {
 public:
  XlsHandle(const std::filesystem::path& file, const std::filesystem::path& path) {
    const int rc = freexl_open(path.c_str(), &handle_);
    if (rc != FREEXL_OK) {
      if (handle_) freexl_close(handle_);
      handle_ = nullptr;
      if (rc == FREEXL_FILE_NOT_FOUND)
        throw WorkbookError("The file " + quoted(file) + " cannot be opened; it may be missing or locked.");
      throw damaged(file);
    }
  }
  ~XlsHandle() {
    if (handle_) freexl_close(handle_);
  }
  XlsHandle(const XlsHandle&) = delete;
  XlsHandle& operator=(const XlsHandle&) = delete;
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

long daysFromCivil(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}}
      .time_since_epoch()
      .count();
}

// freexl hands dates and times over as text; spreadsheets (and the other
// readers) give the serial day number, so turn them back.
double dateSerial(int year, unsigned month, unsigned day, bool mode1904) {
  if (mode1904) return static_cast<double>(daysFromCivil(year, month, day) - daysFromCivil(1904, 1, 1));
  double serial = static_cast<double>(daysFromCivil(year, month, day) - daysFromCivil(1899, 12, 30));
  if (serial < 61) serial -= 1;  // the 1900 system counts a 29 February 1900
  return serial;
}

Cell dateTimeCell(unsigned char type, const char* text, bool mode1904) {
  int year = 0, hour = 0, minute = 0, second = 0;
  unsigned month = 0, day = 0;
  double serial = 0;
  bool ok = true;
  if (type == FREEXL_CELL_DATE) {
    ok = std::sscanf(text, "%d-%u-%u", &year, &month, &day) == 3;
  } else if (type == FREEXL_CELL_DATETIME) {
    ok = std::sscanf(text, "%d-%u-%u %d:%d:%d", &year, &month, &day, &hour, &minute, &second) == 6;
  } else {
    ok = std::sscanf(text, "%d:%d:%d", &hour, &minute, &second) == 3;
  }
  if (!ok) return Cell::fromText(text);
  if (type != FREEXL_CELL_TIME) serial = dateSerial(year, month, day, mode1904);
  return Cell::fromNumber(serial + (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
}

Cell readCell(const void* handle, unsigned row, unsigned short column, bool mode1904) {
  FreeXL_CellValue value{};
  if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK) return {};
  switch (value.type) {
    case FREEXL_CELL_INT:
      return Cell::fromNumber(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return Cell::fromNumber(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      return Cell::fromText(value.value.text_value ? value.value.text_value : "");
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      return value.value.text_value ? dateTimeCell(value.type, value.value.text_value, mode1904) : Cell{};
    default:
      return {};
  }
}

Sheet readSheet(const void* handle, unsigned short index, bool mode1904, const std::filesystem::path& file,
                std::size_t& cells) {
  Sheet sheet;
  const char* name = nullptr;
  unsigned rows = 0;
  unsigned short columns = 0;
  if (freexl_get_worksheet_name(handle, index, &name) != FREEXL_OK ||
      freexl_select_active_worksheet(handle, index) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
    throw WorkbookError("The file " + quoted(file) + " is damaged: a sheet cannot be read.");
  sheet.name = name ? name : "";
  checkSheetSize(file, sheet.name, rows, columns);
  // Only cells that hold something take room: the dimensions come from the
  // file and may declare millions of rows that hold nothing.
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      Cell cell = readCell(handle, r, c, mode1904);
      if (cell.isEmpty()) continue;
      if (++cells > kMaxCells) throw tooManyCells(file);
      sheet.setCell(r, c, std::move(cell));
    }
  }
  trimSheet(sheet);
  return sheet;
}

constexpr std::string_view kCompoundMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

WorkbookError formulasUnreadable(const std::filesystem::path& file, const std::string& where) {
  return WorkbookError("The file " + quoted(file) + " holds formulas whose results cannot be read" + where +
                       ". Open it in a spreadsheet program and save it as .xlsx or .ods.");
}

}  // namespace

// A formula is never left empty in silence: a result that cannot be read
// refuses the file.
LegacyResults legacyFormulaResults(const std::filesystem::path& file, std::string_view stream, std::size_t heldCells,
                                   const std::vector<Sheet>* freexlSheets) {
  LegacyResults byPlace;
  const HeldInSheet held = [freexlSheets](std::size_t sheet, std::size_t row, std::size_t column) {
    return freexlSheets && sheet < freexlSheets->size() && !(*freexlSheets)[sheet].cell(row, column).isEmpty();
  };
  try {
    for (auto& named : biffSharedFormulaResults(stream, heldCells, held)) {
      if (named.place >= byPlace.size()) byPlace.resize(named.place + 1);
      byPlace[named.place] = named.results;
    }
  } catch (const UnreadableFormula& e) {
    throw formulasUnreadable(file, " (cell " + e.cell + " of the sheet \"" + e.sheet + "\")");
  } catch (const TooManySharedResults&) {
    throw tooManyCells(file);
  } catch (const TooMuchSharedText&) {
    throw tooMuchText(file);
  } catch (const std::bad_alloc&) {
    throw;  // readWorkbook names the file
  } catch (const std::exception&) {
    throw formulasUnreadable(file, "");
  }
  return byPlace;
}

namespace {

void checkLegacySheets(const std::filesystem::path& file, const std::vector<DeclaredSheet>& sheets) {
  checkDeclaredArea(file, sheets);
  if (sheets.size() > kMaxLegacySheets) throw tooManySheets(file, kMaxLegacySheets);
}

}  // namespace

// A compound document the reader finds damaged is refused before freexl is
// started, with the message freexl's refusal would give.
std::optional<CompoundStream> legacyWorkbookStream(const std::filesystem::path& file, std::string_view content) {
  if (content.substr(0, kCompoundMagic.size()) != kCompoundMagic) return std::nullopt;
  try {
    if (auto stream = compoundWorkbook(content)) return stream;
  } catch (const std::bad_alloc&) {
    throw;  // readWorkbook names the file
  } catch (const std::exception&) {
  }
  throw damaged(file);
}

void checkLegacyXlsArea(const std::filesystem::path& file, std::string_view content) {
  const auto stream = legacyWorkbookStream(file, content);
  checkLegacyXlsArea(file, content, stream ? std::optional<std::string_view>(stream->bytes) : std::nullopt);
}

void checkLegacyXlsArea(const std::filesystem::path& file, std::string_view content,
                        const std::optional<std::string_view>& stream) {
  checkLegacySheets(file, stream ? biffDeclaredSheets(*stream) : oldBiffDeclaredSheets(content));
}

void checkDeclaredArea(const std::filesystem::path& file, const std::vector<DeclaredSheet>& sheets) {
  if (sheets.size() > kMaxSheets) throw tooManySheets(file);
  WorkbookArea area(file);
  for (const auto& sheet : sheets) {
    area.startSheet(sheet.name);
    area.reserve(sheet.cells);
  }
}

namespace {

thread_local std::uint64_t recordedSteps = 0;

}  // namespace

// An error replaces the number freexl made of its cell, and a number cell
// holds the value of its record: freexl cuts those formatted as dates or
// times to the day or the second. The sheet's width is found once and kept
// as cells are put, so that each costs its own step however long the sheet.
void putRecordedCells(const std::filesystem::path& file, Sheet& sheet, const SheetFormulaResults& recorded,
                      std::size_t& cells) {
  std::size_t columns = sheet.columnCount();
  recordedSteps += sheet.rowCount();
  // A cell put where the sheet holds none is counted before it is held.
  const auto put = [&](std::size_t row, std::size_t column, Cell value, bool held) {
    if (!held && ++cells > kMaxCells) throw tooManyCells(file);
    sheet.setCell(row, column, std::move(value));
    columns = std::max(columns, column + 1);
    ++recordedSteps;
  };
  for (const auto& r : recorded.cells) {
    const bool empty = sheet.cell(r.row, r.column).isEmpty();
    if ((empty || r.value.error) && !r.value.isEmpty()) {
      checkSheetPlace(file, sheet.name, r.row + 1, std::max(columns, r.column + 1));
      put(r.row, r.column, r.value, !empty);
    }
  }
  for (const auto& n : recorded.numbers) {
    const Cell& held = sheet.cell(n.row, n.column);
    if (held.number && std::bit_cast<std::uint64_t>(*held.number) == std::bit_cast<std::uint64_t>(n.value)) continue;
    checkSheetPlace(file, sheet.name, std::max<std::size_t>(sheet.rowCount(), n.row + 1),
                    std::max<std::size_t>(columns, n.column + 1));
    put(n.row, n.column, Cell::fromNumber(n.value), !held.isEmpty());
  }
}

std::uint64_t recordedCellSteps() { return recordedSteps; }

namespace {

// What freexl opens: the compound document written anew around the
// workbook stream (FreexlDocument.h), as a file of the child's own that goes
// with it (named under /proc, or else a temporary file removed at once), or
// the file itself where there is no such stream.
class FreexlInput {
 public:
  FreexlInput(const std::filesystem::path& file, const std::optional<CompoundStream>& stream) : path_(file) {
    if (!stream) return;
    const std::string document = freexlDocument(stream->bytes, stream->name);
    fd_ = memfd_create("xls", MFD_CLOEXEC);
    if (fd_ >= 0 && writeAll(fd_, document) && access(procPath().c_str(), R_OK) == 0) {
      path_ = procPath();
      return;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    std::string name = (std::filesystem::temp_directory_path() / "qelm-xls-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) throw WorkbookError("The file " + quoted(file) + " cannot be read: no room for its copy.");
    const bool written = writeAll(fd, document);
    close(fd);
    temporary_ = path_ = name;
    if (!written) throw WorkbookError("The file " + quoted(file) + " cannot be read: no room for its copy.");
  }
  ~FreexlInput() {
    if (fd_ >= 0) close(fd_);
    if (!temporary_.empty()) {
      std::error_code ec;
      std::filesystem::remove(temporary_, ec);
    }
  }
  FreexlInput(const FreexlInput&) = delete;
  FreexlInput& operator=(const FreexlInput&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::string procPath() const { return "/proc/self/fd/" + std::to_string(fd_); }

  std::filesystem::path path_, temporary_;
  int fd_ = -1;
};

// freexl's part, run in the child: the file opened, then its sheets.
XlsReply readWithFreexl(const std::filesystem::path& file, const std::optional<CompoundStream>& stream) {
  XlsReply reply;
  std::optional<XlsHandle> xls;
  bool mode1904 = false;
  unsigned sheetCount = 0;
  try {
    const FreexlInput input(file, stream);
    xls.emplace(file, input.path());
    unsigned info = 0;
    if (freexl_get_info(xls->get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
      throw WorkbookError("The file " + quoted(file) + " is protected by a password.");
    unsigned dateMode = 0;
    mode1904 = freexl_get_info(xls->get(), FREEXL_BIFF_DATEMODE, &dateMode) == FREEXL_OK &&
               dateMode == FREEXL_BIFF_DATEMODE_1904;
    if (freexl_get_info(xls->get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
      throw WorkbookError("The file " + quoted(file) + " holds no sheet.");
    if (sheetCount > kMaxLegacySheets) throw tooManySheets(file, kMaxLegacySheets);
  } catch (const WorkbookError& e) {
    reply.openingError = e.what();
    return reply;
  }
  try {
    std::size_t cells = 0;
    for (unsigned i = 0; i < sheetCount; ++i)
      reply.sheets.push_back(readSheet(xls->get(), static_cast<unsigned short>(i), mode1904, file, cells));
  } catch (const WorkbookError& e) {
    reply.sheetError = e.what();
  }
  return reply;
}

}  // namespace

// freexl sets out the sheets' declared rectangles as it opens the file, so
// their area is counted before; the other refusals come in the order of a
// reading in one piece: the file and its sheet count, then its formulas,
// then its sheets. The child is handed the stream read here.
Workbook readLegacyXls(const std::filesystem::path& file, std::string_view content) {
  const std::optional<CompoundStream> stream = legacyWorkbookStream(file, content);
  const auto bytes = stream ? std::optional<std::string_view>(stream->bytes) : std::nullopt;
  checkLegacyXlsArea(file, content, bytes);
  XlsReply reply = readInChild(
      file, [&file, &stream] { return readWithFreexl(file, stream); }, damaged(file));
  if (reply.openingError) throw WorkbookError(*reply.openingError);
  // freexl's cells, then those the reader gives, against the one bound.
  std::size_t cells = 0;
  for (const Sheet& sheet : reply.sheets)
    sheet.forEachCell([&cells](std::size_t, std::size_t, const Cell& cell) { cells += !cell.isEmpty(); });
  const LegacyResults formulas = bytes ? legacyFormulaResults(file, *bytes, cells, &reply.sheets) : LegacyResults{};
  if (reply.sheetError) throw WorkbookError(*reply.sheetError);
  Workbook book;
  for (std::size_t k = 0; k < reply.sheets.size(); ++k) {
    Sheet& sheet = reply.sheets[k];
    if (k < formulas.size() && formulas[k]) putRecordedCells(file, sheet, *formulas[k], cells);
    trimSheet(sheet);
    book.sheets.push_back(std::move(sheet));
  }
  return book;
}

}  // namespace qelm::platform::workbook::detail
