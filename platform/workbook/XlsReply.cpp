#include "platform/workbook/XlsReply.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>
#include <system_error>

#include "platform/workbook/ChildProcess.h"
#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

namespace {

// Record tags.
constexpr char kSheetRecord = 'S';  // the sheet's name; its cells follow
constexpr char kCellRecord = 'C';   // row, column, kind, [number], text
constexpr char kTextRecord = 'T';   // a formula text, numbered in order
// Of the last sheet: a formula cell, or a run of cells along a row
// (FormulaCell): row, column, origin row and column, text number, flags,
// cells, and the text number of each cell where they vary.
constexpr char kFormulaRecord = 'F';
constexpr char kEmptyTextsRecord = 'X';  // column, first and last row: of the last sheet
// Column, first and last row of the last sheet's cells that read as empty
// texts (SheetRows::EmptyTextRun): set out in no cell record.
constexpr char kSheetEmptyTextsRecord = 'P';
constexpr char kOpeningErrorRecord = 'O';  // the message
constexpr char kSheetErrorRecord = 'E';    // the message
constexpr char kEndRecord = 'Z';           // nothing; the reply is whole

constexpr std::size_t kHeaderBytes = 1 + sizeof(std::uint32_t);
constexpr std::size_t kCellFixedBytes = 2 * sizeof(std::uint32_t) + 1;
constexpr std::size_t kFormulaBytes = 6 * sizeof(std::uint32_t) + 1;
constexpr std::size_t kEmptyTextsBytes = 3 * sizeof(std::uint32_t);

// A formula run's flags.
constexpr char kArrayPart = 1;    // its cells are parts of an array formula
constexpr char kOriginMoves = 2;  // FormulaCell::originMoves
constexpr char kTextsVary = 4;    // each cell's text number follows

// A cell's kind byte.
enum CellKind : char { kTextCell = 0, kNumberCell = 1, kLogicalCell = 2, kErrorCell = 3 };

template <typename T>
void put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

void putRecord(std::string& out, char tag, std::string_view payload) {
  out += tag;
  put(out, static_cast<std::uint32_t>(payload.size()));
  out += payload;
}

std::string cellPayload(std::size_t row, std::size_t column, const Cell& cell) {
  std::string payload;
  put(payload, static_cast<std::uint32_t>(row));
  put(payload, static_cast<std::uint32_t>(column));
  payload += cell.number ? kNumberCell : cell.logical ? kLogicalCell : cell.error ? kErrorCell : kTextCell;
  if (cell.number) put(payload, *cell.number);
  payload += cell.text;
  return payload;
}

// The formula cells of one sheet, in their order, a record for each run,
// calling flush() after each.
template <class Flush>
void putFormulas(std::string& out, const FormulaSet& formulas, std::span<const std::size_t> order, const Flush& flush) {
  for (const std::size_t k : order) {
    const FormulaCell& run = formulas.cells[k];
    const std::size_t texts = run.textsVary ? run.count : 0;
    out += kFormulaRecord;
    put(out, static_cast<std::uint32_t>(kFormulaBytes + texts * sizeof(std::uint32_t)));
    for (const std::uint32_t n : {run.row, run.column, run.originRow, run.originColumn, run.text}) put(out, n);
    out += static_cast<char>((run.arrayPart ? kArrayPart : 0) | (run.originMoves ? kOriginMoves : 0) |
                             (run.textsVary ? kTextsVary : 0));
    put(out, run.count);
    for (std::size_t t = 0; t < texts; ++t) put(out, formulas.cellTexts[run.text + t]);
    flush();
  }
}

template <class Run>
std::string emptyTextsPayload(const Run& texts) {
  std::string payload;
  put(payload, texts.column);
  put(payload, texts.firstRow);
  put(payload, texts.lastRow);
  return payload;
}

// Reads the records one after the other, refusing any that runs past the end.
class ReplyRecords {
 public:
  explicit ReplyRecords(std::string_view bytes) : rest_(bytes) {}
  bool empty() const { return rest_.empty(); }
  std::pair<char, std::string_view> next() {
    if (rest_.size() < kHeaderBytes) throw std::runtime_error("reply cut short");
    const char tag = rest_[0];
    const auto length = take<std::uint32_t>(rest_.substr(1));
    rest_.remove_prefix(kHeaderBytes);
    if (length > rest_.size()) throw std::runtime_error("reply cut short");
    const auto payload = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return {tag, payload};
  }
  template <typename T>
  static T take(std::string_view bytes) {
    if (bytes.size() < sizeof(T)) throw std::runtime_error("record too short");
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
  }

 private:
  std::string_view rest_;
};

// `area` holds each cell within the formats' largest sheet; `cells` counts
// the places taken, refused past kMaxCells before the next is held.
void readCell(std::string_view payload, Sheet& sheet, WorkbookArea& area, std::size_t& cells,
              const std::filesystem::path& file) {
  if (payload.size() < kCellFixedBytes) throw std::runtime_error("cell record too short");
  const std::size_t row = ReplyRecords::take<std::uint32_t>(payload);
  const std::size_t column = ReplyRecords::take<std::uint32_t>(payload.substr(sizeof(std::uint32_t)));
  const char kind = payload[2 * sizeof(std::uint32_t)];
  if (kind != kTextCell && kind != kNumberCell && kind != kLogicalCell && kind != kErrorCell)
    throw std::runtime_error("unknown cell kind");
  payload.remove_prefix(kCellFixedBytes);
  Cell cell;
  cell.logical = kind == kLogicalCell;
  cell.error = kind == kErrorCell;
  if (kind == kNumberCell) {
    cell.number = ReplyRecords::take<double>(payload);
    payload.remove_prefix(sizeof(double));
  }
  cell.text = std::string(payload);
  cell.emptyText = kind == kTextCell && cell.text.empty();  // no other empty cell is sent
  area.grow(row + 1, column + 1);
  // A place sent twice holds one cell.
  if (!sheet.rows.holds(row, column) && ++cells > kMaxCells) throw tooManyCells(file);
  sheet.setCell(row, column, std::move(cell));
}

// A run of formula cells, appended to `into`; `cells` counts the cells of
// the runs taken so far, at most kMaxCells in all (a formula's result is
// held in its sheet), each within the formats' largest sheet.
void readFormulaRun(std::string_view payload, std::size_t sheetIndex, FormulaSet& into, std::size_t& cells,
                    WorkbookArea& area) {
  if (payload.size() < kFormulaBytes) throw std::runtime_error("formula record too short");
  const auto number = [&](std::size_t k) {
    return ReplyRecords::take<std::uint32_t>(payload.substr(k * sizeof(std::uint32_t)));
  };
  FormulaCell run(sheetIndex, number(0), number(1), number(4), number(2), number(3));
  const char flags = payload[5 * sizeof(std::uint32_t)];
  run.count = ReplyRecords::take<std::uint32_t>(payload.substr(5 * sizeof(std::uint32_t) + 1));
  run.arrayPart = (flags & kArrayPart) != 0;
  run.originMoves = (flags & kOriginMoves) != 0;
  run.textsVary = (flags & kTextsVary) != 0;
  if ((flags & ~(kArrayPart | kOriginMoves | kTextsVary)) != 0) throw std::runtime_error("unknown formula flags");
  if (run.count == 0 || run.count > kMaxCells - std::min(cells, kMaxCells))
    throw std::runtime_error("too many formulas");
  const std::size_t texts = run.textsVary ? run.count : 0;
  if (payload.size() != kFormulaBytes + texts * sizeof(std::uint32_t))
    throw std::runtime_error("formula record of another size");
  if (run.originMoves && std::uint64_t{run.originColumn} + run.count - 1 > std::numeric_limits<std::uint32_t>::max())
    throw std::runtime_error("formula origin past any sheet");
  area.grow(std::size_t{run.row} + 1, std::size_t{run.column} + run.count);
  if (run.textsVary) {
    run.text = static_cast<std::uint32_t>(into.cellTexts.size());
    for (std::size_t t = 0; t < texts; ++t) {
      const std::uint32_t text = ReplyRecords::take<std::uint32_t>(payload.substr(kFormulaBytes + t * 4));
      if (text >= into.texts.size()) throw std::runtime_error("formula text not sent");
      into.cellTexts.push_back(text);
    }
  } else if (run.text >= into.texts.size()) {
    throw std::runtime_error("formula text not sent");
  }
  cells += run.count;
  into.cells.push_back(run);
}

EmptyTexts readEmptyTexts(std::string_view payload, std::size_t sheetIndex) {
  if (payload.size() != kEmptyTextsBytes) throw std::runtime_error("empty texts record of another size");
  const auto number = [&](std::size_t k) { return ReplyRecords::take<std::uint32_t>(payload.substr(k * 4)); };
  const EmptyTexts texts{static_cast<std::uint32_t>(sheetIndex), number(0), number(1), number(2)};
  if (texts.column >= kMaxColumns || texts.firstRow > texts.lastRow || texts.lastRow >= kMaxRows)
    throw std::runtime_error("empty texts outside the sheet");
  return texts;
}

SheetRows::EmptyTextRun readSheetEmptyTexts(std::string_view payload) {
  const EmptyTexts texts = readEmptyTexts(payload, 0);
  return {texts.column, texts.firstRow, texts.lastRow};
}

// The indices of `items` grouped by their sheet, each group in the items'
// order (a counting sort): the reply is written in one pass however many
// sheets stand beside how many formulas. Items of no sheet are left out.
template <class Item>
class BySheet {
 public:
  BySheet(const std::vector<Item>& items, std::size_t sheets) : first_(sheets + 1, 0) {
    for (const Item& item : items)
      if (item.sheet < sheets) ++first_[item.sheet + 1];
    for (std::size_t s = 0; s < sheets; ++s) first_[s + 1] += first_[s];
    order_.resize(first_[sheets]);
    std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
    for (std::size_t k = 0; k < items.size(); ++k)
      if (items[k].sheet < sheets) order_[next[items[k].sheet]++] = k;
  }
  // The indices of the items of sheet `s`, in order.
  std::span<const std::size_t> of(std::size_t s) const {
    return std::span(order_).subspan(first_[s], first_[s + 1] - first_[s]);
  }

 private:
  std::vector<std::size_t> first_;  // where each sheet's indices start in order_
  std::vector<std::size_t> order_;
};

}  // namespace

namespace {

// The bytes the reply takes, so that it is written into memory taken once: a
// reply of millions of formulas would otherwise be copied as it grows.
std::size_t replyBytes(const XlsReply& reply) {
  std::size_t bytes = kHeaderBytes;  // the end
  const auto record = [&](std::size_t payload) { bytes += kHeaderBytes + payload; };
  if (reply.openingError) record(reply.openingError->size());
  if (reply.sheetError) record(reply.sheetError->size());
  for (const auto& text : reply.formulas.texts) record(text.size());
  for (const FormulaCell& run : reply.formulas.cells)
    record(kFormulaBytes + (run.textsVary ? run.count * sizeof(std::uint32_t) : 0));
  bytes += reply.formulas.emptyTexts.size() * (kHeaderBytes + kEmptyTextsBytes);
  for (const Sheet& sheet : reply.sheets) {
    record(sheet.name.size());
    sheet.forEachCell([&](std::size_t, std::size_t, const Cell& cell) {
      if (!cell.holdsNothing()) record(kCellFixedBytes + (cell.number ? sizeof(double) : 0) + cell.text.size());
    });
    bytes += sheet.rows.emptyTexts().size() * (kHeaderBytes + kEmptyTextsBytes);
  }
  return bytes;
}

// Writes the reply's records into `out`, calling flush() after each.
template <class Flush>
void encodeInto(std::string& out, const XlsReply& reply, const Flush& flush) {
  const auto record = [&](char tag, std::string_view payload) {
    putRecord(out, tag, payload);
    flush();
  };
  if (reply.openingError) record(kOpeningErrorRecord, *reply.openingError);
  for (const auto& text : reply.formulas.texts) record(kTextRecord, text);
  const BySheet formulas(reply.formulas.cells, reply.sheets.size());
  const BySheet emptyTexts(reply.formulas.emptyTexts, reply.sheets.size());
  for (std::size_t s = 0; s < reply.sheets.size(); ++s) {
    const Sheet& sheet = reply.sheets[s];
    record(kSheetRecord, sheet.name);
    sheet.forEachCell([&](std::size_t r, std::size_t c, const Cell& cell) {
      if (!cell.holdsNothing()) record(kCellRecord, cellPayload(r, c, cell));
    });
    for (const auto& run : sheet.rows.emptyTexts()) record(kSheetEmptyTextsRecord, emptyTextsPayload(run));
    putFormulas(out, reply.formulas, formulas.of(s), flush);
    for (const std::size_t k : emptyTexts.of(s))
      record(kEmptyTextsRecord, emptyTextsPayload(reply.formulas.emptyTexts[k]));
  }
  if (reply.sheetError) record(kSheetErrorRecord, *reply.sheetError);
  record(kEndRecord, {});
}

// The child writes its reply a piece of this size at a time as it is made,
// so the reply never stands beside the sheets whole.
constexpr std::size_t kReplyPieceBytes = 1 << 20;

}  // namespace

std::string encodeXlsReply(const XlsReply& reply) {
  std::string out;
  out.reserve(replyBytes(reply));
  encodeInto(out, reply, [] {});
  return out;
}

bool writeXlsReply(int fd, const XlsReply& reply) {
  std::string out;
  out.reserve(kReplyPieceBytes);
  bool written = true;
  const auto flush = [&](bool always) {
    if (!always && out.size() < kReplyPieceBytes) return;
    written = written && writeAll(fd, out);
    out.clear();
  };
  encodeInto(out, reply, [&] { flush(false); });
  flush(true);
  return written;
}

namespace {

// Takes the reply as it comes, record by record, so that the parent never
// holds it whole beside the sheets it makes of it.
class ReplyDecoder {
 public:
  explicit ReplyDecoder(const std::filesystem::path& file) : file_(file), area_(file) {}

  // The next bytes of the reply: each record whole in them is read, the
  // rest kept until it is.
  void take(std::string_view bytes) {
    if (ended_ && !bytes.empty()) throw std::runtime_error("bytes after the end of the reply");
    if (!pending_.empty()) {
      pending_ += bytes;
      pending_.erase(0, readRecords(pending_));
      return;
    }
    bytes.remove_prefix(readRecords(bytes));
    pending_ = bytes;
  }

  XlsReply finish() {
    if (!ended_ || !pending_.empty()) throw std::runtime_error("reply cut short");
    return std::move(reply_);
  }

 private:
  // Reads the whole records at the start of `bytes`; returns the bytes read.
  std::size_t readRecords(std::string_view bytes) {
    std::size_t read = 0;
    while (!ended_ && bytes.size() - read >= kHeaderBytes) {
      const auto length = ReplyRecords::take<std::uint32_t>(bytes.substr(read + 1));
      if (length > bytes.size() - read - kHeaderBytes) break;
      record(bytes[read], bytes.substr(read + kHeaderBytes, length));
      read += kHeaderBytes + length;
    }
    if (ended_ && read < bytes.size()) throw std::runtime_error("bytes after the end of the reply");
    return read;
  }

  void endSheet() {
    const auto before = [](const SheetRows::EmptyTextRun& x, const SheetRows::EmptyTextRun& y) {
      return x.column < y.column || (x.column == y.column && x.lastRow < y.firstRow);
    };
    for (std::size_t k = 1; k < sheetRuns_.size(); ++k)
      if (!before(sheetRuns_[k - 1], sheetRuns_[k])) throw std::runtime_error("empty texts out of order");
    if (!reply_.sheets.empty()) reply_.sheets.back().rows.setEmptyTexts(std::move(sheetRuns_));
    sheetRuns_.clear();
  }

  // The child counts formula texts with the cells' texts and sends each once
  // (one per formula cell at most): more is no reply of a working child, and
  // is refused before it is held.
  void takeText(std::string_view payload) {
    if (++texts_ > kMaxCells || payload.size() > kMaxTextBytes - textBytes_)
      throw std::runtime_error("more formula texts than a workbook");
    textBytes_ += payload.size();
    reply_.formulas.texts.emplace_back(payload);
  }

  void record(char tag, std::string_view payload) {
    switch (tag) {
      case kSheetRecord:
        endSheet();
        area_.startSheet(std::string(payload));
        reply_.sheets.push_back(Sheet{std::string(payload), {}});
        break;
      case kCellRecord:
        if (reply_.sheets.empty()) throw std::runtime_error("cell before any sheet");
        readCell(payload, reply_.sheets.back(), area_, cells_, file_);
        break;
      case kFormulaRecord:
        if (reply_.sheets.empty()) throw std::runtime_error("formula before any sheet");
        readFormulaRun(payload, reply_.sheets.size() - 1, reply_.formulas, formulaCells_, area_);
        break;
      case kEmptyTextsRecord:
        if (reply_.sheets.empty()) throw std::runtime_error("empty texts before any sheet");
        if (reply_.formulas.emptyTexts.size() >= kMaxCells) throw std::runtime_error("too many empty texts");
        reply_.formulas.emptyTexts.push_back(readEmptyTexts(payload, reply_.sheets.size() - 1));
        break;
      case kSheetEmptyTextsRecord:
        if (reply_.sheets.empty()) throw std::runtime_error("empty texts before any sheet");
        if (++sheetEmptyTexts_ > kMaxCells) throw std::runtime_error("too many empty texts");
        sheetRuns_.push_back(readSheetEmptyTexts(payload));
        break;
      case kTextRecord:
        takeText(payload);
        break;
      case kOpeningErrorRecord:
        reply_.openingError = std::string(payload);
        break;
      case kSheetErrorRecord:
        reply_.sheetError = std::string(payload);
        break;
      case kEndRecord:
        endSheet();
        ended_ = true;
        break;
      default:
        throw std::runtime_error("unknown record in the reply");
    }
  }

  std::filesystem::path file_;
  XlsReply reply_;
  WorkbookArea area_;
  std::size_t formulaCells_ = 0, cells_ = 0, sheetEmptyTexts_ = 0, texts_ = 0, textBytes_ = 0;
  std::vector<SheetRows::EmptyTextRun> sheetRuns_;  // of the last sheet
  std::string pending_;                             // the start of a record not yet whole
  bool ended_ = false;
};

}  // namespace

XlsReply decodeXlsReply(const std::filesystem::path& file, std::string_view bytes) {
  ReplyDecoder decoder(file);
  decoder.take(bytes);
  return decoder.finish();
}

namespace {

// A library may be asked for every cell of the area a sheet declares, so a
// small file declaring millions of rows takes it seconds: the bound on the
// child's own processor time leaves room for that and grows with the file,
// so that only a runaway reading reaches it, however busy the machine. The
// child's memory has a ceiling above what the read bounds let a workbook
// take, for the same reason.
ChildLimits limitsFor(const std::filesystem::path& file) {
  constexpr auto kBaseTime = std::chrono::seconds(60);
  constexpr auto kTimePerMegabyte = std::chrono::seconds(2);
  constexpr std::size_t kMegabyte = 1 << 20;
  constexpr std::size_t kMaxReplyBytes = std::size_t{512} << 20;
  constexpr std::size_t kExtraAddressSpace = std::size_t{4} << 30;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  const auto megabytes = ec ? 0 : static_cast<long>(size / kMegabyte);
  return {(kBaseTime + kTimePerMegabyte * megabytes) * kCheckedBuildSlowdown, kMaxReplyBytes, kExtraAddressSpace};
}

// "The file "x" took more than 72 seconds to read, ...": a slow reading is
// no sign of damage.
WorkbookError tooSlow(const std::filesystem::path& file, std::chrono::milliseconds time) {
  return WorkbookError("The file " + quoted(file) + " took more than " +
                       std::to_string(std::chrono::ceil<std::chrono::seconds>(time).count()) +
                       " seconds to read, more than a workbook of these data.");
}

}  // namespace

XlsReply readInChild(const std::filesystem::path& file, const std::function<XlsReply()>& read,
                     const WorkbookError& damaged, const std::optional<ChildLimits>& given) {
  const ChildLimits limits = given ? *given : limitsFor(file);
  ChildResult child{ChildOutcome::Failed, {}};
  // The reply is read as it comes; a fault found in it is told once the
  // child has ended, as the child's own end comes first.
  ReplyDecoder decoder(file);
  std::exception_ptr fault;
  try {
    child = runInChild(
        [&read](int fd) {
          if (!writeXlsReply(fd, read())) throw std::runtime_error("reply not taken");
        },
        limits,
        [&](std::string_view bytes) {
          if (fault) return;
          try {
            decoder.take(bytes);
          } catch (...) {
            fault = std::current_exception();
          }
        });
  } catch (const std::system_error& e) {
    throw WorkbookError("The file " + quoted(file) + " cannot be read: " + e.what() + ".");
  }
  switch (child.outcome) {
    case ChildOutcome::Finished:
      break;
    case ChildOutcome::TooLarge:
      throw WorkbookError("The file " + quoted(file) + " is too large to import.");
    case ChildOutcome::OutOfMemory:
      throw outOfMemory(file);
    case ChildOutcome::TooSlow:
      throw tooSlow(file, limits.time);
    case ChildOutcome::TimedOut:
      throw tooSlow(file, limits.wall());
    case ChildOutcome::Failed:
      throw damaged;
  }
  try {
    if (fault) std::rethrow_exception(fault);
    return decoder.finish();
  } catch (const WorkbookError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;  // readWorkbook names the file
  } catch (const std::exception&) {
    throw damaged;
  }
}

}  // namespace qelm::platform::workbook::detail
