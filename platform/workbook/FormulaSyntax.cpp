/*
 * Parses formula text into a FormulaTree whose nodes sit in one vector and point to their children
 * by index, with each cell reference also listed apart together with the text spans of its
 * corners. The Parser descends from comparison through concatenation, addition, multiplication,
 * power, signs and percent down to primary operands, and leaves by throwing Unreadable or TooDeep,
 * which parseFormula turns into a SyntaxProblem. movedFormula parses the text again and uses those
 * spans to rewrite each relative corner shifted by rows and columns, writing #REF! where a corner
 * leaves the sheet. a1FromOpenFormula rewrites OpenFormula bracketed references and semicolons
 * into A1 text without parsing.
 */
#include "platform/workbook/FormulaSyntax.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

namespace {

// A text that is no formula this reader can read.
struct Unreadable {};
// Thrown once parentheses and function calls nest deeper than kMaxNesting, which keeps the
// parser's recursion bounded.
struct TooDeep {};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Bytes of UTF-8 sequences too: sheet names of any alphabet stand unquoted.
bool isWordCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // '.' and '$' belong to words, so "$E$150" and a sheet name such as "Q1.data" are each read as
  // one word.
  return std::isalnum(byte) || byte >= 0x80 || c == '_' || c == '.' || c == '$';
}

// "E150", "$E$150", or a whole column "E" / "$E".
std::optional<CellReference> cellReference(std::string_view word) {
  CellReference ref;
  std::size_t at = 0, column = 0, letters = 0;
  if (at < word.size() && word[at] == '$') ref.columnAbsolute = true, ++at;
  // Letters count as digits of a base-26 number starting at 1: "AB" is 1*26+2 = 28, so column 27.
  // A fourth letter ends the loop, and from_chars then fails on it.
  for (; at < word.size() && std::isalpha(static_cast<unsigned char>(word[at])) && letters < 3; ++at, ++letters)
    column = column * 26 + static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(word[at])) - 'A' + 1);
  // column is still counted from 1 here, so kMaxColumns itself is the last column allowed.
  if (letters == 0 || column > kMaxColumns) return std::nullopt;
  ref.column = column - 1;
  // Only letters, as in "E", give a whole column with column 4 and no row.
  if (at == word.size()) {
    ref.wholeColumn = true;
    return ref;
  }
  if (word[at] == '$') ref.rowAbsolute = true, ++at;
  std::size_t row = 0;
  const auto [end, error] = std::from_chars(word.data() + at, word.data() + word.size(), row);
  // Rejects a "$" with nothing after it ("E$"), a row of 0 or one past kMaxRows, and anything
  // after the digits; the row read counts from 1.
  if (at == word.size() || error != std::errc() || end != word.data() + word.size() || row == 0 || row > kMaxRows)
    return std::nullopt;
  ref.row = row - 1;
  return ref;
}

Node makeNode(NodeKind kind, double number = 0, std::string text = {}, std::vector<std::size_t> children = {}) {
  Node node;
  node.kind = kind;
  node.number = number;
  node.text = std::move(text);
  node.children = std::move(children);
  return node;
}

// Reads text_ with the cursor at_; each reading method adds its node to tree_ and returns that
// node's index, so a parent is added after its children.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // The whole text must be used up: "A1 B1" stops after A1 and is unreadable.
  FormulaTree read() {
    tree_.root = comparison();
    skipBlanks();
    if (at_ != text_.size()) throw Unreadable{};
    return std::move(tree_);
  }

 private:
  // One level of left-to-right operators: operands read by `operand`.
  template <class Operand, class Step>
  std::size_t chain(Operand operand, Step step) {
    // An operand with no operator after it is returned as it is, with no Chain node. Otherwise one
    // flat Chain holds n+1 operands and n steps: "1+2-3" gives children 1, 2, 3 and steps Add,
    // Subtract.
    const std::size_t first = (this->*operand)();
    std::optional<ChainStep> s = (this->*step)();
    if (!s) return first;
    Node node = makeNode(NodeKind::Chain);
    node.children.push_back(first);
    for (; s; s = (this->*step)()) {
      node.steps.push_back(*s);
      node.children.push_back((this->*operand)());
    }
    return add(std::move(node));
  }

  // The next character that is no blank, 0 at the end.
  char next() {
    skipBlanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }

  std::optional<ChainStep> comparisonStep() {
    if (const char c = next(); c != '<' && c != '>' && c != '=') return std::nullopt;
    // Two-character tokens come first, so "<=" is not read as "<" followed by "=".
    static constexpr std::pair<std::string_view, Comparison> kComparisons[] = {
        {"<>", Comparison::NotEqual}, {"<=", Comparison::LessEqual}, {">=", Comparison::GreaterEqual},
        {"=", Comparison::Equal},     {"<", Comparison::Less},       {">", Comparison::Greater}};
    for (const auto& [token, comparison] : kComparisons)
      if (accept(token)) return ChainStep{Operator::Compare, comparison};
    return std::nullopt;
  }
  std::optional<ChainStep> concatStep() {
    if (next() != '&') return std::nullopt;
    ++at_;
    return ChainStep{Operator::Concat};
  }
  std::optional<ChainStep> additiveStep() { return oneCharacterStep('+', Operator::Add, '-', Operator::Subtract); }
  std::optional<ChainStep> termStep() { return oneCharacterStep('*', Operator::Multiply, '/', Operator::Divide); }
  // '^' is given twice only because oneCharacterStep takes two characters.
  std::optional<ChainStep> powerStep() { return oneCharacterStep('^', Operator::Power, '^', Operator::Power); }
  std::optional<ChainStep> oneCharacterStep(char first, Operator firstOperator, char second, Operator secondOperator) {
    const char c = next();
    if (c != first && c != second) return std::nullopt;
    ++at_;
    return ChainStep{c == first ? firstOperator : secondOperator};
  }

  // Binding grows from here downward: comparison binds least and power most among the binary
  // operators.
  std::size_t comparison() { return chain(&Parser::concatenation, &Parser::comparisonStep); }
  std::size_t concatenation() { return chain(&Parser::additive, &Parser::concatStep); }
  std::size_t additive() { return chain(&Parser::term, &Parser::additiveStep); }
  std::size_t term() { return chain(&Parser::power, &Parser::termStep); }
  std::size_t power() { return chain(&Parser::unary, &Parser::powerStep); }

  // Signs in front of an operand: an odd number negates it, an even number
  // turns it into a number ("--A1").
  std::size_t unary() {
    // Trace: "-A1" gives one Negate, "--A1" two nested Negates, and "+A1" (no minus) gives the
    // operand unchanged. Signs bind more loosely than percent, so "-5%" is Negate(Percent(5)).
    std::size_t minus = 0;
    bool signs = false;
    for (;;) {
      if (accept("-"))
        ++minus;
      else if (!accept("+"))
        break;
      signs = true;
    }
    std::size_t operand = percent();
    if (!signs || (minus == 0)) return operand;
    operand = add(makeNode(NodeKind::Negate, 0, {}, {operand}));
    if (minus % 2 == 0) operand = add(makeNode(NodeKind::Negate, 0, {}, {operand}));
    return operand;
  }

  std::size_t percent() {
    const std::size_t operand = primary();
    std::size_t count = 0;
    while (accept("%")) ++count;
    if (count == 0) return operand;
    // The Percent node's number holds how many signs follow: "50%%" gives 2.
    return add(makeNode(NodeKind::Percent, static_cast<double>(count), {}, {operand}));
  }

  std::size_t primary() {
    skipBlanks();
    if (at_ >= text_.size()) throw Unreadable{};
    const char c = text_[at_];
    // Parentheses add no node of their own; the inner expression's index is returned, and Nesting
    // counts the depth while it is read.
    if (c == '(') {
      const Nesting nesting(*this);
      ++at_;
      const std::size_t inner = comparison();
      expect(")");
      return inner;
    }
    if (c == '"') return add(makeNode(NodeKind::Text, 0, quoted('"')));
    // A leading '.' starts a number too, as in ".5".
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return number();
    if (c == '#') {
      // The first name of kErrorNames that matches here is taken; a '#' that matches none is
      // unreadable.
      for (const std::string_view name : kErrorNames)
        if (accept(name)) return add(makeNode(NodeKind::Error, 0, std::string(name)));
      throw Unreadable{};
    }
    // A sheet prefix is tried before a plain word so that "Data!A1" reaches reference with its
    // sheet.
    if (const auto sheet = sheetPrefix()) return reference(sheet);
    const std::size_t start = at_;
    const std::string_view name = word();
    if (name.empty()) throw Unreadable{};
    // accept skips blanks, so "SUM (1)" is a call as well; function names are held upper-cased.
    if (accept("(")) return function(upperCase(name));
    const std::string upper = upperCase(name);
    if (upper == "TRUE" || upper == "FALSE") return add(makeNode(NodeKind::Logical, upper == "TRUE" ? 1.0 : 0.0));
    // The word is read again by reference, from its start, so that its span is recorded.
    at_ = start;
    return reference(std::nullopt);
  }

  // Digits with an optional fraction and exponent, every digit kept.
  std::size_t number() {
    const std::size_t begin = at_;
    const auto digits = [&] {
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
    };
    digits();
    if (at_ < text_.size() && text_[at_] == '.') ++at_, digits();
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      const std::size_t exponent = at_;
      digits();
      if (at_ == exponent) throw Unreadable{};
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text_.data() + begin, text_.data() + at_, value);
    if (error != std::errc() || end != text_.data() + at_ || !std::isfinite(value)) throw Unreadable{};
    return add(makeNode(NodeKind::Number, value));
  }

  // "F()" gets no children; "F(1,)" gets two, the second a Number node of 0 made by argument.
  std::size_t function(std::string name) {
    const Nesting nesting(*this);
    Node node = makeNode(NodeKind::Function, 0, std::move(name));
    if (!accept(")")) {
      do node.children.push_back(argument());
      while (accept(","));
      expect(")");
    }
    return add(std::move(node));
  }

  // An argument may be left out ("IF(A1,,2)"): it reads as 0.
  std::size_t argument() {
    skipBlanks();
    // The left-out argument becomes a Number node holding its default value 0.
    if (at_ < text_.size() && (text_[at_] == ',' || text_[at_] == ')')) return add(makeNode(NodeKind::Number));
    return comparison();
  }

  std::size_t reference(std::optional<std::string> sheet) {
    Reference ref;
    ref.sheet = std::move(sheet);
    const auto first = cellReference(spannedWord(ref.firstSpan));
    if (!first) throw Unreadable{};
    ref.first = ref.last = *first;
    if (accept(":")) {
      const auto second = sheetPrefix();
      // A second sheet is allowed only when it names the first corner's sheet, ignoring case:
      // "S!A1:s!B2" reads, "A1:S!B2" and "S!A1:T!B2" do not.
      if (second && (!ref.sheet || upperCase(*second) != upperCase(*ref.sheet))) throw Unreadable{};
      const auto last = cellReference(spannedWord(ref.lastSpan));
      // Both corners must be of the same kind: "A:B" reads, "A1:B" does not.
      if (!last || last->wholeColumn != first->wholeColumn) throw Unreadable{};
      ref.last = *last;
      ref.range = true;
    } else if (first->wholeColumn) {
      throw Unreadable{};  // a column alone is a name, not a reference
    }
    tree_.references.push_back(std::move(ref));
    Node node = makeNode(NodeKind::Reference);
    // The node points into tree_.references, whose order is that of the text.
    node.reference = tree_.references.size() - 1;
    return add(std::move(node));
  }

  // "Name!" or "'Name with blanks'!" before a reference: the name.
  std::optional<std::string> sheetPrefix() {
    skipBlanks();
    const std::size_t start = at_;
    std::string name;
    if (at_ < text_.size() && text_[at_] == '\'')
      name = quoted('\'');
    else
      name = std::string(word());
    if (name.empty() || !accept("!")) {
      at_ = start;
      return std::nullopt;
    }
    return name;
  }

  // A text between `quote` characters, a doubled one standing for itself.
  std::string quoted(char quote) {
    std::string out;
    for (++at_;; ++at_) {
      if (at_ >= text_.size()) throw Unreadable{};
      if (text_[at_] != quote) {
        out += text_[at_];
        continue;
      }
      if (at_ + 1 < text_.size() && text_[at_ + 1] == quote) {
        out += quote;
        ++at_;
        continue;
      }
      ++at_;
      return out;
    }
  }

  // The span covers the cell text only, after blanks and after any sheet prefix; movedFormula
  // replaces exactly these characters.
  std::string_view spannedWord(Span& span) {
    skipBlanks();
    span.begin = at_;
    const std::string_view w = word();
    span.end = at_;
    return w;
  }

  std::string_view word() {
    skipBlanks();
    const std::size_t begin = at_;
    while (at_ < text_.size() && isWordCharacter(text_[at_])) ++at_;
    return text_.substr(begin, at_ - begin);
  }

  void skipBlanks() {
    while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
  }
  bool accept(std::string_view token) {
    skipBlanks();
    if (text_.substr(at_, token.size()) != token) return false;
    at_ += token.size();
    return true;
  }
  void expect(std::string_view token) {
    if (!accept(token)) throw Unreadable{};
  }

  std::size_t add(Node node) {
    tree_.nodes.push_back(std::move(node));
    return tree_.nodes.size() - 1;
  }

  // Raises depth_ for as long as a parenthesis or function call is being read and lowers it when
  // the scope ends.
  class Nesting {
   public:
    explicit Nesting(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxNesting) throw TooDeep{};
    }
    ~Nesting() { --p_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser& p_;
  };

  std::string_view text_;
  std::size_t at_ = 0;
  int depth_ = 0;
  FormulaTree tree_;
};

// The A1 text of a corner of a reference.
std::string cornerText(const CellReference& ref) {
  // Only the text before the first digit of cellAddress's result is kept, as the column letters.
  std::string out = ref.columnAbsolute ? "$" : "";
  out += cellAddress(0, ref.column);
  out.erase(out.find_first_of("0123456789"));
  if (ref.wholeColumn) return out;
  return out + (ref.rowAbsolute ? "$" : "") + std::to_string(ref.row + 1);
}

// The corner moved by the given rows and columns; none when it leaves the sheet.
std::optional<CellReference> moved(CellReference ref, long rows, long columns) {
  // Absolute parts do not move, and a whole column has no row to move. Example: B3 moved by 2 rows
  // and -1 column gives A5; A1 moved by -1 column gives none.
  if (!ref.columnAbsolute) {
    const auto column = movedPlace(ref.column, columns, kMaxColumns);
    if (!column) return std::nullopt;
    ref.column = *column;
  }
  if (!ref.rowAbsolute && !ref.wholeColumn) {
    const auto row = movedPlace(ref.row, rows, kMaxRows);
    if (!row) return std::nullopt;
    ref.row = *row;
  }
  return ref;
}

// The sheet of an OpenFormula reference corner ("$'My sheet'.$A$1"), in A1
// notation ("'My sheet'!$A$1"), and the cell part.
std::pair<std::optional<std::string>, std::string> openCorner(std::string_view corner) {
  // Example: "$'My sheet'.$A$1" gives the sheet "'My sheet'" and the cell "$A$1", while ".A1"
  // gives no sheet and the cell "A1". Quotes inside the name are doubled again in the result.
  if (!corner.empty() && corner.front() == '$') corner.remove_prefix(1);
  std::string sheet;
  std::size_t at = 0;
  if (!corner.empty() && corner.front() == '\'') {
    for (at = 1; at < corner.size(); ++at) {
      if (corner[at] != '\'') {
        sheet += corner[at];
        continue;
      }
      if (at + 1 < corner.size() && corner[at + 1] == '\'') {
        sheet += '\'';
        ++at;
        continue;
      }
      ++at;
      break;
    }
  } else {
    at = std::min(corner.find('.'), corner.size());
    sheet = std::string(corner.substr(0, at));
  }
  std::string_view cell = corner.substr(std::min(at, corner.size()));
  if (!cell.empty() && cell.front() == '.') cell.remove_prefix(1);
  if (sheet.empty()) return {std::nullopt, std::string(cell)};
  std::string escaped;
  for (const char ch : sheet) escaped += ch == '\'' ? std::string("''") : std::string(1, ch);
  return {"'" + escaped + "'", std::string(cell)};
}

// "[.A1:.B3]" without its brackets, in A1 notation.
std::string openReference(std::string_view inside) {
  const auto colon = inside.find(':');
  const auto [sheet, cell] = openCorner(inside.substr(0, colon));
  std::string out = sheet ? *sheet + "!" + cell : cell;
  if (colon == std::string_view::npos) return out;
  const auto [lastSheet, lastCell] = openCorner(inside.substr(colon + 1));
  // The second corner is written with a sheet only when it differs from the first corner's.
  if (lastSheet && lastSheet != sheet) return out + ":" + *lastSheet + "!" + lastCell;
  return out + ":" + lastCell;
}

}  // namespace

std::optional<std::size_t> movedPlace(std::size_t at, long by, std::size_t size) {
  const long to = static_cast<long>(at) + by;
  // Example: place 0 moved by -1 gives -1, which is below 0 and so gives no place.
  if (to < 0 || static_cast<std::size_t>(to) >= size) return std::nullopt;
  return static_cast<std::size_t>(to);
}

// Works byte by byte, so sheet and function names are compared without regard to case only for the
// letters toupper changes.
std::string upperCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

ParsedFormula parseFormula(std::string_view text) {
  try {
    return {Parser(text).read()};
  } catch (const Unreadable&) {
    return {std::nullopt, SyntaxProblem::Unreadable};
  } catch (const TooDeep&) {
    return {std::nullopt, SyntaxProblem::TooDeep};
  }
}

std::string a1FromOpenFormula(std::string_view text) {
  // Example: "of:=SUM([.A1:.B2];1)" gives "SUM(A1:B2,1)": both corners have no sheet, and ';'
  // becomes ','.
  if (text.starts_with("of:")) text.remove_prefix(3);
  if (text.starts_with("=")) text.remove_prefix(1);
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {  // a text, copied whole; a doubled quote stands for one
      const std::size_t begin = at++;
      // Steps over doubled quotes two at a time, so it stops at the closing quote; a text left
      // open is copied to the end.
      while (at < text.size() && !(text[at] == '"' && (at + 1 == text.size() || text[at + 1] != '"')))
        at += text[at] == '"' ? 2 : 1;
      out += text.substr(begin, std::min(at, text.size() - 1) - begin + 1);
      continue;
    }
    if (c == '[') {
      const auto close = text.find(']', at);
      // An unclosed bracket is copied as it stands, with the rest of the text.
      if (close == std::string_view::npos) return out + std::string(text.substr(at));
      out += openReference(text.substr(at + 1, close - at - 1));
      at = close;
      continue;
    }
    out += c == ';' ? ',' : c;
  }
  return out;
}

std::string movedFormula(std::string_view text, long rows, long columns) {
  const ParsedFormula parsed = parseFormula(text);
  // Text that cannot be parsed, or a shift of zero, comes back unchanged.
  if (!parsed.tree || (rows == 0 && columns == 0)) return std::string(text);
  std::string out;
  std::size_t copied = 0;
  const auto replace = [&](const Span& span, const std::string& by) {
    out += text.substr(copied, span.begin - copied);
    out += by;
    copied = span.end;
  };
  // References are listed in the order they appear in the text, so their spans ascend and the copy
  // point copied only moves forward.
  for (const Reference& ref : parsed.tree->references) {
    const auto first = moved(ref.first, rows, columns), last = moved(ref.last, rows, columns);
    // Example: "A1+B2" moved by -1 row gives "#REF!+B1".
    if (!first || !last) {  // the whole reference, sheet and all, becomes the error
      replace({ref.firstSpan.begin, ref.range ? ref.lastSpan.end : ref.firstSpan.end}, "#REF!");
      continue;
    }
    // Example: "$A1" moved by 1 row and 3 columns gives "$A2", because the absolute column stays.
    replace(ref.firstSpan, cornerText(*first));
    if (ref.range) replace(ref.lastSpan, cornerText(*last));
  }
  return out + std::string(text.substr(copied));
}

}  // namespace qelm::platform::workbook::detail
