// A factor whose value in each sample row is computed from the other factors
// of the row by an expression of the relation language.
#pragma once

#include "toolbox/factors/Factor.h"

#include <string_view>
#include <utility>

namespace pelmux {

class ExpressionEvaluator;

// The factor names of a sample, sorted once so that every variable of every
// relation is found by bisection before the rows are computed. Names compare
// as the C strings they are handed as; of equal names the first factor is
// found. An ordered index: no hash that names chosen in a file could aim at.
class FactorNameIndex {
 public:
  FactorNameIndex(int factorCount, const char *const *names);
  // The position of the named factor, -1 when no factor has the name.
  int find(std::string_view name) const;
  // Names compared by every index of the process so far (for tests).
  static std::size_t comparisons();

 private:
  Seq<std::pair<std::string_view, int>> sorted_;
};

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
  // Finds the factor of every variable, once before the rows. Answers 0
  // with the factor's error text set when a variable is not a factor.
  int bindVariables(const FactorNameIndex &factors);
  // The value for one row, after bindVariables: every variable takes its
  // factor's value at full precision. Answers 0 with the factor's error text
  // set when the computation fails (division by zero, a value that is not
  // finite).
  int evaluateBound(const double *values, double &result);
  // Both steps for a single row.
  int evaluate(int factorCount, const char *const *names, const double *values, double &result);
  void clearVariables() {
    variables.clear();
    positions_.clear();
  }
  int renameVariable(std::string_view oldName, std::string_view newName);

  Text expression;
  Seq<Text> variables;

 private:
  // The factor position of each variable, set by bindVariables.
  Seq<int> positions_;
};

}  // namespace pelmux
