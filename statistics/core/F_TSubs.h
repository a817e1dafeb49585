#pragma once
// Probability routines behind every test of the library: the upper tail of
// the F distribution, its inverse by bisection, and Student's t derived from
// them (two-tailed).
#include <cstdint>
#include <string>

namespace odrin {

// p = P(F(df1, df2) > F) and its significance mark: "ns" when p > 0.05,
// "++" when p < 0.01, " +" otherwise.
void F_Probability(double F, std::int32_t df1, std::int32_t df2, double& p, std::string& mark);
double F_Probability(double F, std::int32_t df1, std::int32_t df2);
std::string Significance_Mark(double p);

// The F value, searched between 0.1 and 5000, whose upper tail lies within
// 0.00001 of the target. Raises the invalid-argument error when the search
// cannot reach the target.
double F_Inverse(std::int32_t df1, std::int32_t df2, double target);

// Two-tailed P(|T| > |t|) with df degrees of freedom.
double t_Probability(std::int32_t df, double t, std::int32_t tails = 2);
// Two-tailed critical value at level alpha.
double t_Critical(std::int32_t df, double alpha, std::int32_t tails = 2);

}  // namespace odrin
