#pragma once
// The rice varieties of the diseases window with their blast
// susceptibility class (1 susceptible, 2 medium/susceptible,
// 3 medium/resistant); the last entry "other" has no class.
#include <optional>
#include <span>
#include <string_view>

namespace qelm::window {

struct Variety {
  std::string_view name;
  int susceptibilityClass;  // 0 for "other"
};

std::span<const Variety> varietyTable();

// The class of a variety name, compared exactly; none for "other" and for
// a name not in the table.
std::optional<int> varietyClass(std::string_view name);

}  // namespace qelm::window
