// The sixteen math functions the expression language calls by name.
#pragma once

#include <span>
#include <string_view>

namespace pelmux {

struct MathFunction {
  std::string_view name;
  int argumentCount;
  double (*call)(std::span<const double> arguments);
};

// Exact, case-sensitive lookup; null for a name that is not a function.
const MathFunction *findMathFunction(std::string_view name);

}  // namespace pelmux
