/*
 * Grades a value on a smooth S-shaped curve and combines graded items through an exhaustive rule
 * base: S_Membership rescales x into 0..1 between the ordered ends for the shared curve, while
 * RuleBase_Value walks every favourable/unfavourable choice of the items as a bit pattern.
 */
#include "statistics/indices/FuzzyRules.h"

#include <algorithm>
#include <cstdint>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Errors.h"

namespace odrin {

namespace {
// The rule counters' range: 14 items give 16 384 rules.
constexpr std::size_t kMaxRuleItems = 14;

// Two parabolas that meet at t = 0.5, where both give 0.5; t = 0.25 gives 0.125.
double sCurve(double t) {
  if (t == 0) return 0;
  if (t <= 0.5) return 2 * t * t;
  if (t < 1) return 1 - 2 * (1 - t) * (1 - t);
  return 1;
}
}  // namespace

double S_Membership(double x, double a, double b) {
  double lo = std::min(a, b), hi = std::max(a, b);
  if (a == b) lo = hi = 0;
  x = std::clamp(x, lo, hi);
  return sCurve(fdiv(x - lo, hi - lo));
}

double S_MembershipUnit(double x) {
  if (x < 0 || x > 1) return 0;
  return sCurve(x);
}

double RuleBase_Value(const std::vector<double>& favourable, const std::vector<double>& unfavourable,
                      const std::vector<double>& weights) {
  // Only favourable sets n, so unfavourable and weights need at least n elements each.
  const std::size_t n = favourable.size();
  if (n > kMaxRuleItems) raiseOverflow();
  double strengths = 0, weighted = 0;
  // With n = 1, favourable 0.8, unfavourable 0.2 and weight 1, rule 0 has strength 0.8 and
  // conclusion 0, rule 1 has strength 0.2 and conclusion 1, giving 0.2 / 1.0 = 0.2.
  for (std::uint32_t rule = 0; rule < (1u << n); ++rule) {
    double strength = 1, favourableWeight = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const bool isUnfavourable = (rule >> j) & 1u;
      strength = std::min(strength, isUnfavourable ? unfavourable[j] : favourable[j]);
      if (!isUnfavourable) favourableWeight += weights[j];
    }
    strengths += strength;
    weighted += strength * (1 - favourableWeight);
  }
  return strengths == 0 ? 0 : checked(weighted / strengths);
}

}  // namespace odrin
