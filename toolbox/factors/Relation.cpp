/*
 * Implements the relation factor. setExpression checks the text with the one shared evaluator and
 * takes its variable names. bindVariables maps those names once to factor positions through a
 * sorted name index. evaluateBound then computes one row by loading the row's values into the
 * evaluator's symbol table and running an assignment to kResultName. Both setExpression and
 * evaluateBound start by emptying that table, so no value carries over between relations.
 * bindVariables must come before evaluateBound, which reads positions_ by index.
 */
#include "toolbox/factors/Relation.h"

#include "toolbox/configuration/TextIo.h"
#include "toolbox/expression/ExpressionEvaluator.h"

#include <algorithm>

namespace pelmux {

ExpressionEvaluator &expressionEvaluator() {
  // Built on first use with the process heap and kept until exit.
  static ExpressionEvaluator evaluator(&heap());
  return evaluator;
}

Relation::Relation(const Relation &other) : Factor(other, "Relation") { setExpression(other.expression); }

int Relation::setExpression(std::string_view text) {
  ExpressionEvaluator &language = expressionEvaluator();
  // Emptied first so that afterwards the table holds only the names of this expression.
  language.symbolTable().clear();
  // Nonzero is a refusal; nothing of the relation has changed yet.
  if (language.checkExpression(text) != 0) return 0;
  expression = Text(text);
  variables.clear();
  // Old positions no longer match the new variables, so bindVariables must run again.
  positions_.clear();
  const SymbolTable &symbols = language.symbolTable();
  for (std::size_t i = 0; i < symbols.size(); ++i) variables.emplace_back(symbols.at(i).name);
  return 1;
}

namespace {

// Shared by every index of the process and read through comparisons.
std::size_t nameComparisons = 0;

bool nameBefore(const std::pair<std::string_view, int> &a, const std::pair<std::string_view, int> &b) {
  ++nameComparisons;
  const int order = a.first.compare(b.first);
  // Equal names are ordered by position, so they keep the factor order.
  return order != 0 ? order < 0 : a.second < b.second;
}

}  // namespace

FactorNameIndex::FactorNameIndex(int factorCount, const char *const *names) {
  // Null names are skipped; the index keeps views into the caller's strings, which must outlive
  // it.
  for (int i = 0; i < factorCount; ++i)
    if (names[i]) sorted_.emplace_back(names[i], i);
  std::sort(sorted_.begin(), sorted_.end(), nameBefore);
}

int FactorNameIndex::find(std::string_view name) const {
  // Position -1 sorts before every factor of the same name: the first is found.
  const std::pair<std::string_view, int> key(name, -1);
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), key, nameBefore);
  if (it == sorted_.end()) return -1;
  ++nameComparisons;
  // lower_bound lands on the first entry not before the key, which holds the name only if the name
  // exists.
  return it->first == name ? it->second : -1;
}

std::size_t FactorNameIndex::comparisons() { return nameComparisons; }

int Relation::bindVariables(const FactorNameIndex &factors) {
  positions_.clear();
  for (const Text &variable : variables) {
    // A missing name stops the binding with positions_ only partly filled.
    const int position = factors.find(variable);
    if (position < 0) {
      Text message("Variable ");
      message.append(variable).append(" is not a factor");
      setError(message);
      return 0;
    }
    positions_.push_back(position);
  }
  return 1;
}

int Relation::evaluateBound(const double *values, double &result) {
  ExpressionEvaluator &language = expressionEvaluator();
  SymbolTable &symbols = language.symbolTable();
  symbols.clear();
  for (std::size_t v = 0; v < variables.size(); ++v) {
    // Each variable takes a slot in the emptied table; null means the table has no room.
    double *place = symbols.findOrAdd(variables[v]);
    if (!place) {
      setError("Symbol Table Full");
      return 0;
    }
    *place = values[positions_[v]];
  }
  // Nonzero means the run failed; the evaluator's last error becomes the factor's error text.
  if (language.runAssignment(kResultName, expression, ExpressionMode::evaluateFinite) != 0) {
    setError(describeExpressionError(language.lastError()));
    return 0;
  }
  const double *value = symbols.find(kResultName);
  if (!value) {
    setError("No value computed");
    return 0;
  }
  result = *value;
  return 1;
}

int Relation::evaluate(int factorCount, const char *const *names, const double *values, double &result) {
  // Builds a fresh index on every call; for many rows, bind once and call evaluateBound per row.
  return bindVariables(FactorNameIndex(factorCount, names)) && evaluateBound(values, result);
}

int Relation::renameVariable(std::string_view oldName, std::string_view newName) {
  auto entry = std::find(variables.begin(), variables.end(), oldName);
  // 0 when oldName is not a variable; the expression is left as it was.
  if (entry == variables.end()) return 0;
  *entry = Text(newName);
  Text renamed;
  std::size_t from = 0;
  // Copies the expression piece by piece, putting newName at each match of oldName's characters.
  for (std::size_t at; (at = expression.find(oldName.data(), from, oldName.size())) != Text::npos;) {
    renamed.append(expression, from, at - from).append(newName);
    from = at + oldName.size();
  }
  renamed.append(expression, from, Text::npos);
  // Reparsing rebuilds variables from the new text and clears positions_.
  setExpression(renamed);
  return 1;
}

void Relation::print(std::ostream &out) const {
  printHead(out);
  // The record ends with a blank line after the expression.
  out << flag << "\n" << expression << "\n\n";
}

std::istream &Relation::read(std::istream &in) {
  if (!readHead(in)) return in;
  in >> flag;
  // Drops the rest of the flag line so that the next read starts on the expression line.
  skipLine(in);
  Text line;
  // A refused expression leaves the previous one in place.
  if (readWholeLine(in, line, kLongestLine, WholeLine::kExpression)) setExpression(line);
  return in;
}

}  // namespace pelmux
