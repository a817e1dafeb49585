// A factor whose value in each sample row is computed from the other factors
// of the row by an expression of the relation language.
#pragma once

#include "toolbox/factors/Factor.h"

namespace pelmux {

class ExpressionEvaluator;

// The one evaluator of the process; its symbol table is shared by every
// relation and emptied before each run.
ExpressionEvaluator &expressionEvaluator();

class Relation : public Factor {
 public:
  // The variable the expression's value is assigned to.
  static constexpr const char *kResultName = "rEsUlTtOtAl";

  Relation() : Factor("Relation", "nonameRelat") {}
  Relation(const Relation &other);
  int getType() const override { return kRelation; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Relation(*this); }

  // Checks the text by parsing it (nothing is computed, so a division by a
  // factor is accepted) and takes the names it uses; 0 leaves the relation
  // unchanged.
  int setExpression(std::string_view text);
  // The value for one row: every variable takes its factor's value at full
  // precision. Answers 0 with the factor's error text set when a variable is
  // not a factor or the computation fails (division by zero, a value that is
  // not finite).
  int evaluate(int factorCount, const char *const *names, const double *values, double &result);
  void clearVariables() { variables.clear(); }
  int renameVariable(std::string_view oldName, std::string_view newName);

  Text expression;
  Seq<Text> variables;
};

}  // namespace pelmux
