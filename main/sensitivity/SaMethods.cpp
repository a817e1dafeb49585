/*
 * Translates between the method names the set-up window lists and the keywords the driver and the
 * toolbox use. Both lookups scan one shared table in the window's order.
 */
#include "main/sensitivity/SaMethods.h"

namespace qelm::sensitivity {

// Built once, on the first call, and kept for the whole program; each entry pairs a listed name
// with its keyword.
const std::array<MethodName, 6>& methodNames() {
  static const std::array<MethodName, 6> names{{{method::kFast, "fast"},
                                                {method::kLhs, "lhs"},
                                                {method::kMorris, "morris"},
                                                {method::kLptau, "lptau"},
                                                {method::kRandom, "random"},
                                                {method::kSobol, "sobol"}}};
  return names;
}

std::optional<std::string> keywordOf(const std::string& methodText) {
  for (const auto& m : methodNames())
    if (methodText == m.text) return std::string(m.keyword);
  return std::nullopt;
}

// A linear scan over the same table. A keyword that is not listed, or differs in letter case,
// gives none.
std::optional<std::string> methodTextOf(const std::string& keyword) {
  for (const auto& m : methodNames())
    if (keyword == m.keyword) return std::string(m.text);
  return std::nullopt;
}

}  // namespace qelm::sensitivity
