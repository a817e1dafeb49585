/*
 * Holds modules under names in the order of adding, finds them by a name compared without regard
 * to letter case, and combines them into one value. IndicatorValue evaluates every module afresh,
 * clamps its value to 0..1, grades it with S_MembershipUnit into an unfavourable membership and
 * its complement, divides the expert weights by their sum and passes the three lists to
 * RuleBase_Value.
 */
#include "statistics/indices/ODRINobj_Indicator.h"

#include <algorithm>
#include <cctype>

#include "statistics/core/BasedArrays.h"
#include "statistics/core/Errors.h"
#include "statistics/indices/FuzzyRules.h"

namespace odrin {

namespace {
// Equal only for strings of the same length whose bytes match after tolower, so "Soil" and "SOIL"
// match but "Soil " does not.
bool sameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}
}  // namespace

void ODRINobj_Indicator::Add_Module(std::shared_ptr<ODRINobj_Module> Module, const std::string& Name) {
  // The duplicate check comes first, so a held name raises even when Module is null.
  if (Item(Name)) raiseDuplicateKey();
  if (!Module)
    raise(qelm::platform::runtime_errors::ObjectNotSet, "",
          qelm::platform::runtime_errors::text(qelm::platform::runtime_errors::ObjectNotSet));
  Module->Name(Name);
  modules_.emplace_back(Name, std::move(Module));
}

std::shared_ptr<ODRINobj_Module> ODRINobj_Indicator::Item(const std::string& Name) const {
  for (const auto& [name, module] : modules_)
    if (sameName(name, Name)) return module;
  return nullptr;
}

double ODRINobj_Indicator::IndicatorValue() {
  if (modules_.empty()) raiseSubscriptOutOfRange();  // nothing to grade
  std::vector<double> favourable, unfavourable, weights;
  double weightSum = 0;
  for (const auto& entry : modules_) {
    ODRINobj_Module& module = *entry.second;
    // Negative index weights can carry a module value past 0..1; beyond an
    // end it counts as that end.
    const double v = std::clamp(module.ModuleValue(0), 0.0, 1.0);
    const double u = S_MembershipUnit(v);
    favourable.push_back(1 - u);
    unfavourable.push_back(u);
    weights.push_back(module.ModuleExpWeight());
    weightSum += module.ModuleExpWeight();
  }
  if (weightSum == 0) raiseDivisionByZero();
  // Example: expert weights 2 and 6 become 0.25 and 0.75.
  for (double& w : weights) w /= weightSum;
  return RuleBase_Value(favourable, unfavourable, weights);
}

}  // namespace odrin
