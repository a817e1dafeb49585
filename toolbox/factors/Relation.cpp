#include "toolbox/factors/Relation.h"

#include "toolbox/configuration/TextIo.h"
#include "toolbox/expression/ExpressionEvaluator.h"

#include <algorithm>

namespace pelmux {

ExpressionEvaluator &expressionEvaluator() {
  static ExpressionEvaluator evaluator(&heap());
  return evaluator;
}

Relation::Relation(const Relation &other) : Factor(other, "Relation") { setExpression(other.expression); }

int Relation::setExpression(std::string_view text) {
  ExpressionEvaluator &language = expressionEvaluator();
  language.symbolTable().clear();
  if (language.checkExpression(text) != 0) return 0;
  expression = Text(text);
  variables.clear();
  const SymbolTable &symbols = language.symbolTable();
  for (std::size_t i = 0; i < symbols.size(); ++i) variables.emplace_back(symbols.at(i).name);
  return 1;
}

int Relation::evaluate(int factorCount, const char *const *names, const double *values, double &result) {
  ExpressionEvaluator &language = expressionEvaluator();
  SymbolTable &symbols = language.symbolTable();
  symbols.clear();
  for (const Text &variable : variables) {
    int position = -1;
    for (int i = 0; i < factorCount && position < 0; ++i)
      if (names[i] && variable == names[i]) position = i;
    if (position < 0) {
      Text message("Variable ");
      message.append(variable).append(" is not a factor");
      setError(message);
      return 0;
    }
    double *place = symbols.findOrAdd(variable);
    if (!place) {
      setError("Symbol Table Full");
      return 0;
    }
    *place = values[position];
  }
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

int Relation::renameVariable(std::string_view oldName, std::string_view newName) {
  auto entry = std::find(variables.begin(), variables.end(), oldName);
  if (entry == variables.end()) return 0;
  *entry = Text(newName);
  Text renamed;
  std::size_t from = 0;
  for (std::size_t at; (at = expression.find(oldName.data(), from, oldName.size())) != Text::npos;) {
    renamed.append(expression, from, at - from).append(newName);
    from = at + oldName.size();
  }
  renamed.append(expression, from, Text::npos);
  setExpression(renamed);
  return 1;
}

void Relation::print(std::ostream &out) const {
  printHead(out);
  out << flag << "\n" << expression << "\n\n";
}

std::istream &Relation::read(std::istream &in) {
  if (!readHead(in)) return in;
  in >> flag;
  skipLine(in);
  Text line;
  readLine(in, line, kLongestLine);
  if (in) setExpression(line);
  return in;
}

}  // namespace pelmux
