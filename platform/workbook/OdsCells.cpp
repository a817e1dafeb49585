// Step 3 of 4 of an .ods cell: content.xml read (orcus's SAX parser) into values and formulas.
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

class ContentHandler : public QuietHandler {
 public:
  explicit ContentHandler(SheetsBuilder& sheets) : sheets_(sheets) {}

  void attribute(const orcus::sax::parser_attribute& a) { attributes_.add(a.ns, a.name, a.value); }

  void start_element(const orcus::sax::parser_element& e) {
    const std::string_view ns = e.ns, name = e.name;
    if (ns == "table" && name == "null-date") nullDate();
    if (ns == "table" && name == "table") startTable();
    if (tables_ == 1) {
      if (ns == "table" && name == "table-row" && !inCell_) startRow();
      if (ns == "table" && (name == "table-cell" || name == "covered-table-cell") && inRow_ && !inCell_) startCell();
      if (inCell_) startInCell(ns, name);
    }
    attributes_.clear();
  }

  void end_element(const orcus::sax::parser_element& e) {
    const std::string_view ns = e.ns, name = e.name;
    if (ns == "table" && name == "table") --tables_;
    if (tables_ != 1) return;
    if (inCell_) {
      if (ns == "office" && name == "annotation") --ignored_;
      if (ns == "text" && name == "p" && ignored_ == 0) inParagraph_ = false;
      if (ns == "table" && (name == "table-cell" || name == "covered-table-cell") && ignored_ == 0) endCell();
      return;
    }
    if (ns == "table" && name == "table-row" && inRow_) endRow();
  }

  void characters(std::string_view text, bool) {
    if (inParagraph_ && ignored_ == 0) text_ += text;
  }

 private:
  static std::size_t count(std::optional<std::string_view> written) {
    if (!written) return 1;
    std::size_t n = 0;
    const auto [end, error] = std::from_chars(written->data(), written->data() + written->size(), n);
    return error == std::errc() && end == written->data() + written->size() && n > 0 ? n : 1;
  }

  // A workbook may count its days from another date (table:null-date).
  void nullDate() {
    if (const auto value = attributes_.get("date-value", "table"))
      if (const auto serial = serialDate(*value)) nullDate_ = *serial;
  }

  void startTable() {
    if (++tables_ != 1) return;
    sheets_.addSheet(std::string(attributes_.get("name", "table").value_or("")));
    row_ = 0;
  }

  void startRow() {
    inRow_ = true;
    rowRepeat_ = count(attributes_.get("number-rows-repeated", "table"));
    column_ = 0;
    cells_.clear();
  }

  void startCell() {
    inCell_ = true;
    ignored_ = 0;
    paragraphs_ = 0;
    inParagraph_ = false;
    text_.clear();
    repeat_ = count(attributes_.get("number-columns-repeated", "table"));
    const auto get = [&](std::string_view prefix, std::string_view name) {
      return std::string(attributes_.get(name, prefix).value_or(""));
    };
    formula_ = get("table", "formula");
    hasFormula_ = attributes_.get("formula", "table").has_value();
    valueType_ = get("office", "value-type");
    calcType_ = get("calcext", "value-type");
    value_ = get("office", "value");
    dateValue_ = get("office", "date-value");
    timeValue_ = get("office", "time-value");
    booleanValue_ = get("office", "boolean-value");
    stringValue_ =
        attributes_.get("string-value", "office") ? std::optional(get("office", "string-value")) : std::nullopt;
  }

  void startInCell(std::string_view ns, std::string_view name) {
    if (ns == "office" && name == "annotation") ++ignored_;
    if (ignored_ > 0) return;
    if (ns == "text" && name == "p") {
      if (paragraphs_++ > 0) text_ += '\n';
      inParagraph_ = true;
    }
    if (!inParagraph_ || ns != "text") return;
    if (name == "s")
      text_.append(count(attributes_.get("c", "text")) > 4096 ? 4096 : count(attributes_.get("c", "text")), ' ');
    if (name == "tab") text_ += '\t';
    if (name == "line-break") text_ += '\n';
  }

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
    if (valueType_ == "string" && stringValue_) return Cell::fromText(*stringValue_);
    if (!valueType_.empty() || paragraphs_ > 0) return Cell::fromText(text_);
    return std::nullopt;
  }

  void endCell() {
    inCell_ = false;
    inParagraph_ = false;
    RowCell cell{column_, repeat_, {}, std::nullopt};
    column_ += repeat_;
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
    cells_.push_back(std::move(cell));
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
    row_ += rowRepeat_;
  }

  SheetsBuilder& sheets_;
  XmlAttributes attributes_;
  double nullDate_ = 0;  // serial day of the day the workbook counts from
  int tables_ = 0, ignored_ = 0;
  bool inRow_ = false, inCell_ = false, inParagraph_ = false, hasFormula_ = false;
  std::size_t row_ = 0, rowRepeat_ = 1, column_ = 0, repeat_ = 1, paragraphs_ = 0;
  std::vector<RowCell> cells_;
  std::string text_, formula_, valueType_, calcType_, value_, dateValue_, timeValue_, booleanValue_;
  std::optional<std::string> stringValue_;
};

}  // namespace

PackageContent readOdsCells(const Package& package) {
  auto xml = package.namedPart("content.xml");
  SheetsBuilder sheets(package);
  ContentHandler handler(sheets);
  parseXml(xml, handler);
  return sheets.finish();
}

}  // namespace qelm::platform::workbook::detail
