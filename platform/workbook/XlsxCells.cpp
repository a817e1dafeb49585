// Step 3 of 4 of an .xlsx cell: the sheet's XML read (expat, as it unpacks) into values and formulas.
//
// Values are taken as the file writes them and stored formula results as
// values; formulas without one (or all, when the file asks to be
// recalculated) are handed to the evaluator.

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/workbook/PackageCells.h"
#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/XlsxEscapes.h"
#include "platform/workbook/XmlParsing.h"

namespace qelm::platform::workbook::detail {

namespace {

// Elements with their attributes, for the small parts (relationships, the
// workbook).
class ElementsHandler : public XmlHandler {
 public:
  using OnElement = std::function<void(std::string_view name, const XmlAttributes&)>;
  explicit ElementsHandler(OnElement onElement) : onElement_(std::move(onElement)) {}
  void startElement(const XmlName& name, const XmlAttributes& attributes) override {
    onElement_(name.local, attributes);
  }

 private:
  OnElement onElement_;
};

struct Relationship {
  std::string type, part;
};

// The internal relationships of a part, by id.
std::map<std::string, Relationship> relationships(const Package& package, const std::string& relsPath) {
  std::map<std::string, Relationship> out;
  ElementsHandler handler([&](std::string_view name, const XmlAttributes& a) {
    if (name != "Relationship" || a.get("TargetMode") == std::optional<std::string_view>("External")) return;
    const auto id = a.get("Id"), type = a.get("Type"), target = a.get("Target");
    if (id && type && target) out[std::string(*id)] = {std::string(*type), targetPart(relsPath, *target)};
  });
  parseXmlPart(package, relsPath, handler);
  return out;
}

const Relationship* ofType(const std::map<std::string, Relationship>& rels, std::string_view typeEnd) {
  for (const auto& [id, rel] : rels)
    if (rel.type.ends_with(typeEnd)) return &rel;
  return nullptr;
}

struct SheetEntry {
  std::string name, part;
};

struct WorkbookPart {
  std::vector<SheetEntry> sheets;
  std::string sharedStrings;  // part name, or empty
  bool recalculate = false;   // calcPr fullCalcOnLoad: the stored results are placeholders
};

WorkbookPart workbookPart(const Package& package) {
  const auto root = relationships(package, "_rels/.rels");
  const Relationship* document = ofType(root, "/officeDocument");
  const std::string name = document ? document->part : "xl/workbook.xml";
  const auto rels = relationships(package, relationshipsOf(name));
  WorkbookPart workbook;
  if (const Relationship* strings = ofType(rels, "/sharedStrings")) workbook.sharedStrings = strings->part;
  bool first = true;
  ElementsHandler handler([&](std::string_view element, const XmlAttributes& a) {
    // A package of another kind (a text document) has another root.
    if (std::exchange(first, false) && element != "workbook") throw notAWorkbook(package.file());
    if (element == "calcPr") {
      const auto full = a.get("fullCalcOnLoad");
      workbook.recalculate =
          full == std::optional<std::string_view>("1") || full == std::optional<std::string_view>("true");
    }
    if (element != "sheet") return;
    const auto sheetName = a.get("name");
    if (!sheetName) return;
    if (workbook.sheets.size() >= kMaxSheets) throw tooManySheets(package.file());
    std::string part;
    if (const auto id = a.get("id"))  // r:id, whatever the prefix
      if (const auto it = rels.find(std::string(*id)); it != rels.end()) part = it->second.part;
    workbook.sheets.push_back({std::string(*sheetName), part});
  });
  parseNamedXmlPart(package, name, handler);
  return workbook;
}

// The shared string table: the text of each <si>, runs joined, phonetic
// readings left out, the escapes of each run decoded.
class SharedStringsHandler : public XmlHandler {
 public:
  explicit SharedStringsHandler(const Package& package) : package_(package) {}
  std::vector<std::string> items;
  void startElement(const XmlName& name, const XmlAttributes&) override {
    if (name.local == "si") addItem();
    if (name.local == "rPh") ++phonetic_;
    if (name.local == "t") {
      inText_ = true;
      textStart_ = items.empty() ? 0 : items.back().size();
    }
  }
  void endElement(const XmlName& name) override {
    if (name.local == "rPh") --phonetic_;
    if (name.local == "t") {
      inText_ = false;
      if (!items.empty()) decodeXlsxEscapes(items.back(), textStart_);
    }
  }
  void characters(std::string_view text) override {
    if (!inText_ || phonetic_ != 0 || items.empty()) return;
    held_ += text.size();
    if (held_ > kMaxTextBytes) throw tooMuchText(package_.file());
    items.back() += text;
  }

 private:
  // No workbook needs more shared texts than the cells it may hold: even
  // empty ones would fill memory.
  void addItem() {
    if (items.size() >= kMaxCells)
      throw WorkbookError("The file " + quoted(package_.file()) + " holds more than " + std::to_string(kMaxCells) +
                          " shared texts, more than a workbook of these data.");
    items.emplace_back();
  }

  const Package& package_;
  std::size_t held_ = 0;       // bytes of text in the table
  std::size_t textStart_ = 0;  // where the run being read begins in its item
  int phonetic_ = 0;
  bool inText_ = false;
};

// "AB12": row 11, column 27.
std::optional<std::pair<std::size_t, std::size_t>> cellPlace(std::string_view ref) {
  std::size_t column = 0, i = 0;
  for (; i < ref.size() && i < 3 && ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
    column = column * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
  if (i == 0 || i == ref.size()) return std::nullopt;
  std::size_t row = 0;
  for (; i < ref.size(); ++i) {
    if (ref[i] < '0' || ref[i] > '9' || row > 1048576) return std::nullopt;
    row = row * 10 + static_cast<std::size_t>(ref[i] - '0');
  }
  if (row == 0 || row > 1048576 || column > 16384) return std::nullopt;
  return std::pair{row - 1, column - 1};
}

// One worksheet's <sheetData>, cell by cell.
class WorksheetHandler : public XmlHandler {
 public:
  WorksheetHandler(const Package& package, SheetsBuilder& sheets, const std::vector<std::string>& strings,
                   bool recalculate)
      : package_(package), sheets_(sheets), strings_(strings), recalculate_(recalculate) {}

  void startElement(const XmlName& element, const XmlAttributes& attributes) override {
    const std::string_view name = element.local;
    if (name == "sheetData") inSheetData_ = true;
    if (!inSheetData_) return;
    if (name == "row") startRow(attributes);
    if (name == "c") startCell(attributes);
    if (inCell_) {
      if (name == "f") startFormula(attributes);
      if (name == "v") {
        inValue_ = hasValue_ = true;
        valueStart_ = value_.size();
      }
      if (name == "is") hasInline_ = true;
      if (name == "rPh") ++phonetic_;
      if (name == "t") {
        inInlineText_ = hasInline_;
        inlineStart_ = inline_.size();
      }
    }
  }

  void endElement(const XmlName& element) override {
    const std::string_view name = element.local;
    if (name == "sheetData") inSheetData_ = false;
    if (!inSheetData_ || !inCell_) return;
    if (name == "f") inFormula_ = false;
    if (name == "v") {
      inValue_ = false;
      // A text's value (a formula's stored text too) carries the escapes.
      if (type_ == "str" || type_ == "inlineStr") decodeXlsxEscapes(value_, valueStart_);
    }
    if (name == "rPh") --phonetic_;
    if (name == "t") {
      if (inInlineText_) decodeXlsxEscapes(inline_, inlineStart_);
      inInlineText_ = false;
    }
    if (name == "c") endCell();
  }

  void characters(std::string_view text) override {
    std::string* into = inFormula_                        ? &formula_
                        : inValue_                        ? &value_
                        : inInlineText_ && phonetic_ == 0 ? &inline_
                                                          : nullptr;
    if (into) appendCellText(*into, text, package_.file());
  }

 private:
  struct SharedFormula {
    std::string text;
    std::size_t row, column;
    std::optional<std::size_t> index;  // in the formula texts, once a cell needs computing
  };

  void startRow(const XmlAttributes& attributes) {
    if (const auto r = attributes.get("r")) {
      std::size_t row = 0;
      const auto [end, error] = std::from_chars(r->data(), r->data() + r->size(), row);
      if (error != std::errc() || end != r->data() + r->size() || row == 0 || row > 1048576)
        throw damagedPackage(package_);
      row_ = row - 1;
    } else {
      row_ = nextRow_;
    }
    nextRow_ = row_ + 1;
    nextColumn_ = 0;
  }

  void startCell(const XmlAttributes& attributes) {
    inCell_ = true;
    hasFormula_ = hasValue_ = hasInline_ = false;
    formula_.clear(), value_.clear(), inline_.clear();
    formulaType_.clear(), formulaRef_.clear(), sharedIndex_.reset();
    type_ = std::string(attributes.get("t").value_or("n"));
    if (const auto r = attributes.get("r")) {
      const auto place = cellPlace(*r);
      if (!place) throw damagedPackage(package_);
      // A cell before its row's number (or without one) takes the cell's.
      row_ = place->first;
      nextRow_ = row_ + 1;
      column_ = place->second;
    } else {
      column_ = nextColumn_;
    }
    nextColumn_ = column_ + 1;
  }

  void startFormula(const XmlAttributes& attributes) {
    hasFormula_ = inFormula_ = true;
    formulaType_ = std::string(attributes.get("t").value_or("normal"));
    formulaRef_ = std::string(attributes.get("ref").value_or(""));
    if (const auto si = attributes.get("si")) {
      std::size_t index = 0;
      const auto [end, error] = std::from_chars(si->data(), si->data() + si->size(), index);
      if (error == std::errc() && end == si->data() + si->size()) sharedIndex_ = index;
    }
  }

  void endCell() {
    inCell_ = false;
    if (!hasFormula_) {
      sheets_.set(row_, column_, value());
      return;
    }
    if (formula_.starts_with('=')) formula_.erase(0, 1);  // as some generators write it
    decodeXlsxFormulaEscapes(formula_);
    const bool shared = formulaType_ == "shared" && sharedIndex_;
    if (shared && !formula_.empty()) shared_[*sharedIndex_] = {formula_, row_, column_, std::nullopt};
    if (!recalculate_)
      if (std::optional<Cell> stored = storedResult()) {
        sheets_.set(row_, column_, std::move(*stored));
        return;
      }
    std::size_t text = 0, originRow = row_, originColumn = column_;
    if (shared) {
      const auto it = shared_.find(*sharedIndex_);
      if (it == shared_.end()) {
        text = sheets_.addText(formula_);
      } else {
        if (!it->second.index) it->second.index = sheets_.addText(it->second.text);
        text = *it->second.index;
        originRow = it->second.row;
        originColumn = it->second.column;
      }
    } else {
      text = sheets_.addText(formula_);
    }
    // A data table, and an array formula over several cells, give only the
    // results they store.
    const bool arrayPart = formulaType_ == "dataTable" || (formulaType_ == "array" && spansSeveralCells());
    sheets_.addFormula(row_, column_, text, originRow, originColumn, arrayPart);
  }

  bool spansSeveralCells() const {
    const auto colon = formulaRef_.find(':');
    return colon != std::string::npos &&
           cellPlace(formulaRef_.substr(0, colon)) != cellPlace(formulaRef_.substr(colon + 1));
  }

  // The result a formula cell stores: any <v> of a text, logical or error
  // type (an empty text included); a number only when <v> writes one.
  std::optional<Cell> storedResult() const {
    if (!hasValue_) return std::nullopt;
    if (type_ == "str" || type_ == "s") return formulaResult(value());
    if (type_ == "b" || type_ == "e") return value();
    if (!writtenNumber(value_)) return std::nullopt;
    return value();
  }

  Cell value() const {
    if (type_ != "inlineStr" && !hasValue_) return {};
    if (type_ == "inlineStr") return Cell::fromText(hasInline_ ? inline_ : value_);
    if (type_ == "str") return Cell::fromText(value_);
    if (type_ == "s") {
      const auto index = writtenNumber(value_);
      if (!index || *index < 0 || *index >= static_cast<double>(strings_.size()) || *index != std::floor(*index))
        throw damagedPackage(package_);
      return Cell::fromText(strings_[static_cast<std::size_t>(*index)]);
    }
    if (type_ == "b") {
      const auto n = writtenNumber(value_);
      if (n) return Cell::fromLogical(*n != 0);
      return value_ == "true" || value_ == "false" ? Cell::fromLogical(value_ == "true") : Cell::fromText(value_);
    }
    if (type_ == "e") return value_.empty() ? Cell{} : Cell::fromError(value_);
    if (type_ == "d") {
      if (const auto serial = serialDate(value_)) return Cell::fromNumber(*serial);
      return Cell::fromText(value_);
    }
    if (const auto number = writtenNumber(value_)) return Cell::fromNumber(*number);
    return Cell::fromText(value_);  // no number: shown as written, refused where a number is needed
  }

  const Package& package_;
  SheetsBuilder& sheets_;
  const std::vector<std::string>& strings_;
  const bool recalculate_;
  bool inSheetData_ = false, inCell_ = false, inFormula_ = false, inValue_ = false, inInlineText_ = false;
  bool hasFormula_ = false, hasValue_ = false, hasInline_ = false;
  int phonetic_ = 0;
  std::size_t row_ = 0, nextRow_ = 0, column_ = 0, nextColumn_ = 0;
  std::size_t valueStart_ = 0, inlineStart_ = 0;  // where the element being read begins in its text
  std::string type_, formula_, value_, inline_, formulaType_, formulaRef_;
  std::optional<std::size_t> sharedIndex_;
  std::map<std::size_t, SharedFormula> shared_;
};

}  // namespace

PackageContent readXlsxCells(const Package& package) {
  const WorkbookPart workbook = workbookPart(package);
  std::vector<std::string> strings;
  if (!workbook.sharedStrings.empty()) {
    SharedStringsHandler handler(package);
    parseNamedXmlPart(package, workbook.sharedStrings, handler);
    strings = std::move(handler.items);
  }
  SheetsBuilder sheets(package);
  for (const SheetEntry& entry : workbook.sheets) {
    sheets.addSheet(entry.name);
    WorksheetHandler handler(package, sheets, strings, workbook.recalculate);
    parseNamedXmlPart(package, entry.part, handler);  // a sheet without a relationship names none
  }
  return sheets.finish();
}

}  // namespace qelm::platform::workbook::detail
