#include "toolbox/expression/ExpressionParser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "toolbox/expression/MathFunctions.h"

namespace pelmux {

namespace {

namespace messages = expression_messages;

bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// A NaN counts as false, as zero does.
bool truth(double x) { return x != 0.0 && !std::isnan(x); }
double flag(bool b) { return b ? 1.0 : 0.0; }

// Comparisons with a NaN operand answer as "equal and greater": 1 for "==",
// ">" and ">=", 0 for the others.
double compare(char op, char second, double a, double b) {
  bool unordered = std::isnan(a) || std::isnan(b);
  switch (op) {
    case '=':
      return flag(unordered || a == b);
    case '!':
      return flag(!unordered && a != b);
    case '<':
      return second == '=' ? flag(!unordered && a <= b) : flag(!unordered && a < b);
    default:
      return second == '=' ? flag(unordered || a >= b) : flag(unordered || a > b);
  }
}

// Exponents beyond any double's range give the same 0 or infinity at any size;
// stopping here keeps the 32-bit count from wrapping into a small exponent.
constexpr int exponentLimit = 100000;

}  // namespace

ExpressionParser::ExpressionParser(ExpressionEvaluator &evaluator, std::string_view text, ExpressionMode mode)
    : evaluator_(evaluator), text_(text.substr(0, text.find('\0'))), mode_(mode) {}

bool ExpressionParser::parse(std::string_view resultName) {
  // The bottom state and the statement list sit on the parse stack.
  depth_ = 2;
  return skipWhite() && statements(resultName);
}

// ---- characters ------------------------------------------------------------

int ExpressionParser::peek(std::size_t ahead) const {
  std::size_t at = position_ + ahead;
  return at < text_.size() ? static_cast<unsigned char>(text_[at]) : 0;
}

void ExpressionParser::advance() {
  int c = peek();
  ++position_;
  if (c == '\n') {
    ++line_;
    column_ = 1;
  } else if (c == '\t') {
    column_ += 8 - (column_ - 1) % 8;
  } else if (c != '\r' && c != '\f') {
    ++column_;
  }
}

// Blanks, line ends, "/* ... */" and "// ... line end" comments.
bool ExpressionParser::skipWhite() {
  for (;;) {
    int c = peek();
    if (isBlank(c) || c == '\n') {
      advance();
    } else if (c == '/' && peek(1) == '*') {
      advance();
      advance();
      while (!(peek() == '*' && peek(1) == '/')) {
        if (peek() == 0) {
          return syntaxError();
        }
        advance();
      }
      advance();
      advance();
    } else if (c == '/' && peek(1) == '/') {
      while (peek() != '\n') {
        if (peek() == 0) {
          return syntaxError();
        }
        advance();
      }
      advance();
    } else {
      return true;
    }
  }
}

bool ExpressionParser::expect(char c) {
  if (peek() != c) {
    return syntaxError();
  }
  advance();
  return true;
}

// ---- errors ----------------------------------------------------------------

bool ExpressionParser::syntaxError(bool onlyDigitMayFollow) {
  int c = peek();
  std::string message;
  if (onlyDigitMayFollow) {
    message = messages::missingDigit;
  } else if (c == 0) {
    message = messages::unexpectedEof;
  } else if (isDigit(c)) {
    message = messages::unexpectedDigit;
  } else if (c >= 32 && c <= 126 && c != '\\') {
    message = std::string("Unexpected '") + static_cast<char>(c) + "'";
  } else {
    message = messages::unexpectedInput;
  }
  return stop(ExpressionStatus::syntaxError, message);
}

bool ExpressionParser::evaluationError(std::string_view message) {
  return stop(ExpressionStatus::evaluationError, message);
}

bool ExpressionParser::stop(ExpressionStatus status, std::string_view message) {
  if (evaluator_.status_ == ExpressionStatus::running) {
    evaluator_.status_ = status;
    evaluator_.lastError_.message = message;
    evaluator_.lastError_.line = line_;
    evaluator_.lastError_.column = column_;
  }
  return false;
}

// The nesting a text may reach is bounded like the parse stack of a
// shift-reduce parser: pending operands, operators and brackets.
bool ExpressionParser::push(int entries) {
  if (depth_ + entries > ExpressionEvaluator::parseStackCapacity) {
    std::fprintf(stderr, "\nParser stack overflow, line %d, column %d\n", line_, column_);
    // Kept as the last error too, so that no earlier run's text is
    // mistaken for the reason of this one.
    return stop(ExpressionStatus::stackOverflow, messages::parserStackOverflow);
  }
  depth_ += entries;
  return true;
}

template <bool (ExpressionParser::*level)(const ExpressionParser::Name *, double &)>
bool ExpressionParser::operand(double &value) {
  if (!push(2) || !skipWhite() || !(this->*level)(nullptr, value)) {
    return false;
  }
  pop(2);
  return true;
}

// ---- grammar ---------------------------------------------------------------

// Statements separated by ";" or ","; any of them may be empty.
bool ExpressionParser::statements(std::string_view resultName) {
  double value = 0.0;
  if (!resultName.empty()) {
    Name name;
    double right = 0.0;
    if (!pushName(resultName, name) || !push(2) || !expression(right)) {
      return false;
    }
    pop(2);
    if (!assign(name, Assignment::set, right, value)) {
      return false;
    }
    release(name);
  } else if (peek() != ';' && peek() != ',' && peek() != 0 && !expression(value)) {
    return false;
  }
  while (peek() != 0) {
    if (peek() != ';' && peek() != ',') {
      return syntaxError();
    }
    advance();
    if (!skipWhite()) {
      return false;
    }
    if (peek() != ';' && peek() != ',' && peek() != 0 && !expression(value)) {
      return false;
    }
  }
  return true;
}

bool ExpressionParser::expression(double &value) {
  if (!isLetter(peek())) {
    return conditional(nullptr, value);
  }
  Name name;
  if (!readName(name)) {
    return false;
  }
  Assignment kind = assignmentAhead();
  if (kind == Assignment::none) {
    return conditional(&name, value);
  }
  advance();
  if (kind != Assignment::set) {
    advance();
  }
  double right = 0.0;
  if (!push(2) || !skipWhite() || !expression(right)) {
    return false;
  }
  pop(2);
  if (!assign(name, kind, right, value)) {
    return false;
  }
  release(name);
  return true;
}

bool ExpressionParser::conditional(const Name *first, double &value) {
  double condition = 0.0;
  if (!logicalOr(first, condition)) {
    return false;
  }
  if (peek() != '?') {
    value = condition;
    return true;
  }
  // Both branches are computed (and their assignments made); the
  // condition only picks which value is the result.
  advance();
  double chosen = 0.0;
  double otherwise = 0.0;
  if (!push(2) || !skipWhite() || !expression(chosen) || !expect(':') || !push(2) || !skipWhite() ||
      !conditional(nullptr, otherwise)) {
    return false;
  }
  pop(4);
  value = computing() ? (truth(condition) ? chosen : otherwise) : 0.0;
  return true;
}

bool ExpressionParser::logicalOr(const Name *first, double &value) {
  if (!logicalAnd(first, value)) {
    return false;
  }
  while (peek() == '|') {
    advance();
    double right = 0.0;
    if (!expect('|') || !operand<&ExpressionParser::logicalAnd>(right)) {
      return false;
    }
    value = computing() ? flag(truth(value) || truth(right)) : 0.0;
  }
  return true;
}

bool ExpressionParser::logicalAnd(const Name *first, double &value) {
  if (!equality(first, value)) {
    return false;
  }
  while (peek() == '&') {
    advance();
    double right = 0.0;
    if (!expect('&') || !operand<&ExpressionParser::equality>(right)) {
      return false;
    }
    value = computing() ? flag(truth(value) && truth(right)) : 0.0;
  }
  return true;
}

bool ExpressionParser::equality(const Name *first, double &value) {
  if (!relational(first, value)) {
    return false;
  }
  while (peek() == '=' || peek() == '!') {
    char op = static_cast<char>(peek());
    advance();
    double right = 0.0;
    if (!expect('=') || !operand<&ExpressionParser::relational>(right)) {
      return false;
    }
    value = computing() ? compare(op, '=', value, right) : 0.0;
  }
  return true;
}

bool ExpressionParser::relational(const Name *first, double &value) {
  if (!additive(first, value)) {
    return false;
  }
  while (peek() == '<' || peek() == '>') {
    char op = static_cast<char>(peek());
    advance();
    char second = 0;
    if (peek() == '=') {
      second = '=';
      advance();
    }
    double right = 0.0;
    if (!operand<&ExpressionParser::additive>(right)) {
      return false;
    }
    value = computing() ? compare(op, second, value, right) : 0.0;
  }
  return true;
}

bool ExpressionParser::additive(const Name *first, double &value) {
  if (!multiplicative(first, value)) {
    return false;
  }
  while (peek() == '+' || peek() == '-') {
    char op = static_cast<char>(peek());
    advance();
    double right = 0.0;
    if (!operand<&ExpressionParser::multiplicative>(right)) {
      return false;
    }
    if (!produce(op == '+' ? value + right : value - right, value)) {
      return false;
    }
  }
  return true;
}

bool ExpressionParser::multiplicative(const Name *first, double &value) {
  if (!factor(first, value)) {
    return false;
  }
  while (peek() == '*' || peek() == '/') {
    char op = static_cast<char>(peek());
    advance();
    double right = 0.0;
    if (!operand<&ExpressionParser::factor>(right)) {
      return false;
    }
    if (op == '/' && computing() && (right == 0.0 || std::isnan(right))) {
      return evaluationError(messages::divideByZero);
    }
    if (!produce(op == '*' ? value * right : value / right, value)) {
      return false;
    }
  }
  return true;
}

// "**" binds right to left and takes a primary (prefixed ones too) on its left.
bool ExpressionParser::factor(const Name *first, double &value) {
  if (!primary(first, value)) {
    return false;
  }
  if (!(peek() == '*' && peek(1) == '*')) {
    return true;
  }
  advance();
  advance();
  double exponent = 0.0;
  if (!operand<&ExpressionParser::factor>(exponent)) {
    return false;
  }
  return produce(std::pow(value, exponent), value);
}

bool ExpressionParser::primary(const Name *first, double &value) {
  Name name;
  if (first == nullptr && isLetter(peek())) {
    if (!readName(name)) {
      return false;
    }
    first = &name;
  }
  if (first != nullptr) {
    if (peek() == '(') {
      return call(*first, value);
    }
    if (!push(1) || !readVariable(*first, value)) {
      return false;
    }
    pop(1);
    release(*first);
    return true;
  }
  int c = peek();
  if (isDigit(c) || c == '.') {
    if (!push(1) || !number(value)) {
      return false;
    }
    pop(1);
    return true;
  }
  if (c == '(') {
    advance();
    if (!push(1) || !skipWhite() || !expression(value) || !expect(')') || !skipWhite()) {
      return false;
    }
    pop(1);
    return true;
  }
  if (c == '-' || c == '+' || c == '!') {
    advance();
    double operand = 0.0;
    if (!push(1) || !skipWhite() || !primary(nullptr, operand)) {
      return false;
    }
    pop(1);
    value = !computing() ? 0.0 : c == '-' ? -operand : c == '+' ? operand : flag(!truth(operand));
    return true;
  }
  return syntaxError();
}

// Digit by digit: the integer part from the left, the fraction from the right
// ('0.3' is 3 * 0.1), the exponent as a power of ten.
bool ExpressionParser::number(double &value) {
  double whole = 0.0;
  bool wholeDigits = false;
  while (isDigit(peek())) {
    whole = 10.0 * whole + (peek() - '0');
    wholeDigits = true;
    advance();
  }
  double fraction = 0.0;
  if (peek() == '.') {
    advance();
    if (!wholeDigits && !isDigit(peek())) {
      return syntaxError(true);
    }
    std::size_t begin = position_;
    while (isDigit(peek())) {
      advance();
    }
    for (std::size_t i = position_; i > begin; --i) {
      fraction = (text_[i - 1] - '0' + fraction) * 0.1;
    }
  }
  double simple = whole + fraction;
  double result = simple;
  if (peek() == 'e' || peek() == 'E') {
    advance();
    bool negative = false;
    bool signed_ = peek() == '+' || peek() == '-';
    if (signed_) {
      negative = peek() == '-';
      advance();
    }
    if (!isDigit(peek())) {
      return syntaxError(signed_);
    }
    int exponent = 0;
    while (isDigit(peek())) {
      exponent = std::min(10 * exponent + (peek() - '0'), exponentLimit);
      advance();
    }
    result = simple * std::pow(10.0, negative ? -exponent : exponent);
  }
  return skipWhite() && produce(result, value);
}

bool ExpressionParser::call(const Name &name, double &value) {
  advance();  // "("
  if (!push(2) || !skipWhite()) {
    return false;
  }
  std::size_t count = 0;
  if (peek() != ')') {
    for (;;) {
      // From the second argument on, the list and its comma wait too.
      int waiting = count > 0 ? 2 : 0;
      double argument = 0.0;
      if (!push(waiting) || !expression(argument) || !pushArgument(argument)) {
        return false;
      }
      pop(waiting);
      ++count;
      if (peek() != ',') {
        break;
      }
      advance();
      if (!skipWhite()) {
        return false;
      }
    }
  }
  if (!expect(')') || !skipWhite()) {
    return false;
  }
  pop(2);
  const MathFunction *function = findMathFunction(view(name));
  if (function == nullptr) {
    value = 0.0;
    return evaluationError(messages::unknownFunction);
  }
  if (static_cast<std::size_t>(function->argumentCount) != count) {
    value = 0.0;
    return evaluationError(messages::wrongArgumentCount);
  }
  argumentTop_ -= count;
  release(name);
  if (!computing()) {
    value = 0.0;
    return true;
  }
  std::span<const double> arguments(evaluator_.arguments_.data() + argumentTop_, count);
  return produce(function->call(arguments), value);
}

// ---- names, variables, values ----------------------------------------------

bool ExpressionParser::readName(Name &name) {
  name = Name{characterTop_, 0};
  while (isLetter(peek()) || isDigit(peek())) {
    if (!pushCharacter(static_cast<char>(peek()), name)) {
      return false;
    }
    advance();
  }
  return skipWhite();
}

bool ExpressionParser::pushName(std::string_view text, Name &name) {
  name = Name{characterTop_, 0};
  for (char c : text) {
    if (!pushCharacter(c, name)) {
      return false;
    }
  }
  return true;
}

bool ExpressionParser::pushCharacter(char c, Name &name) {
  if (characterTop_ >= ExpressionEvaluator::characterStackCapacity) {
    return evaluationError(messages::characterStackOverflow);
  }
  evaluator_.characters_[characterTop_++] = c;
  ++name.length;
  return true;
}

std::string_view ExpressionParser::view(const Name &name) const {
  return std::string_view(evaluator_.characters_.data() + name.start, name.length);
}

// After a name: "=" (not "=="), or one of "+=", "-=", "*=", "/=".
ExpressionParser::Assignment ExpressionParser::assignmentAhead() const {
  int c = peek();
  if (c == '=') {
    return peek(1) == '=' ? Assignment::none : Assignment::set;
  }
  if (peek(1) != '=') {
    return Assignment::none;
  }
  switch (c) {
    case '+':
      return Assignment::add;
    case '-':
      return Assignment::subtract;
    case '*':
      return Assignment::multiply;
    case '/':
      return Assignment::divide;
    default:
      return Assignment::none;
  }
}

bool ExpressionParser::assign(const Name &name, Assignment kind, double right, double &value) {
  double *place = evaluator_.symbols_.findOrAdd(view(name));
  if (place == nullptr) {
    evaluator_.scratch_ = right;
    return evaluationError(messages::symbolTableFull);
  }
  if (!computing()) {
    value = 0.0;
    return true;
  }
  double result = right;
  switch (kind) {
    case Assignment::add:
      result = *place + right;
      break;
    case Assignment::subtract:
      result = *place - right;
      break;
    case Assignment::multiply:
      result = right * *place;
      break;
    case Assignment::divide:
      // The language lets "/=" divide by zero; only the finite mode stops it.
      if (mode_ == ExpressionMode::evaluateFinite && (right == 0.0 || std::isnan(right))) {
        return evaluationError(messages::divideByZero);
      }
      result = *place / right;
      break;
    default:
      break;
  }
  if (!produce(result, value)) {
    return false;
  }
  *place = value;
  return true;
}

bool ExpressionParser::readVariable(const Name &name, double &value) {
  double *place = evaluator_.symbols_.findOrAdd(view(name));
  if (place == nullptr) {
    value = evaluator_.scratch_;
    return evaluationError(messages::symbolTableFull);
  }
  return produce(*place, value);
}

bool ExpressionParser::pushArgument(double value) {
  if (argumentTop_ >= ExpressionEvaluator::argumentStackCapacity) {
    return evaluationError(messages::argumentStackFull);
  }
  evaluator_.arguments_[argumentTop_++] = value;
  return true;
}

// Every value a construct yields passes here: nothing is computed in the
// check mode, and the finite mode refuses NaN and infinities.
bool ExpressionParser::produce(double computed, double &value) {
  if (!computing()) {
    value = 0.0;
    return true;
  }
  value = computed;
  if (mode_ == ExpressionMode::evaluateFinite) {
    if (std::isnan(computed)) {
      return evaluationError(messages::domainError);
    }
    if (std::isinf(computed)) {
      return evaluationError(messages::infiniteValue);
    }
  }
  return true;
}

}  // namespace pelmux
