#include "platform/workbook/BiffFormulas.h"

#include "platform/workbook/LittleEndian.h"
#include "platform/workbook/Readers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

namespace qelm::platform::workbook::detail {

namespace {

// Record numbers of the BIFF5 and BIFF8 formats.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kBiff5 = 0x0500, kBiff8 = 0x0600;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kLabel = 0x0204, kLabelSst = 0x00FD;
// Of the BIFF2 to BIFF4 formats, a file of one sheet's records.
constexpr std::uint16_t kBof2 = 0x0009, kBof3 = 0x0209, kBof4 = 0x0409;
constexpr std::uint16_t kDimensions2 = 0x0000;
constexpr std::uint16_t kInteger2 = 0x0002, kNumber2 = 0x0003, kLabel2 = 0x0004, kBoolErr2 = 0x0005;
constexpr std::uint16_t kSheetsOffset = 0x008E;  // a BIFF4 workbook, which freexl does not read
constexpr unsigned char kWorksheet = 0;
// Records that may stand between a formula and the text of its result.
constexpr std::uint16_t kSharedFormula = 0x04BC, kArray = 0x0221, kTable = 0x0236;

thread_local std::uint64_t sheetRecordsWalked = 0;

[[noreturn]] void damagedStream(const char* what) { throw std::runtime_error(std::string("BIFF stream: ") + what); }

struct Record {
  std::uint16_t id = 0;
  std::string_view data;
};

class Records {
 public:
  Records(std::string_view stream, std::size_t at) : stream_(stream), at_(at) {}
  std::optional<Record> next() {
    if (at_ + 4 > stream_.size()) return std::nullopt;
    const std::uint16_t id = le16(stream_, at_), length = le16(stream_, at_ + 2);
    if (at_ + 4 + length > stream_.size()) damagedStream("record past the end of the stream");
    const Record r{id, stream_.substr(at_ + 4, length)};
    at_ += 4 + length;
    return r;
  }
  std::optional<Record> peek() const { return Records(*this).next(); }

 private:
  std::string_view stream_;
  std::size_t at_;
};

void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Reads the characters of a BIFF8 string that may run on into CONTINUE
// records, each of which starts with its own flag byte; 8-bit characters are
// the low bytes of UTF-16 (Latin-1), BIFF5 strings are 8-bit throughout.
class StringReader {
 public:
  StringReader(std::string_view data, std::size_t at, bool biff8) : data_(data), at_(at), biff8_(biff8) {}

  std::string read(std::size_t count, bool wide, Records* more) {
    std::string out;
    std::uint32_t pendingHigh = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (at_ >= data_.size()) {
        if (!more) damagedStream("string past its record");
        const auto next = more->next();
        if (!next || next->id != kContinue || next->data.empty()) damagedStream("string continued without its record");
        data_ = next->data;
        at_ = 0;
        if (biff8_) wide = (static_cast<unsigned char>(data_[at_++]) & 1) != 0;
      }
      std::uint32_t unit = static_cast<unsigned char>(data_[at_++]);
      if (wide) {
        if (at_ >= data_.size()) damagedStream("half a character");
        unit |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[at_++])) << 8;
      }
      if (unit >= 0xD800 && unit < 0xDC00) {
        pendingHigh = unit;
        continue;
      }
      if (unit >= 0xDC00 && unit < 0xE000 && pendingHigh) {
        appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
        pendingHigh = 0;
        continue;
      }
      appendUtf8(out, unit);
    }
    return out;
  }
  std::size_t position() const { return at_; }

 private:
  std::string_view data_;
  std::size_t at_;
  bool biff8_;
};

struct BoundSheet {
  std::uint32_t offset;
  unsigned char type;
  std::string name;
};

BoundSheet boundSheet(std::string_view data, bool biff8) {
  if (data.size() < 8) damagedStream("sheet record too short");
  BoundSheet sheet{le32(data, 0), static_cast<unsigned char>(data[5]), {}};
  const std::size_t count = static_cast<unsigned char>(data[6]);
  if (biff8) {
    const bool wide = (static_cast<unsigned char>(data[7]) & 1) != 0;
    sheet.name = StringReader(data, 8, true).read(count, wide, nullptr);
  } else {
    sheet.name = StringReader(data, 7, false).read(count, false, nullptr);
  }
  return sheet;
}

// The text of a STRING record (the result of the formula before it).
std::string stringRecord(const Record& record, Records& records, bool biff8) {
  const std::size_t count = le16(record.data, 0);
  if (!biff8) return StringReader(record.data, 2, false).read(count, false, &records);
  if (record.data.size() < 3) damagedStream("text result too short");
  const bool wide = (static_cast<unsigned char>(record.data[2]) & 1) != 0;
  return StringReader(record.data, 3, true).read(count, wide, &records);
}

const char* errorName(unsigned char code) {
  switch (code) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    default:
      return nullptr;
  }
}

unsigned char byteAt(std::string_view s, std::size_t at) { return static_cast<unsigned char>(s[at]); }

// Formula tokens of BIFF8 (the operand classes fold into the base token).
constexpr unsigned char kText = 0x17, kConcat = 0x08, kAttribute = 0x19, kFunction = 0x21, kFunctionVar = 0x22;
constexpr unsigned char kAttributeSpace = 0x40, kAttributeChoose = 0x04;

// The length of the token at `at`; 0 for a token not known here.
std::size_t tokenSize(std::string_view tokens, std::size_t at) {
  static constexpr std::size_t kClassSizes[32] = {8, 3, 4, 5, 5, 9, 7, 7, 7, 3, 5, 9,  5, 9,  0, 0,
                                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 11, 7, 11, 0, 0};
  const unsigned char ptg = byteAt(tokens, at);
  const auto after = [&](std::size_t k) { return at + k < tokens.size(); };
  if (ptg >= 0x03 && ptg <= 0x16) return 1;  // operators
  if (ptg == kText) return after(2) ? 3 + byteAt(tokens, at + 1) * ((byteAt(tokens, at + 2) & 1) ? 2u : 1u) : 0;
  if (ptg == kAttribute)
    return !after(3)                                     ? 0
           : (byteAt(tokens, at + 1) & kAttributeChoose) ? 4 + 2 * (std::size_t{le16(tokens, at + 2)} + 1)
                                                         : 4;
  if (ptg == 0x1C || ptg == 0x1D) return 2;  // error, boolean
  if (ptg == 0x1E) return 3;                 // integer
  if (ptg == 0x1F) return 9;                 // number
  if (ptg >= 0x20 && ptg < 0x80) return kClassSizes[ptg & 0x1F];
  return 0;
}

// The last token of a formula that is not a space, with the function it
// calls when it is a function token.
struct LastToken {
  unsigned char ptg = 0;  // operand classes folded into 0x20 to 0x3F
  std::uint16_t function = 0;
};

// nullopt when a token is not known here (the formula's kind is then open).
std::optional<LastToken> lastToken(std::string_view tokens) {
  LastToken last;
  for (std::size_t at = 0, size = 0; at < tokens.size(); at += size) {
    size = tokenSize(tokens, at);
    if (size == 0 || at + size > tokens.size()) return std::nullopt;
    const unsigned char ptg = byteAt(tokens, at);
    if (ptg == kAttribute && (byteAt(tokens, at + 1) & kAttributeSpace)) continue;
    last.ptg = ptg < 0x20 ? ptg : static_cast<unsigned char>((ptg & 0x1F) | 0x20);
    if (last.ptg == kFunction) last.function = le16(tokens, at + 1);
    if (last.ptg == kFunctionVar) last.function = le16(tokens, at + 2) & 0x7FFF;
  }
  return last;
}

// A text constant, the "&" operator or a function that returns text.
bool givesText(const LastToken& last) {
  constexpr std::uint16_t kTextFunctions[] = {13,  14,  30,  31,  48,  111, 112, 113,
                                              114, 115, 116, 118, 119, 120, 130, 336};
  if (last.ptg == kText || last.ptg == kConcat) return true;
  return (last.ptg == kFunction || last.ptg == kFunctionVar) &&
         std::find(std::begin(kTextFunctions), std::end(kTextFunctions), last.function) != std::end(kTextFunctions);
}

// An arithmetic operator or a number constant. A unary plus is not one: it
// hands its operand on as it is, so "=+A16" over a text cell gives the text.
bool givesNumber(const LastToken& last) {
  return (last.ptg >= 0x03 && last.ptg <= 0x07) || last.ptg == 0x13 || last.ptg == 0x14 || last.ptg == 0x1E ||
         last.ptg == 0x1F;
}

// Result kinds marked by 0xFFFF in the top two bytes of the result.
enum ResultKind : unsigned char { kTextResult = 0, kBoolean = 1, kError = 2, kEmptyText = 3 };

// The text result of a formula: a STRING record after the formula, past any
// shared-formula, array or table record that belongs to it.
std::optional<std::string> textResult(Records& records, bool biff8) {
  auto next = records.peek();
  while (next && (next->id == kSharedFormula || next->id == kArray || next->id == kTable)) {
    records.next();
    next = records.peek();
  }
  if (!next || next->id != kString) return std::nullopt;
  records.next();
  return stringRecord(*next, records, biff8);
}

// The result stored with a FORMULA record; nullopt when it is not there or
// cannot be the formula's (some programs store 0 for a formula that gives
// text, or an empty text for one that gives a number, meaning "not computed").
std::optional<Cell> storedResult(std::string_view d, Records& records, bool biff8) {
  const std::optional<LastToken> last = biff8 && d.size() >= 22 ? lastToken(d.substr(22, le16(d, 20))) : std::nullopt;
  if (le16(d, 12) != 0xFFFF) {
    if (last && givesText(*last)) return std::nullopt;
    double value = 0;
    std::memcpy(&value, d.data() + 6, sizeof value);  // IEEE 754, little-endian as the file
    return Cell::fromNumber(value);
  }
  switch (byteAt(d, 6)) {
    case kTextResult:
    case kEmptyText: {
      if (last && givesNumber(*last)) return std::nullopt;
      if (byteAt(d, 6) == kEmptyText) return Cell::fromText("");
      auto text = textResult(records, biff8);
      if (!text) return std::nullopt;
      return Cell::fromText(std::move(*text));
    }
    case kBoolean:
      return Cell::fromLogical(byteAt(d, 8) != 0);
    case kError:
      if (const char* name = errorName(byteAt(d, 8))) return Cell::fromError(name);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The error value of a BOOLERR record; nothing for a truth value.
std::optional<FormulaResult> errorCell(std::string_view d) {
  if (d.size() < 8) damagedStream("error cell record too short");
  if (byteAt(d, 7) == 0) return std::nullopt;
  const char* name = errorName(byteAt(d, 6));
  if (!name) damagedStream("error cell of no known error");
  return FormulaResult{le16(d, 0), le16(d, 2), Cell::fromError(name)};
}

// An RK value: a double's upper 30 bits or a 30-bit integer, either
// divided by 100 when its lowest bit says so.
double rkValue(std::uint32_t rk) {
  double value = 0;
  if (rk & 2) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 1) ? value / 100 : value;
}

// The number cells of a NUMBER, RK or MULRK record.
void numberCells(const Record& record, std::vector<NumberCell>& out) {
  const std::string_view d = record.data;
  if (record.id == kNumber) {
    if (d.size() < 14) damagedStream("number record too short");
    double value = 0;
    std::memcpy(&value, d.data() + 6, sizeof value);  // IEEE 754, little-endian as the file
    out.push_back({le16(d, 0), le16(d, 2), value});
  } else if (record.id == kRk) {
    if (d.size() < 10) damagedStream("RK record too short");
    out.push_back({le16(d, 0), le16(d, 2), rkValue(le32(d, 6))});
  } else {
    // Row, first column, then an XF index and an RK value for each column.
    if (d.size() < 12 || (d.size() - 6) % 6 != 0) damagedStream("MULRK record of a wrong size");
    const std::uint16_t row = le16(d, 0), first = le16(d, 2);
    for (std::size_t k = 0; k < (d.size() - 6) / 6; ++k)
      out.push_back({row, static_cast<std::uint32_t>(first + k), rkValue(le32(d, 4 + 6 * k + 2))});
  }
}

SheetFormulaResults sheetResults(std::string_view stream, const BoundSheet& bound, bool biff8) {
  SheetFormulaResults out{bound.name, {}, {}};
  Records records(stream, bound.offset);
  const auto first = records.next();
  if (!first || first->id != kBof) damagedStream("sheet does not start where the workbook says");
  while (const auto record = records.next()) {
    ++sheetRecordsWalked;
    if (record->id == kEof) break;
    if (record->id == kBoolErr) {
      if (auto error = errorCell(record->data)) out.cells.push_back(std::move(*error));
      continue;
    }
    if (record->id == kNumber || record->id == kRk || record->id == kMulRk) {
      numberCells(*record, out.numbers);
      continue;
    }
    if (record->id != kFormula) continue;
    if (record->data.size() < 20) damagedStream("formula record too short");
    FormulaResult cell{le16(record->data, 0), le16(record->data, 2), {}};
    auto value = storedResult(record->data, records, biff8);
    if (!value) throw UnreadableFormula(bound.name, cellAddress(cell.row, cell.column));
    cell.value = std::move(*value);
    out.cells.push_back(std::move(cell));
  }
  return out;
}

// The rectangle from A1 to the farthest cell of the records added: how
// freexl sizes a sheet that declares no dimensions.
struct CellExtent {
  std::size_t rows = 0, columns = 0;
  void add(std::string_view cellRecord) {
    rows = std::max<std::size_t>(rows, le16(cellRecord, 0) + std::size_t{1});
    columns = std::max<std::size_t>(columns, le16(cellRecord, 2) + std::size_t{1});
  }
  std::size_t area() const { return rows * columns; }
};

struct Globals {
  std::uint16_t version = 0;  // of the workbook's header
  bool encrypted = false;
  std::vector<BoundSheet> sheets;
};

// The workbook's header and the sheets it names. Throws std::runtime_error at
// damage, `read` holding what came before it.
void readGlobals(std::string_view stream, Globals& read) {
  Records globals(stream, 0);
  const auto bof = globals.next();
  if (!bof || bof->id != kBof) damagedStream("no workbook header");
  read.version = le16(bof->data, 0);
  while (const auto record = globals.next()) {
    if (record->id == kEof) break;
    if (record->id == kFilePass) read.encrypted = true;
    if (record->id == kBoundSheet) read.sheets.push_back(boundSheet(record->data, read.version == kBiff8));
  }
}

// The cells freexl sets out for the sheet whose substream starts at `offset`
// when it opens the workbook: the rows and columns each DIMENSIONS record
// declares, counted from the first (the record's last row and column are one
// past the end), for each such record; for a sheet without one, the rectangle
// of the cells freexl reads. What comes before damage, which freexl reads too.
std::size_t laidOutCells(std::string_view stream, std::size_t offset, bool biff8) {
  std::size_t declared = 0;
  CellExtent cells;
  bool dimensions = false;
  try {
    Records records(stream, offset);
    const auto first = records.next();
    if (!first || first->id != kBof) return 0;  // freexl selects no sheet there
    while (const auto record = records.next()) {
      ++sheetRecordsWalked;
      const std::string_view d = record->data;
      if (record->id == kEof) break;
      if (record->id == kDimensions) {
        dimensions = true;
        declared = biff8 ? addCounts(declared, multiplyCounts(le32(d, 4), le16(d, 10)))
                         : addCounts(declared, multiplyCounts(le16(d, 2), le16(d, 6)));
      } else if (record->id == kNumber || record->id == kRk || record->id == kMulRk || record->id == kLabel ||
                 record->id == kLabelSst || record->id == kBoolErr) {
        cells.add(d);
      }
    }
  } catch (const std::runtime_error&) {
  }
  return dimensions ? declared : cells.area();
}

}  // namespace

std::string cellAddress(std::size_t row, std::size_t column) {
  std::string letters;
  for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

// A file may point any number of sheet records at one substream: each
// substream is walked once and its results shared.
std::vector<NamedSheetResults> biffSharedFormulaResults(std::string_view stream) {
  Globals globals;
  readGlobals(stream, globals);
  std::vector<NamedSheetResults> out;
  std::map<std::uint32_t, std::shared_ptr<const SheetFormulaResults>> byOffset;
  for (const auto& sheet : globals.sheets) {
    if (sheet.type != kWorksheet) continue;
    auto& results = byOffset[sheet.offset];
    if (!results)
      results = std::make_shared<const SheetFormulaResults>(sheetResults(stream, sheet, globals.version == kBiff8));
    out.push_back({sheet.name, results});
  }
  return out;
}

std::vector<SheetFormulaResults> biffFormulaResults(std::string_view stream) {
  std::vector<SheetFormulaResults> out;
  for (const auto& [name, results] : biffSharedFormulaResults(stream)) {
    out.push_back(*results);
    out.back().sheet = name;
  }
  return out;
}

std::uint64_t biffSheetRecordsWalked() { return sheetRecordsWalked; }

std::vector<DeclaredSheet> oldBiffDeclaredSheets(std::string_view file) {
  std::vector<DeclaredSheet> out;
  CellExtent cells;
  bool cellsFirst = false;
  try {
    Records records(file, 0);
    const auto bof = records.next();
    if (!bof || (bof->id != kBof2 && bof->id != kBof3 && bof->id != kBof4)) return {};
    const bool biff2 = bof->id == kBof2;
    while (const auto record = records.next()) {
      const std::uint16_t id = record->id;
      const std::string_view d = record->data;
      if (id == kEof || id == kSheetsOffset) break;
      if (id == kFilePass) return {};
      if (id == (biff2 ? kDimensions2 : kDimensions)) {
        out.push_back({"Worksheet", multiplyCounts(le16(d, 2), le16(d, 6))});
      } else if (biff2 ? id == kInteger2 || id == kNumber2 || id == kLabel2 || id == kBoolErr2
                       : id == kNumber || id == kRk || id == kLabel || id == kBoolErr) {
        cellsFirst = cellsFirst || out.empty();
        cells.add(d);
      }
    }
  } catch (const std::runtime_error&) {
  }
  if (cellsFirst) out.insert(out.begin(), {"Worksheet", cells.area()});
  return out;
}

std::vector<DeclaredSheet> biffDeclaredSheets(std::string_view stream) {
  Globals globals;
  try {
    readGlobals(stream, globals);
  } catch (const std::runtime_error&) {
    // The sheets named before the damage.
  }
  if ((globals.version != kBiff5 && globals.version != kBiff8) || globals.encrypted) return {};
  // Each substream walked once, however many sheets point at it; none past
  // the sheets' bound, which their count refuses.
  const auto& sheets = globals.sheets;
  std::vector<DeclaredSheet> out(sheets.size());
  std::vector<std::size_t> byOffset(sheets.size());
  std::iota(byOffset.begin(), byOffset.end(), std::size_t{0});
  std::stable_sort(byOffset.begin(), byOffset.end(),
                   [&](std::size_t a, std::size_t b) { return sheets[a].offset < sheets[b].offset; });
  const bool counted = sheets.size() <= kMaxSheets;
  for (std::size_t k = 0; k < byOffset.size(); ++k) {
    const BoundSheet& sheet = sheets[byOffset[k]];
    const bool walked = k > 0 && sheets[byOffset[k - 1]].offset == sheet.offset;
    out[byOffset[k]] = {sheet.name, walked    ? out[byOffset[k - 1]].cells
                                    : counted ? laidOutCells(stream, sheet.offset, globals.version == kBiff8)
                                              : 0};
  }
  return out;
}

}  // namespace qelm::platform::workbook::detail
