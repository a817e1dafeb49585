#include "platform/workbook/XlsReply.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#include "platform/workbook/ChildProcess.h"
#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

namespace {

// Record tags.
constexpr char kSheet = 'S';         // the sheet's name; its cells follow
constexpr char kCell = 'C';          // row, column, kind, [number], text
constexpr char kFormula = 'F';       // row, column, origin row and column, array part, text: of the last sheet
constexpr char kOpeningError = 'O';  // the message
constexpr char kSheetError = 'E';    // the message
constexpr char kEnd = 'Z';           // nothing; the reply is whole

constexpr std::size_t kHeaderBytes = 1 + sizeof(std::uint32_t);
constexpr std::size_t kCellFixedBytes = 2 * sizeof(std::uint32_t) + 1;
constexpr std::size_t kFormulaFixedBytes = 4 * sizeof(std::uint32_t) + 1;

// A cell's kind byte.
enum CellKind : char { kTextCell = 0, kNumberCell = 1, kLogicalCell = 2 };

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
  payload += cell.number ? kNumberCell : cell.logical ? kLogicalCell : kTextCell;
  if (cell.number) put(payload, *cell.number);
  payload += cell.text;
  return payload;
}

std::string formulaPayload(const FormulaCell& formula, const std::string& text) {
  std::string payload;
  put(payload, static_cast<std::uint32_t>(formula.row));
  put(payload, static_cast<std::uint32_t>(formula.column));
  put(payload, static_cast<std::uint32_t>(formula.originRow));
  put(payload, static_cast<std::uint32_t>(formula.originColumn));
  payload += static_cast<char>(formula.arrayPart ? 1 : 0);
  payload += text;
  return payload;
}

// Reads the records one after the other, refusing any that runs past the end.
class Records {
 public:
  explicit Records(std::string_view bytes) : rest_(bytes) {}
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

// `columns` is the widest row of the sheet so far (counting it each time
// would take a pass over the rows per cell).
void readCell(std::string_view payload, Sheet& sheet, std::size_t& columns) {
  if (payload.size() < kCellFixedBytes) throw std::runtime_error("cell record too short");
  const std::size_t row = Records::take<std::uint32_t>(payload);
  const std::size_t column = Records::take<std::uint32_t>(payload.substr(sizeof(std::uint32_t)));
  const char kind = payload[2 * sizeof(std::uint32_t)];
  if (kind != kTextCell && kind != kNumberCell && kind != kLogicalCell) throw std::runtime_error("unknown cell kind");
  payload.remove_prefix(kCellFixedBytes);
  Cell cell;
  cell.logical = kind == kLogicalCell;
  if (kind == kNumberCell) {
    cell.number = Records::take<double>(payload);
    payload.remove_prefix(sizeof(double));
  }
  cell.text = std::string(payload);
  columns = std::max(columns, column + 1);
  checkSheetSize(sheet.name, std::max(sheet.rowCount(), row + 1), columns);
  sheet.setCell(row, column, std::move(cell));
}

// The cells of a shared formula carry its text each; it is kept once.
void readFormula(std::string_view payload, const Sheet& sheet, std::size_t sheetIndex, std::size_t columns,
                 FormulaSet& formulas, std::unordered_map<std::string, std::size_t>& textIndex) {
  if (payload.size() < kFormulaFixedBytes) throw std::runtime_error("formula record too short");
  FormulaCell formula;
  formula.sheet = sheetIndex;
  const auto number = [&](std::size_t k) {
    return static_cast<std::size_t>(Records::take<std::uint32_t>(payload.substr(k * sizeof(std::uint32_t))));
  };
  formula.row = number(0);
  formula.column = number(1);
  formula.originRow = number(2);
  formula.originColumn = number(3);
  formula.arrayPart = payload[4 * sizeof(std::uint32_t)] != 0;
  const auto [text, added] =
      textIndex.try_emplace(std::string(payload.substr(kFormulaFixedBytes)), formulas.texts.size());
  if (added) formulas.texts.push_back(text->first);
  formula.text = text->second;
  checkSheetSize(sheet.name, std::max(sheet.rowCount(), formula.row + 1), std::max(columns, formula.column + 1));
  formulas.cells.push_back(formula);
}

}  // namespace

std::string encodeXlsReply(const XlsReply& reply) {
  std::string out;
  if (reply.openingError) putRecord(out, kOpeningError, *reply.openingError);
  for (const auto& sheet : reply.sheets) {
    putRecord(out, kSheet, sheet.name);
    for (std::size_t r = 0; r < sheet.rowCount(); ++r)
      for (std::size_t c = 0; c < sheet.rows[r].size(); ++c)
        if (!sheet.rows[r][c].isEmpty()) putRecord(out, kCell, cellPayload(r, c, sheet.rows[r][c]));
    const auto index = static_cast<std::size_t>(&sheet - reply.sheets.data());
    for (const auto& f : reply.formulas.cells)
      if (f.sheet == index) putRecord(out, kFormula, formulaPayload(f, reply.formulas.texts.at(f.text)));
  }
  if (reply.sheetError) putRecord(out, kSheetError, *reply.sheetError);
  putRecord(out, kEnd, {});
  return out;
}

XlsReply decodeXlsReply(std::string_view bytes) {
  XlsReply reply;
  Records records(bytes);
  std::size_t columns = 0;
  std::unordered_map<std::string, std::size_t> textIndex;
  for (;;) {
    const auto [tag, payload] = records.next();
    switch (tag) {
      case kSheet:
        reply.sheets.push_back(Sheet{std::string(payload), {}});
        columns = 0;
        break;
      case kCell:
        if (reply.sheets.empty()) throw std::runtime_error("cell before any sheet");
        readCell(payload, reply.sheets.back(), columns);
        break;
      case kFormula:
        if (reply.sheets.empty()) throw std::runtime_error("formula before any sheet");
        readFormula(payload, reply.sheets.back(), reply.sheets.size() - 1, columns, reply.formulas, textIndex);
        break;
      case kOpeningError:
        reply.openingError = std::string(payload);
        break;
      case kSheetError:
        reply.sheetError = std::string(payload);
        break;
      case kEnd:
        if (!records.empty()) throw std::runtime_error("bytes after the end of the reply");
        return reply;
      default:
        throw std::runtime_error("unknown record in the reply");
    }
  }
}

namespace {

// A library may be asked for every cell of the area a sheet declares, so a
// small file declaring millions of rows takes it seconds (more on a busy machine):
// the bound leaves room for that and grows with the file, so that only a hang
// reaches it.
ChildLimits limitsFor(const std::filesystem::path& file) {
  constexpr auto kBaseTime = std::chrono::seconds(60);
  constexpr auto kTimePerMegabyte = std::chrono::seconds(2);
  constexpr std::size_t kMegabyte = 1 << 20;
  constexpr std::size_t kMaxReplyBytes = std::size_t{512} << 20;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  const auto megabytes = ec ? 0 : static_cast<long>(size / kMegabyte);
  return {kBaseTime + kTimePerMegabyte * megabytes, kMaxReplyBytes};
}

}  // namespace

XlsReply readInChild(const std::filesystem::path& file, const std::function<XlsReply()>& read,
                     const WorkbookError& damaged) {
  ChildResult child{ChildOutcome::Failed, {}};
  try {
    child = runInChild(
        [&read](int fd) {
          if (!writeAll(fd, encodeXlsReply(read()))) throw std::runtime_error("reply not taken");
        },
        limitsFor(file));
  } catch (const std::system_error& e) {
    throw WorkbookError("The file " + quoted(file) + " cannot be read: " + e.what() + ".");
  }
  if (child.outcome == ChildOutcome::TooLarge)
    throw WorkbookError("The file " + quoted(file) + " is too large to import.");
  if (child.outcome != ChildOutcome::Finished) throw damaged;
  try {
    return decodeXlsReply(child.reply);
  } catch (const WorkbookError&) {
    throw;
  } catch (const std::exception&) {
    throw damaged;
  }
}

}  // namespace qelm::platform::workbook::detail
