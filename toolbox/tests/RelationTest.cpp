// Relation factors on the expression language: checked by parsing, computed
// with the row's values at full precision, failures reported.
#include "toolbox/factors/Relation.h"
#include "toolbox/tests/FactorTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pelmux;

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
