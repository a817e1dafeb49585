// Writes workbooks as .xlsx through xlsxwriter, into a file beside the target
// that takes its place only once complete (WholeFileReplacement.h).
//
// The library writes a text's bytes as they are, so a text that is not UTF-8
// would make a file no reader opens: such a text refuses the save before
// anything is written. Characters XML cannot hold, and a typed "_xHHHH_",
// are written as the format's escapes (XlsxEscapes.h), so that every text
// reads back as it was. A cell holds up to 32767 characters, however many
// of them the file writes as escapes.

#include "platform/workbook/Workbook.h"

#include "platform/textfile/RegularFile.h"
#include "platform/textfile/TextEncoding.h"
#include "platform/textfile/WholeFileReplacement.h"
#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/XlsxEscapes.h"
#include "platform/workbook/XmlBalance.h"

#include <xlsxwriter.h>

#include <signal.h>
#include <unistd.h>

#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace qelm::platform::workbook {

namespace fs = std::filesystem;

namespace {

std::string lxwReason(lxw_error error) {
  switch (error) {
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
      return "a sheet has more rows or columns than an .xlsx file can hold";
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
      return "a cell holds more than 32767 characters";
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return "not enough memory";
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      // The file's own failure, said once in the program's words.
      return errno ? writeFailureReason(errno) : "the file could not be written whole";
    default:
      return lxw_strerror(error);
  }
}

// While the library writes, its own "[ERROR]" lines go nowhere: what went
// wrong reaches the user once, in the message of the failed save.
class QuietLibrary {
 public:
  QuietLibrary() : lock_(mutex()), quiet_(std::fopen("/dev/null", "w")) {
    if (quiet_) saved_ = std::exchange(stderr, quiet_);
  }
  ~QuietLibrary() {
    if (!quiet_) return;
    stderr = saved_;
    std::fclose(quiet_);
  }
  QuietLibrary(const QuietLibrary&) = delete;
  QuietLibrary& operator=(const QuietLibrary&) = delete;

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> lock_;
  std::FILE* quiet_;
  std::FILE* saved_ = nullptr;
};

void checkTarget(const fs::path& target) {
  if (target.filename().empty()) throw WorkbookError("No file name was given for the workbook.");
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw WorkbookError("The folder " + detail::quoted(folder) + " does not exist.");
  if (::access(folder.c_str(), W_OK) != 0)
    throw WorkbookError("The folder " + detail::quoted(folder) + " cannot be written to: " + std::strerror(errno) +
                        ".");
  if (fs::is_directory(target, ec)) throw WorkbookError(detail::quoted(target) + " is a folder.");
  if (fs::exists(target, ec) && ::access(target.c_str(), W_OK) != 0)
    throw WorkbookError("The file " + detail::quoted(target) + " is read-only or locked.");
}

// A number cell's value, when the file can hold it: a non-finite value has
// no .xlsx form, and its text stands in.
bool writtenAsNumber(const Cell& cell) { return cell.number && std::isfinite(*cell.number); }

// The characters of a cell, counted as the library counts what it is handed.
constexpr std::size_t kMaxCellCharacters = 32767;

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

// Why the text cannot be written, or "" when it can.
std::string unwritableText(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return "holds a NUL character, which a workbook cannot hold";
  if (!platform::isUtf8(text)) return "holds bytes that are not UTF-8 text, as a text read in another encoding may";
  return {};
}

// Refuses, naming it, the first sheet name or cell text that the file could
// not hold as it is: checked before anything is written.
void checkTexts(const fs::path& file, const Workbook& workbook) {
  const auto refuse = [&](const std::string& what) {
    throw WorkbookError("The workbook " + detail::quoted(file) + " could not be written: " + what + ".");
  };
  for (const Sheet& sheet : workbook.sheets) {
    if (const std::string why = unwritableText(sheet.name); !why.empty()) refuse("a sheet name " + why);
    sheet.forEachCell([&](std::size_t r, std::size_t c, const Cell& cell) {
      if (writtenAsNumber(cell)) return;
      if (const std::string why = unwritableCellText(cell.text); !why.empty())
        refuse("the cell " + detail::cellAddress(r, c) + " of the sheet \"" + sheet.name + "\" " + why);
    });
  }
}

// The library refuses a text of more than 32767 characters as it is handed
// over, its escapes counted, while the cell holds what they stand for. Such
// a text is handed over as a stand-in that no text holds (not UTF-8), and
// put in place of it in the workbook's shared texts once every cell is
// written, so that no later look-up meets it there.
class LongTexts {
 public:
  LongTexts() = default;
  LongTexts(const LongTexts&) = delete;
  LongTexts& operator=(const LongTexts&) = delete;
  ~LongTexts() {
    for (char* standIn : replaced_) std::free(standIn);
  }

  std::string standIn(std::string text) {
    texts_.push_back(std::move(text));
    return "\xFF" + std::to_string(texts_.size());
  }

  // Before the book is closed; false when memory runs out.
  bool putInPlace(lxw_workbook* book) {
    std::vector<sst_element*> elements;
    for (std::size_t k = 0; k < texts_.size(); ++k) {
      sst_element* element = lxw_get_sst_index(book->sst, ("\xFF" + std::to_string(k + 1)).c_str(), LXW_FALSE);
      if (!element) return false;
      --book->sst->string_count;  // the look-up counted one more use
      elements.push_back(element);
    }
    for (std::size_t k = 0; k < texts_.size(); ++k) {
      char* text = static_cast<char*>(std::malloc(texts_[k].size() + 1));  // the library frees it
      if (!text) return false;
      std::memcpy(text, texts_[k].c_str(), texts_[k].size() + 1);
      replaced_.push_back(std::exchange(elements[k]->string, text));  // cells still point at the stand-in
    }
    return true;
  }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> replaced_;
};

lxw_error writeEscaped(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t column, std::string escaped,
                       LongTexts& longTexts) {
  if (characterCount(escaped) > kMaxCellCharacters) escaped = longTexts.standIn(std::move(escaped));
  return worksheet_write_string(worksheet, row, column, escaped.c_str(), nullptr);
}

// Fills one sheet; returns the first error.
lxw_error writeCells(lxw_worksheet* worksheet, const Sheet& sheet, LongTexts& longTexts, std::size_t& written) {
  lxw_error error = LXW_NO_ERROR;
  sheet.forEachCell([&](std::size_t r, std::size_t c, const Cell& cell) {
    if (error != LXW_NO_ERROR) return;
    if (r > LXW_ROW_MAX - 1 || c > LXW_COL_MAX - 1) {
      if (!cell.isEmpty()) error = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
      return;
    }
    const auto row = static_cast<lxw_row_t>(r);
    const auto column = static_cast<lxw_col_t>(c);
    if (writtenAsNumber(cell))
      error = worksheet_write_number(worksheet, row, column, *cell.number, nullptr);
    else if (cell.text.find_first_of("_\xEF") != std::string::npos)  // "_x", U+FFFE or U+FFFF may need escapes
      error = writeEscaped(worksheet, row, column, detail::escapedForXlsx(cell.text), longTexts);
    else if (!cell.text.empty())
      error = worksheet_write_string(worksheet, row, column, cell.text.c_str(), nullptr);
    else
      return;
    if (error == LXW_NO_ERROR) ++written;
  });
  return error;
}

// The writer prints numbers with printf, which follows the process locale; a
// desktop toolkit sets that from the user's region, and "19,3" in the file
// is no number. This thread prints in the classic locale while it lives.
class ClassicNumbers {
 public:
  ClassicNumbers() : classic_(::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (classic_) previous_ = ::uselocale(classic_);
  }
  ~ClassicNumbers() {
    if (!classic_) return;
    ::uselocale(previous_);
    ::freelocale(classic_);
  }
  ClassicNumbers(const ClassicNumbers&) = delete;
  ClassicNumbers& operator=(const ClassicNumbers&) = delete;

 private:
  locale_t classic_;
  locale_t previous_ = nullptr;
};

// The package is compressed a part at a time, and the compressor takes about
// a quarter of a megabyte for each of the ten or so parts and frees it after
// each. The C library hands memory lying free at the top of the heap back to
// the system as soon as 128 KB do (unless freeing a large block earlier in
// the process raised that mark), so each part would fault its pages in anew,
// nearly doubling the time a season's report takes to write. Memory of that
// size is freed below another block held for the length of the writing,
// where no part's freeing reaches the top: every part reuses the same pages.
class CompressorMemory {
 public:
  CompressorMemory() {
    // Called, not new-expressions, which a compiler may leave out as unused.
    for (void*& block : blocks_) block = ::operator new(kBlock, std::nothrow);
    held_ = ::operator new(kBlock, std::nothrow);  // as large: no small block freed earlier serves it
    for (void* block : blocks_) ::operator delete(block);
  }
  ~CompressorMemory() { ::operator delete(held_); }
  CompressorMemory(const CompressorMemory&) = delete;
  CompressorMemory& operator=(const CompressorMemory&) = delete;

 private:
  static constexpr std::size_t kBlock = 96 * 1024;  // under the size the library maps apart
  std::array<void*, 4> blocks_{};
  void* held_ = nullptr;
};

// The library writes each part into a file of its own before it packs them,
// and does not check those writes: a part cut short by a full disk or by
// the file-size limit is packed as it is, and the package looks whole. Its
// files go into the target's folder (removed as soon as they are made, so
// nothing is left beside the target), where the same limits hold as for the
// package; a write beyond the size limit is told by its signal, and the
// package is read back whole before it may take the target's place.
class FileSizeLimitWatch {
 public:
  FileSizeLimitWatch() {
    reached() = 0;
    struct sigaction watch {};
    watch.sa_handler = [](int) { reached() = 1; };
    sigemptyset(&watch.sa_mask);
    installed_ = ::sigaction(SIGXFSZ, &watch, &before_) == 0;
  }
  ~FileSizeLimitWatch() {
    if (installed_) ::sigaction(SIGXFSZ, &before_, nullptr);
  }
  FileSizeLimitWatch(const FileSizeLimitWatch&) = delete;
  FileSizeLimitWatch& operator=(const FileSizeLimitWatch&) = delete;
  bool limitReached() const { return reached() != 0; }

 private:
  static volatile std::sig_atomic_t& reached() {
    static volatile std::sig_atomic_t flag = 0;
    return flag;
  }
  struct sigaction before_ {};
  bool installed_ = false;
};

// Why a package the library reported written does not read back whole.
std::string unwholeReason(const FileSizeLimitWatch& watch, int error) {
  if (watch.limitReached()) return writeFailureReason(EFBIG);
  if (error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO) return writeFailureReason(error);
  return "the file written does not read back whole";
}

// What the library was given to write, to be found again in its parts.
struct Written {
  std::vector<std::size_t> sheetCells;  // the cells of each sheet, in order
  std::size_t sharedTexts = 0;          // the texts the sheets' cells share
};

// The part holding what `written` counts of `part` and the element that
// counts it, or none.
std::pair<std::string_view, std::optional<std::size_t>> countedIn(const std::string& part, const Written& written) {
  constexpr std::string_view sheets = "xl/worksheets/sheet", xml = ".xml";
  if (part == "xl/sharedStrings.xml") return {"si", written.sharedTexts};
  if (!part.starts_with(sheets) || !part.ends_with(xml)) return {{}, std::nullopt};
  std::size_t number = 0;
  const char* first = part.data() + sheets.size();
  const char* last = part.data() + part.size() - xml.size();
  const auto [stop, error] = std::from_chars(first, last, number);
  if (error != std::errc() || stop != last || number == 0 || number > written.sheetCells.size())
    return {{}, std::nullopt};
  return {"c", written.sheetCells[number - 1]};
}

// Whether the package at `path` reads back whole: the package reader checks
// each part's size and checksum as it unpacks it; each part must close
// every element it opens, and each sheet hold the cells it was given and
// the shared texts part the texts, so a part missing a piece anywhere
// refuses it. The file is the one just written, so it is read in this
// process.
bool readsBackWhole(const fs::path& path, const Written& given) {
  try {
    const RegularFileContent written = readRegularFile(path, std::numeric_limits<std::uintmax_t>::max());
    if (!written.ok()) return false;
    const detail::Package package(path, written.content);
    const std::vector<std::string> parts = package.partNames();
    for (const std::string& part : parts) {
      const auto [element, count] = countedIn(part, given);
      detail::XmlBalance balance(element);
      if (!package.read(part, [&](std::string_view bytes) { balance.feed(bytes); }) || !balance.whole()) return false;
      if (count && balance.counted() != *count) return false;
    }
    return std::find(parts.begin(), parts.end(), "xl/workbook.xml") != parts.end();
  } catch (const std::exception&) {
    return false;
  }
}

// Writes the whole workbook to `path`; returns a reason on failure, else "".
std::string writeXlsx(const fs::path& path, const Workbook& workbook) {
  const ClassicNumbers classic;
  std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  lxw_workbook_options options{};
  options.tmpdir = folder.data();
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book) return "not enough memory";
  std::string reason;
  LongTexts longTexts;
  Written given;
  for (const Sheet& sheet : workbook.sheets) {
    const char* name = sheet.name.empty() ? nullptr : sheet.name.c_str();
    if (name) {
      const lxw_error invalid = workbook_validate_sheet_name(book, name);
      if (invalid != LXW_NO_ERROR) {
        reason = "the sheet name \"" + sheet.name + "\" cannot be used (" + lxw_strerror(invalid) + ")";
        break;
      }
    }
    lxw_worksheet* worksheet = workbook_add_worksheet(book, name);
    if (!worksheet) {
      reason = "the sheet \"" + sheet.name + "\" could not be added";
      break;
    }
    if (const lxw_error error = writeCells(worksheet, sheet, longTexts, given.sheetCells.emplace_back());
        error != LXW_NO_ERROR) {
      reason = lxwReason(error);
      break;
    }
  }
  if (reason.empty() && !longTexts.putInPlace(book)) reason = "not enough memory";
  given.sharedTexts = book->sst->unique_count;
  const CompressorMemory compressorMemory;
  const QuietLibrary quiet;
  const FileSizeLimitWatch watch;
  lxw_error closed = LXW_NO_ERROR;
  int error = 0;
  {
    const platform::detail::EndingSignalsHeld held;  // the library's files of the parts are made and removed here
    errno = 0;
    closed = workbook_close(book);  // also frees the book
    error = errno;
  }
  if (!reason.empty()) return reason;
  if (watch.limitReached()) return writeFailureReason(EFBIG);
  if (closed != LXW_NO_ERROR) return lxwReason(closed);
  if (!readsBackWhole(path, given)) return unwholeReason(watch, error);
  return {};
}

}  // namespace

std::string unwritableCellText(std::string_view text) {
  if (std::string why = unwritableText(text); !why.empty()) return why;
  if (const std::size_t characters = characterCount(text); characters > kMaxCellCharacters)
    return "holds " + std::to_string(characters) + " characters, more than the " + std::to_string(kMaxCellCharacters) +
           " a cell of a workbook can hold";
  return {};
}

void writeWorkbook(const fs::path& file, const Workbook& workbook) {
  checkTexts(file, workbook);
  const auto refused = [&](WholeFileReplacement::Refusal refusal) {
    return WorkbookError(detail::quoted(file) + " " + refusedTargetText(refusal) + "; it is left as it is.");
  };
  const FollowedLinks followed = followLinks(file);
  if (followed.end == LinkEnd::Loop) throw refused(WholeFileReplacement::Refusal::LinkLoop);
  if (followed.end == LinkEnd::Untrusted) throw refused(WholeFileReplacement::Refusal::UntrustedLink);
  checkTarget(followed.file);
  const auto failed = [&](const std::string& reason) {
    return WorkbookError("The workbook " + detail::quoted(file) + " could not be written: " + reason + ".");
  };
  WholeFileReplacement replacement(file);
  if (!refusedTargetText(replacement.refusal()).empty()) throw refused(replacement.refusal());
  if (!replacement.ready()) throw failed(writeFailureReason(replacement.error()));
  std::string reason = writeXlsx(replacement.temporary(), workbook);
  if (reason.empty() && !replacement.commit()) reason = writeFailureReason(replacement.error());
  if (!reason.empty()) throw failed(reason);
}

}  // namespace qelm::platform::workbook
