// Step 3 of 4 of an .ods cell: content.xml read (expat, as it unpacks) into values and formulas.
//
// Values are taken as the file writes them, repeated rows and cells set out
// only where they hold something, stored formula results as values; formulas
// without one are handed to the evaluator.

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "platform/workbook/FormulaSyntax.h"
#include "platform/workbook/PackageCells.h"
#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/XmlParsing.h"

namespace qelm::platform::workbook::detail {

namespace {

// A cell of the row being read, set out once the row ends (a row may stand
// for many).
struct RowCell {
  std::size_t column, repeat;
  Cell value;
  std::optional<std::size_t> formula;  // text index of a formula to compute
};

using odf::kCalcExt, odf::kOffice, odf::kTable, odf::kText;

class ContentHandler : public XmlHandler {
 public:
  ContentHandler(const Package& package, SheetsBuilder& sheets) : package_(package), sheets_(sheets) {}

  void startElement(const XmlName& element, const XmlAttributes& attributes) override {
    const std::string_view ns = element.space, name = element.local;
    if (ns == kTable && name == "null-date") nullDate(attributes);
    if (ns == kTable && name == "table") startTable(attributes);
    if (tables_ == 1) {
      if (ns == kTable && name == "table-row" && !inCell_) startRow(attributes);
      if (ns == kTable && (name == "table-cell" || name == "covered-table-cell") && inRow_ && !inCell_)
        startCell(attributes);
      if (inCell_) startInCell(ns, name, attributes);
    }
  }

  void endElement(const XmlName& element) override {
    const std::string_view ns = element.space, name = element.local;
    if (ns == kTable && name == "table") --tables_;
    if (tables_ != 1) return;
    if (inCell_) {
      if (ns == kOffice && name == "annotation") --ignored_;
      if (ns == kText && name == "p" && ignored_ == 0) inParagraph_ = false;
      if (ns == kTable && (name == "table-cell" || name == "covered-table-cell") && ignored_ == 0) endCell();
      return;
    }
    if (ns == kTable && name == "table-row" && inRow_) endRow();
  }

  void characters(std::string_view text) override {
    if (inParagraph_ && ignored_ == 0) append(text);
  }

 private:
  static std::size_t count(std::optional<std::string_view> written) {
    if (!written) return 1;
    std::size_t n = 0;
    const auto [end, error] = std::from_chars(written->data(), written->data() + written->size(), n);
    return error == std::errc() && end == written->data() + written->size() && n > 0 ? n : 1;
  }

  // A workbook may count its days from another date (table:null-date).
  void nullDate(const XmlAttributes& attributes) {
    if (const auto value = attributes.get("date-value", kTable))
      if (const auto serial = serialDate(*value)) nullDate_ = *serial;
  }

  void startTable(const XmlAttributes& attributes) {
    if (++tables_ != 1) return;
    sheets_.addSheet(std::string(attributes.get("name", kTable).value_or("")));
    row_ = 0;
  }

  void startRow(const XmlAttributes& attributes) {
    inRow_ = true;
    rowRepeat_ = count(attributes.get("number-rows-repeated", kTable));
    column_ = 0;
    cells_.clear();
    rowCells_ = rowTextBytes_ = 0;
  }

  void startCell(const XmlAttributes& attributes) {
    inCell_ = true;
    ignored_ = 0;
    paragraphs_ = 0;
    inParagraph_ = false;
    text_.clear();
    repeat_ = count(attributes.get("number-columns-repeated", kTable));
    // Assigned, not built anew: a sheet of a million cells reuses the same
    // few strings.
    const auto get = [&](std::string& into, std::string_view space, std::string_view name) {
      const auto value = attributes.get(name, space);
      into.assign(value.value_or(""));
      return value.has_value();
    };
    hasFormula_ = get(formula_, kTable, "formula");
    get(valueType_, kOffice, "value-type");
    get(calcType_, kCalcExt, "value-type");
    get(value_, kOffice, "value");
    get(dateValue_, kOffice, "date-value");
    get(timeValue_, kOffice, "time-value");
    get(booleanValue_, kOffice, "boolean-value");
    hasStringValue_ = get(stringValue_, kOffice, "string-value");
  }

  void startInCell(std::string_view ns, std::string_view name, const XmlAttributes& attributes) {
    if (ns == kOffice && name == "annotation") ++ignored_;
    if (ignored_ > 0) return;
    if (ns == kText && name == "p") {
      if (paragraphs_++ > 0) append("\n");
      inParagraph_ = true;
    }
    if (!inParagraph_ || ns != kText) return;
    if (name == "s") append(std::string(std::min<std::size_t>(count(attributes.get("c", kText)), 4096), ' '));
    if (name == "tab") append("\t");
    if (name == "line-break") append("\n");
  }

  void append(std::string_view text) { appendCellText(text_, text, package_.file()); }

  // The value the cell stores, if any: its typed value, else the text it
  // shows (an empty paragraph included).
  std::optional<Cell> stored() const {
    if (calcType_ == "error") return Cell::fromError(text_.empty() ? "#VALUE!" : text_);
    if (valueType_ == "float" || valueType_ == "percentage" || valueType_ == "currency") {
      if (const auto n = writtenNumber(value_)) return Cell::fromNumber(*n);
      return Cell::fromText(text_);
    }
    if (valueType_ == "date") {
      if (const auto n = serialDate(dateValue_)) return Cell::fromNumber(*n - nullDate_);
      return Cell::fromText(text_);
    }
    if (valueType_ == "time") {
      if (const auto n = dayFraction(timeValue_)) return Cell::fromNumber(*n);
      return Cell::fromText(text_);
    }
    if (valueType_ == "boolean") return Cell::fromLogical(booleanValue_ == "true" || booleanValue_ == "1");
    if (valueType_ == "string" && hasStringValue_) return Cell::fromText(stringValue_);
    if (!valueType_.empty() || paragraphs_ > 0) return Cell::fromText(text_);
    return std::nullopt;
  }

  void endCell() {
    inCell_ = false;
    inParagraph_ = false;
    RowCell cell{column_, repeat_, {}, std::nullopt};
    column_ = std::min(addCounts(column_, repeat_), kMaxColumns);
    std::optional<Cell> value = stored();
    if (hasFormula_ && value) value = formulaResult(std::move(*value));
    if (value && value->emptyText) {
      // Filled down to the sheet's end, one block for all its repeats.
      sheets_.addEmptyTexts(row_, cell.column, rowRepeat_, cell.repeat);
      return;
    }
    if (hasFormula_ && !value) {
      cell.formula = sheets_.addText(a1Formula(formula_));
    } else if (value && !value->holdsNothing()) {
      cell.value = *value;
    } else {
      return;
    }
    admit(cell);
    cells_.push_back(std::move(cell));
  }

  // A row's cells are counted against the bounds as each ends, before the
  // row is set out: one row of millions of cells, or of long texts, is
  // refused rather than collected.
  void admit(const RowCell& cell) {
    rowCells_ = addCounts(rowCells_, cell.repeat);
    if (!cell.formula) rowTextBytes_ = addCounts(rowTextBytes_, multiplyCounts(cell.value.text.size(), cell.repeat));
    sheets_.check(row_, addCounts(cell.column, cell.repeat - 1), rowCells_, rowTextBytes_);
  }

  // The formula in A1 notation: OpenFormula ("of:=[.A1]*2") translated, an
  // A1 formula ("msoxl:=A1*2") as written.
  static std::string a1Formula(std::string_view text) {
    if (text.starts_with("msoxl:=")) return std::string(text.substr(7));
    return a1FromOpenFormula(text);
  }

  void endRow() {
    inRow_ = false;
    if (!cells_.empty())
      for (std::size_t r = 0; r < rowRepeat_; ++r)
        for (const RowCell& cell : cells_)
          for (std::size_t k = 0; k < cell.repeat; ++k) {
            if (cell.formula)
              sheets_.addFormula(row_ + r, cell.column + k, *cell.formula, row_, cell.column, false);
            else
              sheets_.set(row_ + r, cell.column + k, cell.value);
          }
    // Blank rows repeated past the sheet's end leave the next row there, where
    // a cell is refused by the sheet's bounds.
    row_ = std::min(addCounts(row_, rowRepeat_), kMaxRows);
  }

  const Package& package_;
  SheetsBuilder& sheets_;
  double nullDate_ = 0;  // serial day of the day the workbook counts from
  int tables_ = 0, ignored_ = 0;
  bool inRow_ = false, inCell_ = false, inParagraph_ = false, hasFormula_ = false, hasStringValue_ = false;
  std::size_t row_ = 0, rowRepeat_ = 1, column_ = 0, repeat_ = 1, paragraphs_ = 0;
  std::size_t rowCells_ = 0, rowTextBytes_ = 0;  // of one copy of the row being read
  std::vector<RowCell> cells_;
  std::string text_, formula_, valueType_, calcType_, value_, dateValue_, timeValue_, booleanValue_, stringValue_;
};

}  // namespace

PackageContent readOdsCells(const Package& package) {
  SheetsBuilder sheets(package);
  ContentHandler handler(package, sheets);
  parseNamedXmlPart(package, "content.xml", handler);
  return sheets.finish();
}

}  // namespace qelm::platform::workbook::detail
