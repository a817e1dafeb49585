// Comma-separated text (RFC 4180 quoting, UTF-8). Read here rather than by
// orcus 0.17, whose CSV import keeps the CR of CR LF line ends in the last
// cell, stops quietly at a stray character after a closing quote (keeping
// only the rows before it), and takes "nan", "inf" and "0x10" for numbers.

#include "platform/workbook/Readers.h"

#include <charconv>
#include <cmath>

namespace qelm::platform::workbook::detail {

namespace {

std::string_view withoutByteOrderMark(std::string_view text) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  return text.substr(0, bom.size()) == bom ? text.substr(bom.size()) : text;
}

// A plain decimal in the C locale ("12", "-1.5", ".5", "+3", "1e-05") that
// fits a double; anything else ("0x10", "nan", " 12", "1,5") stays text.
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

Cell fieldCell(std::string field) {
  if (const auto number = plainNumber(field)) return Cell::fromNumber(*number);
  return Cell::fromText(std::move(field));
}

}  // namespace

Workbook readCsv(const std::filesystem::path& file, std::string_view content) {
  const std::string_view text = withoutByteOrderMark(content);
  Sheet sheet{file.stem().string(), {}};
  std::vector<Cell> row;
  std::string field;
  bool inQuotes = false;
  bool lineHasContent = false;  // so a final line end adds no empty row
  std::size_t line = 1;
  auto endField = [&] {
    row.push_back(fieldCell(std::move(field)));
    field.clear();
  };
  auto endRow = [&] {
    endField();
    sheet.rows.push_back(std::move(row));
    row.clear();
    lineHasContent = false;
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inQuotes) {
      if (ch == '\n') ++line;
      if (ch != '"') {
        field += ch;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';  // a doubled quote stands for one
        ++i;
      } else if (i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != '\n' && text[i + 1] != '\r') {
        throw WorkbookError("The file " + quoted(file) + " is not a valid CSV file: line " + std::to_string(line) +
                            " has text after a closing quote.");
      } else {
        inQuotes = false;
      }
      continue;
    }
    switch (ch) {
      case ',':
        endField();
        lineHasContent = true;
        break;
      case '\r':  // CR LF, or a lone CR, ends a line as LF does
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        [[fallthrough]];
      case '\n':
        endRow();
        ++line;
        break;
      case '"':
        if (field.empty()) {
          inQuotes = true;
          lineHasContent = true;
          break;
        }
        [[fallthrough]];
      default:
        field += ch;
        lineHasContent = true;
    }
  }
  if (inQuotes)
    throw WorkbookError("The file " + quoted(file) + " is not a valid CSV file: a quoted field is not closed.");
  if (lineHasContent) endRow();
  trimSheet(sheet);
  return Workbook{{std::move(sheet)}};
}

}  // namespace qelm::platform::workbook::detail
