#include "platform/workbook/BiffFormulas.h"

#include "platform/textfile/TextEncoding.h"
#include "platform/workbook/LittleEndian.h"
#include "platform/workbook/Readers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <queue>
#include <span>
#include <stdexcept>
#include <tuple>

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
constexpr std::uint16_t kSharedFormula = 0x04BC, kArray = 0x0221, kTableRecord = 0x0236;
constexpr std::uint16_t kXf = 0x00E0, kCodePage = 0x0042;
constexpr std::uint16_t kUtf16CodePage = 0x04B0;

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
  std::size_t position() const { return at_; }

 private:
  std::string_view stream_;
  std::size_t at_;
};

// Reads the characters of a BIFF8 string that may run on into CONTINUE
// records, each of which starts with its own flag byte (a record of that
// byte alone continues the string with nothing); 8-bit characters are the
// low bytes of UTF-16 (Latin-1), BIFF5 strings are 8-bit throughout. A
// surrogate without its other half reads as U+FFFD (Utf16ToUtf8).
class StringReader {
 public:
  StringReader(std::string_view data, std::size_t at, bool biff8) : data_(data), at_(at), biff8_(biff8) {}

  // With `unpaired`, the places of the surrogates without their other half
  // are added to it, each that of its first byte.
  std::string read(std::size_t count, bool wide, Records* more, std::vector<const char*>* unpaired = nullptr) {
    std::string out;
    platform::Utf16ToUtf8 text(out);
    const char* high = nullptr;  // where a high surrogate waiting for its low one stands
    for (std::size_t i = 0; i < count; ++i) {
      while (at_ >= data_.size()) onward(more, wide);
      const char* at = data_.data() + at_;
      std::uint32_t unit = static_cast<unsigned char>(data_[at_++]);
      if (wide) {
        if (at_ >= data_.size()) damagedStream("half a character");
        unit |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[at_++])) << 8;
      }
      text.add(static_cast<char16_t>(unit));
      if (unpaired) pair(unit, at, high, *unpaired);
    }
    text.finish();
    if (unpaired && high) unpaired->push_back(high);
    return out;
  }
  std::size_t position() const { return at_; }
  std::string_view data() const { return data_; }       // the record read last
  std::size_t continued() const { return continued_; }  // the CONTINUE records read
  bool continuedWithNothing() const { return empty_; }  // one of them held its flag byte alone

 private:
  void onward(Records* more, bool& wide) {
    if (!more) damagedStream("string past its record");
    const auto next = more->next();
    if (!next || next->id != kContinue || next->data.empty()) damagedStream("string continued without its record");
    data_ = next->data;
    at_ = 0;
    ++continued_;
    if (biff8_) wide = (static_cast<unsigned char>(data_[at_++]) & 1) != 0;
    empty_ = empty_ || at_ >= data_.size();
  }

  static void pair(std::uint32_t unit, const char* at, const char*& high, std::vector<const char*>& unpaired) {
    const bool isHigh = unit >= 0xD800 && unit < 0xDC00, isLow = unit >= 0xDC00 && unit < 0xE000;
    if (isLow && high) {
      high = nullptr;
      return;
    }
    if (high) unpaired.push_back(high);
    high = isHigh ? at : nullptr;
    if (isLow) unpaired.push_back(at);
  }

  std::string_view data_;
  std::size_t at_;
  bool biff8_;
  std::size_t continued_ = 0;
  bool empty_ = false;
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
constexpr unsigned char kTextToken = 0x17, kConcat = 0x08, kAttribute = 0x19, kFunction = 0x21, kFunctionVar = 0x22;
constexpr unsigned char kAttributeSpace = 0x40, kAttributeChoose = 0x04;

// The length of the token at `at`; 0 for a token not known here.
std::size_t tokenSize(std::string_view tokens, std::size_t at) {
  static constexpr std::size_t kClassSizes[32] = {8, 3, 4, 5, 5, 9, 7, 7, 7, 3, 5, 9,  5, 9,  0, 0,
                                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 11, 7, 11, 0, 0};
  const unsigned char ptg = byteAt(tokens, at);
  const auto after = [&](std::size_t k) { return at + k < tokens.size(); };
  if (ptg >= 0x03 && ptg <= 0x16) return 1;  // operators
  if (ptg == kTextToken) return after(2) ? 3 + byteAt(tokens, at + 1) * ((byteAt(tokens, at + 2) & 1) ? 2u : 1u) : 0;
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
  if (last.ptg == kTextToken || last.ptg == kConcat) return true;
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
  while (next && (next->id == kSharedFormula || next->id == kArray || next->id == kTableRecord)) {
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

constexpr std::uint16_t kSst = 0x00FC;
// A record of no known kind, which readers pass over.
constexpr std::uint16_t kFiller = 0x0035;

// The SST record and the CONTINUE records after it, read as one run of
// bytes but for a string's characters, which begin each CONTINUE record
// they run on into with a flag byte of their own.
class SharedTextRecords {
 public:
  SharedTextRecords(Records& records, std::string_view first) : records_(records), data_(first) {}

  std::uint32_t number(std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < bytes; ++k) {
      onward();
      value |= std::uint32_t{static_cast<unsigned char>(data_[at_++])} << (8 * k);
    }
    return value;
  }

  void skip(std::size_t bytes) {
    while (bytes > 0) {
      onward();
      const std::size_t n = std::min(bytes, data_.size() - at_);
      at_ += n;
      bytes -= n;
    }
  }

  // The string's characters, kept when `keep`; `records` counts the
  // CONTINUE records they run on into, and `nothing` tells whether one of
  // them continued them with nothing. The places of their surrogates without
  // their other half are added to `unpaired`, when given.
  std::string characters(std::size_t count, bool wide, bool keep, std::size_t& records, bool& nothing,
                         std::vector<const char*>* unpaired) {
    StringReader reader(data_, at_, true);
    std::string text = reader.read(count, wide, &records_, unpaired);
    data_ = reader.data();
    at_ = reader.position();
    records = reader.continued();
    nothing = reader.continuedWithNothing();
    return keep ? text : std::string();
  }

 private:
  void onward() {
    if (at_ < data_.size()) return;
    const auto record = records_.next();
    if (!record || record->id != kContinue) damagedStream("shared text past its records");
    data_ = record->data;
    at_ = 0;
  }

  Records& records_;
  std::string_view data_;
  std::size_t at_ = 0;
};

// The shared texts of a BIFF8 workbook: where their records stand, how many
// there are, and their characters when kept.
struct SharedTexts {
  std::size_t at = 0, end = 0;  // the SST record's place, the end of its last CONTINUE record
  std::size_t count = 0;
  std::vector<std::string> texts;
  // A text whose characters run on into more than one CONTINUE record
  // (from 16,437 characters of one byte, 8,218 of two): freexl reads none of
  // the workbook's sheets then. Also one continued by a CONTINUE record of
  // its flag byte alone, which freexl reads cut short.
  bool unreadableByFreexl = false;
  // The places in the stream of the texts' surrogates without their other
  // half, when asked for, each that of its first byte.
  std::vector<std::size_t> unpaired;
};

// nullopt for a stream of another version, without shared texts or whose
// shared texts are damaged (freexl reads or refuses it as it stands).
std::optional<SharedTexts> readSharedTexts(std::string_view stream, bool keep, bool findUnpaired = false) {
  try {
    Records records(stream, 0);
    const auto bof = records.next();
    if (!bof || bof->id != kBof || bof->data.size() < 2 || le16(bof->data, 0) != kBiff8) return std::nullopt;
    for (;;) {
      const std::size_t at = records.position();
      const auto record = records.next();
      if (!record || record->id == kEof) return std::nullopt;
      if (record->id != kSst) continue;
      if (record->data.size() < 8) damagedStream("shared texts too short");
      SharedTexts out;
      out.at = at;
      SharedTextRecords in(records, record->data.substr(8));
      std::vector<const char*> unpaired;
      // Each text takes 3 bytes at least: the count stops at the stream's end.
      for (std::uint32_t k = 0, unique = le32(record->data, 4); k < unique; ++k) {
        const std::size_t count = in.number(2);
        const unsigned flags = in.number(1);
        const std::size_t runs = (flags & 8) ? in.number(2) : 0;
        const std::size_t extra = (flags & 4) ? in.number(4) : 0;
        std::size_t runOn = 0;
        bool nothing = false;
        std::string text =
            in.characters(count, (flags & 1) != 0, keep, runOn, nothing, findUnpaired ? &unpaired : nullptr);
        if (keep) out.texts.push_back(std::move(text));
        out.unreadableByFreexl = out.unreadableByFreexl || runOn > 1 || nothing;
        in.skip(4 * runs + extra);
        ++out.count;
      }
      for (const char* place : unpaired) out.unpaired.push_back(static_cast<std::size_t>(place - stream.data()));
      for (auto next = records.peek(); next && next->id == kContinue; next = records.peek()) records.next();
      out.end = records.position();
      return out;
    }
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

// The cells with content that the walks hold and no other reader gives
// (formula results, the texts the reader gives), counted with those the
// workbook holds already against kMaxCells before each is held: past it
// the walks end.
struct HeldCells {
  std::size_t count = 0;
  bool past = false;

  bool take() {
    past = past || count >= kMaxCells;
    if (!past) ++count;
    return !past;
  }
};

// Whether the workbook holds content at (row, column) of the sheet whose
// walk reads the record already: a result there takes no cell of its own.
struct HeldPlace {
  const HeldInSheet& inSheet;
  std::size_t sheet;
  bool operator()(std::size_t row, std::size_t column) const { return inSheet && inSheet(sheet, row, column); }
};

// The texts the reader gives the cells that name a shared text, where
// freexl is handed none, and the bytes it has given them: counted before
// each is copied.
struct GivenTexts {
  std::vector<std::string> texts;
  std::size_t bytes = 0;
  bool tooMuch = false;

  void give(std::string_view d, std::vector<FormulaResult>& out, HeldCells& held, const HeldPlace& placeHeld) {
    if (d.size() < 10) damagedStream("shared text cell too short");
    const std::uint32_t index = le32(d, 6);
    if (index >= texts.size()) return;  // freexl gives no text for it either
    const std::string& text = texts[index];
    if (text.size() > kMaxTextBytes - std::min(bytes, kMaxTextBytes)) {
      tooMuch = true;
      return;
    }
    if (!text.empty() && !placeHeld(le16(d, 0), le16(d, 2)) && !held.take()) return;
    bytes += text.size();
    out.push_back({le16(d, 0), le16(d, 2), Cell::fromText(text)});
  }
};

std::optional<GivenTexts> textsGivenByTheReader(std::string_view stream) {
  const auto found = readSharedTexts(stream, false);
  if (!found || !found->unreadableByFreexl) return std::nullopt;
  auto kept = readSharedTexts(stream, true);
  if (!kept) return std::nullopt;
  return GivenTexts{std::move(kept->texts)};
}

// What the records of a walk (walkTogether) hold for the stored results:
// its error cells, formula results and number cells, and what ended it.
struct Recorded {
  std::vector<FormulaResult> cells;
  std::vector<NumberCell> numbers;
  std::optional<std::string> unreadable;  // the cell whose result cannot be read
  std::optional<std::string> damage;      // what the stream's damage is
};

// One step of a sheet's walk for its stored results: its BOF when `first`,
// else a record of its main loop (a formula with the records of its text).
std::optional<std::size_t> recordedStep(std::string_view stream, std::size_t at, bool first, bool biff8,
                                        GivenTexts* given, HeldCells& held, const HeldPlace& placeHeld, Recorded& out) {
  if (held.past) return std::nullopt;
  try {
    Records records(stream, at);
    const auto record = records.next();
    if (first && (!record || record->id != kBof)) damagedStream("sheet does not start where the workbook says");
    if (first) return records.position();
    if (!record) return std::nullopt;
    ++sheetRecordsWalked;
    if (record->id == kEof) return std::nullopt;
    if (record->id == kBoolErr) {
      if (auto error = errorCell(record->data)) out.cells.push_back(std::move(*error));
    } else if (record->id == kNumber || record->id == kRk || record->id == kMulRk) {
      numberCells(*record, out.numbers);
    } else if (record->id == kLabelSst && given) {
      given->give(record->data, out.cells, held, placeHeld);
    } else if (record->id == kFormula) {
      if (record->data.size() < 20) damagedStream("formula record too short");
      FormulaResult cell{le16(record->data, 0), le16(record->data, 2), {}};
      auto value = storedResult(record->data, records, biff8);
      if (!value) {
        out.unreadable = cellAddress(cell.row, cell.column);
        return std::nullopt;
      }
      if (!value->isEmpty() && !placeHeld(cell.row, cell.column) && !held.take()) return std::nullopt;
      cell.value = std::move(*value);
      out.cells.push_back(std::move(cell));
    }
    if (held.past) return std::nullopt;
    return records.position();
  } catch (const std::runtime_error& e) {
    out.damage = e.what();
    return std::nullopt;
  }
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

// What the records of a walk set out in freexl: the rectangles of its
// DIMENSIONS records, each counted from the first row and column (the
// record's last row and column are one past the end), and the rectangle of
// its cells, which sizes a sheet without one.
struct LaidOut {
  bool dimensions = false;
  std::size_t declared = 0;
  CellExtent cells;
  void add(const LaidOut& after) {
    dimensions = dimensions || after.dimensions;
    declared = addCounts(declared, after.declared);
    cells.rows = std::max(cells.rows, after.cells.rows);
    cells.columns = std::max(cells.columns, after.cells.columns);
  }
  std::size_t total() const { return dimensions ? declared : cells.area(); }
};

// One step of the walk of the cells freexl sets out for a sheet: its BOF
// when `first` (elsewhere freexl selects no sheet), else a record of its
// main loop. Damage ends the walk where it is, as freexl has set out what it
// read before it.
std::optional<std::size_t> laidOutStep(std::string_view stream, std::size_t at, bool first, bool biff8, LaidOut& out) {
  try {
    Records records(stream, at);
    const auto record = records.next();
    if (!record || (first && record->id != kBof)) return std::nullopt;
    if (first) return records.position();
    ++sheetRecordsWalked;
    const std::string_view d = record->data;
    if (record->id == kEof) return std::nullopt;
    if (record->id == kDimensions) {
      out.dimensions = true;
      out.declared = biff8 ? addCounts(out.declared, multiplyCounts(le32(d, 4), le16(d, 10)))
                           : addCounts(out.declared, multiplyCounts(le16(d, 2), le16(d, 6)));
    } else if (record->id == kNumber || record->id == kRk || record->id == kMulRk || record->id == kLabel ||
               record->id == kLabelSst || record->id == kBoolErr) {
      out.cells.add(d);
    }
    return records.position();
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

constexpr std::size_t kNoSegment = std::numeric_limits<std::size_t>::max();

// A stretch of one walk, or of walks gone on as one, and where it goes on.
template <class Part>
struct Segment {
  Part part;
  std::size_t next = kNoSegment;
};

// The walks of sheets from their BOFs at `starts` (distinct offsets), taken
// together so that a record several of them reach is read once: records only
// lead forward, so the walk at the lowest place steps first, and walks that
// reach one record of their main loops go on from it as one, in a segment of
// their own. `step(at, first, part, origin)` reads the record at `at` (the
// walk's BOF when `first`) into `part` and returns where the walk goes on,
// nullopt where it ends; `origin` is the index in `starts` of the walk that
// reads it (of walks that met, one of theirs). The first segments are the
// walks' from `starts`, in their order; each segment goes on in a later one.
template <class Part, class Step>
std::vector<Segment<Part>> walkTogether(const std::vector<std::uint32_t>& starts, const Step& step) {
  struct Place {
    std::size_t at;
    bool first;
    std::size_t segment, origin;
    bool operator>(const Place& other) const { return std::tie(at, first) > std::tie(other.at, other.first); }
  };
  std::vector<Segment<Part>> segments(starts.size());
  std::priority_queue<Place, std::vector<Place>, std::greater<>> waiting;
  for (std::size_t k = 0; k < starts.size(); ++k) waiting.push({starts[k], true, k, k});
  const auto meets = [&](const Place& place) {
    return !place.first && !waiting.empty() && waiting.top().at == place.at && !waiting.top().first;
  };
  while (!waiting.empty()) {
    Place place = waiting.top();
    waiting.pop();
    if (meets(place)) {
      segments.emplace_back();
      segments[place.segment].next = segments.size() - 1;
      for (; meets(place); waiting.pop()) segments[waiting.top().segment].next = segments.size() - 1;
      place.segment = segments.size() - 1;
    }
    // On alone while no other walk waits at or before its place.
    for (auto at = step(place.at, place.first, segments[place.segment].part, place.origin); at;
         at = step(place.at, place.first, segments[place.segment].part, place.origin)) {
      place = {*at, false, place.segment, place.origin};
      if (!waiting.empty() && !(waiting.top() > place)) {
        waiting.push(place);
        break;
      }
    }
  }
  return segments;
}

// The distinct offsets of `sheets`, in order.
std::vector<std::uint32_t> startsOf(const std::vector<const BoundSheet*>& sheets) {
  std::vector<std::uint32_t> starts;
  for (const BoundSheet* sheet : sheets) starts.push_back(sheet->offset);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

std::size_t startIndex(const std::vector<std::uint32_t>& starts, std::uint32_t offset) {
  return static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), offset) - starts.begin());
}

}  // namespace

std::string cellAddress(std::size_t row, std::size_t column) {
  std::string letters;
  for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

namespace {

// The records of a segment, then those decided for the segment it goes on
// in (none where it ends), read as one list without copying either.
template <class Item>
class Joined {
 public:
  Joined(std::vector<Item>& own, const std::vector<Item>* after) : own_(own), after_(after) {}
  std::size_t size() const { return own_.size() + (after_ ? after_->size() : 0); }
  const Item& operator[](std::size_t k) const { return k < own_.size() ? own_[k] : (*after_)[k - own_.size()]; }
  // The items at `indices`, in their order: the segment's own moved out.
  std::vector<Item> take(const std::vector<std::size_t>& indices) {
    std::vector<Item> out;
    out.reserve(indices.size());
    for (const std::size_t k : indices) {
      if (k < own_.size())
        out.push_back(std::move(own_[k]));
      else
        out.push_back((*this)[k]);
    }
    return out;
  }

 private:
  std::vector<Item>& own_;
  const std::vector<Item>* after_;
};

// Of `items` (cells or numbers), in their order, the indices of those `keep`
// marks among the items of each place (their indices in order, `kept` to
// mark).
template <class Items, class Keep>
std::vector<std::size_t> keptByPlace(const Items& items, const Keep& keep) {
  const auto place = [&](std::size_t k) { return std::pair{items[k].row, items[k].column}; };
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return place(a) < place(b); });
  std::vector<bool> kept(items.size());
  for (auto first = order.begin(); first != order.end();) {
    const auto last = std::find_if(first, order.end(), [&](std::size_t k) { return place(k) != place(*first); });
    keep(std::span<const std::size_t>(first, last), kept);
    first = last;
  }
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < items.size(); ++k)
    if (kept[k]) out.push_back(k);
  return out;
}

struct Deciding {
  std::vector<std::size_t> cells, numbers;  // indices, in order
};

template <class Cells, class Numbers>
Deciding decidingOf(const Cells& cells, const Numbers& numbers) {
  const auto firstAndLastError = [&](std::span<const std::size_t> place, std::vector<bool>& kept) {
    const auto given = [&](std::size_t k) { return !cells[k].value.isEmpty(); };  // the others are never put in
    if (const auto first = std::find_if(place.begin(), place.end(), given); first != place.end()) kept[*first] = true;
    const auto error = std::find_if(place.rbegin(), place.rend(), [&](std::size_t k) { return cells[k].value.error; });
    if (error != place.rend()) kept[*error] = true;
  };
  const auto last = [](std::span<const std::size_t> place, std::vector<bool>& kept) { kept[place.back()] = true; };
  return {keptByPlace(cells, firstAndLastError), keptByPlace(numbers, last)};
}

template <class Cells>
std::size_t textBytesOf(const Cells& cells, const std::vector<std::size_t>& indices) {
  std::size_t bytes = 0;
  for (const std::size_t k : indices) bytes += cells[k].value.text.size();
  return bytes;
}

using Shared = std::shared_ptr<SheetFormulaResults>;

// The end of each segment's walk: the segment it ends in.
template <class Part>
std::vector<std::size_t> lastSegments(const std::vector<Segment<Part>>& segments) {
  std::vector<std::size_t> last(segments.size());
  for (std::size_t k = segments.size(); k-- > 0;) last[k] = segments[k].next == kNoSegment ? k : last[segments[k].next];
  return last;
}

// Throws for the first sheet whose walk ends in a result that cannot be
// read or in damage, as walking the sheets in their order would.
void throwWhereAWalkFails(const std::vector<const BoundSheet*>& sheets, const std::vector<std::uint32_t>& starts,
                          const std::vector<Segment<Recorded>>& segments) {
  const auto last = lastSegments(segments);
  for (const BoundSheet* sheet : sheets) {
    const Recorded& end = segments[last[startIndex(starts, sheet->offset)]].part;
    if (end.unreadable) throw UnreadableFormula(sheet->name, *end.unreadable);
    if (end.damage) throw std::runtime_error(*end.damage);
  }
}

// Counts results of records that sheets share, and the bytes of their
// texts, against the workbook's bounds (kMaxCells, kMaxTextBytes): those
// kept, and those given to the sheets, each of which puts them in place.
class SharedCounts {
 public:
  // Throws past a bound, counting nothing.
  void check(std::size_t cells, std::size_t textBytes) const {
    if (cells > kMaxCells - std::min(cells_, kMaxCells)) throw TooManySharedResults();
    if (textBytes > kMaxTextBytes - std::min(textBytes_, kMaxTextBytes)) throw TooMuchSharedText();
  }
  void add(std::size_t cells, std::size_t textBytes) {
    check(cells, textBytes);
    cells_ += cells;
    textBytes_ += textBytes;
  }

 private:
  std::size_t cells_ = 0, textBytes_ = 0;
};

// The places the results give cells at: a place given by several records
// (a number and a formula's result) is one cell.
std::size_t cellsOf(const SheetFormulaResults& results) { return results.places; }

template <class Cells, class Numbers>
std::size_t placesOf(const Cells& cells, const Numbers& numbers, const Deciding& deciding) {
  std::vector<std::uint64_t> places;
  places.reserve(deciding.cells.size() + deciding.numbers.size());
  const auto key = [](std::uint64_t row, std::uint64_t column) { return row << 32 | column; };
  for (const std::size_t k : deciding.cells) places.push_back(key(cells[k].row, cells[k].column));
  for (const std::size_t k : deciding.numbers) places.push_back(key(numbers[k].row, numbers[k].column));
  std::sort(places.begin(), places.end());
  return static_cast<std::size_t>(std::unique(places.begin(), places.end()) - places.begin());
}

std::size_t textBytesOf(const SheetFormulaResults& results) {
  std::size_t bytes = 0;
  for (const auto& cell : results.cells) bytes += cell.value.text.size();
  return bytes;
}

// Of a segment's own records, then those decided for the segment it goes on
// in (`after`, or none), those that decide a cell, the own ones moved out.
// With `kept`, counted there before they are copied: a segment keeps no
// fewer than the segment it goes on in, so a count that those alone would
// pass is refused before any is sorted.
Shared decided(Recorded& own, const SheetFormulaResults* after, SharedCounts* kept) {
  if (kept && after) kept->check(cellsOf(*after), 0);
  Joined<FormulaResult> cells(own.cells, after ? &after->cells : nullptr);
  Joined<NumberCell> numbers(own.numbers, after ? &after->numbers : nullptr);
  const Deciding deciding = decidingOf(cells, numbers);
  const std::size_t places = placesOf(cells, numbers, deciding);
  if (kept) kept->add(places, textBytesOf(cells, deciding.cells));
  return std::make_shared<SheetFormulaResults>(
      SheetFormulaResults{{}, cells.take(deciding.cells), numbers.take(deciding.numbers), places});
}

// Of the records from each segment on, those that decide a cell
// (decidingRecords), for the segments of walks that met another: each is the
// segment's own records before those of the segment it goes on in, so it is
// found from theirs, and a segment that adds nothing shares them.
std::vector<Shared> decidedFrom(std::vector<Segment<Recorded>>& segments, std::size_t walks, SharedCounts& kept) {
  std::vector<Shared> out(segments.size());
  for (std::size_t k = segments.size(); k-- > 0;) {
    Recorded& part = segments[k].part;
    const std::size_t next = segments[k].next;
    if (next == kNoSegment && k < walks) continue;  // a walk that met no other
    if (next != kNoSegment && part.cells.empty() && part.numbers.empty()) {
      out[k] = out[next];
      continue;
    }
    out[k] = decided(part, next == kNoSegment ? nullptr : out[next].get(), &kept);
  }
  return out;
}

}  // namespace

SheetFormulaResults decidingRecords(const SheetFormulaResults& recorded) {
  Recorded own{recorded.cells, recorded.numbers, {}, {}};
  SheetFormulaResults out = *decided(own, nullptr, nullptr);
  out.sheet = recorded.sheet;
  return out;
}

// A file may point any number of sheet records at one substream, or at
// substreams that run into one another: each record is walked once, and
// where the records of several sheets are shared, only those that decide a
// cell are kept, once for them all. Each sheet is given its results, and
// sheets given shared ones count them, and the bytes of their texts, as
// cells the reader puts in place, before any is.
std::vector<NamedSheetResults> biffSharedFormulaResults(std::string_view stream, std::size_t heldCells,
                                                        const HeldInSheet& heldInSheet) {
  Globals globals;
  readGlobals(stream, globals);
  std::vector<const BoundSheet*> sheets;
  for (const auto& sheet : globals.sheets)
    if (sheet.type == kWorksheet) sheets.push_back(&sheet);
  const auto starts = startsOf(sheets);
  const bool biff8 = globals.version == kBiff8;
  auto texts = textsGivenByTheReader(stream);
  HeldCells held{heldCells};
  // Sheets that share records hold the same cells there: the first of them
  // tells which places are held.
  std::vector<std::size_t> placeOfStart(starts.size(), globals.sheets.size());
  for (const BoundSheet* sheet : sheets) {
    std::size_t& place = placeOfStart[startIndex(starts, sheet->offset)];
    place = std::min(place, static_cast<std::size_t>(sheet - globals.sheets.data()));
  }
  auto segments = walkTogether<Recorded>(starts, [&](std::size_t at, bool first, Recorded& part, std::size_t origin) {
    return recordedStep(stream, at, first, biff8, texts ? &*texts : nullptr, held, {heldInSheet, placeOfStart[origin]},
                        part);
  });
  throwWhereAWalkFails(sheets, starts, segments);
  if (held.past) throw TooManySharedResults();
  if (texts && texts->tooMuch) throw TooMuchSharedText();
  std::vector<std::size_t> pointing(starts.size());
  for (const BoundSheet* sheet : sheets) ++pointing[startIndex(starts, sheet->offset)];
  SharedCounts kept, given;
  std::vector<Shared> results = decidedFrom(segments, starts.size(), kept);
  std::vector<NamedSheetResults> out;
  for (const BoundSheet* sheet : sheets) {
    const std::size_t k = startIndex(starts, sheet->offset);
    Shared& mine = results[k];
    if (!mine && pointing[k] > 1) {
      mine = decided(segments[k].part, nullptr, nullptr);
    } else if (!mine) {
      mine = std::make_shared<SheetFormulaResults>(
          SheetFormulaResults{{}, std::move(segments[k].part.cells), std::move(segments[k].part.numbers)});
    }
    if (mine->sheet.empty()) mine->sheet = sheet->name;
    if (pointing[k] > 1 || segments[k].next != kNoSegment) given.add(cellsOf(*mine), textBytesOf(*mine));
    out.push_back({sheet->name, static_cast<std::size_t>(sheet - globals.sheets.data()), mine});
  }
  return out;
}

std::vector<SheetFormulaResults> biffFormulaResults(std::string_view stream) {
  std::vector<SheetFormulaResults> out;
  for (const auto& named : biffSharedFormulaResults(stream)) {
    out.push_back(*named.results);
    out.back().sheet = named.sheet;
  }
  return out;
}

std::uint64_t biffSheetRecordsWalked() { return sheetRecordsWalked; }

namespace {

// Whether freexl names the sheet of this sheet record as boundSheet does:
// freexl takes any flag but 0 for 16-bit characters and ends a name at a
// NUL, and reads a BIFF5 name in the workbook's code page, where only some
// ASCII characters are sure to stand for themselves.
bool namedAlike(std::string_view data, bool biff8, bool utf16CodePage) {
  const std::size_t count = byteAt(data, 6);
  if (!biff8) {
    if (utf16CodePage || data.size() < 7 + count) return false;
    return std::all_of(data.begin() + 7, data.begin() + 7 + static_cast<std::ptrdiff_t>(count),
                       [](char c) { return c >= 0x20 && c < 0x7E && c != 0x5C; });
  }
  const unsigned char flag = byteAt(data, 7);
  if (flag > 1 || data.size() < 8 + count * (flag + 1u)) return false;
  for (std::size_t k = 0; k < count; ++k) {
    const unsigned unit = flag ? le16(data, 8 + 2 * k) : byteAt(data, 8 + k);
    if (unit < 0x20 || (unit >= 0xD800 && unit < 0xE000) || unit == 0xFEFF) return false;
  }
  return true;
}

// Which sheet records name a worksheet whose number cells the reader puts in
// place of freexl's: one the reader walks, named alike by both and by no
// other worksheet, so that freexl's sheet is surely the one walked.
std::vector<bool> overriddenSheets(std::string_view stream, const Globals& globals, bool utf16CodePage) {
  std::vector<bool> overridden;
  std::map<std::string, std::size_t> named;
  for (const auto& sheet : globals.sheets)
    if (sheet.type == kWorksheet) ++named[sheet.name];
  Records records(stream, 0);
  for (std::size_t k = 0; const auto record = records.next();) {
    if (record->id == kEof) break;
    if (record->id != kBoundSheet || k >= globals.sheets.size()) continue;
    const BoundSheet& sheet = globals.sheets[k++];
    overridden.push_back(sheet.type == kWorksheet && named[sheet.name] == 1 &&
                         namedAlike(record->data, globals.version == kBiff8, utf16CodePage));
  }
  return overridden;
}

// The places of the XF indices of a number record.
void numberFormatPlaces(const Record& record, std::size_t at, std::vector<std::size_t>& out) {
  const std::size_t size = record.data.size();
  if ((record.id == kNumber && size >= 14) || (record.id == kRk && size >= 10)) out.push_back(at + 4 + 4);
  if (record.id == kMulRk && size >= 12 && (size - 6) % 6 == 0)
    for (std::size_t k = 0; k < (size - 6) / 6; ++k) out.push_back(at + 4 + 4 + 6 * k);
}

// The records freexl reads from the stream's start, one after the other,
// until one of type and length 0 or the stream's end (damage included).
class FreexlRecords {
 public:
  explicit FreexlRecords(std::string_view stream) : records_(stream, 0) {}
  std::optional<Record> next() {
    at_ = records_.position();
    try {
      const auto record = records_.next();
      return record && (record->id != 0 || !record->data.empty()) ? record : std::nullopt;
    } catch (const std::runtime_error&) {
      return std::nullopt;
    }
  }
  std::size_t at() const { return at_; }  // of the record given last

 private:
  Records records_;
  std::size_t at_ = 0;
};

// The XF indices to leave out in the substreams of `stream` that freexl reads
// into a sheet listed `overridden`: the workbook's records up to their EOF,
// then substreams from a BOF to an EOF, each selecting the first sheet
// listed by its offset so far (CONTINUE records between them left alone).
// freexl counts the XF records wherever they stand.
std::vector<std::size_t> formatsToLeaveOut(std::string_view stream, const std::vector<bool>& overridden) {
  std::vector<std::size_t> places;
  std::map<std::uint32_t, bool> listed;  // the first of freexl's sheets so far at each offset: overridden
  std::size_t sheets = 0, xfs = 0;
  bool inSubstream = true, overriding = false;
  FreexlRecords records(stream);
  for (auto record = records.next(); record; record = records.next()) {
    if (record->id == kContinue || records.at() == 0) continue;
    if (!inSubstream) {
      if (record->id != kBof) break;  // freexl fails
      const auto first = listed.find(static_cast<std::uint32_t>(records.at()));
      inSubstream = true;
      overriding = first != listed.end() && first->second;
      continue;
    }
    if (record->id == kEof) inSubstream = overriding = false;
    if (record->id == kBoundSheet && record->data.size() < 8) return {};  // freexl reads what its buffer holds
    if (record->id == kBoundSheet) {
      listed.emplace(le32(record->data, 0), sheets < overridden.size() && overridden[sheets]);
      ++sheets;
    }
    xfs += record->id == kXf;
    if (overriding) numberFormatPlaces(*record, records.at(), places);
  }
  return xfs > kNoFormat ? std::vector<std::size_t>{} : places;
}

}  // namespace

std::vector<std::size_t> biffNumberFormatPlaces(std::string_view stream) {
  Globals globals;
  try {
    readGlobals(stream, globals);
  } catch (const std::runtime_error&) {
    return {};  // the reader refuses the file
  }
  if ((globals.version != kBiff5 && globals.version != kBiff8) || globals.encrypted) return {};
  bool utf16CodePage = false;
  Records records(stream, 0);
  for (std::optional<Record> record; (record = records.next()) && record->id != kEof;)
    utf16CodePage = utf16CodePage ||
                    (record->id == kCodePage && record->data.size() >= 2 && le16(record->data, 0) == kUtf16CodePage);
  return formatsToLeaveOut(stream, overriddenSheets(stream, globals, utf16CodePage));
}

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
  // Each record walked once, however many sheets reach it; none past the
  // sheets' bound, which their count refuses.
  std::vector<DeclaredSheet> out;
  if (globals.sheets.size() > kMaxSheets) {
    for (const auto& sheet : globals.sheets) out.push_back({sheet.name, 0});
    return out;
  }
  std::vector<const BoundSheet*> sheets;
  for (const auto& sheet : globals.sheets) sheets.push_back(&sheet);
  const auto starts = startsOf(sheets);
  const bool biff8 = globals.version == kBiff8;
  auto segments = walkTogether<LaidOut>(starts, [&](std::size_t at, bool first, LaidOut& part, std::size_t) {
    return laidOutStep(stream, at, first, biff8, part);
  });
  for (std::size_t k = segments.size(); k-- > 0;)
    if (segments[k].next != kNoSegment) segments[k].part.add(segments[segments[k].next].part);
  for (const BoundSheet* sheet : sheets)
    out.push_back({sheet->name, segments[startIndex(starts, sheet->offset)].part.total()});
  return out;
}

bool biffSharedTextsLeftToTheReader(std::string_view stream) {
  const auto found = readSharedTexts(stream, false);
  return found && found->unreadableByFreexl;
}

// freexl takes a shared text of no characters for a damaged file, and reads
// no record longer than 8,224 bytes, so no text it cannot read can be
// handed to it in other records: the records that hold the texts and the
// cells that name them are made records it passes over, each in its place,
// and those cells are left to the reader. Records are found one after the
// other from the stream's start, as freexl reads them.
void biffHideSharedTexts(std::string& stream) {
  const auto found = readSharedTexts(stream, false);
  if (!found) return;
  const auto hide = [&](std::size_t at) {
    stream[at] = static_cast<char>(kFiller & 0xFF);
    stream[at + 1] = static_cast<char>(kFiller >> 8);
  };
  for (std::size_t at = found->at; at < found->end; at += 4 + le16(stream, at + 2)) hide(at);
  FreexlRecords records(stream);
  for (auto record = records.next(); record; record = records.next())
    if (record->id == kLabelSst) hide(records.at());
}

// Where the characters of a record's own text begin, and how many: a LABEL
// record's cell text, a BOUNDSHEET record's sheet name. Nothing for any other
// record, or one too short to hold the text's flag byte.
struct RecordText {
  std::size_t at = 0, count = 0;
  bool wide = false;
};

std::optional<RecordText> recordText(const Record& record) {
  if (record.id == kLabel && record.data.size() >= 9)
    return RecordText{9, le16(record.data, 6), (byteAt(record.data, 8) & 1) != 0};
  if (record.id == kBoundSheet && record.data.size() >= 8)
    return RecordText{8, byteAt(record.data, 6), (byteAt(record.data, 7) & 1) != 0};
  return std::nullopt;
}

// Those of the shared texts, and of the texts of LABEL records and the
// sheets' names as freexl finds them one after the other.
void biffReplaceUnpairedSurrogates(std::string& stream) {
  if (stream.size() < 6 || le16(stream, 4) != kBiff8) return;
  std::vector<std::size_t> places;
  if (const auto found = readSharedTexts(stream, false, true)) places = found->unpaired;
  FreexlRecords records(stream);
  for (auto record = records.next(); record; record = records.next()) {
    const auto text = recordText(*record);
    if (!text) continue;
    std::vector<const char*> unpaired;
    try {
      StringReader(record->data, text->at, true).read(text->count, text->wide, nullptr, &unpaired);
    } catch (const std::runtime_error&) {
      continue;  // freexl reads what its record holds
    }
    for (const char* place : unpaired) places.push_back(static_cast<std::size_t>(place - stream.data()));
  }
  for (const std::size_t at : places) {
    stream[at] = static_cast<char>(0xFD);
    stream[at + 1] = static_cast<char>(0xFF);
  }
}

}  // namespace qelm::platform::workbook::detail
