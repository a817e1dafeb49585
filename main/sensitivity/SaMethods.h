#pragma once
// The sampling methods of the set-up window: their names as the window lists
// them and the keywords the driver and the toolbox know them by.
#include <array>
#include <optional>
#include <string>

namespace qelm::sensitivity {

namespace method {
inline constexpr const char* kFast = "FAST";
inline constexpr const char* kLhs = "Latin hypercube sampling";
inline constexpr const char* kMorris = "Morris method";
inline constexpr const char* kLptau = "Quasi-Random LpTau";
inline constexpr const char* kRandom = "Random";
inline constexpr const char* kSobol = "Sobol method";
}  // namespace method

struct MethodName {
  const char* text;
  const char* keyword;
};

// In the order of the window's list.
const std::array<MethodName, 6>& methodNames();

// Exact comparison, letter case included.
std::optional<std::string> keywordOf(const std::string& methodText);
std::optional<std::string> methodTextOf(const std::string& keyword);

}  // namespace qelm::sensitivity
