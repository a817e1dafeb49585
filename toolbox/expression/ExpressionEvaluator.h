// The expression language of relation factors: statements over named double
// variables (assignments, arithmetic, comparisons, logic, a conditional, a
// power and sixteen math functions), parsed and computed in one pass. Every
// variable a run touches stays in the evaluator's symbol table.
//
// A relation checks its expression once with checkExpression (a parse that
// computes nothing, so 'a / b' is accepted) and later computes it row by row
// with runAssignment in ExpressionMode::evaluateFinite, after seeding the
// symbol table with the row's values at full precision.
#pragma once

#include <array>
#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>

#include "toolbox/expression/SymbolTable.h"

namespace pelmux {

// The fixed texts the language reports. Syntax errors are built from the
// "Unexpected ..." and "Missing digit" forms ("Unexpected '%'", "Unexpected
// eof", "Unexpected digit").
namespace expression_messages {
inline constexpr std::string_view divideByZero = "Divide by Zero";
inline constexpr std::string_view unknownFunction = "Unknown Function";
inline constexpr std::string_view wrongArgumentCount = "Wrong Number of Arguments";
inline constexpr std::string_view symbolTableFull = "Symbol Table Full";
inline constexpr std::string_view characterStackOverflow = "Character Stack Overflow";
inline constexpr std::string_view argumentStackFull = "Argument Stack Full";
inline constexpr std::string_view unexpectedInput = "Unexepected input";
inline constexpr std::string_view missingDigit = "Missing digit";
inline constexpr std::string_view unexpectedEof = "Unexpected eof";
inline constexpr std::string_view unexpectedDigit = "Unexpected digit";
inline constexpr std::string_view parserStackOverflow = "Parser stack overflow";
// Only in ExpressionMode::evaluateFinite: a value that is NaN, or infinite.
inline constexpr std::string_view domainError = "Domain Error";
inline constexpr std::string_view infiniteValue = "Infinite Value";
}  // namespace expression_messages

// What ended the last failing run; line and column of the text, from 1.
struct ExpressionError {
  std::pmr::string message;
  int line = 0;
  int column = 0;
};

// "<message> at line <l>, column <c>".
std::string describeExpressionError(const ExpressionError &error);

enum class ExpressionMode {
  // Computes as the language defines: IEEE results (NaN, infinities) of the
  // functions, "**" and "/=" pass silently; only "/" checks its divisor.
  evaluate,
  // As evaluate, and every value must be finite: a NaN stops the run with
  // "Domain Error", an infinity with "Infinite Value", and "/=" by zero with
  // "Divide by Zero".
  evaluateFinite,
  // Parses only: syntax, function names and argument counts, capacities.
  // Computes nothing; every name read or assigned is entered in the symbol
  // table (new ones with 0.0, existing values left alone).
  check,
};

enum class ExpressionStatus : int {
  running = 0,
  accepted = 1,
  syntaxError = 2,
  stackOverflow = 4,
  evaluationError = 5,
};

class ExpressionEvaluator {
 public:
  static constexpr std::size_t characterStackCapacity = 1000;
  static constexpr std::size_t argumentStackCapacity = 200;
  static constexpr int parseStackCapacity = 37;

  explicit ExpressionEvaluator(std::pmr::memory_resource *memory = std::pmr::get_default_resource());
  ExpressionEvaluator(const ExpressionEvaluator &) = delete;
  ExpressionEvaluator &operator=(const ExpressionEvaluator &) = delete;

  // Callers clear it when they want a fresh run; runs never do.
  SymbolTable &symbolTable() { return symbols_; }
  const SymbolTable &symbolTable() const { return symbols_; }

  // 0 when the whole text was read and run without error, 1 otherwise.
  // The text ends at its end or at a NUL character.
  int evaluateExpression(std::string_view text) { return run(text, ExpressionMode::evaluate); }
  int checkExpression(std::string_view text) { return run(text, ExpressionMode::check); }
  int run(std::string_view text, ExpressionMode mode);
  // Runs the text as if "<resultName> = " stood in front of it, with the
  // positions of errors counted within the text itself.
  int runAssignment(std::string_view resultName, std::string_view text, ExpressionMode mode);

  ExpressionStatus status() const { return status_; }
  // Kept from the last failing run; a successful run leaves it in place.
  const ExpressionError &lastError() const { return lastError_; }

 private:
  friend class ExpressionParser;

  SymbolTable symbols_;
  std::array<char, characterStackCapacity> characters_{};
  std::array<double, argumentStackCapacity> arguments_{};
  double scratch_ = 0.0;  // where a value goes when the symbol table is full
  ExpressionStatus status_ = ExpressionStatus::running;
  ExpressionError lastError_;
};

}  // namespace pelmux
