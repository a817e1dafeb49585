// Rows named in a message: the first 20, then the count of the rest.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/format/RowList.h"

using qelm::platform::groupedCount;
using qelm::platform::listRows;

namespace {

// Returns count consecutive row numbers starting at 2, so a count of 3 gives 2, 3, 4, a count of
// 20 ends at row 21, and a count of 0 gives an empty vector.
std::vector<int> RowsFrom2(int count) {
  std::vector<int> rows(static_cast<std::size_t>(count));
  std::iota(rows.begin(), rows.end(), 2);
  return rows;
}

// Writes the numbers first to last with the separator between them and none before the first, so
// Joined(2, 4, ", ") gives "2, 3, 4".
std::string Joined(int first, int last, const std::string& separator) {
  std::string out;
  for (int r = first; r <= last; ++r) out += (r > first ? separator : "") + std::to_string(r);
  return out;
}

// Exactly 20 rows get no tail; 21 rows leave 1, which takes the singular "row"; 1254 rows leave
// 1254 - 20 = 1234, which is written grouped as "1,234".
TEST(RowList, NamesTwentyRowsThenCountsTheRest) {
  const struct {
    int rows;
    std::string expected;
  } cases[] = {
      {0, ""},
      {1, "2"},
      {20, Joined(2, 21, ", ")},
      {21, Joined(2, 21, ", ") + ", \u2026 and 1 more row"},
      {25, Joined(2, 21, ", ") + ", \u2026 and 5 more rows"},
      {1254, Joined(2, 21, ", ") + ", \u2026 and 1,234 more rows"},
  };
  for (const auto& c : cases) EXPECT_EQ(listRows(RowsFrom2(c.rows), ", "), c.expected) << c.rows;
}

TEST(RowList, LinesOfTextAreListedTheSameWay) {
  std::vector<std::string> lines;
  // Rows 2 to 26 make 25 lines, so 20 are named and 5 are counted.
  for (int r = 2; r <= 26; ++r) lines.push_back("row " + std::to_string(r) + ": not used");
  const std::string text = listRows(lines, "\r");
  std::string expected;
  // Each named line is followed by the separator, including the last one before the ellipsis.
  for (std::size_t i = 0; i < 20; ++i) expected += lines[i] + "\r";
  EXPECT_EQ(text, expected + "\u2026 and 5 more rows");
  lines.resize(20);
  // With exactly 20 lines there is no tail, and the text drops the separator after the last line.
  EXPECT_EQ(listRows(lines, "\r"), expected.substr(0, expected.size() - 1));
}

// However many rows there are, the text names 20 of them and a count.
TEST(RowList, AMillionRowsMakeAShortText) { EXPECT_LT(listRows(RowsFrom2(1'000'000), ", ").size(), 200u); }

// Commas go every three digits from the right, and numbers below 1000 have none.
TEST(RowList, CountsAreGroupedByThousands) {
  const struct {
    std::size_t n;
    const char* text;
  } cases[] = {{0, "0"},
               {1, "1"},
               {999, "999"},
               {1000, "1,000"},
               {1234, "1,234"},
               {99999, "99,999"},
               {123456, "123,456"},
               {1234567, "1,234,567"},
               {1000000, "1,000,000"}};
  for (const auto& c : cases) EXPECT_EQ(groupedCount(c.n), c.text) << c.n;
}

}  // namespace
