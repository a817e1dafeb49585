#include "platform/workbook/Formulas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>

#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

namespace {

// A formula this module cannot compute: an unknown function or name, a
// syntax it does not read, a circular reference.
struct CannotCompute {};

// A chain of formulas referring to formulas, or an expression, nested deeper
// than the stack allows: the formula may still be computed once the cells it
// refers to are.
struct TooDeep {};

enum class Kind { Empty, Number, Text, Boolean, Error };

struct Value {
  Kind kind = Kind::Empty;
  double number = 0;  // also 1 or 0 for a logical value
  std::string text;   // a text, or the name of an error ("#DIV/0!")

  static Value of(double v) { return std::isfinite(v) ? Value{Kind::Number, v, {}} : error("#NUM!"); }
  static Value logical(bool b) { return {Kind::Boolean, b ? 1.0 : 0.0, {}}; }
  static Value textOf(std::string t) { return {Kind::Text, 0, std::move(t)}; }
  static Value error(std::string name) { return {Kind::Error, 0, std::move(name)}; }
};

constexpr std::array<std::string_view, 7> kErrorNames = {"#DIV/0!", "#VALUE!", "#REF!", "#NAME?",
                                                         "#NUM!",   "#N/A",    "#NULL!"};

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

std::string upperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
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
  const int exponent = std::stoi(std::string(text.substr(e + 1)));  // x = 0.mantissa * 10^(exponent + 1)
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

class Evaluator;

// One formula's expression, read and computed in one pass. While `live_` is
// false (the branch of IF not taken) it is only read.
class Expression {
 public:
  Expression(std::string_view text, Evaluator& evaluator, std::size_t sheet)
      : text_(text), evaluator_(evaluator), sheet_(sheet) {}

  Value evaluate() {
    const Value v = scalar(comparison());
    skipSpaces();
    if (at_ != text_.size()) throw CannotCompute{};
    return v;
  }

 private:
  Operand comparison();
  Operand concatenation();
  // One level of left-associative arithmetic: operands read by `operand`,
  // joined by any of the one-character `operators`.
  Operand arithmeticLevel(Operand (Expression::*operand)(), std::string_view operators);
  Operand additive();
  Operand term();
  Operand power();
  Operand unary();
  Operand postfix();
  Operand primary();
  Operand reference(std::optional<std::size_t> sheet);
  Operand function(std::string_view name);
  std::vector<Operand> arguments();
  Value aggregate(std::string_view name, const std::vector<Operand>& args);
  Value scalar(const Operand& operand);

  void skipSpaces() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  bool accept(std::string_view token) {
    skipSpaces();
    if (text_.substr(at_, token.size()) != token) return false;
    at_ += token.size();
    return true;
  }
  void expect(std::string_view token) {
    if (!accept(token)) throw CannotCompute{};
  }
  std::string_view word();
  std::optional<std::size_t> sheetPrefix();

  std::string_view text_;
  std::size_t at_ = 0;
  Evaluator& evaluator_;
  std::size_t sheet_;
  bool live_ = true;
};

// Computes the formula cells of a workbook, each once, the cells they refer
// to first.
class Evaluator {
 public:
  Evaluator(Workbook& book, const std::vector<FormulaCell>& formulas) : book_(book), formulas_(formulas) {
    state_.assign(formulas.size(), State::Waiting);
    extent_.resize(book.sheets.size());
    for (std::size_t s = 0; s < book.sheets.size(); ++s)
      extent_[s] = {book.sheets[s].rowCount(), book.sheets[s].columnCount()};
    for (std::size_t i = 0; i < formulas.size(); ++i) {
      const auto& f = formulas[i];
      if (f.sheet >= book.sheets.size()) throw std::runtime_error("a formula of no sheet");
      at_[{f.sheet, f.row, f.column}] = i;
      extent_[f.sheet].first = std::max(extent_[f.sheet].first, f.row + 1);
      extent_[f.sheet].second = std::max(extent_[f.sheet].second, f.column + 1);
    }
  }

  // The formulas left without any value, in the order given. They are
  // computed in reading order, so most refer to cells computed already; a
  // chain too long for that (each formula referring to the one below it) is
  // computed again from its end.
  std::vector<std::size_t> run() {
    std::vector<std::size_t> failed, deep;
    for (std::size_t i = 0; i < formulas_.size(); ++i) try {
        if (!compute(i)) failed.push_back(i);
      } catch (const TooDeep&) {
        deep.push_back(i);
      }
    for (auto it = deep.rbegin(); it != deep.rend(); ++it) try {
        if (!compute(*it)) failed.push_back(*it);
      } catch (const TooDeep&) {
        state_[*it] = State::Failed;
        if (!compute(*it)) failed.push_back(*it);
      }
    std::sort(failed.begin(), failed.end());
    return failed;
  }

  Value cellValue(std::size_t sheet, std::size_t row, std::size_t column) {
    if (++visits_ > kMaxVisits) throw CannotCompute{};
    if (const auto it = at_.find({sheet, row, column}); it != at_.end() && !compute(it->second)) throw CannotCompute{};
    const Cell& cell = book_.sheets[sheet].cell(row, column);
    if (cell.number) return Value::of(*cell.number);
    if (cell.text.empty()) return {};
    if (std::find(kErrorNames.begin(), kErrorNames.end(), cell.text) != kErrorNames.end())
      return Value::error(cell.text);
    return Value::textOf(cell.text);
  }

  // The range cut to the cells the sheet can hold something in.
  std::optional<Range> used(Range r) const {
    const auto [rows, columns] = extent_[r.sheet];
    if (r.firstRow >= rows || r.firstColumn >= columns) return std::nullopt;
    r.lastRow = std::min(r.lastRow, rows - 1);
    r.lastColumn = std::min(r.lastColumn, columns - 1);
    return r;
  }

  std::optional<std::size_t> sheetNamed(std::string_view name) const {
    for (std::size_t s = 0; s < book_.sheets.size(); ++s)
      if (equalNoCase(book_.sheets[s].name, name)) return s;
    return std::nullopt;
  }

  // Bounds the nesting of formulas and of parentheses within them, so a
  // long chain or a deep expression cannot exhaust the stack.
  class Nesting {
   public:
    explicit Nesting(Evaluator& e) : e_(e) {
      if (++e_.depth_ > kMaxDepth) {
        --e_.depth_;
        throw TooDeep{};
      }
    }
    ~Nesting() { --e_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Evaluator& e_;
  };

 private:
  static constexpr int kMaxDepth = 400;
  // Cells read in all, so ranges over whole columns cannot take minutes.
  static constexpr std::size_t kMaxVisits = 20'000'000;
  enum class State { Waiting, Busy, Done, Failed };

  // True when the formula's cell has a value afterwards: computed, or the
  // result the file stores.
  bool compute(std::size_t i) {
    const FormulaCell& f = formulas_[i];
    Sheet& sheet = book_.sheets[f.sheet];
    switch (state_[i]) {
      case State::Done:
        return true;
      case State::Failed:
        return !sheet.cell(f.row, f.column).isEmpty();
      case State::Busy:
        throw CannotCompute{};  // it refers to itself
      case State::Waiting:
        break;
    }
    state_[i] = State::Busy;
    try {
      const Nesting nesting(*this);
      const Value v = Expression(f.formula, *this, f.sheet).evaluate();
      checkSheetSize(sheet.name, std::max(sheet.rowCount(), f.row + 1), std::max(sheet.columnCount(), f.column + 1));
      sheet.setCell(f.row, f.column, cellOf(v));
      state_[i] = State::Done;
      return true;
    } catch (const CannotCompute&) {
      state_[i] = State::Failed;
      return !sheet.cell(f.row, f.column).isEmpty();
    } catch (const TooDeep&) {
      state_[i] = State::Waiting;
      throw;
    }
  }

  static Cell cellOf(const Value& v) {
    switch (v.kind) {
      case Kind::Number:
        return Cell::fromNumber(v.number);
      case Kind::Boolean:
        return Cell::fromText(v.number != 0 ? "TRUE" : "FALSE");
      case Kind::Text:
      case Kind::Error:
        return Cell::fromText(v.text);
      case Kind::Empty:
        break;
    }
    return Cell::fromNumber(0);  // a reference to an empty cell shows 0
  }

  Workbook& book_;
  const std::vector<FormulaCell>& formulas_;
  std::vector<State> state_;
  std::map<std::tuple<std::size_t, std::size_t, std::size_t>, std::size_t> at_;
  std::vector<std::pair<std::size_t, std::size_t>> extent_;  // rows, columns holding cells or formulas
  int depth_ = 0;
  std::size_t visits_ = 0;
};

// ---- values -------------------------------------------------------------------

Value number(const Value& v) {
  switch (v.kind) {
    case Kind::Empty:
      return Value::of(0);
    case Kind::Number:
    case Kind::Error:
      return v;
    case Kind::Boolean:
      return Value::of(v.number);
    case Kind::Text:
      break;
  }
  if (const auto n = plainNumber(v.text)) return Value::of(*n);
  return Value::error("#VALUE!");
}

std::string textOf(const Value& v) {
  switch (v.kind) {
    case Kind::Number:
      return numberText(v.number);
    case Kind::Boolean:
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
  return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

Value arithmetic(char op, const Value& left, const Value& right) {
  const Value a = number(left), b = number(right);
  if (a.kind == Kind::Error) return a;
  if (b.kind == Kind::Error) return b;
  switch (op) {
    case '+':
      return Value::of(a.number + b.number);
    case '-':
      return Value::of(a.number - b.number);
    case '*':
      return Value::of(a.number * b.number);
    case '/':
      return b.number == 0 ? Value::error("#DIV/0!") : Value::of(a.number / b.number);
    default:
      break;
  }
  if (a.number == 0 && b.number <= 0) return Value::error(b.number == 0 ? "#NUM!" : "#DIV/0!");
  return Value::of(std::pow(a.number, b.number));
}

// ---- the expression ---------------------------------------------------------

Value Expression::scalar(const Operand& operand) {
  if (!operand.range) return operand.value;
  if (!live_) return {};
  const Range& r = *operand.range;
  // A range where one value is needed would take the cell in the formula's
  // own row or column; such formulas are left to a spreadsheet program.
  if (r.firstRow != r.lastRow || r.firstColumn != r.lastColumn) throw CannotCompute{};
  return evaluator_.cellValue(r.sheet, r.firstRow, r.firstColumn);
}

Operand Expression::comparison() {
  Operand left = concatenation();
  for (;;) {
    std::string_view op;
    for (const std::string_view candidate : {"<>", "<=", ">=", "=", "<", ">"})
      if (accept(candidate)) {
        op = candidate;
        break;
      }
    if (op.empty()) return left;
    const Value a = scalar(left), b = scalar(concatenation());
    if (a.kind == Kind::Error || b.kind == Kind::Error) {
      left = {a.kind == Kind::Error ? a : b, {}};
      continue;
    }
    const int c = compare(a, b);
    const bool result = op == "="    ? c == 0
                        : op == "<>" ? c != 0
                        : op == "<"  ? c < 0
                        : op == ">"  ? c > 0
                        : op == "<=" ? c <= 0
                                     : c >= 0;
    left = {Value::logical(result), {}};
  }
}

Operand Expression::concatenation() {
  Operand left = additive();
  while (accept("&")) {
    const Value a = scalar(left), b = scalar(additive());
    left = {a.kind == Kind::Error ? a : b.kind == Kind::Error ? b : Value::textOf(textOf(a) + textOf(b)), {}};
  }
  return left;
}

Operand Expression::arithmeticLevel(Operand (Expression::*operand)(), std::string_view operators) {
  Operand left = (this->*operand)();
  for (;;) {
    skipSpaces();
    if (at_ == text_.size() || operators.find(text_[at_]) == std::string_view::npos) return left;
    const char op = text_[at_++];
    const Value a = scalar(left);
    left = {arithmetic(op, a, scalar((this->*operand)())), {}};
  }
}

Operand Expression::additive() { return arithmeticLevel(&Expression::term, "+-"); }
Operand Expression::term() { return arithmeticLevel(&Expression::power, "*/"); }
Operand Expression::power() { return arithmeticLevel(&Expression::unary, "^"); }

Operand Expression::unary() {
  const Evaluator::Nesting nesting(evaluator_);
  if (accept("-")) return {arithmetic('-', Value::of(0), scalar(unary())), {}};
  if (accept("+")) return unary();
  return postfix();
}

Operand Expression::postfix() {
  Operand value = primary();
  while (accept("%")) value = {arithmetic('/', scalar(value), Value::of(100)), {}};
  return value;
}

std::string_view Expression::word() {
  skipSpaces();
  const std::size_t begin = at_;
  while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' ||
                                text_[at_] == '.' || text_[at_] == '$'))
    ++at_;
  return text_.substr(begin, at_ - begin);
}

// "Name!" or "'Name with blanks'!" before a reference: the sheet it names.
std::optional<std::size_t> Expression::sheetPrefix() {
  skipSpaces();
  const std::size_t start = at_;
  std::string name;
  if (accept("'")) {
    for (;;) {
      if (at_ >= text_.size()) throw CannotCompute{};
      if (text_[at_] == '\'') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
          name += '\'';
          at_ += 2;
          continue;
        }
        ++at_;
        break;
      }
      name += text_[at_++];
    }
  } else {
    name = std::string(word());
  }
  if (!accept("!")) {
    at_ = start;
    return std::nullopt;
  }
  const auto sheet = evaluator_.sheetNamed(name);
  if (!sheet) throw CannotCompute{};
  return sheet;
}

struct CellPosition {
  std::optional<std::size_t> row;  // none in a whole-column reference ("E")
  std::size_t column;
};

// The largest sheet a reference may point into.
constexpr std::size_t kColumns = 16384, kRows = 1048576;

// "E150", "$E$150", or a whole column "E" / "$E".
std::optional<CellPosition> cellPosition(std::string_view ref) {
  std::size_t at = 0, column = 0, letters = 0;
  if (at < ref.size() && ref[at] == '$') ++at;
  for (; at < ref.size() && std::isalpha(static_cast<unsigned char>(ref[at])) && letters < 3; ++at, ++letters)
    column = column * 26 + static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(ref[at])) - 'A' + 1);
  if (letters == 0 || column > kColumns) return std::nullopt;
  if (at == ref.size()) return CellPosition{std::nullopt, column - 1};
  if (ref[at] == '$') ++at;
  std::size_t row = 0;
  const auto [end, error] = std::from_chars(ref.data() + at, ref.data() + ref.size(), row);
  if (at == ref.size() || error != std::errc() || end != ref.data() + ref.size() || row == 0 || row > kRows)
    return std::nullopt;
  return CellPosition{row - 1, column - 1};
}

Operand Expression::reference(std::optional<std::size_t> sheet) {
  const auto first = cellPosition(word());
  if (!first) throw CannotCompute{};
  Range r{sheet.value_or(sheet_), 0, 0, first->column, first->column};
  if (accept(":")) {
    const auto second = sheetPrefix();
    if (second && *second != r.sheet) throw CannotCompute{};
    const auto last = cellPosition(word());
    if (!last || first->row.has_value() != last->row.has_value()) throw CannotCompute{};
    r.firstColumn = std::min(first->column, last->column);
    r.lastColumn = std::max(first->column, last->column);
    if (first->row) {
      r.firstRow = std::min(*first->row, *last->row);
      r.lastRow = std::max(*first->row, *last->row);
    } else {
      r.lastRow = kRows - 1;
    }
  } else if (first->row) {
    r.firstRow = r.lastRow = *first->row;
  } else {
    throw CannotCompute{};  // a column alone is no reference
  }
  return {{}, r};
}

Operand Expression::primary() {
  skipSpaces();
  if (at_ >= text_.size()) throw CannotCompute{};
  const char c = text_[at_];
  if (c == '(') {
    const Evaluator::Nesting nesting(evaluator_);
    ++at_;
    Operand inner = comparison();
    expect(")");
    return inner;
  }
  if (c == '"') {
    std::string text;
    for (++at_;; ++at_) {
      if (at_ >= text_.size()) throw CannotCompute{};
      if (text_[at_] == '"') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
          text += '"';
          ++at_;
          continue;
        }
        ++at_;
        break;
      }
      text += text_[at_];
    }
    return {Value::textOf(std::move(text)), {}};
  }
  if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
    const std::size_t begin = at_;
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.')) ++at_;
    // The importer's formula parser misreads a number with an exponent ("1E3"
    // comes back as "10001E3"): such a formula keeps the result the file stores.
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) throw CannotCompute{};
    const auto n = plainNumber(text_.substr(begin, at_ - begin));
    if (!n) throw CannotCompute{};
    return {Value::of(*n), {}};
  }
  if (c == '#') {
    for (const std::string_view name : kErrorNames)
      if (accept(name)) return {Value::error(std::string(name)), {}};
    throw CannotCompute{};
  }
  if (const auto sheet = sheetPrefix()) return reference(sheet);
  const std::size_t start = at_;
  const std::string_view name = word();
  if (name.empty()) throw CannotCompute{};
  if (accept("(")) return function(name);
  if (equalNoCase(name, "TRUE") || equalNoCase(name, "FALSE")) return {Value::logical(equalNoCase(name, "TRUE")), {}};
  at_ = start;
  return reference(std::nullopt);
}

// The arguments after "(", up to and with ")".
std::vector<Operand> Expression::arguments() {
  std::vector<Operand> args;
  if (accept(")")) return args;
  do args.push_back(comparison());
  while (accept(","));
  expect(")");
  return args;
}

// SUM, AVERAGE, MIN, MAX and COUNT: the numbers of ranges (texts, logical
// values and empty cells in them left out) and of the values given directly.
Value Expression::aggregate(std::string_view name, const std::vector<Operand>& args) {
  double sum = 0, least = 0, most = 0;
  std::size_t count = 0;
  std::optional<Value> failure;
  const auto add = [&](double v) {
    sum += v;
    least = count == 0 ? v : std::min(least, v);
    most = count == 0 ? v : std::max(most, v);
    ++count;
  };
  for (const Operand& arg : args) {
    if (arg.range) {
      if (const auto r = evaluator_.used(*arg.range))
        for (std::size_t row = r->firstRow; row <= r->lastRow; ++row)
          for (std::size_t column = r->firstColumn; column <= r->lastColumn; ++column) {
            const Value v = evaluator_.cellValue(r->sheet, row, column);
            if (v.kind == Kind::Number) add(v.number);
            if (v.kind == Kind::Error && !failure) failure = v;
          }
      continue;
    }
    const Value v = number(arg.value);
    if (v.kind == Kind::Number) add(v.number);
    if (v.kind == Kind::Error && name != "COUNT" && !failure) failure = v;
  }
  if (name == "COUNT") return Value::of(static_cast<double>(count));
  if (failure) return *failure;
  if (name == "SUM") return Value::of(sum);
  if (name == "MIN") return Value::of(least);
  if (name == "MAX") return Value::of(most);
  return count == 0 ? Value::error("#DIV/0!") : Value::of(sum / static_cast<double>(count));
}

Operand Expression::function(std::string_view rawName) {
  const Evaluator::Nesting nesting(evaluator_);
  const std::string name = upperCase(std::string(rawName));
  if (name == "IF") {
    const bool wasLive = live_;
    const Value condition = number(scalar(comparison()));
    const bool decided = wasLive && condition.kind == Kind::Number, taken = decided && condition.number != 0;
    Operand chosen{Value::logical(false), {}};  // without a second branch
    const auto branch = [&](bool isChosen) {
      live_ = isChosen;
      const Operand value = comparison();
      if (isChosen) chosen = {scalar(value), {}};
    };
    expect(",");
    branch(taken);
    if (accept(",")) branch(decided && !taken);
    live_ = wasLive;
    expect(")");
    if (condition.kind == Kind::Error) return {condition, {}};
    return chosen;
  }
  const std::vector<Operand> args = arguments();
  if (!live_) return {};
  if (name == "SUM" || name == "AVERAGE" || name == "MIN" || name == "MAX" || name == "COUNT") {
    if (args.empty()) throw CannotCompute{};
    return {aggregate(name, args), {}};
  }
  if (name == "ROUND" && args.size() == 2) {
    const Value x = number(scalar(args[0])), digits = number(scalar(args[1]));
    if (x.kind == Kind::Error) return {x, {}};
    if (digits.kind == Kind::Error) return {digits, {}};
    return {Value::of(roundDecimal(x.number, digits.number)), {}};
  }
  if ((name == "TRUE" || name == "FALSE") && args.empty()) return {Value::logical(name == "TRUE"), {}};
  if (name == "ABS" && args.size() == 1) {
    const Value x = number(scalar(args[0]));
    return {x.kind == Kind::Error ? x : Value::of(std::fabs(x.number)), {}};
  }
  throw CannotCompute{};
}

std::string namedFormulas(const Workbook& book, const std::vector<FormulaCell>& formulas,
                          const std::vector<std::size_t>& failed) {
  const FormulaCell& first = formulas[failed.front()];
  std::string named = "cell " + cellAddress(first.row, first.column) + " of the sheet \"" +
                      book.sheets[first.sheet].name + "\" (=" + first.formula + ")";
  if (failed.size() > 1) named += " and " + std::to_string(failed.size() - 1) + " more";
  return named;
}

}  // namespace

void computeFormulas(Workbook& book, const std::vector<FormulaCell>& formulas, const std::filesystem::path& file) {
  if (formulas.empty()) return;
  std::vector<FormulaCell> ordered = formulas;
  std::stable_sort(ordered.begin(), ordered.end(), [](const FormulaCell& a, const FormulaCell& b) {
    return std::tie(a.sheet, a.row, a.column) < std::tie(b.sheet, b.row, b.column);
  });
  const std::vector<std::size_t> failed = Evaluator(book, ordered).run();
  for (auto& sheet : book.sheets) trimSheet(sheet);
  if (failed.empty()) return;
  throw WorkbookError("The file " + quoted(file) + (failed.size() == 1 ? " holds a formula" : " holds formulas") +
                      " without a value that cannot be computed here: " + namedFormulas(book, ordered, failed) +
                      ". Open it in a spreadsheet program, let it calculate and save it again.");
}

}  // namespace qelm::platform::workbook::detail
