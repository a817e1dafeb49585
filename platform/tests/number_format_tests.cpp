#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "platform/format/NumberFormat.h"

using qelm::platform::NumberFormat;

namespace {

struct ParseCase {
  const char* text;
  char separator;
  std::optional<double> expected;
};

// Stable, readable names for the cases (the default prints their bytes).
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" " << (c.separator == ',' ? "comma" : "point");
}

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
                                           ParseCase{"12a", '.', std::nullopt}, ParseCase{"-", '.', std::nullopt},
                                           ParseCase{"1e-400", '.', 0.0}, ParseCase{"1e400", '.', std::nullopt},
                                           ParseCase{"-1e-400", '.', -0.0}));

TEST(NumberFormat, TheProcessLocaleChangesNothing) {
  // A desktop toolkit sets the process locale from the user's region; the
  // window's own rules (and the classic ones of files) must still hold.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_FAIL() << "no locale with a decimal comma is installed (scripts/setup-deps.sh generates de_DE.UTF-8)";
  const NumberFormat classic, comma(',');
  const auto point = classic.parse("19.3");
  const auto regional = comma.parse("19,3");
  const std::string six = classic.formatDouble(0.5), seven = comma.formatSingle(1.25f), big = classic.formatDouble(1e7);
  const std::string pattern = classic.formatPattern(1.005, "0.00");
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(point, 19.3);
  EXPECT_EQ(regional, 19.3);
  EXPECT_EQ(six, "0.5");
  EXPECT_EQ(seven, "1,25");
  EXPECT_EQ(big, "10000000");
  EXPECT_EQ(pattern, "1.01");
}

// Texts from files: the user's format first, then the decimal point that
// every file is written with; what is neither stays refused.
TEST(NumberFormat, FileTextsReadWithTheUsersSeparatorOrTheDecimalPoint) {
  const struct {
    const char* text;
    char separator;
    std::optional<double> value;
    const char* regional;  // as the window shows it
    const char* classic;   // as a file keeps it
  } cases[] = {
      {"45.2", ',', 45.2, "45,2", "45.2"},
      {"45,2", ',', 45.2, "45,2", "45.2"},
      {"-1.5e-3", ',', -1.5e-3, "-1,5e-3", "-1.5e-3"},
      {"12", ',', 12.0, "12", "12"},
      {" 0.25 ", ',', 0.25, " 0,25 ", " 0.25 "},
      {"1.234,5", ',', std::nullopt, "1.234,5", "1.234,5"},
      {"1,2.3", ',', std::nullopt, "1,2.3", "1,2.3"},
      {"Rain(mm)", ',', std::nullopt, "Rain(mm)", "Rain(mm)"},
      {"", ',', std::nullopt, "", ""},
      {"45.2", '.', 45.2, "45.2", "45.2"},
      {"45,2", '.', std::nullopt, "45,2", "45,2"},
  };
  for (const auto& c : cases) {
    const NumberFormat f(c.separator);
    const auto v = f.parseFileText(c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
    }
    EXPECT_EQ(f.regionalText(c.text), c.regional) << c.text;
    EXPECT_EQ(f.classicText(c.text), c.classic) << c.text;
    // The window's text reads as the same number in the user's format, the
    // file's text in the classic one.
    if (c.value) {
      EXPECT_EQ(f.parse(f.regionalText(c.text)), v) << c.text;
      EXPECT_EQ(NumberFormat::classic().parse(f.classicText(c.text)), v) << c.text;
    }
  }
}

TEST(NumberFormat, SingleParsingRoundsOnceAndRefusesOverflow) {
  const NumberFormat f;
  EXPECT_EQ(*f.parseSingle("2.3"), 2.3f);
  EXPECT_FALSE(f.parseSingle("1e39").has_value());
}

// A number too large for its value is still written as a number: the
// readers say so instead of calling it text.
TEST(NumberFormat, ANumberTextIsOneWhateverItsSize) {
  const struct {
    const char* text;
    char separator;
    bool number;
  } cases[] = {{"1e39", '.', true},   {"-1E+400", '.', true}, {" 2,5e400 ", ',', true}, {"2.5e400", ',', false},
               {"1e", '.', false},    {"e39", '.', false},    {"1e39x", '.', false},    {"", '.', false},
               {"1.2.3", '.', false}, {"0.5", '.', true}};
  for (const auto& c : cases) EXPECT_EQ(NumberFormat(c.separator).isNumberText(c.text), c.number) << c.text;
  EXPECT_EQ(qelm::platform::beyondRangeText(qelm::platform::ValueKind::Single),
            "beyond the range a value can hold (from -3.4E+38 to 3.4E+38)");
}

// The range a value can hold is written as the region writes numbers, as
// the other numbers of the window's messages are.
TEST(NumberFormat, TheRangeBeyondWhichANumberHasNoValueIsWrittenInTheRegionsRules) {
  using qelm::platform::ValueKind;
  const struct {
    ValueKind kind;
    char separator;
    const char* range;
  } cases[] = {
      {ValueKind::Single, '.', "from -3.4E+38 to 3.4E+38"},      {ValueKind::Single, ',', "from -3,4E+38 to 3,4E+38"},
      {ValueKind::Double, ',', "from -1,8E+308 to 1,8E+308"},    {ValueKind::Double, '.', "from -1.8E+308 to 1.8E+308"},
      {ValueKind::Int32, ',', "from -2147483648 to 2147483647"},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("beyond the range a value can hold (") + c.range + ")";
    EXPECT_EQ(qelm::platform::beyondRangeText(c.kind, c.separator), text) << c.range;
    EXPECT_EQ(NumberFormat(c.separator).noValueText("-1e400", c.kind), text) << c.range;
  }
}

TEST(NumberFormat, WholeNumbersRoundHalvesToEven) {
  const std::pair<double, double> cases[] = {{2.5, 2}, {3.5, 4},    {-2.5, -2}, {0.5, 0},
                                             {1.5, 2}, {2.4999, 2}, {-3.5, -4}};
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
  EXPECT_EQ(f.formatPattern(0.87, "#.##"), ".87");  // no leading zero
  EXPECT_EQ(f.formatPattern(12.3456, "#.####"), "12.3456");
  EXPECT_EQ(f.formatPattern(0.5, "0.000"), "0.500");
  EXPECT_EQ(f.formatPattern(1234567.891, "#,##0.00"), "1,234,567.89");
  EXPECT_EQ(f.formatPattern(5, "#.##"), "5.");
  EXPECT_EQ(f.formatPattern(0, "#.##"), ".");
  EXPECT_EQ(f.formatPattern(-0.125, "#.##"), "-.13");  // halves away from zero
  EXPECT_EQ(f.formatPattern(7.25, "0.0 cm"), "7.3 cm");
  EXPECT_EQ(NumberFormat(',').formatPattern(0.87, "#.##"), ",87");
}

// Tables of indices: the pattern's decimals always written, a zero before
// the separator, and a value that rounds to nothing shown as a zero.
TEST(NumberFormat, FixedPatternsWriteALeadingZeroAndEveryDecimal) {
  const NumberFormat f;
  const struct {
    double value;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {0.71, "###.##", "0.71"},
      {-0.27, "###.##", "-0.27"},
      {0, "#.####", "0.0000"},
      {0.00004, "#.####", "0.0000"},
      {-0.001, "###.##", "0.00"},
      {5, "#.##", "5.00"},
      {123.456, "###.##", "123.46"},
      {0.5, "0.0###", "0.5000"},
      {0.2, ".##", "0.20"},
      {7, "#", "7"},
      {0, "#", "0"},
      {1234.5, "#,##0.0", "1,234.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(f.formatFixed(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
  EXPECT_EQ(NumberFormat(',').formatFixed(0.87, "#.##"), "0,87");
  EXPECT_EQ(f.formatFixed(0.5, "R2=#.##"), "R2=0.50");
}

// Patterns round the decimal digits shown for a value (15 significant),
// halves away from zero: 1.005 is stored just below itself yet reads 1.01.
TEST(NumberFormat, PatternsRoundTheShownDigitsHalvesAwayFromZero) {
  const NumberFormat f;
  const struct {
    double value;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {1.005, "0.00", "1.01"},
      {-1.005, "0.00", "-1.01"},
      {0.285, "#.##", ".29"},
      {2.675, "###.##", "2.68"},
      {1.0005, "##.###", "1.001"},
      {99.995, "#.##", "100."},
      {9.9996, "0.000", "10.000"},
      {0.5, "#", "1"},
      {1.5, "#", "2"},
      {2.5, "#", "3"},
      {0.4, "#", ""},
      {-0.004, "#.##", "."},
      {0.0001, "#.####", ".0001"},
      {1e20, "#", "100000000000000000000"},
      {123.456, "0", "123"},
  };
  for (const auto& c : cases) EXPECT_EQ(f.formatPattern(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

TEST(NumberFormat, GroupingUsesTheMarkThatIsNotTheDecimalSeparator) {
  EXPECT_EQ(NumberFormat(',').formatPattern(1234567.891, "#,##0.00"), "1.234.567,89");
  EXPECT_EQ(NumberFormat('.').formatPattern(-1234.5, "#,##0"), "-1,235");
}

TEST(NumberFormat, SingleValuesTable) {
  const NumberFormat f;
  const std::pair<float, const char*> cases[] = {
      {0.1f, "0.1"},
      {123456.789f, "123456.8"},
      {-1.5f, "-1.5"},
      {-0.1f, "-0.1"},
      {1e-5f, "1E-05"},
      {0.0001f, "0.0001"},
      {1e7f, "1E+07"},
      {9999999.0f, "9999999"},
      {16777215.0f, "1.677722E+07"},
      {2.0f / 3.0f, "0.6666667"},
      {-0.0f, "0"},
  };
  for (auto [v, expected] : cases) EXPECT_EQ(f.formatSingle(v), expected) << v;
}

TEST(NumberFormat, WholeNumbersOfTextsRoundHalvesToEven) {
  const NumberFormat f;
  const std::pair<const char*, int> cases[] = {{"0.5", 0},   {"1.5", 2},   {"2.5", 2},  {"-0.5", 0},
                                               {"-1.5", -2}, {"-2.5", -2}, {"2.51", 3}, {"365", 365}};
  for (auto [text, expected] : cases) EXPECT_EQ(*f.parseInteger(text), expected) << text;
  EXPECT_FALSE(f.parseInteger("3e9").has_value());  // beyond 32 bits
  EXPECT_FALSE(f.parseInteger("two").has_value());
}

TEST(NumberFormat, WholeNumbersAsTypedRefuseFractionsInsteadOfRounding) {
  const struct {
    const char* text;
    char separator;
    std::optional<std::int32_t> expected;
  } cases[] = {{"365", '.', 365},
               {" -7 ", '.', -7},
               {"1e3", '.', 1000},
               {"-0", '.', 0},
               {"2147483647", '.', 2147483647},
               {"-2147483648", '.', -2147483647 - 1},
               {"2147483648", '.', std::nullopt},
               {"-2147483649", '.', std::nullopt},
               {"1.5", '.', std::nullopt},
               {"0.5", '.', std::nullopt},
               {"180,5", ',', std::nullopt},
               {"180,0", ',', 180},
               {"180.5", ',', std::nullopt},
               {"", '.', std::nullopt},
               {"many", '.', std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(NumberFormat(c.separator).parseWholeNumber(c.text), c.expected) << c.text;
}

TEST(NumberFormat, MessageLinesAreJoinedByACarriageReturn) {
  EXPECT_EQ(qelm::platform::joinLines({"a", "b", " ", "c"}), "a\rb\r \rc");
  EXPECT_EQ(qelm::platform::joinLines({"only"}), "only");
}

}  // namespace
