// Step 4 of 4 of an .xlsx or .ods cell: the formulas left without a stored result computed.

#include "platform/workbook/Formulas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/FormulaSyntax.h"
#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

namespace {

// The longest text a cell holds, as in spreadsheet programs.
constexpr std::size_t kMaxTextLength = 32767;
// Formula text whose trees are kept for the cells that share it, each text
// counted with a little more for its tree's own parts; a tree takes up to
// about a hundred times its text.
constexpr std::size_t kMaxCachedText = std::size_t{256} << 10;
constexpr std::size_t kCachedTreeExtra = 16;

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
  bool lostReference = false;  // the #REF! of a reference that left the sheet, handed on as it is
};

// ---- numbers as a spreadsheet shows them ----------------------------------------

// A positive value's first 15 significant digits, rounded half away from
// zero on its exact decimal expansion, and the power of ten of the first.
struct Digits15 {
  std::string digits;
  int exponent = 0;
};

// A whole decimal expansion written (some 800 digits) costs as many steps of
// the evaluator as this, about 20 times a number written to 25 digits.
constexpr std::size_t kStepsOfAnExpansion = 50;

// `expansions` counts the whole expansions written.
Digits15 digits15(double magnitude, std::size_t& expansions) {
  char buffer[832];
  const auto expansion = [&](int precision) {
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, precision).ptr;
    return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
  };
  // "d.dddd…e±x", rounded to 25 digits. Only digits 16 to 25 of 5000000000
  // may hide whether the value is below, at or above the half of the 15th
  // digit (any others are at least half a 25th digit from it): then the
  // whole expansion (a double's has at most 767 significant digits) decides.
  std::string_view text = expansion(24);
  if (text.substr(16, 10) == "5000000000") {
    text = expansion(800);
    ++expansions;
  }
  Digits15 out;
  out.digits = std::string(1, text[0]) + std::string(text.substr(2, 14));
  const std::string_view exponent = text.substr(text.find('e') + 1);
  std::from_chars(exponent.data() + (exponent.front() == '+'), exponent.data() + exponent.size(), out.exponent);
  if (text[16] >= '5') {
    auto it = out.digits.rbegin();
    for (; it != out.digits.rend() && *it == '9'; ++it) *it = '0';
    if (it == out.digits.rend()) {
      out.digits.front() = '1';
      ++out.exponent;
    } else {
      ++*it;
    }
  }
  return out;
}

// The value to 15 significant digits, the precision spreadsheet programs
// compare and show numbers with (0.1 + 0.2 equals 0.3).
double significant15(double x, std::size_t& expansions) {
  if (!std::isfinite(x) || x == 0) return x;
  const Digits15 d = digits15(std::fabs(x), expansions);
  const std::string text = d.digits + "e" + std::to_string(d.exponent - 14);
  double value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return x;  // past the largest
  return std::signbit(x) ? -value : value;
}

// A number turned into text as a spreadsheet does: at most 15 significant
// digits, no trailing zeros ("0.333333333333333", "1E+20", "1E-05").
std::string spreadsheetText(double x, std::size_t& expansions) {
  if (x == 0) return "0";
  const Digits15 d = digits15(std::fabs(x), expansions);
  const std::string digits = d.digits.substr(0, d.digits.find_last_not_of('0') + 1);
  std::string out = std::signbit(x) ? "-" : "";
  if (d.exponent < -4 || d.exponent >= 15) {
    out += digits.front();
    if (digits.size() > 1) out += "." + digits.substr(1);
    const std::string power = std::to_string(std::abs(d.exponent));
    return out + (d.exponent < 0 ? "E-" : "E+") + (power.size() < 2 ? "0" : "") + power;
  }
  if (d.exponent < 0) return out + "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + digits;
  const auto whole = static_cast<std::size_t>(d.exponent) + 1;
  if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
  return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

// Rounds half away from zero at `digits` decimals (negative: left of the
// point), on the shortest decimal form of the value, so 2.675 rounds to 2.68
// as a person reading "2.675" expects.
double roundDecimal(double x, double digitsArgument) {
  if (!std::isfinite(x) || x == 0) return x;
  const double truncated = std::trunc(digitsArgument);
  // Beyond these every digit of a double is kept, or none.
  if (truncated > 400) return x;
  if (truncated < -400) return 0;
  const int digits = static_cast<int>(truncated);
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const auto e = text.find('e');
  std::string mantissa(text.substr(0, e));
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  int exponent = 0;  // x = 0.mantissa * 10^(exponent + 1)
  const std::string_view power = text.substr(e + 1);
  std::from_chars(power.data() + (power.front() == '+'), power.data() + power.size(), exponent);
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
  if (std::from_chars(rounded.data(), rounded.data() + rounded.size(), result).ec != std::errc())
    return std::numeric_limits<double>::infinity();  // rounded up past the largest double
  return std::signbit(x) ? -result : result;
}

// ---- texts compared as a spreadsheet compares them ----------------------------

// The next code point of UTF-8 text at `at`, moving past it. A byte that
// starts no valid sequence gives a value beyond Unicode, equal only to itself.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  const auto invalid = [&] {
    ++at;
    return static_cast<char32_t>(0x110000 + lead);
  };
  if (length == 1) return text[at++];
  if (length == 0 || at + length > text.size()) return invalid();
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return invalid();
    c = (c << 6) | (next & 0x3F);
  }
  at += length;
  return c;
}

// The lower-case form of a letter of the Latin (Basic, Latin-1, Extended-A),
// Greek and Cyrillic alphabets; any other character as it is.
char32_t folded(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return 'i';   // capital I with dot
    if (c == 0x178) return 0xFF;  // capital Y with diaeresis
    if (c == 0x17F) return 's';   // long s
    if (c == 0x131 || c == 0x138 || c == 0x149) return c;
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return c % 2 == (oddCapitals ? 1u : 0u) ? c + 1 : c;
  }
  if (c >= 0x370 && c <= 0x3FF) {
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c == 0x3C2) return 0x3C3;  // final sigma
    return c;
  }
  if (c >= 0x400 && c <= 0x52F) {
    if (c <= 0x40F) return c + 80;
    if (c <= 0x42F) return c + 32;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || c >= 0x4D0) return c % 2 == 0 ? c + 1 : c;
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE) return c % 2 == 1 ? c + 1 : c;
  }
  return c;
}

// The letter a folded character is sorted with: Latin letters with accents
// with their plain letter, Greek letters with tonos or dialytika with theirs.
char32_t sortedWith(char32_t c) {
  c = folded(c);
  // From U+00E0 and from U+0100; "." where a letter sorts on its own.
  static constexpr std::string_view kLatin1 = "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
  static constexpr std::string_view kExtendedA =
      "aaaaaaccccccccdd"   // U+0100
      "ddeeeeeeeeeegggg"   // U+0110
      "gggghhhhiiiiiiii"   // U+0120
      "ii..jjkkklllllll"   // U+0130
      "lllnnnnnnnnnoooo"   // U+0140
      "oo..rrrrrrssssss"   // U+0150
      "ssttttttuuuuuuuu"   // U+0160
      "uuuuwwyyyzzzzzzs";  // U+0170
  static_assert(kLatin1.size() == 32 && kExtendedA.size() == 128);
  const auto from = [](std::string_view table, char32_t at) {
    return table[at] == '.' ? std::nullopt : std::optional<char32_t>(table[at]);
  };
  if (c >= 0xE0 && c <= 0xFF) return from(kLatin1, c - 0xE0).value_or(c);
  if (c >= 0x100 && c <= 0x17F) return from(kExtendedA, c - 0x100).value_or(c);
  switch (c) {
    case 0x3AC:
      return 0x3B1;
    case 0x3AD:
      return 0x3B5;
    case 0x3AE:
      return 0x3B7;
    case 0x3AF:
    case 0x3CA:
    case 0x390:
      return 0x3B9;
    case 0x3CC:
      return 0x3BF;
    case 0x3CD:
    case 0x3CB:
    case 0x3B0:
      return 0x3C5;
    case 0x3CE:
      return 0x3C9;
    case 0x451:
      return 0x435;  // Cyrillic io with ie
    default:
      return c;
  }
}

// Texts in spreadsheet order: without regard to letter case, accented letters
// with their plain ones ("É" before "f") and after them where the texts are
// otherwise the same ("e" before "é").
int compareTexts(std::string_view a, std::string_view b) {
  for (const auto key : {&sortedWith, &folded}) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
      const char32_t x = key(nextCodePoint(a, i)), y = key(nextCodePoint(b, j));
      if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  }
  return 0;
}

// The text folded: sheet names are found so.
std::string foldedText(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t begin = at;
    const char32_t c = nextCodePoint(text, at);
    const char32_t f = folded(c);
    if (f == c) {
      out += text.substr(begin, at - begin);
    } else if (f < 0x80) {
      out += static_cast<char>(f);
    } else if (f < 0x800) {
      out += static_cast<char>(0xC0 | (f >> 6));
      out += static_cast<char>(0x80 | (f & 0x3F));
    } else {  // the folded letters stop below U+10000
      out += static_cast<char>(0xE0 | (f >> 12));
      out += static_cast<char>(0x80 | ((f >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (f & 0x3F));
    }
  }
  return out;
}

// ---- values -------------------------------------------------------------------

// A text as a number, as spreadsheets take it: blanks around it, and a
// trailing percent sign that divides by 100 ("50 %" is 0.5).
std::optional<double> numberFromText(std::string_view text) {
  const auto trimmed = [](std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string_view{};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
  };
  text = trimmed(text);
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) text = trimmed(text.substr(0, text.size() - 1));
  const auto n = plainNumber(text);
  if (!n) return std::nullopt;
  return percent ? *n / 100 : *n;
}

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
  if (const auto n = numberFromText(v.text)) return Value::of(*n);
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

std::string textOf(const Value& v, std::size_t& expansions) {
  switch (v.kind) {
    case Kind::Number:
      return spreadsheetText(v.number, expansions);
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
int compare(Value a, Value b, std::size_t& expansions) {
  if (a.kind == Kind::Empty) a = b.kind == Kind::Text ? Value::textOf("") : Value{b.kind, 0, {}};
  if (b.kind == Kind::Empty) b = a.kind == Kind::Text ? Value::textOf("") : Value{a.kind, 0, {}};
  if (a.kind == Kind::Empty) a = b = Value::of(0);
  const auto rank = [](Kind k) { return k == Kind::Number ? 0 : k == Kind::Text ? 1 : 2; };
  if (rank(a.kind) != rank(b.kind)) return rank(a.kind) < rank(b.kind) ? -1 : 1;
  if (a.kind == Kind::Text) return compareTexts(a.text, b.text);
  if (a.number == b.number) return 0;  // alike to any number of digits
  const double x = significant15(a.number, expansions), y = significant15(b.number, expansions);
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
  double a = left.number, b = right.number;
  if (left.kind != Kind::Number || right.kind != Kind::Number) {  // numbers need no conversion, nor a copy
    const Value x = number(left), y = number(right);
    if (x.isError()) return x;
    if (y.isError()) return y;
    a = x.number, b = y.number;
  }
  switch (op) {
    case Operator::Add:
      return Value::of(a + b);
    case Operator::Subtract:
      return Value::of(a - b);
    case Operator::Multiply:
      return Value::of(a * b);
    case Operator::Divide:
      return b == 0 ? Value::error("#DIV/0!") : Value::of(a / b);
    default:
      break;
  }
  if (a == 0 && b <= 0) return Value::error(b == 0 ? "#NUM!" : "#DIV/0!");
  return Value::of(std::pow(a, b));
}

Cell cellOf(Value v) {
  switch (v.kind) {
    case Kind::Number:
      return Cell::fromNumber(v.number);
    case Kind::Logical:
      return Cell::fromLogical(v.number != 0);
    case Kind::Text:
      return v.text.empty() ? Cell::fromEmptyText() : Cell::fromText(std::move(v.text));
    case Kind::Error:
      return Cell::fromError(std::move(v.text));
    case Kind::Empty:
      break;
  }
  return Cell::fromNumber(0);  // a reference to an empty cell shows 0
}

// ---- the workbook's formulas --------------------------------------------------

// The sheets of a workbook found by name without regard to letter case, as
// formulas name them. The names are the file's: kept sorted rather than
// hashed, a name is found in a few comparisons even where a file chose every
// name to share one hash.
class SheetNames {
 public:
  explicit SheetNames(const std::vector<Sheet>& sheets) {
    byName_.reserve(sheets.size());
    for (std::size_t s = 0; s < sheets.size(); ++s) byName_.emplace_back(folded(sheets[s].name), s);
    // Of sheets whose names differ only in letter case, the first is found.
    std::stable_sort(byName_.begin(), byName_.end(),
                     [this](const auto& a, const auto& b) { return less(a.first, b.first); });
  }

  // The index of the first sheet of the name, if any.
  std::optional<std::size_t> find(std::string_view name) const {
    const std::string key = folded(name);
    const auto it = std::lower_bound(byName_.begin(), byName_.end(), key,
                                     [this](const auto& entry, const std::string& k) { return less(entry.first, k); });
    if (it == byName_.end() || less(key, it->first)) return std::nullopt;
    return it->second;
  }

  std::size_t comparisons() const { return comparisons_; }
  std::size_t foldedCharacters() const { return folded_; }

 private:
  bool less(std::string_view a, std::string_view b) const {
    ++comparisons_;
    return a < b;
  }
  std::string folded(std::string_view name) const {
    folded_ += name.size();
    return foldedText(name);
  }

  std::vector<std::pair<std::string, std::size_t>> byName_;  // folded names, sorted, and their sheets
  mutable std::size_t comparisons_ = 0, folded_ = 0;
};

// Why a formula was left without a value. CannotCompute: an unknown
// function or name, a range where one value is needed, or a cell it needs
// that has no value; TooMuchWork: more work than any sheet of weather or crop
// data needs.
enum class Failure : unsigned char { None, CannotCompute, Circular, TooMuchWork };

// A formula left without a value: its index in the cells, and why.
struct Failed {
  std::uint32_t formula;
  Failure why;
};

// The place of a formula cell, in reading order: sheet, row, column.
std::tuple<std::uint32_t, std::uint32_t, std::uint32_t> placeOf(const FormulaCell& f) {
  return {f.sheet, f.row, f.column};
}

// The formula cells of a set one by one, by index in reading order, from
// runs that come in reading order without overlapping: a run of millions of
// cells is looked up as one.
class FormulaCells {
 public:
  FormulaCells(const std::vector<FormulaCell>& runs, const std::vector<std::uint32_t>& cellTexts)
      : runs_(runs), cellTexts_(cellTexts) {
    first_.reserve(runs.size() + 1);
    std::uint32_t total = 0;
    for (const FormulaCell& run : runs) first_.push_back(total), total += run.count;
    first_.push_back(total);
  }

  std::size_t size() const { return first_.back(); }
  const std::vector<FormulaCell>& runs() const { return runs_; }
  std::size_t first(std::size_t run) const { return first_[run]; }
  FormulaCell operator[](std::size_t i) const {
    const std::size_t r = runIndex(i);
    return runs_[r].cell(static_cast<std::uint32_t>(i - first_[r]), cellTexts_);
  }
  // The run of cell i: its sheet and row are the cell's.
  const FormulaCell& runOf(std::size_t i) const { return runs_[runIndex(i)]; }
  std::size_t column(std::size_t i) const {
    const std::size_t r = runIndex(i);
    return runs_[r].column + (i - first_[r]);
  }

  // The cell at a place, if any. A formula mostly refers to cells of the
  // run it or its neighbour is in: the run found last is tried first.
  std::optional<std::size_t> at(std::size_t sheet, std::size_t row, std::size_t column) const {
    const auto holds = [&](const FormulaCell& run) {
      return run.sheet == sheet && run.row == row && run.column <= column && column - run.column < run.count;
    };
    if (!runs_.empty() && holds(runs_[lastAt_])) return first_[lastAt_] + (column - runs_[lastAt_].column);
    const auto it = std::partition_point(runs_.begin(), runs_.end(), [&](const FormulaCell& run) {
      if (run.sheet != sheet) return run.sheet < sheet;
      if (run.row != row) return run.row < row;
      return run.column + std::size_t{run.count} <= column;
    });
    if (it == runs_.end() || !holds(*it)) return std::nullopt;
    lastAt_ = static_cast<std::size_t>(it - runs_.begin());
    return first_[lastAt_] + (column - it->column);
  }

 private:
  // Cells are mostly looked up along their run: the run found last is tried first.
  std::size_t runIndex(std::size_t i) const {
    if (i < first_[last_] || i >= first_[last_ + 1])
      last_ = static_cast<std::size_t>(std::upper_bound(first_.begin(), first_.end(), i) - first_.begin()) - 1;
    return last_;
  }

  const std::vector<FormulaCell>& runs_;
  const std::vector<std::uint32_t>& cellTexts_;
  std::vector<std::uint32_t> first_;  // of each run, its first cell's index; then the number of cells
  mutable std::size_t last_ = 0, lastAt_ = 0;
};

class Evaluator {
 public:
  // The cells come in reading order (placeOf).
  Evaluator(Workbook& book, const std::vector<std::string>& texts, const std::vector<FormulaCell>& runs,
            const std::vector<std::uint32_t>& cellTexts, const FormulaCells& cells, const EmptyTextIndex& emptyTexts,
            const FormulaLimits& limits)
      : limits_(limits),
        book_(book),
        sheets_(book.sheets),
        texts_(texts),
        cellTexts_(cellTexts),
        cells_(cells),
        emptyTexts_(emptyTexts),
        state_(cells.size(), State::Done),
        failure_(cells.size(), Failure::None) {
    for (std::size_t s = 0; s < book.sheets.size(); ++s) {
      extent_.emplace_back(book.sheets[s].rowCount(), book.sheets[s].columnCount());
    }
    for (std::size_t r = 0; r < runs.size(); ++r) enlist(r);
    placeFormulas();
    makeRoom(runs);
  }

  // Computes every formula; gives back those left without a value, in the
  // order given, with their reasons.
  std::vector<Failed> run() {
    for (std::size_t i = 0; i < cells_.size(); ++i)
      if (state_[i] == State::Waiting) visit(i);
    std::vector<Failed> failed;
    for (std::size_t i = 0; i < cells_.size(); ++i)
      if (state_[i] == State::Failed) failed.push_back({static_cast<std::uint32_t>(i), failure_[i]});
    return failed;
  }

  FormulaWork counted() const { return {work_, sheets_.comparisons(), sheets_.foldedCharacters(), circleSteps_}; }

 private:
  // Stored: an array formula's part whose result the sheet holds, neither
  // computed nor found at its place.
  enum class State : unsigned char { Waiting, Visiting, Done, Failed, Stored };
  // A formula read, with the sheet each reference names found once: a name
  // as long as the file likes is not folded and looked up again for every
  // cell and reference (reading the text pays for it).
  struct ReadTree : FormulaTree {
    static constexpr std::size_t kOwnSheet = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t kNoSheet = kOwnSheet - 1;  // one the workbook does not hold
    std::vector<std::size_t> sheets;                        // of each reference
  };
  using Tree = std::shared_ptr<const ReadTree>;  // none: a text that reads as no formula

  void enlist(std::size_t r) {
    const FormulaCell& run = cells_.runs()[r];
    if (run.sheet >= book_.sheets.size()) throw WorkbookError("A formula names a sheet the workbook does not hold.");
    if (!holdsTexts(run)) throw WorkbookError("A formula names a text the workbook does not hold.");
    extent_[run.sheet].first = std::max<std::size_t>(extent_[run.sheet].first, std::size_t{run.row} + 1);
    extent_[run.sheet].second = std::max<std::size_t>(extent_[run.sheet].second, std::size_t{run.column} + run.count);
    const std::size_t first = cells_.first(r);
    if (!run.arrayPart) {
      std::fill_n(state_.begin() + static_cast<std::ptrdiff_t>(first), run.count, State::Waiting);
      return;
    }
    for (std::uint32_t k = 0; k < run.count; ++k) {
      if (!book_.sheets[run.sheet].cell(run.row, run.column + k).holdsNothing()) {
        state_[first + k] = State::Stored;
        continue;
      }
      state_[first + k] = State::Failed;
      failure_[first + k] = Failure::CannotCompute;
    }
  }

  bool holdsTexts(const FormulaCell& run) const {
    if (!run.textsVary) return run.text < texts_.size();
    const std::vector<std::uint32_t>& each = cellTexts_;
    if (std::size_t{run.text} + run.count > each.size()) return false;
    return std::all_of(each.begin() + run.text, each.begin() + run.text + run.count,
                       [&](std::uint32_t text) { return text < texts_.size(); });
  }

  // The formulas found at their places: of several at one place the last
  // (a file may write a cell twice). Only a workbook with such places, or
  // with stored array parts, needs the list; the others search the cells.
  void placeFormulas() {
    const auto& runs = cells_.runs();
    bool every = std::find(state_.begin(), state_.end(), State::Stored) == state_.end();
    // Runs in reading order overlap only where they were taken cell by cell.
    for (std::size_t r = 1; r < runs.size() && every; ++r) every = placeOf(runs[r - 1]) != placeOf(runs[r]);
    if (every) return;
    const auto same = [&](std::size_t i, std::size_t j) {
      const FormulaCell &a = cells_.runOf(i), &b = cells_.runOf(j);
      return a.sheet == b.sheet && a.row == b.row && cells_.column(i) == cells_.column(j);
    };
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (state_[i] == State::Stored) continue;
      if (!placed_.empty() && same(placed_.back(), i))
        placed_.back() = static_cast<std::uint32_t>(i);
      else
        placed_.push_back(static_cast<std::uint32_t>(i));
    }
    searchPlaced_ = true;
  }

  // The formula found at a place, if any.
  std::optional<std::size_t> formulaAt(std::size_t sheet, std::size_t row, std::size_t column) const {
    if (!searchPlaced_) return cells_.at(sheet, row, column);
    using Place = std::tuple<std::size_t, std::size_t, std::size_t>;
    const auto it = std::partition_point(placed_.begin(), placed_.end(), [&](std::uint32_t i) {
      const FormulaCell& run = cells_.runOf(i);
      return Place(run.sheet, run.row, cells_.column(i)) < Place(sheet, row, column);
    });
    if (it == placed_.end()) return std::nullopt;
    const FormulaCell& run = cells_.runOf(*it);
    if (run.sheet != sheet || run.row != row || cells_.column(*it) != column) return std::nullopt;
    return *it;
  }

  // The formulas to compute by sheet and column, each column's in rising
  // rows (the cells come in reading order), and where each column starts.
  // The formulas to compute (all but array parts) of each sheet by column,
  // a counting sort within the largest sheet: the cells come in reading
  // order, so each column's come in rising rows. Made when a formula first
  // refers to a range.
  void orderByColumn() {
    ordered_ = true;
    const auto computed = [&](std::size_t i) { return !cells_.runOf(i).arrayPart; };
    std::vector<std::uint32_t> starts, sorted;
    for (std::size_t begin = 0, end = 0; begin < cells_.size(); begin = end) {
      const std::uint32_t sheet = cells_.runOf(begin).sheet;
      std::size_t columns = 0;
      for (end = begin; end < cells_.size() && cells_.runOf(end).sheet == sheet; ++end)
        if (computed(end)) columns = std::max(columns, cells_.column(end) + 1);
      const auto base = static_cast<std::uint32_t>(byColumn_.size());
      for (std::size_t i = begin; i < end; ++i)
        if (computed(i)) byColumn_.push_back(static_cast<std::uint32_t>(i));
      if (columns <= kMaxColumns) {
        starts.assign(columns + 1, 0);
        for (std::size_t k = base; k < byColumn_.size(); ++k) ++starts[cells_.column(byColumn_[k]) + 1];
        for (std::size_t c = 0; c < columns; ++c) starts[c + 1] += starts[c];
        sorted.resize(byColumn_.size() - base);
        for (std::size_t k = base; k < byColumn_.size(); ++k)
          sorted[starts[cells_.column(byColumn_[k])]++] = byColumn_[k];
        std::copy(sorted.begin(), sorted.end(), byColumn_.begin() + base);
      } else {
        std::stable_sort(byColumn_.begin() + base, byColumn_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return cells_.column(a) < cells_.column(b); });
      }
    }
    rowByColumn_.reserve(byColumn_.size());
    for (std::size_t k = 0; k < byColumn_.size(); ++k) {
      const FormulaCell& run = cells_.runOf(byColumn_[k]);
      const auto column = static_cast<std::uint32_t>(cells_.column(byColumn_[k]));
      rowByColumn_.push_back(run.row);
      if (columns_.empty() || columns_.back().sheet != run.sheet || columns_.back().column != column)
        columns_.push_back({run.sheet, column, static_cast<std::uint32_t>(k)});
    }
  }

  // Each formula's cell held before any is computed, a sheet's in one pass
  // (the runs come in reading order), rather than placed one by one.
  void makeRoom(const std::vector<FormulaCell>& runs) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const FormulaCell& run = runs[r];
      for (std::uint32_t k = 0; k < run.count; ++k) places.emplace_back(run.row, run.column + k);
      if (r + 1 < runs.size() && runs[r + 1].sheet == run.sheet) continue;
      book_.sheets[run.sheet].rows.holdPlaces(places);
      places.clear();
    }
  }

  Cell& cellAt(const FormulaCell& f) { return book_.sheets[f.sheet].rows.at(f.row, f.column); }

  // The tree of a text, read once while it is among the texts used last;
  // held until another text is read. Reading it past the work allowed sets
  // `tooMuch` (no exception: millions of formulas may meet the limit).
  const ReadTree* tree(std::size_t text, bool& tooMuch) {
    // Cells sharing a text come one after the other: the latest needs no search.
    if (!recent_.empty() && recent_.front().text == text) return recent_.front().tree.get();
    if (const auto it = cached_.find(text); it != cached_.end()) {
      recent_.splice(recent_.begin(), recent_, it->second);
      return it->second->tree.get();
    }
    const std::string& written = texts_[text];
    if (!spend(written.size())) {
      tooMuch = true;
      return nullptr;
    }
    ParsedFormula parsed = parseFormula(written);
    Tree read = parsed.tree ? withSheets(std::move(*parsed.tree)) : nullptr;
    recent_.push_front({text, read});
    cached_[text] = recent_.begin();
    cachedText_ += written.size() + kCachedTreeExtra;
    while (cachedText_ > kMaxCachedText && recent_.size() > 1) {
      cachedText_ -= texts_[recent_.back().text].size() + kCachedTreeExtra;
      cached_.erase(recent_.back().text);
      recent_.pop_back();
    }
    return recent_.front().tree.get();
  }

  Tree withSheets(FormulaTree parsed) const {
    auto read = std::make_shared<ReadTree>();
    static_cast<FormulaTree&>(*read) = std::move(parsed);
    for (const Reference& ref : read->references)
      read->sheets.push_back(ref.sheet ? sheets_.find(*ref.sheet).value_or(ReadTree::kNoSheet) : ReadTree::kOwnSheet);
    return read;
  }

  // Where a formula is in going through the formula cells it refers to: the
  // reference, then the column from which on, then the place in the list of
  // formulas by column. Each fits 32 bits (a column within kMaxColumns, a
  // place among the formulas): a chain of millions holds one on the stack
  // for each.
  struct Cursor {
    std::uint32_t reference = 0;
    std::uint32_t column = 0;
    std::uint32_t position = 0;
    bool inReference = false;
  };

  // The first column of `sheet` from `column` on that holds formulas to
  // compute: its number, and where its formulas start and end in byColumn_.
  struct ColumnFormulas {
    std::size_t column, begin, end;
  };
  std::optional<ColumnFormulas> columnFrom(std::size_t sheet, std::size_t column) const {
    const auto it = std::partition_point(columns_.begin(), columns_.end(), [&](const ColumnStart& c) {
      return std::pair<std::size_t, std::size_t>(c.sheet, c.column) < std::pair(sheet, column);
    });
    if (it == columns_.end() || it->sheet != sheet) return std::nullopt;
    const std::size_t end = it + 1 == columns_.end() ? byColumn_.size() : std::next(it)->begin;
    return ColumnFormulas{it->column, it->begin, end};
  }

  // The next formula cell that formula i refers to, none after the last or
  // once the work passes the limit (`tooMuch`: told without an exception,
  // which would cost more than the formula for each of the millions after). The formula's tree is looked up again each
  // time, so a deep chain of formulas holds few trees.
  std::optional<std::size_t> nextDependency(std::size_t i, Cursor& c, bool& tooMuch) {
    constexpr std::uint32_t kUnplaced = std::numeric_limits<std::uint32_t>::max();
    const FormulaCell f = cells_[i];
    const ReadTree* read = tree(f.text, tooMuch);
    if (!read) return std::nullopt;
    const auto step = [&] {
      tooMuch = !spend(1);
      return !tooMuch;
    };
    for (; c.reference < read->references.size(); ++c.reference, c.inReference = false) {
      const std::optional<Range> whole = resolved(f, *read, c.reference);
      const std::optional<Range> r = whole ? used(*whole) : std::nullopt;
      if (!r) {
        // Nothing to compute first, yet walked: a step, so that references
        // in a branch not taken, off the sheet or below its cells, count.
        if (!step()) return std::nullopt;
        continue;
      }
      if (!c.inReference)
        c.inReference = true, c.column = static_cast<std::uint32_t>(r->firstColumn), c.position = kUnplaced;
      if (!searchPlaced_ && r->firstRow == r->lastRow && r->firstColumn == r->lastColumn) {
        // One cell, the most common reference: the formula at its place, if
        // any, with as many steps as the search by column below takes.
        if (!step()) return std::nullopt;
        if (c.position != kUnplaced) continue;
        c.position = 0;
        const auto at = cells_.at(r->sheet, r->firstRow, r->firstColumn);
        if (at && !cells_.runOf(*at).arrayPart) return *at;
        continue;
      }
      if (!ordered_) orderByColumn();
      while (c.column <= r->lastColumn) {
        if (!step()) return std::nullopt;
        const auto found = columnFrom(r->sheet, c.column);
        if (!found || found->column > r->lastColumn) break;
        if (found->column != c.column) c.column = static_cast<std::uint32_t>(found->column), c.position = kUnplaced;
        if (c.position == kUnplaced)
          c.position = static_cast<std::uint32_t>(
              std::lower_bound(rowByColumn_.begin() + static_cast<std::ptrdiff_t>(found->begin),
                               rowByColumn_.begin() + static_cast<std::ptrdiff_t>(found->end), r->firstRow) -
              rowByColumn_.begin());
        if (c.position < found->end && rowByColumn_[c.position] <= r->lastRow) return byColumn_[c.position++];
        ++c.column, c.position = kUnplaced;
      }
    }
    return std::nullopt;
  }

  // Computes formula `root` after the formulas it refers to, depth first,
  // on a stack of its own.
  void visit(std::size_t root) {
    auto& stack = stack_;  // kept from formula to formula: most need one frame
    stack.clear();
    const auto push = [&](std::size_t i) {
      state_[i] = State::Visiting;
      if (!depth_.empty()) depth_[i] = static_cast<std::uint32_t>(stack.size());
      stack.push_back({static_cast<std::uint32_t>(i), {}});
    };
    push(root);
    while (!stack.empty()) {
      Frame& top = stack.back();
      std::optional<std::size_t> need;
      if (failure_[top.formula] != Failure::TooMuchWork) {
        bool tooMuch = false;
        need = nextDependency(top.formula, top.cursor, tooMuch);
        if (tooMuch) failure_[top.formula] = Failure::TooMuchWork;
      }
      if (!need) {
        leaveCircles(stack);
        compute(top.formula);
        stack.pop_back();
      } else if (state_[*need] == State::Waiting) {
        push(*need);
      } else if (state_[*need] == State::Visiting) {
        closeCircle(stack, *need);
      }
    }
  }

  static constexpr std::uint32_t kNoCircle = std::numeric_limits<std::uint32_t>::max();

  struct Frame {
    std::uint32_t formula;
    Cursor cursor;
    // The lowest place on the stack that a circle through this formula or
    // one it waited for reaches down to; at most the frame's own.
    std::uint32_t reach = kNoCircle;
  };
  static_assert(sizeof(Frame) == 24);

  // The top formula refers to `open`, a formula on the stack: the formulas
  // from there up are in a circle. Only the top's reach is lowered, and
  // each frame hands its reach to the one below as it leaves, so that a
  // circle closed again by every formula of a chain of millions costs a
  // step each rather than a walk down the chain. Where each open formula
  // stands on the stack is kept from the first circle on.
  void closeCircle(std::vector<Frame>& stack, std::size_t open) {
    if (depth_.empty()) {
      depth_.resize(cells_.size());
      for (std::size_t k = 0; k < stack.size(); ++k) depth_[stack[k].formula] = static_cast<std::uint32_t>(k);
      circleSteps_ += stack.size();
    }
    ++circleSteps_;
    stack.back().reach = std::min(stack.back().reach, depth_[open]);
  }

  // The top formula leaves the stack: a circle reached it if its reach is
  // set, and the one below it too if the reach is lower than the top.
  void leaveCircles(std::vector<Frame>& stack) {
    const Frame& top = stack.back();
    if (top.reach == kNoCircle) return;
    ++circleSteps_;
    if (failure_[top.formula] == Failure::None) failure_[top.formula] = Failure::Circular;
    const std::size_t at = stack.size() - 1;
    if (top.reach < at) stack[at - 1].reach = std::min(stack[at - 1].reach, top.reach);
  }

  void compute(std::size_t i) {
    const FormulaCell f = cells_[i];
    state_[i] = State::Failed;
    if (failure_[i] == Failure::TooMuchWork) return;
    bool tooMuch = false;
    const ReadTree* read = tree(f.text, tooMuch);
    if (tooMuch) {
      failure_[i] = Failure::TooMuchWork;
      return;
    }
    if (!read) {
      failure_[i] = Failure::CannotCompute;
      return;
    }
    current_ = f;
    stopped_ = Failure::None;
    Value value = scalar(evaluate(*read, read->root));
    if (stopped_ == Failure::TooMuchWork) {
      failure_[i] = Failure::TooMuchWork;
    } else if (stopped_ == Failure::CannotCompute) {
      if (failure_[i] == Failure::None) failure_[i] = Failure::CannotCompute;
    } else {
      cellAt(f) = cellOf(std::move(value));
      state_[i] = State::Done;
      failure_[i] = Failure::None;  // a circle only through branches not taken
    }
  }

  // Counts work; false once it passes the limit.
  bool spend(std::size_t amount) {
    work_ += amount;
    return work_ <= limits_.work;
  }

  // Ends the evaluation of the formula computed, as an exception would but
  // without its cost (a circle, or a chain from one failed formula, fails
  // millions alike): from here on every part returns at once, with nothing
  // (its callers look at stopped() before using what it gives), and counts
  // no more work. The first reason stays.
  void stop(Failure why) {
    if (stopped_ == Failure::None) stopped_ = why;
  }
  bool stopped() const { return stopped_ != Failure::None; }
  // Stops it as a formula this module cannot compute; nothing.
  Value cannotCompute() {
    stop(Failure::CannotCompute);
    return {};
  }

  // Counts work of the evaluation; false, stopping it, past the limit.
  bool work(std::size_t amount) {
    if (stopped()) return false;
    if (spend(amount)) return true;
    stop(Failure::TooMuchWork);
    return false;
  }

  // Counts characters of text produced; false, stopping it, past the limit.
  bool produced(std::size_t characters) {
    if (stopped()) return false;
    computedText_ += characters;
    if (computedText_ <= limits_.computedText) return true;
    stop(Failure::TooMuchWork);
    return false;
  }

  Value valueOf(const Cell& cell) {
    if (cell.number) return Value::of(*cell.number);
    if (cell.logical) return Value::logical(cell.text == "TRUE");
    if (cell.error) return Value::error(cell.text);
    if (cell.emptyText) return Value::textOf({});
    if (cell.text.empty()) return {};
    if (!produced(cell.text.size())) return {};
    return Value::textOf(cell.text);
  }

  Value cellValue(std::size_t sheet, std::size_t row, std::size_t column) {
    if (!work(1)) return {};
    if (const auto i = formulaAt(sheet, row, column)) {
      if (state_[*i] != State::Done) return cannotCompute();
      return valueOf(cellAt(cells_[*i]));
    }
    const Cell& cell = book_.sheets[sheet].cell(row, column);
    if (cell.holdsNothing() && emptyTexts_.holds(sheet, row, column)) return Value::textOf({});
    return valueOf(cell);
  }

  // The range a reference of formula `f` points to; none for a corner moved
  // off the sheet (before A or row 1, past the last column or row the
  // formats allow) or a sheet the workbook does not hold (another workbook's).
  std::optional<Range> resolved(const FormulaCell& f, const ReadTree& tree, std::size_t reference) const {
    const Reference& ref = tree.references[reference];
    std::size_t sheet = tree.sheets[reference];
    if (sheet == ReadTree::kNoSheet) return std::nullopt;
    if (sheet == ReadTree::kOwnSheet) sheet = f.sheet;
    const long rows = static_cast<long>(f.row) - static_cast<long>(f.originRow);
    const long columns = static_cast<long>(f.column) - static_cast<long>(f.originColumn);
    const auto r1 = movedPlace(ref.first.row, ref.first.rowAbsolute ? 0 : rows, kMaxRows);
    const auto r2 = movedPlace(ref.last.row, ref.last.rowAbsolute ? 0 : rows, kMaxRows);
    const auto c1 = movedPlace(ref.first.column, ref.first.columnAbsolute ? 0 : columns, kMaxColumns);
    const auto c2 = movedPlace(ref.last.column, ref.last.columnAbsolute ? 0 : columns, kMaxColumns);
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

  Value scalar(Operand operand) {
    if (!operand.range) return std::move(operand.value);
    const Range& r = *operand.range;
    // A range where one value is needed would take the cell in the formula's
    // own row or column; such formulas are left to a spreadsheet program.
    if (r.firstRow != r.lastRow || r.firstColumn != r.lastColumn) return cannotCompute();
    return cellValue(r.sheet, r.firstRow, r.firstColumn);
  }

  // The value of a node where one value is needed; a number, the most
  // common, straight away.
  Value scalarAt(const ReadTree& tree, std::size_t at) {
    if (tree.nodes[at].kind != NodeKind::Number) return scalar(evaluate(tree, at));
    if (!work(1)) return {};
    return Value::of(tree.nodes[at].number);
  }

  // Nothing, once stopped().
  Operand evaluate(const ReadTree& tree, std::size_t at) {
    if (!work(1)) return {};
    const Node& node = tree.nodes[at];
    switch (node.kind) {
      case NodeKind::Number:
        return {Value::of(node.number), {}};
      case NodeKind::Text:
        if (!produced(node.text.size())) return {};
        return {Value::textOf(node.text), {}};
      case NodeKind::Logical:
        return {Value::logical(node.number != 0), {}};
      case NodeKind::Error:
        return {Value::error(node.text), {}};
      case NodeKind::Reference: {
        const auto range = resolved(current_, tree, node.reference);
        if (!range) return {Value::error("#REF!"), {}, true};
        return {{}, range};
      }
      case NodeKind::Negate: {
        const Value v = scalarAt(tree, node.children[0]);
        if (stopped()) return {};
        return {arithmetic(Operator::Subtract, Value::of(0), v), {}};
      }
      case NodeKind::Percent: {
        Value v = scalarAt(tree, node.children[0]);
        if (stopped()) return {};
        for (double k = 0; k < node.number; ++k) {
          if (!work(1)) return {};
          v = arithmetic(Operator::Divide, v, Value::of(100));
        }
        return {v, {}};
      }
      case NodeKind::Chain:
        return {chain(tree, node), {}};
      case NodeKind::Function:
        break;
    }
    if (node.text == "IF" && (node.children.size() == 2 || node.children.size() == 3)) return chosen(tree, node);
    return {function(tree, node), {}};
  }

  // IF: the branch taken, handed on as it is (a reference that left the
  // sheet stays one, as COUNT tells it from an error value); a range taken
  // as one value.
  Operand chosen(const ReadTree& tree, const Node& node) {
    const Value test = condition(scalarAt(tree, node.children[0]));
    if (stopped()) return {};
    if (test.isError()) return {test, {}};
    if (test.number == 0 && node.children.size() == 2) return {Value::logical(false), {}};
    Operand taken = evaluate(tree, node.children[test.number != 0 ? 1 : 2]);
    if (!taken.range) return taken;
    return {scalar(std::move(taken)), {}};
  }

  // Operands joined by operators of one precedence, left to right. Nothing,
  // once stopped().
  Value chain(const ReadTree& tree, const Node& node) {
    Value v = scalarAt(tree, node.children[0]);
    if (stopped()) return {};
    for (std::size_t k = 0; k < node.steps.size(); ++k) {
      const Value next = scalarAt(tree, node.children[k + 1]);
      if (stopped()) return {};
      v = step(node.steps[k], std::move(v), next);
      if (stopped()) return {};
    }
    return v;
  }

  Value step(const ChainStep& s, Value a, const Value& b) {
    if (s.op != Operator::Compare && s.op != Operator::Concat) return arithmetic(s.op, a, b);
    if (a.isError()) return a;
    if (b.isError()) return b;
    std::size_t expansions = 0;
    const auto charged = [&] { return work(expansions * kStepsOfAnExpansion); };
    if (s.op == Operator::Compare) {
      const bool result = holds(s.comparison, compare(std::move(a), b, expansions));
      return charged() ? Value::logical(result) : Value{};
    }
    // Joined in place; the text it gives counts whole, as if copied.
    std::string joined = a.kind == Kind::Text ? std::move(a.text) : textOf(a, expansions);
    const std::string right = b.kind == Kind::Text ? std::string() : textOf(b, expansions);
    if (!charged()) return {};
    const std::string_view appended = b.kind == Kind::Text ? std::string_view(b.text) : std::string_view(right);
    if (joined.size() + appended.size() > kMaxTextLength) return Value::error("#VALUE!");
    if (!produced(joined.size() + appended.size())) return {};
    joined += appended;
    return Value::textOf(std::move(joined));
  }

  // Nothing, once stopped().
  Value function(const ReadTree& tree, const Node& node) {
    const std::string& name = node.text;
    const std::size_t count = node.children.size();
    const auto argument = [&](std::size_t k) { return scalarAt(tree, node.children[k]); };
    if (name == "SUM" || name == "AVERAGE" || name == "MIN" || name == "MAX" || name == "COUNT") {
      if (count == 0) return cannotCompute();
      return aggregate(tree, node);
    }
    if (name == "AND" || name == "OR") return logicalAggregate(tree, node);
    if (name == "NOT" && count == 1) {
      const Value v = condition(argument(0));
      return v.isError() ? v : Value::logical(v.number == 0);
    }
    if (name == "ROUND" && count == 2) {
      const Value x = number(argument(0));
      if (stopped()) return {};
      const Value digits = number(argument(1));
      if (stopped()) return {};
      if (x.isError()) return x;
      if (digits.isError()) return digits;
      return Value::of(roundDecimal(x.number, digits.number));
    }
    if ((name == "TRUE" || name == "FALSE") && count == 0) return Value::logical(name == "TRUE");
    if (name == "ABS" && count == 1) {
      const Value x = number(argument(0));
      return x.isError() ? x : Value::of(std::fabs(x.number));
    }
    return cannotCompute();
  }

  // Where a value handed to an aggregate comes from.
  enum class From { Given, Cell, LostReference };

  // Calls `take` with each value of an argument: every cell of a range, the
  // #REF! of a reference that left the sheet, or the value given directly;
  // no more once stopped().
  template <class Take>
  void eachValue(const ReadTree& tree, std::size_t argument, Take take) {
    const Operand arg = evaluate(tree, argument);
    if (stopped()) return;
    if (!arg.range) {
      take(arg.value, arg.lostReference ? From::LostReference : From::Given);
      return;
    }
    const auto r = used(*arg.range);
    if (!r) return;
    for (std::size_t row = r->firstRow; row <= r->lastRow; ++row)
      for (std::size_t column = r->firstColumn; column <= r->lastColumn; ++column) {
        const Value v = cellValue(r->sheet, row, column);
        if (stopped()) return;
        take(v, From::Cell);
      }
  }

  // SUM, AVERAGE, MIN, MAX and COUNT: the numbers of ranges (texts, logical
  // values and empty cells in them left out) and of the values given directly.
  // COUNT passes over error values, in cells or given, but not a reference
  // that left the sheet: that is #REF!, as spreadsheet programs compute it.
  Value aggregate(const ReadTree& tree, const Node& node) {
    const std::string& name = node.text;
    const bool counting = name == "COUNT";
    double sum = 0, least = 0, most = 0;
    std::size_t count = 0;
    std::optional<Value> failure;
    for (const std::size_t child : node.children) {
      eachValue(tree, child, [&](const Value& given, From from) {
        const Value v = from == From::Given ? number(given) : given;
        if (v.isError()) {
          const bool counts = !counting || from == From::LostReference;
          if (!failure && counts) failure = v;
          return;
        }
        if (v.kind != Kind::Number) return;
        sum += v.number;
        least = count == 0 ? v.number : std::min(least, v.number);
        most = count == 0 ? v.number : std::max(most, v.number);
        ++count;
      });
      if (stopped()) return {};
    }
    if (failure) return *failure;
    if (counting) return Value::of(static_cast<double>(count));
    if (name == "SUM") return Value::of(sum);
    if (name == "MIN") return Value::of(least);
    if (name == "MAX") return Value::of(most);
    return count == 0 ? Value::error("#DIV/0!") : Value::of(sum / static_cast<double>(count));
  }

  // AND and OR: the logical values and numbers of ranges and arguments.
  Value logicalAggregate(const ReadTree& tree, const Node& node) {
    if (node.children.empty()) return cannotCompute();
    const bool all = node.text == "AND";
    bool result = all, any = false;
    std::optional<Value> failure;
    for (const std::size_t child : node.children) {
      eachValue(tree, child, [&](const Value& given, From from) {
        if (from == From::Cell && given.kind != Kind::Number && given.kind != Kind::Logical && !given.isError()) return;
        const Value v = condition(given);
        if (v.isError()) {
          if (!failure) failure = v;
          return;
        }
        any = true;
        result = all ? result && v.number != 0 : result || v.number != 0;
      });
      if (stopped()) return {};
    }
    if (failure) return *failure;
    return any ? Value::logical(result) : Value::error("#VALUE!");
  }

  struct Cached {
    std::size_t text;
    Tree tree;
  };

  // Where the formulas of a column start in byColumn_.
  struct ColumnStart {
    std::uint32_t sheet, column, begin;
  };

  const FormulaLimits limits_;
  Workbook& book_;
  const SheetNames sheets_;
  const std::vector<std::string>& texts_;
  const std::vector<std::uint32_t>& cellTexts_;
  const FormulaCells& cells_;
  const EmptyTextIndex& emptyTexts_;  // stored results beside the sheets' cells
  std::vector<State> state_;
  std::vector<Failure> failure_;
  std::list<Cached> recent_;                                   // the trees read last, the latest first
  std::map<std::size_t, std::list<Cached>::iterator> cached_;  // by text
  std::size_t cachedText_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> extent_;  // rows, columns holding cells or formulas
  std::vector<std::uint32_t> placed_;       // with searchPlaced_: the formulas found at their places, in reading order
  bool searchPlaced_ = false;               // else every formula is found at its place
  std::vector<std::uint32_t> byColumn_;     // the formulas to compute, by sheet and column, then row
  std::vector<std::uint32_t> rowByColumn_;  // the row of each
  bool ordered_ = false;                    // byColumn_ made
  std::vector<ColumnStart> columns_;        // by sheet and column
  std::vector<Frame> stack_;
  std::vector<std::uint32_t> depth_;  // of each formula on the stack, its place there; from the first circle on
  std::size_t circleSteps_ = 0;
  FormulaCell current_;              // the formula computed
  Failure stopped_ = Failure::None;  // why its evaluation stopped, if it did
  std::size_t work_ = 0, computedText_ = 0;
};

// The formula as it reads in its own cell (a shared formula's references
// moved there; an array formula reads the same in each of its cells), with
// its "=".
std::string formulaAsWritten(const std::vector<std::string>& texts, const FormulaCell& f) {
  const std::string& text = texts[f.text];
  if (f.arrayPart) return "=" + text;
  return "=" + movedFormula(text, static_cast<long>(f.row) - static_cast<long>(f.originRow),
                            static_cast<long>(f.column) - static_cast<long>(f.originColumn));
}

// A formula quoted in a message: as written, or its first characters and
// "..." when it is longer than a message can sensibly show.
std::string quotedFormula(std::string text) {
  constexpr std::size_t kMaxQuoted = 100;
  if (text.size() <= kMaxQuoted) return text;
  std::size_t cut = kMaxQuoted;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return text.substr(0, cut) + "...";
}

// "cell B2 of the sheet "Weather" (=B3+1)"
std::string named(const Workbook& book, const std::vector<std::string>& texts, const FormulaCell& f) {
  return "cell " + cellAddress(f.row, f.column) + " of the sheet \"" + book.sheets[f.sheet].name + "\" (" +
         quotedFormula(formulaAsWritten(texts, f)) + ")";
}

// The formulas named in a message: the first two, and how many more.
std::string namedFormulas(const Workbook& book, const std::vector<std::string>& texts, const FormulaCells& cells,
                          const std::vector<std::size_t>& which) {
  std::string out = named(book, texts, cells[which[0]]);
  if (which.size() == 2) out += " and " + named(book, texts, cells[which[1]]);
  if (which.size() > 2)
    out += ", " + named(book, texts, cells[which[1]]) + " and " + std::to_string(which.size() - 2) + " more";
  return out;
}

WorkbookError failureError(const Workbook& book, const std::vector<std::string>& texts, const FormulaCells& cells,
                           const std::vector<Failed>& failed, const std::filesystem::path& file,
                           const FormulaLimits& limits) {
  std::vector<std::size_t> circular, other;
  bool tooMuch = false;
  for (const auto& [i, why] : failed) {
    (why == Failure::Circular ? circular : other).push_back(i);
    tooMuch = tooMuch || why == Failure::TooMuchWork;
  }
  if (circular.size() == 1)
    return WorkbookError("The file " + quoted(file) + " holds a formula that refers to itself, so it has no value: " +
                         named(book, texts, cells[circular[0]]) +
                         ". Correct it in a spreadsheet program and save the file again.");
  if (!circular.empty())
    return WorkbookError("The file " + quoted(file) +
                         " holds formulas that refer to each other in a circle, so none of them has a value: " +
                         namedFormulas(book, texts, cells, circular) +
                         ". Correct them in a spreadsheet program and save the file again.");
  if (tooMuch)
    return WorkbookError("The file " + quoted(file) + " holds more formula work than can be computed here (" +
                         std::to_string(limits.work / 1'000'000) + " million steps, " +
                         std::to_string(limits.computedText >> 20) +
                         " MB of computed text): " + namedFormulas(book, texts, cells, other) +
                         ". Open it in a spreadsheet program, let it calculate and save it again.");
  return WorkbookError("The file " + quoted(file) + (other.size() == 1 ? " holds a formula" : " holds formulas") +
                       " without a value that cannot be computed here: " + named(book, texts, cells[other.front()]) +
                       (other.size() > 1 ? " and " + std::to_string(other.size() - 1) + " more" : "") +
                       ". Open it in a spreadsheet program, let it calculate and save it again.");
}

bool before(const EmptyTexts& a, const EmptyTexts& b) {
  return std::tie(a.sheet, a.column, a.firstRow) < std::tie(b.sheet, b.column, b.firstRow);
}

}  // namespace

// The runs in order, those that overlap or touch joined.
EmptyTextIndex::EmptyTextIndex(std::vector<EmptyTexts> runs) {
  std::sort(runs.begin(), runs.end(), before);
  for (const EmptyTexts& r : runs)
    if (!runs_.empty() && runs_.back().sheet == r.sheet && runs_.back().column == r.column &&
        r.firstRow <= std::uint64_t{runs_.back().lastRow} + 1)
      runs_.back().lastRow = std::max(runs_.back().lastRow, r.lastRow);
    else
      runs_.push_back(r);
}

bool EmptyTextIndex::holds(std::size_t sheet, std::size_t row, std::size_t column) const {
  if (runs_.empty() || row >= kMaxRows || column >= kMaxColumns) return false;
  const EmptyTexts at{static_cast<std::uint32_t>(sheet), static_cast<std::uint32_t>(column),
                      static_cast<std::uint32_t>(row), 0};
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), at, before);
  if (after == runs_.begin()) return false;
  const EmptyTexts& run = *std::prev(after);
  return run.sheet == at.sheet && run.column == at.column && run.lastRow >= at.firstRow;
}

// Each sheet reads its runs where its cells hold nothing (SheetRows): no
// cell is set out for them, so a run beside a cell far out costs the run.
void placeEmptyTexts(std::vector<Sheet>& sheets, const EmptyTextIndex& index) {
  std::vector<std::vector<SheetRows::EmptyTextRun>> bySheet(sheets.size());
  for (const EmptyTexts& r : index.runs())
    if (r.sheet < sheets.size()) bySheet[r.sheet].push_back({r.column, r.firstRow, r.lastRow});
  for (std::size_t s = 0; s < sheets.size(); ++s) sheets[s].rows.setEmptyTexts(std::move(bySheet[s]));
}

void FormulaSet::add(const FormulaCell& cell) {
  // A text other than the run's joins it when the run's texts vary already,
  // or when the run is short: a few formulas by turns along a row.
  constexpr std::uint32_t kFewCells = 8;
  if (!cells.empty()) {
    FormulaCell& run = cells.back();
    const std::uint64_t at = run.count;
    const bool fixed = cell.originColumn == run.originColumn && (run.count == 1 || !run.originMoves);
    const bool moving = cell.originColumn == run.originColumn + at && (run.count == 1 || run.originMoves);
    const bool sameText = !run.textsVary && cell.text == run.text;
    if (cell.sheet == run.sheet && cell.row == run.row && cell.column == run.column + at &&
        cell.arrayPart == run.arrayPart && cell.originRow == run.originRow && (fixed || moving) &&
        (sameText || run.textsVary || run.count < kFewCells) && run.count < std::numeric_limits<std::uint32_t>::max()) {
      if (!sameText && !run.textsVary) {
        const auto first = static_cast<std::uint32_t>(cellTexts.size());
        cellTexts.insert(cellTexts.end(), run.count, run.text);
        run.text = first;
        run.textsVary = 1;
      }
      if (run.textsVary) cellTexts.push_back(cell.text);
      run.originMoves = moving;
      ++run.count;
      return;
    }
  }
  cells.push_back(cell);
}

std::size_t FormulaSet::addText(std::string text) {
  constexpr std::size_t kLastTexts = 8;
  for (std::size_t k = texts.size(); k > 0 && k + kLastTexts > texts.size(); --k)
    if (texts[k - 1] == text) return k - 1;
  texts.push_back(std::move(text));
  return texts.size() - 1;
}

void computeFormulas(Workbook& book, FormulaSet formulas, const std::filesystem::path& file,
                     const FormulaLimits& limits, FormulaWork* counted) {
  std::vector<FormulaCell>& runs = formulas.cells;
  for (const FormulaCell& run : runs)
    if (run.textsVary && std::size_t{run.text} + run.count > formulas.cellTexts.size())
      throw WorkbookError("A formula names a text the workbook does not hold.");
  // The readers hand the runs over in reading order, none overlapping
  // another; any others are taken cell by cell, in reading order.
  const auto endsBefore = [](const FormulaCell& a, const FormulaCell& b) {
    return std::tuple<std::size_t, std::size_t, std::size_t>(a.sheet, a.row, std::size_t{a.column} + a.count - 1) <
           std::tuple<std::size_t, std::size_t, std::size_t>(b.sheet, b.row, b.column);
  };
  bool ordered = true;
  for (std::size_t r = 0; r < runs.size() && ordered; ++r)
    ordered = runs[r].count > 0 && (r == 0 || endsBefore(runs[r - 1], runs[r]));
  if (!ordered) {
    std::vector<FormulaCell> cells;
    for (const FormulaCell& run : runs)
      for (std::uint32_t k = 0; k < run.count; ++k) cells.push_back(run.cell(k, formulas.cellTexts));
    std::stable_sort(cells.begin(), cells.end(),
                     [](const FormulaCell& a, const FormulaCell& b) { return placeOf(a) < placeOf(b); });
    runs = std::move(cells);
  }
  if (runs.empty()) return;
  const FormulaCells cells(runs, formulas.cellTexts);
  const EmptyTextIndex emptyTexts(std::move(formulas.emptyTexts));
  Evaluator evaluator(book, formulas.texts, runs, formulas.cellTexts, cells, emptyTexts, limits);
  const auto failed = evaluator.run();
  if (counted) *counted = evaluator.counted();
  for (auto& sheet : book.sheets) trimSheet(sheet);
  placeEmptyTexts(book.sheets, emptyTexts);
  if (!failed.empty()) throw failureError(book, formulas.texts, cells, failed, file, limits);
}

}  // namespace qelm::platform::workbook::detail
