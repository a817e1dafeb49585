/*
 * Checks the expression evaluator through its public calls: run executes a text of statements in
 * one of three modes, and each check reads back what the run left behind. That includes the
 * variables in the evaluator's symbol table, the status, and the last error's message, line and
 * column. Parameterised suites cover operator precedence, function values, number and comment
 * syntax, parse errors in every mode, and the finite mode's extra checks. Other cases cover the
 * parse, symbol, character and argument stack capacities, the check mode that only enters names,
 * runAssignment, and the use of the given memory resource.
 */
#include "toolbox/expression/ExpressionEvaluator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory_resource>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pelmux {
namespace {

namespace messages = expression_messages;

// Builds the long inputs for the capacity cases: repeat("(", 3) gives "(((", and zero repeats give
// an empty string.
std::string repeat(const std::string &piece, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) {
    result += piece;
  }
  return result;
}

class ExpressionEvaluatorTest : public ::testing::Test {
 protected:
  // The mode defaults to plain evaluation; the returned value is what run gives, which these cases
  // expect to be 0 on success and 1 on any failure.
  int run(const std::string &text, ExpressionMode mode = ExpressionMode::evaluate) { return evaluator.run(text, mode); }
  // An absent name fails the current test and yields NaN, so the caller's own comparison also
  // fails instead of reading through null.
  double valueOf(const char *name) const {
    const double *value = evaluator.symbolTable().find(name);
    EXPECT_NE(value, nullptr) << name << " is not in the table";
    return value ? *value : std::numeric_limits<double>::quiet_NaN();
  }
  // Uses find, which never adds a name, so an assignment skipped by a failed run shows up as an
  // absent entry.
  bool has(const char *name) const { return evaluator.symbolTable().find(name) != nullptr; }
  // Copies the names in table order, which is ascending byte order, so a whole ordering can be
  // compared at once.
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < evaluator.symbolTable().size(); ++i) {
      result.emplace_back(evaluator.symbolTable().at(i).name);
    }
    return result;
  }
  // Seeds a variable before a run; findOrAdd creates it when missing, and its result is
  // dereferenced directly, so the table must not be full.
  void set(const char *name, double value) { *evaluator.symbolTable().findOrAdd(name) = value; }

  ExpressionEvaluator evaluator;
};

// ---- values ----------------------------------------------------------------

struct ValueCase {
  const char *text;
  // The value the text must leave in x; EXPECT_DOUBLE_EQ allows a difference of up to four ulps.
  double x;
};
// Prints only the text, so a failing parameterised case names its input.
std::ostream &operator<<(std::ostream &out, const ValueCase &c) { return out << "'" << c.text << "'"; }

class ExpressionValues : public ExpressionEvaluatorTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ExpressionValues, GiveX) {
  // On failure the last error's message is printed to show why the run was refused.
  ASSERT_EQ(run(GetParam().text), 0) << evaluator.lastError().message;
  EXPECT_EQ(evaluator.status(), ExpressionStatus::accepted);
  EXPECT_DOUBLE_EQ(valueOf("x"), GetParam().x);
}

// Each case leaves x. For example, 10 - 2 - 3 gives 5 because subtraction groups from the left as
// (10 - 2) - 3. Next, 3 > 2 > 1 gives 0 because 3 > 2 yields 1 and 1 > 1 is false. Last, 0 || 1 &&
// 0 gives 0, so && binds tighter than ||.
INSTANTIATE_TEST_SUITE_P(Precedence, ExpressionValues,
                         ::testing::Values(ValueCase{"x = 1 + 2 * 3", 7}, ValueCase{"x = (1 + 2) * 3", 9},
                                           ValueCase{"x = 10 - 2 - 3", 5}, ValueCase{"x = 12 / 3 / 2", 2},
                                           ValueCase{"x = 7 / 2", 3.5}, ValueCase{"x = 40 - 2 ** 3", 32},
                                           ValueCase{"x = 2 * 3 ** 2", 18}, ValueCase{"x = 1 + 1 == 2 && 3 > 2", 1},
                                           ValueCase{"x = 1 < 2 < 3", 1}, ValueCase{"x = 3 > 2 > 1", 0},
                                           ValueCase{"x = 0 || 1 && 0", 0}, ValueCase{"x = 1 || 0 && 0", 1},
                                           ValueCase{"x = 2 == 2 != 0", 1}));

// ** groups from the right, so 2 ** 3 ** 2 is 2 ** 9 = 512. -2 ** 2 gives 4, so a prefix minus
// binds tighter than **; - 2 ** 3 gives -8 under either grouping.
INSTANTIATE_TEST_SUITE_P(PowerAndPrefix, ExpressionValues,
                         ::testing::Values(ValueCase{"x = 2 ** 3 ** 2", 512}, ValueCase{"x = 2 ** -1", 0.5},
                                           ValueCase{"x = -2 ** 2", 4}, ValueCase{"x = - 2 ** 3", -8},
                                           ValueCase{"x = 2 ** 0.5", std::sqrt(2.0)}, ValueCase{"x = -3 + 5", 2},
                                           ValueCase{"x = - -3", 3}, ValueCase{"x = +3", 3}, ValueCase{"x = !0", 1},
                                           ValueCase{"x = !5", 0}, ValueCase{"x = !!5", 1},
                                           ValueCase{"x = -(2 + 3) * 2", -10}));

// Comparisons and logic yield only 1 or 0, so 0 || 2 gives 1, not 2. The conditional groups from
// the right: 0 ? 2 : 1 ? 3 : 4 is 0 ? 2 : (1 ? 3 : 4), which gives 3.
INSTANTIATE_TEST_SUITE_P(Comparisons, ExpressionValues,
                         ::testing::Values(ValueCase{"x = 1 == 1", 1}, ValueCase{"x = 1 != 1", 0},
                                           ValueCase{"x = 2 >= 2", 1}, ValueCase{"x = 2 > 2", 0},
                                           ValueCase{"x = 2 <= 1", 0}, ValueCase{"x = 1 <= 1", 1},
                                           ValueCase{"x = 1 < 1", 0}, ValueCase{"x = 1 && 0", 0},
                                           ValueCase{"x = 0 || 2", 1}, ValueCase{"x = 1 ? 2 : 0 ? 3 : 4", 2},
                                           ValueCase{"x = 0 ? 2 : 0 ? 3 : 4", 4}, ValueCase{"x = 0 ? 2 : 1 ? 3 : 4", 3},
                                           ValueCase{"x = 1 ? 0 ? 5 : 6 : 7", 6}));

// Functions are found by exact name, and a space may stand before the parenthesis. The last case
// shows a variable called sin living beside the function sin: sin + sin(0) = 2 + 0.
INSTANTIATE_TEST_SUITE_P(
    Functions, ExpressionValues,
    ::testing::Values(ValueCase{"x = atan2(1, 2)", 0.4636476090008061}, ValueCase{"x = fmod(7.5, 2)", 1.5},
                      ValueCase{"x = fmod(-7.5, 2)", -1.5}, ValueCase{"x = sqrt(16)", 4},
                      ValueCase{"x = fabs(-2.5)", 2.5}, ValueCase{"x = log10(1000)", 3},
                      ValueCase{"x = log(exp(2))", 2}, ValueCase{"x = acos(0.5)", std::acos(0.5)},
                      ValueCase{"x = asin(0.5)", std::asin(0.5)}, ValueCase{"x = atan(0.5)", std::atan(0.5)},
                      ValueCase{"x = cos(0.5)", std::cos(0.5)}, ValueCase{"x = sin(0.5)", std::sin(0.5)},
                      ValueCase{"x = tan(0.5)", std::tan(0.5)}, ValueCase{"x = cosh(0.5)", std::cosh(0.5)},
                      ValueCase{"x = sinh(0.5)", std::sinh(0.5)}, ValueCase{"x = tanh(0.5)", std::tanh(0.5)},
                      ValueCase{"x = exp(1)", std::exp(1.0)},
                      ValueCase{"x = sqrt (2 * 8) + atan2(0, -1) - atan2(0, -1)", 4},
                      ValueCase{"sin = 2; x = sin + sin(0)", 2}));

INSTANTIATE_TEST_SUITE_P(NumbersAndComments, ExpressionValues,
                         ::testing::Values(ValueCase{"x = 1.e5", 100000}, ValueCase{"x = 1e-005", 0.00001},
                                           ValueCase{"x = 2.5E+2", 250}, ValueCase{"x = .25", 0.25},
                                           ValueCase{"x = 7.", 7}, ValueCase{"x = 1 /* a /* b */ + 2", 3},
                                           ValueCase{"x = 1 // note\n", 1}, ValueCase{"/* lead */ x = // c\n 4", 4},
                                           ValueCase{"x\t=\r\n\v\f5", 5}, ValueCase{"x = 1; y = x++2", 1},
                                           ValueCase{"x = 5; x += 2", 7}, ValueCase{"x = 5; x -= 2", 3},
                                           ValueCase{"x = 5; x *= 3", 15}, ValueCase{"x = 8; x /= 2", 4},
                                           ValueCase{"x = y = 5", 5}, ValueCase{"x = (y = 2) + y", 4}));

// Fraction digits are accumulated from the last digit back. So 0.25 is (2 + 5 * 0.1) * 0.1, and
// 0.3 is 3 * 0.1, which lands one ulp above the double nearest 0.3 and can differ from a library
// conversion.
TEST_F(ExpressionEvaluatorTest, FractionsAreBuiltDigitByDigitFromTheRight) {
  ASSERT_EQ(run("x = 0.3; y = 0.25"), 0);
  // 3 * 0.1, one ulp above the nearest double to 0.3.
  EXPECT_EQ(valueOf("x"), 0.30000000000000004);
  EXPECT_EQ(valueOf("x"), 3 * 0.1);
  EXPECT_EQ(valueOf("y"), (2 + (5 + 0.0) * 0.1) * 0.1);
}

// Both ';' and ',' end a statement, and later statements see earlier assignments. Empty statements
// and trailing separators are accepted, and so is a text with no statement at all.
TEST_F(ExpressionEvaluatorTest, StatementsRunInOrderAndMayBeEmpty) {
  ASSERT_EQ(run("x = 1, y = 2; z = x + y"), 0);
  EXPECT_EQ(valueOf("z"), 3);
  for (const char *text : {"", ";", "x=1;;", "x = 1;", ",,", "  \n ", "x = 2,"}) {
    EXPECT_EQ(run(text), 0) << "'" << text << "': " << evaluator.lastError().message;
  }
}

// Every variable a text leaves, with its value.
struct StatementsCase {
  const char *text;
  std::vector<std::pair<const char *, double>> values;
};
std::ostream &operator<<(std::ostream &out, const StatementsCase &c) { return out << "'" << c.text << "'"; }

class ExpressionStatements : public ExpressionEvaluatorTest, public ::testing::WithParamInterface<StatementsCase> {};

TEST_P(ExpressionStatements, LeaveTheirVariables) {
  ASSERT_EQ(run(GetParam().text), 0) << evaluator.lastError().message;
  // Values are compared exactly, so each listed value must come out without rounding.
  for (const auto &[name, value] : GetParam().values) EXPECT_EQ(valueOf(name), value) << name;
}

INSTANTIATE_TEST_SUITE_P(Statements, ExpressionStatements,
                         ::testing::Values(
                             // Assignments chain right to left.
                             StatementsCase{"a = b = 5", {{"a", 5}, {"b", 5}}},
                             // Both branches of the conditional are run.
                             StatementsCase{"x = 0 ? (y = 2) : (z = 3)", {{"y", 2}, {"z", 3}, {"x", 3}}},
                             // Unset variables read zero and enter the table.
                             StatementsCase{"x = q + 1", {{"q", 0}, {"x", 1}}}));

// Names are case-sensitive and ordered by byte code, so A (65) sorts before a (97); x = A + a * b
// = 1 + 2 * 3 = 7.
TEST_F(ExpressionEvaluatorTest, NamesAreCaseSensitiveAndSortedByCode) {
  ASSERT_EQ(run("b = 3; a = 2; A = 1; x = A + a * b"), 0);
  EXPECT_EQ(valueOf("x"), 7);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "a", "b", "x"}));
}

// The symbol table persists between runs on one evaluator; run itself does not clear it.
TEST_F(ExpressionEvaluatorTest, RunsKeepTheSymbolTable) {
  ASSERT_EQ(run("x = 2"), 0);
  ASSERT_EQ(run("y = x * 3"), 0);
  EXPECT_EQ(valueOf("y"), 6);
}

// With n as NaN, == and the > and >= comparisons give 1, while != and the < and <= comparisons
// give 0. As a condition NaN counts as false: n || 0 is 0, n && 1 is 0, !n is 1 and n ? 5 : 6
// picks 6.
TEST_F(ExpressionEvaluatorTest, NaNCountsAsFalseAndComparesAsEqualAndGreater) {
  ASSERT_EQ(run("n = sqrt(-1); e = n == n; ne = n != 1; l = n < 1; le = n <= 1; g = n > 1; ge = n >= 1;"
                "o = n || 0; a = n && 1; b = !n; c = n ? 5 : 6"),
            0);
  EXPECT_TRUE(std::isnan(valueOf("n")));
  EXPECT_EQ(valueOf("e"), 1);
  EXPECT_EQ(valueOf("ne"), 0);
  EXPECT_EQ(valueOf("l"), 0);
  EXPECT_EQ(valueOf("le"), 0);
  EXPECT_EQ(valueOf("g"), 1);
  EXPECT_EQ(valueOf("ge"), 1);
  EXPECT_EQ(valueOf("o"), 0);
  EXPECT_EQ(valueOf("a"), 0);
  EXPECT_EQ(valueOf("b"), 1);
  EXPECT_EQ(valueOf("c"), 6);
}

// In plain evaluate mode, x /= 0 leaves infinity, and NaN or overflow from functions passes
// unchecked. A plain '/' by zero still fails even in this mode, as the cases below show.
TEST_F(ExpressionEvaluatorTest, CompoundDivisionByZeroPassesInThePlainMode) {
  ASSERT_EQ(run("x = 1; x /= 0"), 0);
  EXPECT_TRUE(std::isinf(valueOf("x")));
  ASSERT_EQ(run("y = sqrt(-1) + exp(1000)"), 0) << "IEEE results pass silently";
  EXPECT_TRUE(std::isnan(valueOf("y")));
}

// ---- errors ----------------------------------------------------------------

struct ErrorCase {
  const char *text;
  // Compared exactly with the last error's message.
  std::string message;
  // Line and column both count from 1; in x = (1 the end of the text is column 7, just past the
  // six characters.
  int line;
  int column;
  // syntaxError for malformed text; evaluationError for unknown functions and wrong argument
  // counts, which every mode finds because they need no values.
  ExpressionStatus status;
};
std::ostream &operator<<(std::ostream &out, const ErrorCase &c) { return out << "'" << c.text << "'"; }

// Short names for the two statuses the error table uses.
constexpr auto syntax = ExpressionStatus::syntaxError;
constexpr auto computing = ExpressionStatus::evaluationError;

// Errors a parse alone finds: the same in every mode.
const ErrorCase parseErrors[] = {
    {"x = a % b", "Unexpected '%'", 1, 7, syntax},
    {"x = 1 2", "Unexpected digit", 1, 7, syntax},
    {"x = (1", "Unexpected eof", 1, 7, syntax},
    {"x = 1.5e;", "Unexpected ';'", 1, 9, syntax},
    {"x = 1e 5", "Unexpected ' '", 1, 7, syntax},
    {"x = 1e", "Unexpected eof", 1, 7, syntax},
    {"x = 1 \\ 2", "Unexepected input", 1, 7, syntax},
    {"x = 1 \x01", "Unexepected input", 1, 7, syntax},
    {"x = 1 \xe9", "Unexepected input", 1, 7, syntax},
    {"x = 1e\t5", "Unexepected input", 1, 7, syntax},
    {"x = 1.#INF", "Unexpected '#'", 1, 7, syntax},
    {"x = 1;\n\tz $", "Unexpected '$'", 2, 11, syntax},
    {"x\t$", "Unexpected '$'", 1, 9, syntax},
    {"x = 1\r\f $", "Unexpected '$'", 1, 7, syntax},
    {"x = 1\v$", "Unexpected '$'", 1, 7, syntax},
    {"x = \"a\"", "Unexpected '\"'", 1, 5, syntax},
    {"x = 1 // note", "Unexpected eof", 1, 14, syntax},
    {"x = 1 /* open", "Unexpected eof", 1, 14, syntax},
    {"x = .;", "Missing digit", 1, 6, syntax},
    {"x = .", "Missing digit", 1, 6, syntax},
    {"x = 1e+;", "Missing digit", 1, 8, syntax},
    {"x = 1e-", "Missing digit", 1, 8, syntax},
    {"x = (1,2)", "Unexpected ','", 1, 7, syntax},
    {"x = 1..2", "Unexpected '.'", 1, 7, syntax},
    {"x = 2y", "Unexpected 'y'", 1, 6, syntax},
    {"x = 1 & 2", "Unexpected ' '", 1, 8, syntax},
    {"x = 1 |", "Unexpected eof", 1, 8, syntax},
    {"x = * 2", "Unexpected '*'", 1, 5, syntax},
    {"x = 2 * * 2", "Unexpected '*'", 1, 9, syntax},
    {"x = 1 ? 2", "Unexpected eof", 1, 10, syntax},
    {"x = 1 +", "Unexpected eof", 1, 8, syntax},
    {"x == = 1", "Unexpected '='", 1, 6, syntax},
    {"1 += 2", "Unexpected '='", 1, 4, syntax},
    {"x = 1;\ny = 2;\n  z = 3 3", "Unexpected digit", 3, 9, syntax},
    {"x = sqrt(1, 2)", std::string(messages::wrongArgumentCount), 1, 15, computing},
    {"x = sqrt()", std::string(messages::wrongArgumentCount), 1, 11, computing},
    {"x = SIN(1)", std::string(messages::unknownFunction), 1, 11, computing},
    {"x = mean(1, 2) ;", std::string(messages::unknownFunction), 1, 16, computing},
};

class ParseErrors : public ExpressionEvaluatorTest,
                    public ::testing::WithParamInterface<std::tuple<ErrorCase, ExpressionMode>> {};

// A syntax error is reported at the first character that cannot continue the input, as x = 1 2 at
// column 7, the '2'. A tab moves to column 9 in both "x\t$" and "\tz $". Function errors are
// reported once the call has been read, at the next token or the end: x = SIN(1) at column 11, and
// x = mean(1, 2) ; at the ';' in column 16.
TEST_P(ParseErrors, AreReportedWithLineAndColumn) {
  const auto &[c, mode] = GetParam();
  EXPECT_EQ(run(c.text, mode), 1);
  EXPECT_EQ(evaluator.status(), c.status);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), c.message);
  EXPECT_EQ(evaluator.lastError().line, c.line);
  EXPECT_EQ(evaluator.lastError().column, c.column);
}

// Every parse error is crossed with all three modes, so it must come out the same whether the text
// is evaluated, evaluated finitely or only checked.
INSTANTIATE_TEST_SUITE_P(EveryMode, ParseErrors,
                         ::testing::Combine(::testing::ValuesIn(parseErrors),
                                            ::testing::Values(ExpressionMode::evaluate, ExpressionMode::evaluateFinite,
                                                              ExpressionMode::check)));

// An assignment needs a bare name on its left. A parenthesised name, an arithmetic result, a
// number and a conditional branch are all refused as syntax errors.
TEST_F(ExpressionEvaluatorTest, OnlyANameCanBeAssignedTo) {
  for (const char *text : {"(x) = 1", "x + 1 = 2", "1 = 2", "x = 1 ? y : z = 3"}) {
    EXPECT_EQ(run(text), 1) << text;
    EXPECT_EQ(evaluator.status(), ExpressionStatus::syntaxError) << text;
  }
}

// The unset a and b read as 0 and enter the table. The error is reported at column 10, just past b
// in the nine-character text, and the run stops before x is stored.
TEST_F(ExpressionEvaluatorTest, DivisionByZeroStopsTheRunAtTheEndOfTheDivision) {
  EXPECT_EQ(run("x = a / b"), 1);
  EXPECT_EQ(evaluator.status(), ExpressionStatus::evaluationError);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::divideByZero);
  EXPECT_EQ(evaluator.lastError().line, 1);
  EXPECT_EQ(evaluator.lastError().column, 10);
  EXPECT_EQ(valueOf("a"), 0);
  EXPECT_EQ(valueOf("b"), 0);
  EXPECT_FALSE(has("x")) << "the run ends before the assignment";
}

// A NaN divisor is refused in plain mode as well, with the divide-by-zero message.
TEST_F(ExpressionEvaluatorTest, DivisionByNaNCountsAsDivisionByZero) {
  set("n", std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(run("x = 1 / n"), 1);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::divideByZero);
}

// Statements run one at a time, so x = 1 keeps its effect. The failure is reported at the ';' in
// column 17, after the divisor of y = x / 0, and neither y nor z is assigned.
TEST_F(ExpressionEvaluatorTest, EarlierStatementsOfAFailingRunKeepTheirEffect) {
  EXPECT_EQ(run("x = 1; y = x / 0; z = 3"), 1);
  EXPECT_EQ(valueOf("x"), 1);
  EXPECT_FALSE(has("y"));
  EXPECT_FALSE(has("z"));
  EXPECT_EQ(evaluator.lastError().column, 17);
}

// status returns to accepted after a successful run, but lastError still holds the earlier
// failure. describeExpressionError formats that failure as its message, line and column.
TEST_F(ExpressionEvaluatorTest, ASuccessfulRunKeepsTheLastError) {
  ASSERT_EQ(run("x = SIN(1)"), 1);
  ASSERT_EQ(run("x = 1"), 0);
  EXPECT_EQ(evaluator.status(), ExpressionStatus::accepted);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::unknownFunction);
  EXPECT_EQ(describeExpressionError(evaluator.lastError()), "Unknown Function at line 1, column 11");
}

// A NUL character ends the text, so the '$$$' after it, which would be a syntax error, is never
// read.
TEST_F(ExpressionEvaluatorTest, TextEndsAtANul) {
  std::string text("x = 1", 5);
  text += '\0';
  text += "$$$";
  EXPECT_EQ(run(text), 0);
  EXPECT_EQ(valueOf("x"), 1);
}

// ---- capacities --------------------------------------------------------------

TEST_F(ExpressionEvaluatorTest, NestingIsBoundedByTheParseStack) {
  // Ten levels of parentheses fit the parse stack, and forty overflow it. The overflow is reported
  // both as a status and as a line printed to stderr with its line and column.
  EXPECT_EQ(run("x = " + repeat("(", 10) + "1" + repeat(")", 10)), 0);
  EXPECT_EQ(valueOf("x"), 1);

  ::testing::internal::CaptureStderr();
  // CaptureStderr is started before the run so the printed overflow line is collected and kept out
  // of the test output.
  EXPECT_EQ(run("x = " + repeat("(", 40) + "1" + repeat(")", 40)), 1);
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(evaluator.status(), ExpressionStatus::stackOverflow);
  EXPECT_THAT(printed, ::testing::StartsWith("\nParser stack overflow, line 1, column "));
  EXPECT_THAT(printed, ::testing::EndsWith("\n"));
  EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::parserStackOverflow);
}

// Each form nests one level per repetition: prefix minus, right-grouping **, chained assignment,
// function calls and else branches of the conditional. With 5000 levels, each must end in the
// stackOverflow status; the unclosed sin( chain overflows before its missing ')' is reached.
TEST_F(ExpressionEvaluatorTest, DeepChainsOfEveryRecursiveFormOverflowCleanly) {
  for (const std::string &text :
       {"x = " + repeat("-", 5000) + "1", "x = " + repeat("2 ** ", 5000) + "1", repeat("a = ", 5000) + "1",
        "x = " + repeat("sin(", 5000) + "1", "x = " + repeat("1 ? 2 : ", 5000) + "1"}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(text), 1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(evaluator.status(), ExpressionStatus::stackOverflow) << text.substr(0, 12);
  }
  // Long flat chains do not nest.
  EXPECT_EQ(run("x = 0" + repeat(" + 1", 5000)), 0);
  // A left-grouping chain of 5000 additions stays shallow, and 0 plus 5000 ones gives 5000.
  EXPECT_EQ(valueOf("x"), 5000);
}

// The names v0 to v498 fill the table exactly, and a 500th name fails with symbolTableFull.
// Assignments to existing names still succeed: v3 = 498 + 1 = 499.
TEST_F(ExpressionEvaluatorTest, SymbolTableHolds499Variables) {
  std::string text;
  for (int i = 0; i < 499; ++i) {
    text += "v" + std::to_string(i) + " = " + std::to_string(i) + ";";
  }
  ASSERT_EQ(run(text), 0);
  EXPECT_EQ(run("w = 1"), 1);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::symbolTableFull);
  EXPECT_EQ(evaluator.symbolTable().size(), 499u);
  EXPECT_EQ(run("v3 = v498 + 1"), 0) << "existing variables still work";
  EXPECT_EQ(valueOf("v3"), 499);
}

// A 1000-character name fits the character stack, and one of 1001 characters overflows it. The
// last case holds 600 + 401 = 1001 characters, because the left name is still held while the right
// name is read.
TEST_F(ExpressionEvaluatorTest, CharacterStackHolds1000Characters) {
  std::string name(1000, 'n');
  ASSERT_EQ(run(name + " = 2"), 0);
  EXPECT_EQ(valueOf(name.c_str()), 2);
  EXPECT_EQ(run(name + "n = 2"), 1);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::characterStackOverflow);
  // A name waiting for its right side holds its characters meanwhile.
  EXPECT_EQ(run(std::string(600, 'a') + " = " + std::string(401, 'b')), 1);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::characterStackOverflow);
}

// Arguments are stacked before the function name is resolved. With 200 arguments the run gets as
// far as the unknown-function error for f, while 201 arguments overflow the argument stack first.
TEST_F(ExpressionEvaluatorTest, ArgumentStackHolds200Arguments) {
  EXPECT_EQ(run("x = f(" + repeat("1, ", 199) + "1)"), 1);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::unknownFunction);
  EXPECT_EQ(run("x = f(" + repeat("1, ", 200) + "1)"), 1);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::argumentStackFull);
}

// ---- check ----------------------------------------------------------------------

TEST_F(ExpressionEvaluatorTest, CheckAcceptsADivisionByAVariable) {
  // Check mode enters the names but computes nothing, so a / b with both at zero is accepted.
  EXPECT_EQ(run("a / b", ExpressionMode::check), 0);
  EXPECT_EQ(evaluator.status(), ExpressionStatus::accepted);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ExpressionEvaluatorTest, CheckEntersEveryNameReadOrAssignedButNoFunction) {
  // Every name read or assigned is entered with 0.0, but sqrt and fmod are not entered. The
  // literal division by 0 passes because no value is computed.
  EXPECT_EQ(run("y = x * sqrt(z); w += fmod(y, 2) / 0", ExpressionMode::check), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"w", "x", "y", "z"}));
  for (const char *name : {"w", "x", "y", "z"}) {
    EXPECT_EQ(valueOf(name), 0);
  }
}

TEST_F(ExpressionEvaluatorTest, CheckLeavesValuesAlone) {
  set("a", 5);
  // a keeps its seeded 5 despite two assignments, and b is entered with 0.0; log(-1) raises no
  // domain error.
  EXPECT_EQ(run("a = 7; a *= 2; b = log(-1)", ExpressionMode::check), 0);
  EXPECT_EQ(valueOf("a"), 5);
  EXPECT_EQ(valueOf("b"), 0);
}

// ---- finite mode -------------------------------------------------------------------

struct FiniteCase {
  const char *text;
  // Compared exactly with the last error's message.
  std::string_view message;
  int column;
};
std::ostream &operator<<(std::ostream &out, const FiniteCase &c) { return out << "'" << c.text << "'"; }

class FiniteErrors : public ExpressionEvaluatorTest, public ::testing::WithParamInterface<FiniteCase> {};

// nan and big are seeded before each case, and the failing run never stores x. Errors are reported
// just past the offending operation: sqrt(-1) ends at column 12, so the report is at 13.
TEST_P(FiniteErrors, StopTheRun) {
  set("nan", std::numeric_limits<double>::quiet_NaN());
  set("big", 1e300);
  EXPECT_EQ(run(GetParam().text, ExpressionMode::evaluateFinite), 1);
  EXPECT_EQ(evaluator.status(), ExpressionStatus::evaluationError);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), GetParam().message);
  EXPECT_EQ(evaluator.lastError().column, GetParam().column);
  EXPECT_FALSE(has("x"));
}

// In finite mode a NaN result is a domain error and an infinite one an infiniteValue error. Both
// are caught after functions, powers, literals such as 1e400, products and compound assignments. x
// = log(-1) * 0 fails at the '*', before the product is formed. A NaN variable is refused when
// read, so 1 / nan gives a domain error rather than division by zero.
INSTANTIATE_TEST_SUITE_P(
    Values, FiniteErrors,
    ::testing::Values(
        FiniteCase{"x = sqrt(-1)", messages::domainError, 13}, FiniteCase{"x = log(-1) * 0", messages::domainError, 13},
        FiniteCase{"x = acos(2)", messages::domainError, 12}, FiniteCase{"x = fmod(1, 0)", messages::domainError, 15},
        FiniteCase{"x = log(0)", messages::infiniteValue, 11}, FiniteCase{"x = exp(1000)", messages::infiniteValue, 14},
        FiniteCase{"x = 10 ** 400", messages::infiniteValue, 14},
        FiniteCase{"x = (-8) ** 0.5", messages::domainError, 16}, FiniteCase{"x = 1e400", messages::infiniteValue, 10},
        FiniteCase{"x = big * big", messages::infiniteValue, 14},
        FiniteCase{"x = -big * big", messages::infiniteValue, 15}, FiniteCase{"x = nan", messages::domainError, 8},
        FiniteCase{"x = 1 / 0", messages::divideByZero, 10}, FiniteCase{"x = 1 / nan", messages::domainError, 12},
        FiniteCase{"y = 1; y /= 0; x = 1", messages::divideByZero, 14},
        FiniteCase{"y = big; y *= big; x = 1", messages::infiniteValue, 18}));

// Finite values pass unchanged: 1 / 4 + sqrt(4) ** 2 = 0.25 + 4 = 4.25.
TEST_F(ExpressionEvaluatorTest, FiniteModeComputesOrdinaryValues) {
  set("a", 1);
  set("b", 4);
  ASSERT_EQ(run("x = a / b + sqrt(b) ** 2", ExpressionMode::evaluateFinite), 0);
  EXPECT_EQ(valueOf("x"), 4.25);
}

// ---- assignment to a result name ------------------------------------------------------

TEST_F(ExpressionEvaluatorTest, ResultAssignmentSeesFullPrecisionValues) {
  set("a", 2);
  set("b", 0.5);
  // runAssignment stores the expression's value under the given name, here 2 * 0.5 + 1 = 2, with
  // no rounding of the operands.
  ASSERT_EQ(evaluator.runAssignment("rEsUlTtOtAl", "a * b + 1", ExpressionMode::evaluateFinite), 0);
  EXPECT_EQ(valueOf("rEsUlTtOtAl"), 2);

  set("c", 0.000123456789);
  ASSERT_EQ(evaluator.runAssignment("rEsUlTtOtAl", "c", ExpressionMode::evaluateFinite), 0);
  EXPECT_EQ(valueOf("rEsUlTtOtAl"), 0.000123456789);
}

TEST_F(ExpressionEvaluatorTest, ResultAssignmentDividesByAVariable) {
  set("a", 3);
  set("b", 4);
  ASSERT_EQ(evaluator.runAssignment("r", "a / b", ExpressionMode::evaluateFinite), 0);
  EXPECT_EQ(valueOf("r"), 0.75);

  set("b", 0);
  // With b at 0 the division fails. The column, 6, is counted in the text a / b alone, just past
  // b, and r keeps its earlier 0.75.
  EXPECT_EQ(evaluator.runAssignment("r", "a / b", ExpressionMode::evaluateFinite), 1);
  EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::divideByZero);
  EXPECT_EQ(evaluator.lastError().line, 1);
  EXPECT_EQ(evaluator.lastError().column, 6) << "counted within the expression";
  EXPECT_EQ(valueOf("r"), 0.75) << "the failed run assigns nothing";
}

TEST_F(ExpressionEvaluatorTest, ResultAssignmentTakesTheFirstStatement) {
  // Only the first statement supplies the result, so r gets 2 from 2, 3; the later statements
  // still run, so s becomes 4.
  ASSERT_EQ(evaluator.runAssignment("r", "2, 3; s = 4", ExpressionMode::evaluate), 0);
  EXPECT_EQ(valueOf("r"), 2);
  EXPECT_EQ(valueOf("s"), 4);
  // When the expression is itself an assignment, both t and r receive its value.
  ASSERT_EQ(evaluator.runAssignment("r", "t = 5", ExpressionMode::evaluate), 0);
  EXPECT_EQ(valueOf("r"), 5);
  EXPECT_EQ(valueOf("t"), 5);
}

TEST_F(ExpressionEvaluatorTest, ResultAssignmentNeedsAnExpression) {
  // Empty or blank text, or text that starts with a separator, has no expression and is a syntax
  // error. For "; x = 1", the ';' at column 1 is reported.
  for (const char *text : {"", "  ", "; x = 1"}) {
    EXPECT_EQ(evaluator.runAssignment("r", text, ExpressionMode::evaluate), 1) << "'" << text << "'";
    EXPECT_EQ(evaluator.status(), ExpressionStatus::syntaxError);
  }
  EXPECT_EQ(std::string_view(evaluator.lastError().message), "Unexpected ';'");
  EXPECT_EQ(evaluator.lastError().column, 1);
}

// ---- memory --------------------------------------------------------------------------

TEST(ExpressionEvaluatorMemory, TakesEverythingFromTheGivenResource) {
  // With the default resource set to null_memory_resource, any allocation that does not come from
  // the arena throws. The run therefore succeeds only if its names, its entries and its error path
  // all use the given resource.
  std::pmr::monotonic_buffer_resource arena;
  std::pmr::memory_resource *previous = std::pmr::set_default_resource(std::pmr::null_memory_resource());
  {
    ExpressionEvaluator evaluator(&arena);
    EXPECT_EQ(evaluator.run("a_long_variable_name_beyond_short_strings = 1; x = SIN(2)", ExpressionMode::evaluate), 1);
    EXPECT_EQ(std::string_view(evaluator.lastError().message), messages::unknownFunction);
    evaluator.symbolTable().clear();
  }
  // Restores the earlier default so later tests allocate normally.
  std::pmr::set_default_resource(previous);
}

// Counts what a run asks of its memory resource.
class CountingResource : public std::pmr::memory_resource {
 public:
  // Counts do_allocate calls only; deallocations are not counted.
  int allocations = 0;

 private:
  // Forwards to new_delete_resource, so the memory is real while each request is counted.
  void *do_allocate(std::size_t bytes, std::size_t alignment) override {
    ++allocations;
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
  }
  void do_deallocate(void *p, std::size_t bytes, std::size_t alignment) override {
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }
};

// After a first runAssignment has created result, runs that only change a's value must request no
// more memory. In the final row a = 0.99 and b = 2 > 1, so the value is exp(0.99) * 2 + fmod(0.99,
// 0.5) - 1.
TEST(ExpressionEvaluatorMemory, RunsOverKnownVariablesAllocateNothing) {
  CountingResource counting;
  ExpressionEvaluator evaluator(&counting);
  const std::string a = "first_factor_with_a_long_name";
  const std::string b = "second_factor_with_a_long_name";
  const std::string text = "exp(" + a + ") * " + b + " + fmod(" + a + ", 0.5) - (" + b + " > 1 ? 1 : 0)";
  *evaluator.symbolTable().findOrAdd(a) = 0.25;
  *evaluator.symbolTable().findOrAdd(b) = 2.0;
  ASSERT_EQ(evaluator.runAssignment("result", text, ExpressionMode::evaluateFinite), 0);
  // The count is taken after the warm-up run, which may allocate the result entry and any buffers
  // it needs.
  int before = counting.allocations;
  for (int row = 0; row < 100; ++row) {
    *evaluator.symbolTable().findOrAdd(a) = row * 0.01;
    ASSERT_EQ(evaluator.runAssignment("result", text, ExpressionMode::evaluateFinite), 0);
  }
  EXPECT_EQ(counting.allocations, before);
  EXPECT_DOUBLE_EQ(*evaluator.symbolTable().find("result"), std::exp(0.99) * 2.0 + std::fmod(0.99, 0.5) - 1.0);
}

}  // namespace
}  // namespace pelmux
