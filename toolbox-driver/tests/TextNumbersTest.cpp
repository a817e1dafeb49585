#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <optional>

#include "toolbox-driver/TextNumbers.h"

using namespace qelm::driver;

// A sign must touch its digits ("- 4" gives none), reading stops at the first non-digit ("2.9"
// gives 2), and an out-of-range integer gives no value rather than a clamped one.
TEST(TextNumbers, ScanIntegerReadsALeadingSignedInteger) {
  const struct {
    const char* line;
    std::optional<int> value;
  } cases[] = {
      {" 11", 11},
      {"0", 0},
      {"-3", -3},
      {"+5 factors", 5},
      {"\t7", 7},
      {"12abc", 12},
      {"2.9", 2},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"- 4", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(scanInteger(c.line), c.value) << '"' << c.line << '"';
}

// Unlike scanInteger, out-of-range text clamps to INT_MAX or INT_MIN; "1e3" gives 1 because no
// exponent is read.
TEST(TextNumbers, ToIntegerTakesTheLeadingIntegerOrZero) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"12345", 12345},
      {"2.7", 2},
      {"32.9", 32},
      {"-12", -12},
      {"+8", 8},
      {"abc", 0},
      {"", 0},
      {"\t3", 3},
      {"1e3", 1},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(toInteger(c.text), c.value) << '"' << c.text << '"';
}

// "1,5" gives 1: a comma ends the number.
TEST(TextNumbers, ToDoubleTakesTheLeadingNumberOrZero) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"3", 3},      {"0.5", 0.5}, {"0.01", 0.01}, {"1e-2", 0.01}, {"-.5x", -0.5},
      {"+2.5", 2.5}, {"1,5", 1},   {"abc", 0},     {"", 0},        {"\t0.99", 0.99},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(toDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextNumbers, ConversionsIgnoreTheUsersLocale) {
  const char* const commaLocales[] = {"de_DE.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8"};
  const char* installed = nullptr;
  for (const char* name : commaLocales) {
    if (std::setlocale(LC_NUMERIC, name)) {
      installed = name;
      break;
    }
  }
  // Fails rather than skips, so a machine without such a locale cannot pass the test unchecked.
  ASSERT_NE(installed, nullptr)
      << "no locale with a decimal comma is installed (scripts/setup-deps.sh generates de_DE.UTF-8)";
  const double point = toDouble("0.5");
  const double comma = toDouble("0,5");
  // Put back before the checks so later tests in this program read numbers in the C locale.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_DOUBLE_EQ(point, 0.5);
  EXPECT_DOUBLE_EQ(comma, 0.0);
}
