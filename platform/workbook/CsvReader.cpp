// Delimited text (RFC 4180 quoting, UTF-8), read by the layer itself: a CR of
// a CR LF line end is no part of the last cell, a stray character after a
// closing quote refuses the file rather than ending it quietly, and "nan",
// "inf" and "0x10" are no numbers.
//
// Office suites and editors on Windows save "CSV" in the Windows code page
// unless told otherwise, and a file edited in both may hold both: the whole
// file decides how its bytes read (platform::byteEncoding), so a text of the
// code page reads as typed even where two of its bytes form UTF-8, and a
// UTF-8 file with a few stray bytes keeps each of its UTF-8 sequences.
// Separators, quotes and line ends are ASCII in both, so only the texts of
// the fields are converted. "Unicode text", as some programs save it, is
// UTF-16 (platform::utf16TextByteOrder), converted to UTF-8 before it is read.
//
// Office suites set to a region with a decimal comma save "CSV" with ";"
// between fields (some with a tab) and decimal commas in the numbers, so the
// field separator is taken from the header line, and with a separator other
// than the comma a number may carry a decimal comma. Where the comma parts
// the fields, an unquoted decimal comma splits a number in two ("5,7" reads
// as 5 and 7, shifting the columns after it): a line of numbers longer than
// the header line gives it away, and the file is refused.

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/textfile/ByteOrderMark.h"
#include "platform/textfile/TextEncoding.h"
#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

std::optional<double> plainNumber(std::string_view field) {
  if (field.empty()) return std::nullopt;
  if (field.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
  if (field.front() == '+') field.remove_prefix(1);
  if (field.empty() || field.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

namespace {

// "7,1" as 7.1: one decimal comma and no point; no grouping marks.
std::optional<double> decimalCommaNumber(std::string_view field) {
  const auto comma = field.find(',');
  if (comma == std::string_view::npos || field.find(',', comma + 1) != std::string_view::npos ||
      field.find('.') != std::string_view::npos)
    return std::nullopt;
  std::string pointed(field);
  pointed[comma] = '.';
  return plainNumber(pointed);
}

// The separator's name in messages.
std::string separatorName(char separator) {
  switch (separator) {
    case ';':
      return "semicolons (;)";
    case '\t':
      return "tabs";
    default:
      return "commas (,)";
  }
}

constexpr std::array<char, 3> kSeparators{',', ';', '\t'};
using SeparatorCounts = std::array<std::size_t, kSeparators.size()>;

// How often each separator occurs outside quotes in each of the first
// `lines` lines that hold anything.
std::vector<SeparatorCounts> countSeparators(std::string_view text, std::size_t lines) {
  std::vector<SeparatorCounts> counts;
  SeparatorCounts line{};
  bool inQuotes = false, lineHasContent = false;
  for (const char ch : text) {
    if (counts.size() == lines) break;
    if (ch == '"') inQuotes = !inQuotes;
    if (!inQuotes && (ch == '\n' || ch == '\r')) {
      if (lineHasContent) counts.push_back(line);
      line = {};
      lineHasContent = false;
      continue;
    }
    lineHasContent = true;
    for (std::size_t k = 0; k < kSeparators.size(); ++k)
      if (!inQuotes && ch == kSeparators[k]) ++line[k];
  }
  if (lineHasContent && counts.size() < lines) counts.push_back(line);
  return counts;
}

// The separator that occurs most often in the header line; a tie is decided
// by the lines after it, and the comma is taken when none occurs.
char detectSeparator(std::string_view text) {
  constexpr std::size_t kTieBreakLines = 10;
  const auto counts = countSeparators(text, kTieBreakLines);
  if (counts.empty()) return ',';
  const auto total = [&](std::size_t k) {
    std::size_t sum = 0;
    for (const auto& line : counts) sum += line[k];
    return sum;
  };
  std::size_t best = 0;
  for (std::size_t k = 1; k < kSeparators.size(); ++k) {
    const auto header = counts.front()[k], bestHeader = counts.front()[best];
    if (header > bestHeader || (header == bestHeader && total(k) > total(best))) best = k;
  }
  return kSeparators[best];
}

// "sep=;" as the first line (as some spreadsheet programs write it) names
// the separator itself; that line is no row.
struct Layout {
  char separator = ',';
  std::size_t skip = 0;  // characters of a "sep=" line to leave out
};

Layout detectLayout(std::string_view text) {
  if (text.substr(0, 4) == "sep=" && text.size() >= 5 && text[4] != '\r' && text[4] != '\n') {
    const auto end = text.find('\n');
    return {text[4], end == std::string_view::npos ? text.size() : end + 1};
  }
  return {detectSeparator(text), 0};
}

class CsvParser {
 public:
  CsvParser(const std::filesystem::path& file, std::string_view text, char separator, platform::ByteEncoding encoding,
            std::size_t maxCells, std::size_t maxTextBytes)
      : file_(file),
        text_(text),
        separator_(separator),
        encoding_(encoding),
        bounds_(file, maxCells, maxTextBytes),
        sheet_{file.stem().string(), {}} {
    bounds_.startSheet(sheet_.name);
  }

  Sheet parse() {
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const char ch = text_[i];
      if (inQuotes_) {
        inQuotedField(ch, i);
      } else if (ch == separator_) {
        endField();
        lineHasContent_ = true;
      } else if (ch == '\r' || ch == '\n') {
        // CR LF, or a lone CR, ends a line as LF does.
        if (ch == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
        endRow();
        ++line_;
      } else if (ch == '"' && field_.empty() && !fieldWasQuoted_) {
        inQuotes_ = true;
        fieldWasQuoted_ = true;
        lineHasContent_ = true;
      } else {
        field_ += ch;
        lineHasContent_ = true;
      }
    }
    if (inQuotes_) throw invalid("a quoted field is not closed");
    if (lineHasContent_) endRow();
    trimSheet(sheet_);
    return std::move(sheet_);
  }

 private:
  void inQuotedField(char ch, std::size_t& i) {
    if (ch == '\n') ++line_;
    if (ch != '"') {
      field_ += ch;
      return;
    }
    if (i + 1 < text_.size() && text_[i + 1] == '"') {
      field_ += '"';  // a doubled quote stands for one
      ++i;
      return;
    }
    const char next = i + 1 < text_.size() ? text_[i + 1] : '\n';
    if (next != separator_ && next != '\n' && next != '\r')
      throw invalid("line " + std::to_string(line_) + " has text after a closing quote");
    inQuotes_ = false;
  }

  // Numbers are read whether quoted or not (programs quote every field on
  // request); a decimal comma only where the comma does not part fields.
  Cell fieldCell(std::string field) const {
    if (const auto number = plainNumber(field)) return Cell::fromNumber(*number);
    if (separator_ != ',')
      if (const auto number = decimalCommaNumber(field)) return Cell::fromNumber(*number);
    if (encoding_ == platform::ByteEncoding::Utf8) return Cell::fromText(std::move(field));
    return Cell::fromText(platform::toUtf8(field, encoding_));
  }

  // An empty field is held only once a field with content follows it in its
  // row, and a row without content once a row with content follows it: the
  // separators ending a row and the blank lines ending the file take no room
  // and count toward no limit, as cells that hold nothing in a workbook.
  void endField() {
    ++lineFields_;
    Cell cell = fieldCell(std::move(field_));
    field_.clear();
    fieldWasQuoted_ = false;
    if (cell.isEmpty()) {
      ++emptyFields_;
      return;
    }
    const std::size_t row = sheet_.rows.size() + blankRows_;
    bounds_.add(row_.size() + emptyFields_, row + 1, cell.text.size());
    sheet_.rows.resize(row);
    blankRows_ = 0;
    // One step, so that a cell far out takes no more room than its place.
    row_.resize(row_.size() + emptyFields_ + 1);
    emptyFields_ = 0;
    row_.back() = std::move(cell);
  }

  // The row is kept in the room its cells take; row_ goes on as the buffer of
  // the next.
  void endRow() {
    endField();
    // Blank lines before the first row with content are no header, as office
    // suites read them.
    if (!headerRead_) {
      headerFields_ = lineFields_;
      headerRead_ = !row_.empty();
    } else {
      checkNoSplitNumbers();
    }
    if (row_.empty())
      ++blankRows_;
    else
      sheet_.rows.emplace_back(std::make_move_iterator(row_.begin()), std::make_move_iterator(row_.end()));
    row_.clear();
    emptyFields_ = lineFields_ = 0;
    lineHasContent_ = false;
  }

  void checkNoSplitNumbers() const {
    if (separator_ != ',') return;
    std::size_t used = row_.size();
    while (used > 0 && row_[used - 1].isEmpty()) --used;
    if (used <= headerFields_) return;
    for (std::size_t k = 0; k < used; ++k)
      if (!row_[k].isEmpty() && !row_[k].isNumber()) return;  // a row of its own shape, not split numbers
    throw invalid("line " + std::to_string(line_) + " holds " + std::to_string(used) +
                  " numbers where its header line has " + std::to_string(headerFields_) +
                  " fields, as numbers written with a decimal comma do when commas also separate the fields; "
                  "save the file with semicolons between the fields, or with decimal points");
  }

  WorkbookError invalid(const std::string& what) const {
    return WorkbookError("The file " + detail::quoted(file_) + " is not a valid CSV file (fields separated by " +
                         separatorName(separator_) + "): " + what + ".");
  }

  const std::filesystem::path& file_;
  std::string_view text_;
  char separator_;
  platform::ByteEncoding encoding_;  // of the fields' texts
  ReadBounds bounds_;
  Sheet sheet_;
  std::vector<Cell> row_;
  std::string field_;
  bool inQuotes_ = false;
  bool fieldWasQuoted_ = false;
  bool lineHasContent_ = false;  // so a final line end adds no empty row
  bool headerRead_ = false;
  std::size_t line_ = 1;
  std::size_t headerFields_ = 0;  // fields of the first line with content
  std::size_t lineFields_ = 0;    // fields of the line so far
  std::size_t emptyFields_ = 0;   // of the row, after its last field with content: not held yet
  std::size_t blankRows_ = 0;     // after the last row with content: not held yet
};

Workbook readCsvText(const std::filesystem::path& file, std::string_view content, std::size_t maxCells,
                     std::size_t maxTextBytes) {
  std::string_view text = platform::withoutByteOrderMark(content);
  const auto encoding = platform::byteEncoding(text, text.size() != content.size());
  const Layout layout = detectLayout(text);
  text.remove_prefix(layout.skip);
  Workbook book;
  book.sheets.push_back(CsvParser(file, text, layout.separator, encoding, maxCells, maxTextBytes).parse());
  return book;
}

}  // namespace

Workbook readCsv(const std::filesystem::path& file, std::string_view content, std::size_t maxCells,
                 std::size_t maxTextBytes) {
  if (const auto order = platform::utf16TextByteOrder(content))
    return readCsvText(file, platform::utf16ToUtf8(content, *order), maxCells, maxTextBytes);
  return readCsvText(file, content, maxCells, maxTextBytes);
}

}  // namespace qelm::platform::workbook::detail
