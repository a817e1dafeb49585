#pragma once
// Rows named in a message. A file may hold any number of rows a command
// cannot use; a message names the first few and counts the rest, so that it
// stays short enough to read and to show.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace qelm::platform {

// The most rows a message names; the rest are counted.
inline constexpr std::size_t kMostRowsListed = 20;

// The items joined by `separator`, at most the first kMostRowsListed of
// them; when there are more, the count of the rest follows as one more item:
// "4, 5, …, 23, … and 1,234 more rows" ("… and 1 more row").
std::string listRows(std::span<const std::string> items, std::string_view separator);
// Grid rows by number.
std::string listRows(std::span<const int> rows, std::string_view separator);

// A count with a comma between groups of three digits: 1234567 -> "1,234,567".
std::string groupedCount(std::size_t count);

}  // namespace qelm::platform
