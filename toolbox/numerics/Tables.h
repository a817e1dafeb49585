// Critical-value tables of the estimators and statistics.
#pragma once

#include <cstdint>

namespace pelmux {

// Student t quantile for n degrees of freedom at one-sided probability p
// (0.75, 0.90, 0.95, 0.975, 0.99, 0.995 or 0.9995); -1 outside the table.
double coefficientTable(int n, float p);
// Kolmogorov-Smirnov critical distance for sample size n; -1 for a level
// outside the table.
double ksCriticalValue(int n, double level);
// Binomial coefficient C(n, k) in 64 bits (exact while it fits).
std::int64_t binomialCoefficient(int n, int k);

}  // namespace pelmux
