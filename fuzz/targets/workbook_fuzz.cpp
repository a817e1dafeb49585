// The workbook layer's own code on one kind of file (QELM_FUZZ_FILE_NAME gives
// the name, hence the kind), in this process:
// - .csv: the whole reader, then the formula evaluator on every cell whose
//   text begins with "=" (taken as a formula without a stored result), every
//   cell of the result walked;
// - .xls: the workbook stream (compound document), the count of the sheets'
//   declared rectangles, the document handed to freexl, then the reading of
//   the stored formula results, put in place on empty sheets;
// - .xlsx and .ods: the whole cell reader (table of contents, parts, cells
//   and formulas as handed to the evaluator), in this process rather than
//   the child the program reads them in, then the evaluator.
// freexl is left out: the program runs it in a child process whose fault
// refuses the file, and a fork per input would let the fuzzer try a few
// hundred inputs instead of thousands. The only failure our code may report is a WorkbookError; any
// other exception escapes and counts as a finding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/support/InputFile.h"
#include "platform/textfile/TextEncoding.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/FormulaSyntax.h"
#include "platform/workbook/Formulas.h"
#include "platform/workbook/FreexlDocument.h"
#include "platform/workbook/PackageCells.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/Workbook.h"

#ifndef QELM_FUZZ_FILE_NAME
#error "QELM_FUZZ_FILE_NAME names the input file, e.g. \"input.xlsx\""
#endif

namespace {

namespace wb = qelm::platform::workbook;

constexpr std::string_view kName = QELM_FUZZ_FILE_NAME;

// Reads every cell held through the sheet's own accessors, so a sheet whose
// shape and cells disagree shows up; the cells, not the rows and columns
// they span, as the program's own users read them.
std::size_t walk(const wb::Workbook& book) {
  std::size_t characters = 0;
  for (const auto& sheet : book.sheets)
    sheet.forEachCell([&](std::size_t r, std::size_t c, const wb::Cell& held) {
      if (r >= sheet.rowCount() || c >= sheet.columnCount() || c >= sheet.rows.rowLength(r)) __builtin_trap();
      const wb::Cell& read = sheet.cell(r, c);
      if (read != held && !(held.holdsNothing() && read.emptyText)) __builtin_trap();
      characters += read.text.size();
    });
  return characters;
}

[[maybe_unused]] void readCsv(std::string_view content) {
  // The layer takes no such file for text, but for UTF-16.
  if (content.find('\0') != std::string_view::npos && !qelm::platform::utf16TextByteOrder(content)) return;
  wb::Workbook book = wb::detail::readCsv(std::string(kName), content);
  wb::detail::FormulaSet formulas;
  for (std::size_t s = 0; s < book.sheets.size(); ++s) {
    std::vector<std::pair<std::size_t, std::size_t>> places;
    book.sheets[s].forEachCell([&](std::size_t r, std::size_t c, const wb::Cell& cell) {
      if (!cell.number && cell.text.starts_with('=')) places.emplace_back(r, c);
    });
    for (const auto& [r, c] : places) {
      wb::Cell& cell = book.sheets[s].rows.at(r, c);
      // "=of:..." stands for an .ods formula, translated as the reader does.
      const std::string text = cell.text.substr(1);
      formulas.texts.push_back(text.starts_with("of:") ? wb::detail::a1FromOpenFormula(text) : text);
      formulas.cells.push_back({s, r, c, formulas.texts.size() - 1, r, c, false});
      cell = {};
    }
  }
  wb::detail::computeFormulas(book, std::move(formulas), std::string(kName));
  volatile std::size_t characters = walk(book);
  (void)characters;
}

[[maybe_unused]] void readPackage(std::string_view content) {
  wb::detail::PackageContent read;
  try {
    read = wb::detail::readPackageCells(std::string(kName), content);
  } catch (const wb::WorkbookError&) {
    return;
  }
  wb::Workbook book{std::move(read.sheets)};
  wb::detail::computeFormulas(book, std::move(read.formulas), std::string(kName));
  volatile std::size_t characters = walk(book);
  (void)characters;
}

// Each part on every input, as the area's refusal would end the reading
// before the formulas: the workbook stream as the program's reader reads
// it, the count of its sheets' rectangles, the document written anew around
// it that the reading child hands freexl, then the stored results, each
// sheet's put in place as on freexl's sheets (here empty ones). freexl sets
// out no cell outside the rectangles counted against the workbook's area,
// so the results are held to that area too.
[[maybe_unused]] void readLegacy(std::string_view content) {
  const auto stream = wb::detail::legacyWorkbookStream(std::string(kName), content);
  const auto bytes = stream ? std::optional<std::string_view>(stream->bytes) : std::nullopt;
  try {
    wb::detail::checkLegacyXlsArea(std::string(kName), content, bytes);
  } catch (const wb::WorkbookError&) {
  }
  if (!stream) return;
  volatile std::size_t written = wb::detail::freexlDocument(stream->bytes, stream->name).size();
  (void)written;
  wb::detail::WorkbookArea area{std::string(kName)};
  wb::Workbook book;
  std::size_t cells = 0;
  for (const auto& recorded : wb::detail::legacyFormulaResults(std::string(kName), *bytes)) {
    if (!recorded) continue;
    area.startSheet(recorded->sheet);
    for (const auto& r : recorded->cells) area.grow(r.row + 1, r.column + 1);
    for (const auto& n : recorded->numbers) area.grow(std::size_t{n.row} + 1, std::size_t{n.column} + 1);
    book.sheets.push_back(wb::Sheet{recorded->sheet, {}});
    wb::detail::putRecordedCells(std::string(kName), book.sheets.back(), *recorded, cells);
  }
  std::size_t characters = 0;
  for (const auto& sheet : book.sheets)
    sheet.forEachCell([&](std::size_t, std::size_t, const wb::Cell& cell) { characters += cell.text.size(); });
  volatile std::size_t held = characters;
  (void)held;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = qelm::fuzz::asText(data, size);
  try {
    if constexpr (kName.ends_with(".csv"))
      readCsv(content);
    else if constexpr (kName.ends_with(".xls"))
      readLegacy(content);
    else
      readPackage(content);
  } catch (const wb::WorkbookError&) {
  }
  return 0;
}
