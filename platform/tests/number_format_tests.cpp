#include <gtest/gtest.h>

#include <cmath>

#include "platform/format/NumberFormat.h"

using qelm::platform::NumberFormat;

namespace {

struct ParseCase {
  const char* text;
  char separator;
  std::optional<double> expected;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, ReadsRegionalNumbersAndRefusesTheRest) {
  const auto& c = GetParam();
  const auto v = NumberFormat(c.separator).parse(c.text);
  ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.text;
  if (v) {
    EXPECT_DOUBLE_EQ(*v, *c.expected) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseTest,
                         ::testing::Values(ParseCase{"12", '.', 12.0}, ParseCase{" 2.5 ", '.', 2.5},
                                           ParseCase{"2,5", ',', 2.5}, ParseCase{"2.5", ',', std::nullopt},
                                           ParseCase{"2,5", '.', std::nullopt}, ParseCase{"1e3", '.', 1000.0},
                                           ParseCase{"-0.02", '.', -0.02}, ParseCase{"+3", '.', 3.0},
                                           ParseCase{".5", '.', 0.5}, ParseCase{"5.", '.', 5.0},
                                           ParseCase{"1E-2", '.', 0.01}, ParseCase{"abc", '.', std::nullopt},
                                           ParseCase{"", '.', std::nullopt}, ParseCase{"  ", '.', std::nullopt},
                                           ParseCase{"1,000", '.', std::nullopt}, ParseCase{"1e", '.', std::nullopt},
                                           ParseCase{"12a", '.', std::nullopt}, ParseCase{"-", '.', std::nullopt}));

TEST(NumberFormat, SingleParsingRoundsOnceAndRefusesOverflow) {
  const NumberFormat f;
  EXPECT_EQ(*f.parseSingle("2.3"), 2.3f);
  EXPECT_FALSE(f.parseSingle("1e39").has_value());
}

TEST(NumberFormat, WholeNumbersRoundHalvesToEven) {
  const std::pair<double, double> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-3.5, -4}};
  for (auto [in, out] : cases) EXPECT_EQ(qelm::platform::roundHalfEven(in), out) << in;
  EXPECT_EQ(*NumberFormat().parseInteger("12.5"), 12);
  EXPECT_EQ(*NumberFormat(',').parseInteger("13,5"), 14);
}

TEST(NumberFormat, SixteenBitConversionHasNoResultOutsideItsRange) {
  EXPECT_EQ(*qelm::platform::toInt16(32767.4), 32767);
  EXPECT_FALSE(qelm::platform::toInt16(32767.5).has_value());  // rounds to 32768
  EXPECT_EQ(*qelm::platform::toInt16(-32768.5), -32768);       // half to even
  EXPECT_FALSE(qelm::platform::toInt16(40000).has_value());
  EXPECT_FALSE(qelm::platform::toInt16(std::nan("")).has_value());
}

TEST(NumberFormat, SingleValuesShowAtMostSevenSignificantDigits) {
  const NumberFormat f;
  EXPECT_EQ(f.formatSingle(2.3f), "2.3");
  EXPECT_EQ(f.formatSingle(0.02f), "0.02");
  EXPECT_EQ(f.formatSingle(100.0f), "100");
  EXPECT_EQ(f.formatSingle(1234567.0f), "1234567");
  EXPECT_EQ(f.formatSingle(12345678.0f), "1.234568E+07");
  EXPECT_EQ(f.formatSingle(1.0f / 3.0f), "0.3333333");
  EXPECT_EQ(f.formatSingle(0.0f), "0");
  EXPECT_EQ(NumberFormat(',').formatSingle(2.5f), "2,5");
}

TEST(NumberFormat, DoubleValuesShowAtMostFifteenSignificantDigits) {
  const NumberFormat f;
  EXPECT_EQ(f.formatDouble(0.1 + 0.2), "0.3");
  EXPECT_EQ(f.formatDouble(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(f.formatDouble(-42), "-42");
}

TEST(NumberFormat, OldPatternsKeepTheirLook) {
  const NumberFormat f;
  EXPECT_EQ(f.formatPattern(0.87, "#.##"), ".87");      // no leading zero
  EXPECT_EQ(f.formatPattern(12.3456, "#.####"), "12.3456");
  EXPECT_EQ(f.formatPattern(0.5, "0.000"), "0.500");
  EXPECT_EQ(f.formatPattern(1234567.891, "#,##0.00"), "1,234,567.89");
  EXPECT_EQ(f.formatPattern(5, "#.##"), "5.");
  EXPECT_EQ(f.formatPattern(0, "#.##"), ".");
  EXPECT_EQ(f.formatPattern(-0.125, "#.##"), "-.13");   // halves away from zero
  EXPECT_EQ(f.formatPattern(7.25, "0.0 cm"), "7.3 cm");
  EXPECT_EQ(NumberFormat(',').formatPattern(0.87, "#.##"), ",87");
}

TEST(NumberFormat, MessageLinesAreJoinedByACarriageReturn) {
  EXPECT_EQ(qelm::platform::joinLines({"a", "b", " ", "c"}), "a\rb\r \rc");
  EXPECT_EQ(qelm::platform::joinLines({"only"}), "only");
}

}  // namespace
