/*
 * Stands between orcus's import factory and each sheet it hands out: every call is passed on to
 * the real sheet unchanged, while the formula and array-formula objects note each formula cell's
 * place, A1 text, shared-formula index and stored result. On commit these go to Sheet::add or
 * Sheet::addArray, which append CapturedFormula entries to that sheet's list. A shared-formula
 * cell that comes without text takes the text and origin of the cell of the same index committed
 * before it on that sheet, so the cell carrying the text must be committed first. formulas() joins
 * every wrapped sheet's list.
 */
#include "platform/workbook/OrcusFormulas.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "platform/workbook/FormulaSyntax.h"
#include "platform/workbook/PackageCells.h"

namespace qelm::platform::workbook::detail {

namespace ss = orcus::spreadsheet;
namespace iface = orcus::spreadsheet::iface;

namespace {

// A non-finite number stands for no result: NaN gives nothing, so the formula is left to be
// computed, while 2.5 gives the number 2.5.
std::optional<Cell> storedNumber(double value) {
  if (!std::isfinite(value)) return std::nullopt;  // how orcus says "none"
  return Cell::fromNumber(value);
}

// A text result; an empty one stands for "not computed" (as scripts write
// them), a marked one for a logical value or an error (PackageCells.h).
std::optional<Cell> storedText(std::string_view text) {
  // After the mark, one letter gives the kind: 'B' makes a logical that is false only for "0" or
  // "false", so "B1" gives true. Any other letter makes the rest a text, or nothing if the rest is
  // empty.
  if (text.starts_with(kStoredResultMark)) {
    text.remove_prefix(kStoredResultMark.size());
    if (text.empty()) return std::nullopt;
    const char kind = text.front();
    text.remove_prefix(1);
    if (kind == 'B') return Cell::fromLogical(text != "0" && text != "false");
    if (text.empty()) return std::nullopt;
    return Cell::fromText(std::string(text));
  }
  if (text.empty()) return std::nullopt;
  return Cell::fromText(std::string(text));
}

// The formula in A1 notation without its "=".
std::string a1Text(ss::formula_grammar_t grammar, std::string_view text) {
  // Only OpenFormula text is translated; any other grammar loses one leading "=", so "=A1*2" gives
  // "A1*2".
  if (grammar == ss::formula_grammar_t::ods) return a1FromOpenFormula(text);
  if (text.starts_with("=")) text.remove_prefix(1);
  return std::string(text);
}

using Place = std::pair<std::size_t, std::size_t>;  // row, column

}  // namespace

// Only get_formula and get_array_formula return objects of this class; each is one recorder per
// sheet, reused for every cell. When the real sheet returns null, null is passed back and nothing
// of that cell is captured.
class FormulaCapturingFactory::Sheet : public iface::import_sheet {
 public:
  Sheet(iface::import_sheet& inner, std::size_t index) : inner_(inner), index_(index) {}

  iface::import_sheet_view* get_sheet_view() override { return inner_.get_sheet_view(); }
  iface::import_sheet_properties* get_sheet_properties() override { return inner_.get_sheet_properties(); }
  iface::import_data_table* get_data_table() override { return inner_.get_data_table(); }
  iface::import_auto_filter* get_auto_filter() override { return inner_.get_auto_filter(); }
  iface::import_table* get_table() override { return inner_.get_table(); }
  iface::import_conditional_format* get_conditional_format() override { return inner_.get_conditional_format(); }
  iface::import_named_expression* get_named_expression() override { return inner_.get_named_expression(); }
  iface::import_array_formula* get_array_formula() override {
    iface::import_array_formula* inner = inner_.get_array_formula();
    if (!inner) return nullptr;
    array_.begin(*inner);
    return &array_;
  }
  // begin points the recorder at the formula object the real sheet gave this time and drops
  // anything left half-set from before.
  iface::import_formula* get_formula() override {
    iface::import_formula* inner = inner_.get_formula();
    if (!inner) return nullptr;
    formula_.begin(*inner);
    return &formula_;
  }
  void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { inner_.set_auto(row, col, s); }
  void set_string(ss::row_t row, ss::col_t col, ss::string_id_t id) override { inner_.set_string(row, col, id); }
  void set_value(ss::row_t row, ss::col_t col, double value) override { inner_.set_value(row, col, value); }
  void set_bool(ss::row_t row, ss::col_t col, bool value) override { inner_.set_bool(row, col, value); }
  void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                     double second) override {
    inner_.set_date_time(row, col, year, month, day, hour, minute, second);
  }
  void set_format(ss::row_t row, ss::col_t col, std::size_t xf) override { inner_.set_format(row, col, xf); }
  void set_format(ss::row_t rowStart, ss::col_t colStart, ss::row_t rowEnd, ss::col_t colEnd, std::size_t xf) override {
    inner_.set_format(rowStart, colStart, rowEnd, colEnd, xf);
  }
  void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t size) override {
    inner_.fill_down_cells(row, col, size);
  }
  ss::range_size_t get_sheet_size() const override { return inner_.get_sheet_size(); }

  const std::vector<CapturedFormula>& captured() const { return captured_; }

 private:
  // One formula cell, passed on as it is read.
  class Formula : public iface::import_formula {
   public:
    explicit Formula(Sheet& sheet) : sheet_(sheet) {}
    void begin(iface::import_formula& inner) {
      inner_ = &inner;
      clear();
    }
    void clear() {
      place_ = {};
      text_.reset();
      shared_.reset();
      result_.reset();
    }
    // Each setter records first and then forwards, so the real sheet gets the same calls in the
    // same order.
    void set_position(ss::row_t row, ss::col_t col) override {
      place_ = {static_cast<std::size_t>(row), static_cast<std::size_t>(col)};
      inner_->set_position(row, col);
    }
    // The text stays unset for cells that give only a shared index; add relies on this to tell the
    // first cell of a shared formula from those that follow it.
    void set_formula(ss::formula_grammar_t grammar, std::string_view formula) override {
      text_ = a1Text(grammar, formula);
      inner_->set_formula(grammar, formula);
    }
    void set_shared_formula_index(std::size_t index) override {
      shared_ = index;
      inner_->set_shared_formula_index(index);
    }
    // An unmarked empty string becomes no result, so the cell is computed later rather than shown
    // as empty text.
    void set_result_string(std::string_view value) override {
      result_ = storedText(value);
      inner_->set_result_string(value);
    }
    void set_result_value(double value) override {
      result_ = storedNumber(value);
      inner_->set_result_value(value);
    }
    void set_result_bool(bool value) override {
      result_ = Cell::fromLogical(value);
      inner_->set_result_bool(value);
    }
    // A result set earlier for this cell is dropped.
    void set_result_empty() override {
      result_.reset();
      inner_->set_result_empty();
    }
    // The capture is taken before the real sheet's commit runs.
    void commit() override {
      sheet_.add(place_, text_, shared_, result_);
      clear();  // in case the importer goes on with the next cell without asking anew
      inner_->commit();
    }

   private:
    Sheet& sheet_;
    iface::import_formula* inner_ = nullptr;
    Place place_;
    std::optional<std::string> text_;
    std::optional<std::size_t> shared_;
    std::optional<Cell> result_;
  };

  // An array formula: one text over a range, a stored result for each cell.
  class ArrayFormula : public iface::import_array_formula {
   public:
    explicit ArrayFormula(Sheet& sheet) : sheet_(sheet) {}
    void begin(iface::import_array_formula& inner) {
      inner_ = &inner;
      range_ = {};
      text_.clear();
      results_.clear();
    }
    void set_range(const ss::range_t& range) override {
      range_ = range;
      inner_->set_range(range);
    }
    void set_formula(ss::formula_grammar_t grammar, std::string_view formula) override {
      text_ = a1Text(grammar, formula);
      inner_->set_formula(grammar, formula);
    }
    // Results may come by sheet place or by place within the range; addArray looks for both.
    void set_result_string(ss::row_t row, ss::col_t col, std::string_view value) override {
      results_[place(row, col)] = storedText(value);
      inner_->set_result_string(row, col, value);
    }
    void set_result_value(ss::row_t row, ss::col_t col, double value) override {
      results_[place(row, col)] = storedNumber(value);
      inner_->set_result_value(row, col, value);
    }
    void set_result_bool(ss::row_t row, ss::col_t col, bool value) override {
      results_[place(row, col)] = Cell::fromLogical(value);
      inner_->set_result_bool(row, col, value);
    }
    void set_result_empty(ss::row_t row, ss::col_t col) override {
      // This leaves an entry holding no result, which addArray finds and uses before trying the
      // range-relative place.
      results_[place(row, col)].reset();
      inner_->set_result_empty(row, col);
    }
    // Captured state is cleared after handing it on, so the next array formula starts empty.
    void commit() override {
      sheet_.addArray(range_, text_, results_);
      range_ = {};
      text_.clear();
      results_.clear();
      inner_->commit();
    }

   private:
    static Place place(ss::row_t row, ss::col_t col) {
      return {static_cast<std::size_t>(row), static_cast<std::size_t>(col)};
    }
    Sheet& sheet_;
    iface::import_array_formula* inner_ = nullptr;
    ss::range_t range_{};
    std::string text_;
    std::map<Place, std::optional<Cell>> results_;  // by place in the range, from its first cell
  };

  // The cell's own place serves as its origin unless a shared group says otherwise. The 0 is the
  // text index that the reader fills in later. Example: shared index 3 first seen at (2,1) with
  // "A1+1" is recorded there. A later text-less cell of index 3 at (3,1) gets "A1+1" and origin
  // (2,1). An index never seen leaves the text empty and the origin at the cell itself. A second
  // text for an index replaces the first.
  void add(Place place, const std::optional<std::string>& text, std::optional<std::size_t> shared,
           const std::optional<Cell>& result) {
    CapturedFormula f{{index_, place.first, place.second, 0, place.first, place.second}, result, text.value_or("")};
    if (shared && text) {
      sharedFirst_[*shared] = {*text, place};
    } else if (shared) {
      if (const auto it = sharedFirst_.find(*shared); it != sharedFirst_.end()) {
        f.text = it->second.first;
        std::tie(f.formula.originRow, f.formula.originColumn) = it->second.second;
      }
    }
    captured_.push_back(std::move(f));
  }

  // One entry for each cell of the range, all with the range's first cell as origin. Example: rows
  // 1–2 and columns 1–2 give four entries. Their arrayPart is set because first differs from last,
  // and cell (2,2) is looked up at (2,2), then at (1,1).
  void addArray(const ss::range_t& range, const std::string& text,
                const std::map<Place, std::optional<Cell>>& results) {
    const Place first{static_cast<std::size_t>(range.first.row), static_cast<std::size_t>(range.first.column)};
    const Place last{static_cast<std::size_t>(range.last.row), static_cast<std::size_t>(range.last.column)};
    const bool several = first != last;
    for (std::size_t row = first.first; row <= last.first; ++row)
      for (std::size_t column = first.second; column <= last.second; ++column) {
        // Results come by the cell's place in the sheet or in the range.
        auto it = results.find({row, column});
        // row and column never fall below the range's first cell inside these loops, so the
        // subtraction cannot wrap.
        if (it == results.end()) it = results.find({row - first.first, column - first.second});
        CapturedFormula f{{index_, row, column, 0, first.first, first.second}, std::nullopt, text};
        f.formula.arrayPart = several;
        if (it != results.end()) f.result = it->second;
        captured_.push_back(std::move(f));
      }
  }

  iface::import_sheet& inner_;
  std::size_t index_;
  Formula formula_{*this};
  ArrayFormula array_{*this};
  std::vector<CapturedFormula> captured_;
  // Kept per sheet, so shared indexes on different sheets never meet.
  std::map<std::size_t, std::pair<std::string, Place>> sharedFirst_;  // by shared formula index
};

FormulaCapturingFactory::FormulaCapturingFactory(ss::document& doc) : ss::import_factory(doc) {}
FormulaCapturingFactory::~FormulaCapturingFactory() = default;

// A wrapper is built once per real sheet pointer and returned again on later calls, so its
// captures build up over the whole parse. A null sheet passes through as null.
iface::import_sheet* FormulaCapturingFactory::wrapped(iface::import_sheet* sheet, std::size_t index) {
  if (!sheet) return nullptr;
  auto& held = sheets_[sheet];
  if (!held) held = std::make_unique<Sheet>(*sheet, index);
  return held.get();
}

iface::import_sheet* FormulaCapturingFactory::append_sheet(ss::sheet_t index, std::string_view name) {
  return wrapped(ss::import_factory::append_sheet(index, name), static_cast<std::size_t>(index));
}

// A sheet not wrapped yet gets as index the number of sheets wrapped so far.
iface::import_sheet* FormulaCapturingFactory::get_sheet(std::string_view name) {
  iface::import_sheet* sheet = ss::import_factory::get_sheet(name);
  if (const auto it = sheets_.find(sheet); it != sheets_.end()) return it->second.get();
  return wrapped(sheet, sheets_.size());
}

iface::import_sheet* FormulaCapturingFactory::get_sheet(ss::sheet_t index) {
  return wrapped(ss::import_factory::get_sheet(index), static_cast<std::size_t>(index));
}

// Sheets come in the map's order of real sheet addresses, each sheet's cells in commit order.
std::vector<CapturedFormula> FormulaCapturingFactory::formulas() const {
  std::vector<CapturedFormula> all;
  for (const auto& [inner, sheet] : sheets_) all.insert(all.end(), sheet->captured().begin(), sheet->captured().end());
  return all;
}

}  // namespace qelm::platform::workbook::detail
