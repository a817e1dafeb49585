#include <gtest/gtest.h>

#include "toolbox-driver/NextToken.h"

using namespace qelm::driver;

TEST(NextToken, ReturnsTheTokenAndTheRestFromTheBlankAfterIt) {
  std::optional<std::string_view> rest;
  EXPECT_EQ(nextToken("  par1  normal", rest), "par1");
  ASSERT_TRUE(rest);
  EXPECT_EQ(*rest, "  normal");
  EXPECT_EQ(nextToken(*rest, rest), "normal");
  EXPECT_FALSE(rest);
}

TEST(NextToken, BlanksOnlyGiveNoToken) {
  for (std::string_view text : {"", " ", "     "}) {
    std::optional<std::string_view> rest = text;
    EXPECT_EQ(nextToken(text, rest), std::nullopt) << '"' << text << '"';
    EXPECT_FALSE(rest);
  }
}

TEST(NextToken, ATrailingBlankLeavesARestWithoutToken) {
  std::optional<std::string_view> rest;
  EXPECT_EQ(nextToken("fast ", rest), "fast");
  ASSERT_TRUE(rest);
  EXPECT_EQ(nextToken(*rest, rest), std::nullopt);
}

TEST(NextToken, SplitsAtBlanksOnly) {
  const struct {
    std::string_view line;
    std::vector<std::string> tokens;
  } cases[] = {
      {"par1 normal 3 0.5 0.01 0.99", {"par1", "normal", "3", "0.5", "0.01", "0.99"}},
      {"  12345   1000  ", {"12345", "1000"}},
      {"par1\tnormal\t3\t0.5\t0.01\t0.99", {"par1\tnormal\t3\t0.5\t0.01\t0.99"}},
      {"a\t b", {"a\t", "b"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitTokens(c.line), c.tokens) << '"' << c.line << '"';
}
