#include "platform/workbook/Formulas.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/FormulaSyntax.h"
#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

namespace {

// A formula this module cannot compute: an unknown function or name, a
// range where one value is needed, a cell it needs that has no value.
struct CannotCompute {};

// The file asks for more work than any sheet of weather or crop data needs.
struct TooMuchWork {};

// The longest text a cell holds, as in spreadsheet programs.
constexpr std::size_t kMaxTextLength = 32767;
// Cells read and references followed in all, so that ranges over whole
// columns or formulas over many ranges cannot take minutes.
constexpr std::size_t kMaxWork = 20'000'000;
// Characters of computed texts in all.
constexpr std::size_t kMaxComputedText = std::size_t{64} << 20;

enum class Kind { Empty, Number, Text, Logical, Error };

struct Value {
  Kind kind = Kind::Empty;
  double number = 0;  // also 1 or 0 for a logical value
  std::string text;   // a text, or the name of an error ("#DIV/0!")

  static Value of(double v) { return std::isfinite(v) ? Value{Kind::Number, v, {}} : error("#NUM!"); }
  static Value logical(bool b) { return {Kind::Logical, b ? 1.0 : 0.0, {}}; }
  static Value textOf(std::string t) {
    return t.size() > kMaxTextLength ? error("#VALUE!") : Value{Kind::Text, 0, std::move(t)};
  }
  static Value error(std::string name) { return {Kind::Error, 0, std::move(name)}; }
  bool isError() const { return kind == Kind::Error; }
};

// A rectangle of cells of one sheet, from 0, bounds included.
struct Range {
  std::size_t sheet, firstRow, lastRow, firstColumn, lastColumn;
};

// What an expression gives: a value, or a reference (kept as such for the
// functions that take ranges).
struct Operand {
  Value value;
  std::optional<Range> range;
};

// ---- numbers as a spreadsheet shows them ----------------------------------------

// The value to 15 significant digits, the precision spreadsheet programs
// compare and show numbers with (0.1 + 0.2 equals 0.3).
double significant15(double x) {
  if (!std::isfinite(x) || x == 0) return x;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14e", x);
  return std::strtod(buffer, nullptr);
}

// A number turned into text as a spreadsheet does: at most 15 significant
// digits, no trailing zeros ("0.333333333333333", "1E+20").
std::string spreadsheetText(double x) {
  if (x == 0) return "0";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", x);
  return buffer;
}

// Rounds half away from zero at `digits` decimals (negative: left of the
// point), on the shortest decimal form of the value, so 2.675 rounds to 2.68
// as a person reading "2.675" expects.
double roundDecimal(double x, double digitsArgument) {
  if (!std::isfinite(x) || x == 0) return x;
  const double truncated = std::trunc(digitsArgument);
  if (truncated > 15) return x;
  if (truncated < -400) return 0;
  const int digits = static_cast<int>(truncated);
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const auto e = text.find('e');
  std::string mantissa(text.substr(0, e));
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());  // x = 0.mantissa * 10^(exponent + 1)
  const long keep = static_cast<long>(exponent) + 1 + digits;
  if (keep >= static_cast<long>(mantissa.size())) return x;
  if (keep < 0) return 0;
  const bool up = mantissa[static_cast<std::size_t>(keep)] >= '5';
  std::string kept = mantissa.substr(0, static_cast<std::size_t>(keep));
  int scale = exponent + 1;
  if (up) {
    auto it = kept.rbegin();
    for (; it != kept.rend() && *it == '9'; ++it) *it = '0';
    if (it == kept.rend()) {
      kept.insert(kept.begin(), '1');
      ++scale;
    } else {
      ++*it;
    }
  }
  if (kept.empty()) return 0;
  const std::string rounded = "0." + kept + "e" + std::to_string(scale);
  double result = 0;
  std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
  return std::signbit(x) ? -result : result;
}

// ---- values -------------------------------------------------------------------

Value number(const Value& v) {
  switch (v.kind) {
    case Kind::Empty:
      return Value::of(0);
    case Kind::Number:
    case Kind::Error:
      return v;
    case Kind::Logical:
      return Value::of(v.number);
    case Kind::Text:
      break;
  }
  if (const auto n = plainNumber(v.text)) return Value::of(*n);
  return Value::error("#VALUE!");
}

// A condition of IF, AND, OR or NOT: numbers and logical values, and the
// texts "TRUE" and "FALSE".
Value condition(const Value& v) {
  if (v.kind == Kind::Text) {
    const std::string upper = upperCase(v.text);
    if (upper == "TRUE" || upper == "FALSE") return Value::logical(upper == "TRUE");
    return Value::error("#VALUE!");
  }
  const Value n = number(v);
  return n.isError() ? n : Value::logical(n.number != 0);
}

std::string textOf(const Value& v) {
  switch (v.kind) {
    case Kind::Number:
      return spreadsheetText(v.number);
    case Kind::Logical:
      return v.number != 0 ? "TRUE" : "FALSE";
    case Kind::Text:
    case Kind::Error:
      return v.text;
    case Kind::Empty:
      break;
  }
  return {};
}

// Spreadsheet order: numbers, then texts (without regard to case), then
// logical values; an empty cell counts as 0, "" or FALSE against the other.
int compare(Value a, Value b) {
  if (a.kind == Kind::Empty) a = b.kind == Kind::Text ? Value::textOf("") : Value{b.kind, 0, {}};
  if (b.kind == Kind::Empty) b = a.kind == Kind::Text ? Value::textOf("") : Value{a.kind, 0, {}};
  if (a.kind == Kind::Empty) a = b = Value::of(0);
  const auto rank = [](Kind k) { return k == Kind::Number ? 0 : k == Kind::Text ? 1 : 2; };
  if (rank(a.kind) != rank(b.kind)) return rank(a.kind) < rank(b.kind) ? -1 : 1;
  if (a.kind == Kind::Text) {
    const std::string x = upperCase(a.text), y = upperCase(b.text);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const double x = significant15(a.number), y = significant15(b.number);
  return x < y ? -1 : x > y ? 1 : 0;
}

bool holds(Comparison comparison, int c) {
  switch (comparison) {
    case Comparison::Equal:
      return c == 0;
    case Comparison::NotEqual:
      return c != 0;
    case Comparison::Less:
      return c < 0;
    case Comparison::LessEqual:
      return c <= 0;
    case Comparison::Greater:
      return c > 0;
    case Comparison::GreaterEqual:
      break;
  }
  return c >= 0;
}

Value arithmetic(Operator op, const Value& left, const Value& right) {
  const Value a = number(left), b = number(right);
  if (a.isError()) return a;
  if (b.isError()) return b;
  switch (op) {
    case Operator::Add:
      return Value::of(a.number + b.number);
    case Operator::Subtract:
      return Value::of(a.number - b.number);
    case Operator::Multiply:
      return Value::of(a.number * b.number);
    case Operator::Divide:
      return b.number == 0 ? Value::error("#DIV/0!") : Value::of(a.number / b.number);
    default:
      break;
  }
  if (a.number == 0 && b.number <= 0) return Value::error(b.number == 0 ? "#NUM!" : "#DIV/0!");
  return Value::of(std::pow(a.number, b.number));
}

Value step(const ChainStep& s, const Value& a, const Value& b) {
  if (s.op != Operator::Compare && s.op != Operator::Concat) return arithmetic(s.op, a, b);
  if (a.isError()) return a;
  if (b.isError()) return b;
  if (s.op == Operator::Compare) return Value::logical(holds(s.comparison, compare(a, b)));
  std::string left = textOf(a), right = textOf(b);
  if (left.size() + right.size() > kMaxTextLength) return Value::error("#VALUE!");
  return Value::textOf(left + right);
}

Cell cellOf(const Value& v) {
  switch (v.kind) {
    case Kind::Number:
      return Cell::fromNumber(v.number);
    case Kind::Logical:
      return Cell::fromLogical(v.number != 0);
    case Kind::Text:
    case Kind::Error:
      return Cell::fromText(v.text);
    case Kind::Empty:
      break;
  }
  return Cell::fromNumber(0);  // a reference to an empty cell shows 0
}

Value valueOf(const Cell& cell) {
  if (cell.number) return Value::of(*cell.number);
  if (cell.logical) return Value::logical(cell.text == "TRUE");
  if (cell.text.empty()) return {};
  if (std::find(std::begin(kErrorNames), std::end(kErrorNames), cell.text) != std::end(kErrorNames))
    return Value::error(cell.text);
  return Value::textOf(cell.text);
}

// ---- the workbook's formulas --------------------------------------------------

const std::vector<std::string>* texts_ = nullptr;

// Why a formula was left without a value.
enum class Failure { None, CannotCompute, Circular, TooMuchWork };

class Evaluator {
 public:
  Evaluator(Workbook& book, const std::vector<FormulaCell>& formulas)
      : book_(book),
        formulas_(formulas),
        state_(formulas.size(), State::Done),
        failure_(formulas.size(), Failure::None),
        trees_(formulas.size()) {
    for (std::size_t s = 0; s < book.sheets.size(); ++s) {
      sheets_.emplace(upperCase(book.sheets[s].name), s);
      extent_.emplace_back(book.sheets[s].rowCount(), book.sheets[s].columnCount());
    }
    for (std::size_t i = 0; i < formulas.size(); ++i) enlist(i);
  }

  // Computes every formula that needs it; gives back those left without a
  // value, in the order given, with their reasons.
  std::vector<std::pair<std::size_t, Failure>> run() {
    for (std::size_t i = 0; i < formulas_.size(); ++i)
      if (state_[i] == State::Waiting) visit(i);
    std::vector<std::pair<std::size_t, Failure>> failed;
    for (std::size_t i = 0; i < formulas_.size(); ++i)
      if (state_[i] == State::Failed && cellAt(formulas_[i]).isEmpty()) failed.emplace_back(i, failure_[i]);
    return failed;
  }

 private:
  enum class State { Waiting, Visiting, Done, Failed };

  void enlist(std::size_t i) {
    const FormulaCell& f = formulas_[i];
    if (f.sheet >= book_.sheets.size()) throw WorkbookError("A formula names a sheet the workbook does not hold.");
    extent_[f.sheet].first = std::max(extent_[f.sheet].first, f.row + 1);
    extent_[f.sheet].second = std::max(extent_[f.sheet].second, f.column + 1);
    at_[key(f.sheet, f.row, f.column)] = i;
    byColumn_[{f.sheet, f.column}].push_back({f.row, i});  // rows rise: the formulas come in reading order
    state_[i] = State::Waiting;
  }

  // Reads formula i; its tree is kept while it is being computed only, so
  // a sheet of many formulas holds few trees at a time.
  void read(std::size_t i) {
    if (formulas_[i].arrayPart) return;
    ParsedFormula parsed = parseFormula((*texts_)[formulas_[i].text]);
    if (parsed.tree) trees_[i] = std::move(*parsed.tree);
  }

  static std::uint64_t key(std::size_t sheet, std::size_t row, std::size_t column) {
    return (static_cast<std::uint64_t>(sheet) << 34) | (static_cast<std::uint64_t>(row) << 14) | column;
  }

  Cell& cellAt(const FormulaCell& f) {
    Sheet& sheet = book_.sheets[f.sheet];
    if (f.row >= sheet.rows.size() || f.column >= sheet.rows[f.row].size()) sheet.setCell(f.row, f.column, Cell{});
    return sheet.rows[f.row][f.column];
  }

  // The formulas a formula refers to that are still to be computed.
  std::vector<std::size_t> dependencies(std::size_t i) {
    std::vector<std::size_t> out;
    if (!trees_[i]) return out;
    for (const Reference& ref : trees_[i]->references) {
      std::optional<Range> range;
      try {
        range = resolved(formulas_[i], ref);
      } catch (const CannotCompute&) {
        continue;  // computing the formula says so
      }
      if (!range) continue;
      const std::optional<Range> r = used(*range);
      if (!r) continue;
      for (std::size_t column = r->firstColumn; column <= r->lastColumn; ++column) {
        const auto it = byColumn_.find({r->sheet, column});
        if (it == byColumn_.end()) continue;
        const auto& rows = it->second;
        auto row = std::lower_bound(rows.begin(), rows.end(), std::pair{r->firstRow, std::size_t{0}});
        for (; row != rows.end() && row->first <= r->lastRow; ++row) {
          work(1);
          out.push_back(row->second);
        }
      }
    }
    return out;
  }

  // Computes formula `root` after the formulas it refers to, depth first,
  // on a stack of its own.
  void visit(std::size_t root) {
    struct Frame {
      std::size_t formula;
      std::vector<std::size_t> needs;
      std::size_t next = 0;
    };
    std::vector<Frame> stack;
    const auto push = [&](std::size_t i) {
      state_[i] = State::Visiting;
      read(i);
      try {
        stack.push_back({i, dependencies(i)});
      } catch (const TooMuchWork&) {
        stack.push_back({i, {}});
        failure_[i] = Failure::TooMuchWork;
      }
    };
    push(root);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next == top.needs.size()) {
        compute(top.formula);
        trees_[top.formula].reset();
        stack.pop_back();
        continue;
      }
      const std::size_t need = top.needs[top.next++];
      if (state_[need] == State::Waiting)
        push(need);
      else if (state_[need] == State::Visiting)
        markCircle(stack, need);
    }
  }

  // The formulas on the stack from `start` up refer to each other in a circle.
  template <class Stack>
  void markCircle(const Stack& stack, std::size_t start) {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (failure_[it->formula] == Failure::None) failure_[it->formula] = Failure::Circular;
      if (it->formula == start) break;
    }
  }

  void compute(std::size_t i) {
    const FormulaCell& f = formulas_[i];
    state_[i] = State::Failed;
    if (failure_[i] == Failure::TooMuchWork) return;
    if (!trees_[i]) {
      failure_[i] = Failure::CannotCompute;
      return;
    }
    try {
      current_ = &f;
      const Value v = scalar(evaluate(*trees_[i], trees_[i]->root));
      if (v.kind == Kind::Text || v.kind == Kind::Error) {
        computedText_ += v.text.size();
        if (computedText_ > kMaxComputedText) throw TooMuchWork{};
      }
      cellAt(f) = cellOf(v);
      state_[i] = State::Done;
      failure_[i] = Failure::None;  // a circle only through branches not taken
    } catch (const CannotCompute&) {
      if (failure_[i] == Failure::None) failure_[i] = Failure::CannotCompute;
    } catch (const TooMuchWork&) {
      failure_[i] = Failure::TooMuchWork;
    }
  }

  void work(std::size_t amount) {
    work_ += amount;
    if (work_ > kMaxWork) throw TooMuchWork{};
  }

  Value cellValue(std::size_t sheet, std::size_t row, std::size_t column) {
    work(1);
    if (const auto it = at_.find(key(sheet, row, column)); it != at_.end()) {
      const std::size_t i = it->second;
      const Cell& cell = cellAt(formulas_[i]);
      if (state_[i] != State::Done && (state_[i] != State::Failed || cell.isEmpty())) throw CannotCompute{};
      return valueOf(cell);
    }
    return valueOf(book_.sheets[sheet].cell(row, column));
  }

  // The range a reference of formula `f` points to; none for a corner moved
  // off the sheet. A sheet the workbook does not hold (another workbook's)
  // cannot be computed.
  std::optional<Range> resolved(const FormulaCell& f, const Reference& ref) const {
    std::size_t sheet = f.sheet;
    if (ref.sheet) {
      const auto it = sheets_.find(upperCase(*ref.sheet));
      if (it == sheets_.end()) throw CannotCompute{};
      sheet = it->second;
    }
    const long rows = static_cast<long>(f.row) - static_cast<long>(f.originRow);
    const long columns = static_cast<long>(f.column) - static_cast<long>(f.originColumn);
    const auto place = [](std::size_t at, bool absolute, long by) -> std::optional<std::size_t> {
      const long to = static_cast<long>(at) + (absolute ? 0 : by);
      if (to < 0) return std::nullopt;
      return static_cast<std::size_t>(to);
    };
    const auto r1 = place(ref.first.row, ref.first.rowAbsolute, rows);
    const auto r2 = place(ref.last.row, ref.last.rowAbsolute, rows);
    const auto c1 = place(ref.first.column, ref.first.columnAbsolute, columns);
    const auto c2 = place(ref.last.column, ref.last.columnAbsolute, columns);
    if (!r1 || !r2 || !c1 || !c2) return std::nullopt;
    Range r{sheet, std::min(*r1, *r2), std::max(*r1, *r2), std::min(*c1, *c2), std::max(*c1, *c2)};
    if (ref.first.wholeColumn) r.firstRow = 0, r.lastRow = std::numeric_limits<std::uint32_t>::max();
    return r;
  }

  // The range cut to the cells the sheet can hold something in.
  std::optional<Range> used(Range r) const {
    const auto [rows, columns] = extent_[r.sheet];
    if (r.firstRow >= rows || r.firstColumn >= columns) return std::nullopt;
    r.lastRow = std::min(r.lastRow, rows - 1);
    r.lastColumn = std::min(r.lastColumn, columns - 1);
    return r;
  }

  // ---- the expression tree ----------------------------------------------------

  Value scalar(const Operand& operand) {
    if (!operand.range) return operand.value;
    const Range& r = *operand.range;
    // A range where one value is needed would take the cell in the formula's
    // own row or column; such formulas are left to a spreadsheet program.
    if (r.firstRow != r.lastRow || r.firstColumn != r.lastColumn) throw CannotCompute{};
    return cellValue(r.sheet, r.firstRow, r.firstColumn);
  }

  Operand evaluate(const FormulaTree& tree, std::size_t at) {
    const Node& node = tree.nodes[at];
    switch (node.kind) {
      case NodeKind::Number:
        return {Value::of(node.number), {}};
      case NodeKind::Text:
        return {Value::textOf(node.text), {}};
      case NodeKind::Logical:
        return {Value::logical(node.number != 0), {}};
      case NodeKind::Error:
        return {Value::error(node.text), {}};
      case NodeKind::Reference: {
        const auto range = resolved(*current_, node.reference);
        if (!range) return {Value::error("#REF!"), {}};
        return {{}, range};
      }
      case NodeKind::Negate:
        return {arithmetic(Operator::Subtract, Value::of(0), scalar(evaluate(tree, node.children[0]))), {}};
      case NodeKind::Percent: {
        Value v = scalar(evaluate(tree, node.children[0]));
        for (double k = 0; k < node.number; ++k) v = arithmetic(Operator::Divide, v, Value::of(100));
        return {v, {}};
      }
      case NodeKind::Chain: {
        Value v = scalar(evaluate(tree, node.children[0]));
        for (std::size_t k = 0; k < node.steps.size(); ++k)
          v = step(node.steps[k], v, scalar(evaluate(tree, node.children[k + 1])));
        return {std::move(v), {}};
      }
      case NodeKind::Function:
        break;
    }
    return {function(tree, node), {}};
  }

  Value function(const FormulaTree& tree, const Node& node) {
    const std::string& name = node.text;
    const std::size_t count = node.children.size();
    const auto argument = [&](std::size_t k) { return scalar(evaluate(tree, node.children[k])); };
    if (name == "IF" && (count == 2 || count == 3)) {
      const Value test = condition(argument(0));
      if (test.isError()) return test;
      if (test.number != 0) return argument(1);
      return count == 3 ? argument(2) : Value::logical(false);
    }
    if (name == "SUM" || name == "AVERAGE" || name == "MIN" || name == "MAX" || name == "COUNT") {
      if (count == 0) throw CannotCompute{};
      return aggregate(tree, node);
    }
    if (name == "AND" || name == "OR") return logicalAggregate(tree, node);
    if (name == "NOT" && count == 1) {
      const Value v = condition(argument(0));
      return v.isError() ? v : Value::logical(v.number == 0);
    }
    if (name == "ROUND" && count == 2) {
      const Value x = number(argument(0)), digits = number(argument(1));
      if (x.isError()) return x;
      if (digits.isError()) return digits;
      return Value::of(roundDecimal(x.number, digits.number));
    }
    if ((name == "TRUE" || name == "FALSE") && count == 0) return Value::logical(name == "TRUE");
    if (name == "ABS" && count == 1) {
      const Value x = number(argument(0));
      return x.isError() ? x : Value::of(std::fabs(x.number));
    }
    throw CannotCompute{};
  }

  // Calls `take` with each value of an argument: every cell of a range, or
  // the value given directly (`direct` true).
  template <class Take>
  void eachValue(const FormulaTree& tree, std::size_t argument, Take take) {
    const Operand arg = evaluate(tree, argument);
    if (!arg.range) {
      take(arg.value, true);
      return;
    }
    const auto r = used(*arg.range);
    if (!r) return;
    for (std::size_t row = r->firstRow; row <= r->lastRow; ++row)
      for (std::size_t column = r->firstColumn; column <= r->lastColumn; ++column)
        take(cellValue(r->sheet, row, column), false);
  }

  // SUM, AVERAGE, MIN, MAX and COUNT: the numbers of ranges (texts, logical
  // values and empty cells in them left out) and of the values given directly.
  Value aggregate(const FormulaTree& tree, const Node& node) {
    const std::string& name = node.text;
    double sum = 0, least = 0, most = 0;
    std::size_t count = 0;
    std::optional<Value> failure;
    for (const std::size_t child : node.children)
      eachValue(tree, child, [&](const Value& given, bool direct) {
        const Value v = direct ? number(given) : given;
        if (v.isError()) {
          if (!failure && (!direct || name != "COUNT")) failure = v;
          return;
        }
        if (v.kind != Kind::Number) return;
        sum += v.number;
        least = count == 0 ? v.number : std::min(least, v.number);
        most = count == 0 ? v.number : std::max(most, v.number);
        ++count;
      });
    if (name == "COUNT") return Value::of(static_cast<double>(count));
    if (failure) return *failure;
    if (name == "SUM") return Value::of(sum);
    if (name == "MIN") return Value::of(least);
    if (name == "MAX") return Value::of(most);
    return count == 0 ? Value::error("#DIV/0!") : Value::of(sum / static_cast<double>(count));
  }

  // AND and OR: the logical values and numbers of ranges and arguments.
  Value logicalAggregate(const FormulaTree& tree, const Node& node) {
    if (node.children.empty()) throw CannotCompute{};
    const bool all = node.text == "AND";
    bool result = all, any = false;
    std::optional<Value> failure;
    for (const std::size_t child : node.children)
      eachValue(tree, child, [&](const Value& given, bool direct) {
        if (!direct && given.kind != Kind::Number && given.kind != Kind::Logical && !given.isError()) return;
        const Value v = condition(given);
        if (v.isError()) {
          if (!failure) failure = v;
          return;
        }
        any = true;
        result = all ? result && v.number != 0 : result || v.number != 0;
      });
    if (failure) return *failure;
    return any ? Value::logical(result) : Value::error("#VALUE!");
  }

  Workbook& book_;
  const std::vector<FormulaCell>& formulas_;
  std::vector<State> state_;
  std::vector<Failure> failure_;
  std::vector<std::optional<FormulaTree>> trees_;
  std::unordered_map<std::string, std::size_t> sheets_;      // by upper-case name
  std::vector<std::pair<std::size_t, std::size_t>> extent_;  // rows, columns holding cells or formulas
  std::unordered_map<std::uint64_t, std::size_t> at_;        // formulas to compute, by place
  std::map<std::pair<std::size_t, std::size_t>, std::vector<std::pair<std::size_t, std::size_t>>>
      byColumn_;  // (sheet, column): (row, formula) of the formulas to compute there
  const FormulaCell* current_ = nullptr;
  std::size_t work_ = 0, computedText_ = 0;
};

// The formula as it reads in its own cell (a shared formula's references
// moved there), with its "=".
std::string formulaAsWritten(const FormulaCell& f) {
  return "=" + movedFormula((*texts_)[f.text], static_cast<long>(f.row) - static_cast<long>(f.originRow),
                            static_cast<long>(f.column) - static_cast<long>(f.originColumn));
}

// "cell B2 of the sheet "Weather" (=B3+1)"
std::string named(const Workbook& book, const FormulaCell& f) {
  return "cell " + cellAddress(f.row, f.column) + " of the sheet \"" + book.sheets[f.sheet].name + "\" (" +
         formulaAsWritten(f) + ")";
}

// The formulas named in a message: the first two, and how many more.
std::string namedFormulas(const Workbook& book, const std::vector<FormulaCell>& formulas,
                          const std::vector<std::size_t>& which) {
  std::string out = named(book, formulas[which[0]]);
  if (which.size() == 2) out += " and " + named(book, formulas[which[1]]);
  if (which.size() > 2)
    out += ", " + named(book, formulas[which[1]]) + " and " + std::to_string(which.size() - 2) + " more";
  return out;
}

WorkbookError failureError(const Workbook& book, const std::vector<FormulaCell>& formulas,
                           const std::vector<std::pair<std::size_t, Failure>>& failed,
                           const std::filesystem::path& file) {
  std::vector<std::size_t> circular, other;
  bool tooMuch = false;
  for (const auto& [i, why] : failed) {
    (why == Failure::Circular ? circular : other).push_back(i);
    tooMuch = tooMuch || why == Failure::TooMuchWork;
  }
  if (circular.size() == 1)
    return WorkbookError("The file " + quoted(file) + " holds a formula that refers to itself, so it has no value: " +
                         named(book, formulas[circular[0]]) +
                         ". Correct it in a spreadsheet program and save the file again.");
  if (!circular.empty())
    return WorkbookError("The file " + quoted(file) +
                         " holds formulas that refer to each other in a circle, so none of them has a value: " +
                         namedFormulas(book, formulas, circular) +
                         ". Correct them in a spreadsheet program and save the file again.");
  if (tooMuch)
    return WorkbookError("The file " + quoted(file) +
                         " holds more formula work than can be computed here: " + namedFormulas(book, formulas, other) +
                         ". Open it in a spreadsheet program, let it calculate and save it again.");
  return WorkbookError("The file " + quoted(file) + (other.size() == 1 ? " holds a formula" : " holds formulas") +
                       " without a value that cannot be computed here: " + named(book, formulas[other.front()]) +
                       (other.size() > 1 ? " and " + std::to_string(other.size() - 1) + " more" : "") +
                       ". Open it in a spreadsheet program, let it calculate and save it again.");
}

}  // namespace

void computeFormulas(Workbook& book, const FormulaSet& set, const std::filesystem::path& file) {
  if (set.cells.empty()) return;
  texts_ = &set.texts;
  std::vector<FormulaCell> ordered = set.cells;
  std::stable_sort(ordered.begin(), ordered.end(), [](const FormulaCell& a, const FormulaCell& b) {
    return std::tie(a.sheet, a.row, a.column) < std::tie(b.sheet, b.row, b.column);
  });
  const auto failed = Evaluator(book, ordered).run();
  for (auto& sheet : book.sheets) trimSheet(sheet);
  if (!failed.empty()) throw failureError(book, ordered, failed, file);
}

}  // namespace qelm::platform::workbook::detail
