#pragma once
// The fuzzy grading and rule base shared by modules and indicators.
#include <vector>

namespace odrin {

// S-shaped curve from 0 at the lower to 1 at the higher of a and b, with
// zero slope at both ends; values beyond an end count as that end. Equal
// ends give the curve no width and raise the division-by-zero error.
double S_Membership(double x, double a, double b);
// The same curve on 0..1, without clamping: 0 outside 0..1.
double S_MembershipUnit(double x);

// 2^n rules over n graded items: rule r takes item j as favourable when bit
// j of r is 0. Its strength is the smallest of its memberships, its
// conclusion 1 minus the weights of its favourable items; the result is the
// strength-weighted mean of the conclusions (0 when no rule fires). Fifteen
// or more items raise the overflow error.
double RuleBase_Value(const std::vector<double>& favourable, const std::vector<double>& unfavourable,
                      const std::vector<double>& weights);

}  // namespace odrin
