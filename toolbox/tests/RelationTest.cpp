// Relation factors on the expression language: checked by parsing, computed
// with the row's values at full precision, failures reported.
#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Relation.h"
#include "toolbox/sampling/RandomMethod.h"
#include "toolbox/sampling/SampleGeneration.h"
#include "toolbox/tests/FactorTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace pelmux;

namespace {

void addFactor(FactorSet &set, Factor *factor, const std::string &name) {
  factor->setName(name);
  FactorLink link;
  link.name = factor->name;
  set.add(Owned<Factor>(factor), link);
}

// Uniform factors whose long names differ only in their last letters, then
// the constants c1 .. cN (valued 1 .. N) and a relation summing them: the
// relation's variables sort after every long name.
Owned<FactorSet> longNamesAndASumOfConstants(int uniforms, std::size_t length, int constants) {
  Owned<FactorSet> set(new FactorSet);
  for (int i = 0; i < uniforms; ++i) addFactor(*set, new Uniform, std::string(length, 'a') + std::to_string(i));
  std::string sum;
  for (int i = 1; i <= constants; ++i) {
    auto *constant = new Constant;
    constant->value = i;
    addFactor(*set, constant, "c" + std::to_string(i));
    sum += (i > 1 ? "+c" : "c") + std::to_string(i);
  }
  auto *relation = new Relation;
  EXPECT_EQ(relation->setExpression(sum), 1);
  addFactor(*set, relation, "total");
  return set;
}

// Generates `runs` rows of the random design; answers the names compared.
std::size_t namesComparedToGenerate(FactorSet &set, int runs, SampleDesign &sample) {
  RandomMethod method;
  method.setExecutions(runs);
  GenerationState state;
  Owned<SampleStatistics> statistics;
  startGeneration(set, method, sample, state);
  const std::size_t before = FactorNameIndex::comparisons();
  EXPECT_EQ(generationStep(set, method, sample, state, statistics), 100) << method.errorText;
  set.freeGenerationOrder();
  return FactorNameIndex::comparisons() - before;
}

}  // namespace

// Of equal names the first factor is found; names compare as C strings.
TEST(Relation, FactorNameIndexFindsTheFirstOfEqualNames) {
  const char *names[] = {"b", "a", nullptr, "b", "ab", "a"};
  const FactorNameIndex index(6, names);
  const struct {
    const char *name;
    int position;
  } cases[] = {{"a", 1}, {"b", 0}, {"ab", 4}, {"c", -1}, {"", -1}, {"aa", -1}};
  for (const auto &c : cases) EXPECT_EQ(index.find(c.name), c.position) << c.name;
}

// The variables are found among the factor names once for the whole sample:
// the names compared do not grow with the rows (they grew by variables x
// factors with every row when each row looked them up).
TEST(Relation, VariablesAreFoundOnceWhateverTheRows) {
  const int constants = 30;
  Owned<FactorSet> set = longNamesAndASumOfConstants(40, 2000, constants);
  const int total = set->factorCount() - 1;
  SampleDesign few, many;
  const std::size_t forFew = namesComparedToGenerate(*set, 4, few);
  const std::size_t forMany = namesComparedToGenerate(*set, 200, many);
  EXPECT_EQ(forMany, forFew);
  // Sorting 71 names and a bisection per variable.
  EXPECT_LT(forMany, 1500u);
  ASSERT_EQ(many.filled(), 200);
  for (int r = 0; r < many.filled(); ++r) ASSERT_EQ(many.row(r)[total], constants * (constants + 1) / 2) << r;
}

TEST(Relation, VariablesComeInNameOrder) {
  Relation r;
  ASSERT_EQ(r.setExpression("y + x"), 1);
  ASSERT_EQ(r.variables.size(), 2u);
  EXPECT_EQ(r.variables[0], "x");
  EXPECT_EQ(r.variables[1], "y");
  EXPECT_EQ(r.expression, "y + x");
}

// A division by a factor is accepted; values arrive at full precision.
TEST(Relation, EvaluatesWithTheRowsValues) {
  struct Case {
    const char *expression;
    const char *names[2];
    double values[2];
    double expected;
  };
  for (const Case &c :
       {Case{"a / b", {"a", "b"}, {3, 4}, 0.75}, Case{"v * 1", {"other", "v"}, {1, 0.000123456789}, 0.000123456789}}) {
    Relation r;
    ASSERT_EQ(r.setExpression(c.expression), 1);
    double result = 0;
    ASSERT_EQ(r.evaluate(2, c.names, c.values, result), 1) << c.expression;
    EXPECT_EQ(result, c.expected) << c.expression;
  }
}

TEST(Relation, MalformedExpressionLeavesTheOldOne) {
  Relation r;
  ASSERT_EQ(r.setExpression("a * 2"), 1);
  EXPECT_EQ(r.setExpression("a * * 2"), 0);
  EXPECT_EQ(r.expression, "a * 2");
  EXPECT_EQ(r.variables.size(), 1u);
}

TEST(Relation, EvaluationErrorsAreReported) {
  Relation r;
  ASSERT_EQ(r.setExpression("a / b"), 1);
  const char *names[] = {"a", "b"};
  const double values[] = {1, 0};
  double result = -3;
  EXPECT_EQ(r.evaluate(2, names, values, result), 0);
  EXPECT_NE(r.errorText.find("Divide by Zero"), Text::npos) << r.errorText;
  EXPECT_EQ(result, -3);
  const char *onlyA[] = {"a"};
  EXPECT_EQ(r.evaluate(1, onlyA, values, result), 0);
  EXPECT_EQ(r.errorText, "Variable b is not a factor");
}

TEST(Relation, ExpressionOfConstantsOnly) {
  Relation r;
  ASSERT_EQ(r.setExpression("2 ** 3 ** 2"), 1);
  EXPECT_TRUE(r.variables.empty());
  double result = 0;
  ASSERT_EQ(r.evaluate(0, nullptr, nullptr, result), 1);
  EXPECT_DOUBLE_EQ(result, 512);
}

TEST(Relation, RecordEndsWithAnEmptyLineAndReadsBack) {
  Relation r;
  r.setName("ratio");
  ASSERT_EQ(r.setExpression("a / b"), 1);
  EXPECT_EQ(printed(r), "Relation\nratio\n\n1\na / b\n\n");
  std::istringstream in = afterTypeLine(r);
  Relation back;
  back.read(in);
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(back.expression, "a / b");
  std::istringstream refused("bad\n\n1\na * * b\n\n");
  Relation empty;
  empty.read(refused);
  EXPECT_FALSE(refused.fail());
  EXPECT_EQ(empty.expression, "");
  EXPECT_TRUE(empty.variables.empty());
}

TEST(Relation, RenameVariableRewritesTheExpression) {
  Relation r;
  ASSERT_EQ(r.setExpression("a + ab"), 1);
  EXPECT_EQ(r.renameVariable("zz", "q"), 0);
  ASSERT_EQ(r.renameVariable("ab", "c"), 1);
  EXPECT_EQ(r.expression, "a + c");
}
