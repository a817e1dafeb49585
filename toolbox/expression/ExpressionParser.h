// One run of the expression language over one text: a recursive-descent
// parser that computes each construct as soon as it is recognised. Internal
// to the evaluator; clients use ExpressionEvaluator.
#pragma once

#include <cstddef>
#include <string_view>

#include "toolbox/expression/ExpressionEvaluator.h"

namespace pelmux {

class ExpressionParser {
 public:
  ExpressionParser(ExpressionEvaluator &evaluator, std::string_view text, ExpressionMode mode);

  // Parses the whole text; with a result name the first statement is taken
  // as the right side of an assignment to it. True when accepted.
  bool parse(std::string_view resultName = {});

 private:
  // A name waiting on the character stack.
  struct Name {
    std::size_t start = 0;
    std::size_t length = 0;
  };
  enum class Assignment { none, set, add, subtract, multiply, divide };

  // Characters and positions.
  int peek(std::size_t ahead = 0) const;
  void advance();
  bool skipWhite();
  bool expect(char c);

  // Errors: each returns false so that callers can stop at once.
  bool syntaxError(bool onlyDigitMayFollow = false);
  bool evaluationError(std::string_view message);
  // Keeps the first failure of the run: its status, message and position.
  bool stop(ExpressionStatus status, std::string_view message);
  bool push(int entries);
  void pop(int entries) { depth_ -= entries; }

  // Grammar, loosest binding first.
  bool statements(std::string_view resultName);
  bool expression(double &value);
  bool conditional(const Name *first, double &value);
  bool logicalOr(const Name *first, double &value);
  bool logicalAnd(const Name *first, double &value);
  bool equality(const Name *first, double &value);
  bool relational(const Name *first, double &value);
  bool additive(const Name *first, double &value);
  bool multiplicative(const Name *first, double &value);
  bool factor(const Name *first, double &value);
  bool primary(const Name *first, double &value);
  bool number(double &value);
  bool call(const Name &name, double &value);
  // The right operand of a binary operator, read at the given level while
  // it and its operator wait on the parse stack.
  template <bool (ExpressionParser::*level)(const Name *, double &)>
  bool operand(double &value);

  // Names, variables and values.
  bool readName(Name &name);
  bool pushName(std::string_view text, Name &name);
  // Appends one character of the name being read to the character stack.
  bool pushCharacter(char c, Name &name);
  std::string_view view(const Name &name) const;
  void release(const Name &name) { characterTop_ = name.start; }
  Assignment assignmentAhead() const;
  bool assign(const Name &name, Assignment kind, double right, double &value);
  bool readVariable(const Name &name, double &value);
  bool pushArgument(double value);
  bool produce(double computed, double &value);
  bool computing() const { return mode_ != ExpressionMode::check; }

  ExpressionEvaluator &evaluator_;
  std::string_view text_;
  ExpressionMode mode_;
  std::size_t position_ = 0;
  int line_ = 1;
  int column_ = 1;
  int depth_ = 0;
  std::size_t characterTop_ = 0;
  std::size_t argumentTop_ = 0;
};

}  // namespace pelmux
