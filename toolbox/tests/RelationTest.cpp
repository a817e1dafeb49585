// Relation factors on the expression language: checked by parsing, computed
// with the row's values at full precision, failures reported.
#include "factors/Relation.h"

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

TEST(Relation, DivisionByAFactorIsAccepted) {
    Relation r;
    ASSERT_EQ(r.setExpression("a / b"), 1);
    const char *names[] = {"a", "b"};
    const double values[] = {3, 4};
    double result = 0;
    ASSERT_EQ(r.evaluate(2, names, values, result), 1);
    EXPECT_DOUBLE_EQ(result, 0.75);
}

TEST(Relation, MalformedExpressionLeavesTheOldOne) {
    Relation r;
    ASSERT_EQ(r.setExpression("a * 2"), 1);
    EXPECT_EQ(r.setExpression("a * * 2"), 0);
    EXPECT_EQ(r.expression, "a * 2");
    EXPECT_EQ(r.variables.size(), 1u);
}

TEST(Relation, ValuesArriveAtFullPrecision) {
    Relation r;
    ASSERT_EQ(r.setExpression("v * 1"), 1);
    const char *names[] = {"other", "v"};
    const double values[] = {1, 0.000123456789};
    double result = 0;
    ASSERT_EQ(r.evaluate(2, names, values, result), 1);
    EXPECT_EQ(result, 0.000123456789);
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
    std::ostringstream out;
    r.print(out);
    EXPECT_EQ(out.str(), "Relation\nratio\n\n1\na / b\n\n");
    std::istringstream in(out.str().substr(std::string("Relation\n").size()));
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
