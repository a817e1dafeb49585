// .xlsx and .ods packages through orcus's spreadsheet document model. The
// package's declared sizes are checked here; it is prepared (PackageParts.h)
// and parsed in a child process (XlsReply.h): on some damaged packages orcus
// stops the process on an assertion of its own, which then ends the child
// only, and the file is refused as damaged. The preparation unzips the
// package's untrusted bytes as well, so it runs there too, within the child's
// time limit.

#include "platform/workbook/Formulas.h"
#include "platform/workbook/OrcusFormulas.h"
#include "platform/workbook/PackageParts.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/XlsReply.h"

#include <ixion/cell_access.hpp>
#include <ixion/model_context.hpp>
#include <orcus/format_detection.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace qelm::platform::workbook::detail {

namespace ss = orcus::spreadsheet;

namespace {

// The largest sheet the file formats allow.
constexpr ss::range_size_t maxSheetSize{1048576, 16384};

std::unique_ptr<orcus::iface::import_filter> filterFor(std::string_view content, ss::import_factory& factory) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
  switch (orcus::detect(bytes, content.size())) {
    case orcus::format_t::xlsx:
      return std::make_unique<orcus::orcus_xlsx>(&factory);
    case orcus::format_t::ods:
      return std::make_unique<orcus::orcus_ods>(&factory);
    default:
      return nullptr;
  }
}

Cell valueCell(const ixion::cell_access& access) {
  switch (access.get_value_type()) {
    case ixion::cell_value_t::numeric:
      return Cell::fromNumber(access.get_numeric_value());
    case ixion::cell_value_t::string:
      return Cell::fromText(std::string(access.get_string_value()));
    case ixion::cell_value_t::boolean:
      return Cell::fromLogical(access.get_boolean_value());
    case ixion::cell_value_t::error:
      return Cell::fromText(std::string(ixion::get_formula_error_name(access.get_error_value())));
    default:
      return {};
  }
}

using SheetPlace = std::tuple<std::size_t, std::size_t, std::size_t>;  // sheet, row, column

// The sheet's cells; a formula cell holds the result the file stores with
// it, or nothing.
Sheet readSheet(const ss::document& doc, ss::sheet_t index,
                const std::map<SheetPlace, const CapturedFormula*>& formulas) {
  Sheet sheet;
  sheet.name = std::string(doc.get_sheet_name(index));
  const ixion::abs_range_t used = doc.get_sheet(index)->get_data_range();
  if (!used.valid()) return sheet;
  const auto rows = static_cast<std::size_t>(used.last.row) + 1;
  const auto columns = static_cast<std::size_t>(used.last.column) + 1;
  checkSheetSize(sheet.name, rows, columns);
  const ixion::model_context& context = doc.get_model_context();
  sheet.rows.resize(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    auto& row = sheet.rows[r];
    row.resize(columns);
    for (std::size_t c = 0; c < columns; ++c) {
      if (const auto it = formulas.find({static_cast<std::size_t>(index), r, c}); it != formulas.end()) {
        row[c] = it->second->result.value_or(Cell{});
        continue;
      }
      try {
        row[c] = valueCell(context.get_cell_access(
            ixion::abs_address_t(index, static_cast<ixion::row_t>(r), static_cast<ixion::col_t>(c))));
      } catch (const std::exception&) {
        row[c] = {};
      }
    }
  }
  trimSheet(sheet);
  return sheet;
}

// orcus reserves for each member of the package the sizes its central
// directory declares, before reading a byte of it; a damaged directory entry
// makes it ask for gigabytes. It reads every directory entry that follows the
// first, whatever count the directory's end gives, so all are checked here:
// the package is refused when an entry unpacks to more than deflate can give
// from what it stores, or the entries together store more than the package
// holds or unpack to more than deflate can give from that.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::size_t kEndRecordSize = 22, kEntrySize = 46;

std::uint32_t little32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) value |= std::uint32_t(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
  return value;
}
std::uint16_t little16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                << 8);
}

// Parses the content through `factory`; throws WorkbookError.
void parse(ss::import_factory& factory, const std::filesystem::path& file, std::string_view content) {
  try {
    auto filter = filterFor(content, factory);
    if (!filter) throw notAWorkbook(file);
    filter->read_stream(content);
  } catch (const WorkbookError&) {
    throw;
  } catch (const std::exception& e) {
    throw WorkbookError("The file " + quoted(file) + " is damaged or not a valid workbook (" + e.what() + ").");
  } catch (...) {
    throw WorkbookError("The file " + quoted(file) + " is damaged or not a valid workbook.");
  }
}

// The sheets orcus reads from the package once prepared, or its refusal.
XlsReply readWithOrcus(const std::filesystem::path& file, std::string_view package) {
  const PreparedPackage prepared = preparedPackage(package);
  const std::string_view content = prepared.content ? std::string_view(*prepared.content) : package;
  XlsReply reply;
  try {
    // Formulas without stored results are computed by the reader
    // (Formulas.h), not by orcus's calculator, which lacks common functions
    // and replaces good stored results with errors.
    auto doc = std::make_unique<ss::document>(maxSheetSize);
    FormulaCapturingFactory factory{*doc};
    parse(factory, file, content);
    const std::vector<CapturedFormula> captured = factory.formulas();
    std::map<SheetPlace, const CapturedFormula*> byPlace;
    for (const auto& c : captured) byPlace[{c.formula.sheet, c.formula.row, c.formula.column}] = &c;
    for (std::size_t i = 0; i < doc->get_sheet_count(); ++i)
      reply.sheets.push_back(readSheet(*doc, static_cast<ss::sheet_t>(i), byPlace));
    // Formulas whose stored result stands are values like any other.
    std::map<std::string, std::size_t> textIndex;
    for (const auto& c : captured) {
      if (c.result && !prepared.recalculate) continue;
      const auto [text, added] = textIndex.try_emplace(c.text, reply.formulas.texts.size());
      if (added) reply.formulas.texts.push_back(c.text);
      reply.formulas.cells.push_back(c.formula);
      reply.formulas.cells.back().text = text->second;
    }
  } catch (const WorkbookError& e) {
    reply.sheets.clear();
    reply.formulas = {};
    reply.openingError = e.what();
  }
  return reply;
}

}  // namespace

void checkDeclaredSizes(const std::filesystem::path& file, std::string_view content) {
  const std::size_t end = content.rfind("PK\x05\x06");
  if (end == std::string_view::npos || end + kEndRecordSize > content.size()) return;  // orcus refuses it
  const std::uint64_t holds = content.size();
  std::uint64_t stored = 0, unpacked = 0;
  for (std::size_t at = little32(content, end + 16);
       at + kEntrySize <= content.size() && content.substr(at, 4) == "PK\x01\x02";
       at += kEntrySize + little16(content, at + 28) + little16(content, at + 30) + little16(content, at + 32)) {
    const std::uint64_t entryStored = little32(content, at + 20), entryUnpacked = little32(content, at + 24);
    stored += entryStored;
    unpacked += std::max(entryUnpacked, entryStored);
    if (stored > holds || entryUnpacked > std::max<std::uint64_t>(entryStored, 1) * kMaxDeflateRatio ||
        unpacked > std::max<std::uint64_t>(holds, 1) * kMaxDeflateRatio)
      throw WorkbookError("The file " + quoted(file) + " is damaged: its table of contents declares impossible sizes.");
  }
}

Workbook readPackage(const std::filesystem::path& file, std::string_view package) {
  checkDeclaredSizes(file, package);
  XlsReply reply = readInChild(
      file, [&] { return readWithOrcus(file, package); },
      WorkbookError("The file " + quoted(file) + " is damaged or not a valid workbook."));
  if (reply.openingError) throw WorkbookError(*reply.openingError);
  Workbook book;
  book.sheets = std::move(reply.sheets);
  if (book.sheets.empty()) throw WorkbookError("The file " + quoted(file) + " holds no sheet.");
  computeFormulas(book, reply.formulas, file);
  return book;
}

}  // namespace qelm::platform::workbook::detail
