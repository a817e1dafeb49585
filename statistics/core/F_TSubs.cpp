#include "statistics/core/F_TSubs.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Errors.h"

namespace odrin {

std::string Significance_Mark(double p) {
  if (p > 0.05) return "ns";
  if (p < 0.01) return "++";
  return " +";
}

double F_Probability(double F, std::int32_t df1, std::int32_t df2) {
  if (df1 == 0 || df2 == 0) raiseDivisionByZero();
  if (df1 < 0 || df2 < 0 || !(F >= 0.0)) raiseInvalidArgument("F probability of a negative value");
  if (std::isinf(F)) return 0.0;
  const boost::math::fisher_f_distribution<double> dist(df1, df2);
  return boost::math::cdf(boost::math::complement(dist, F));
}

void F_Probability(double F, std::int32_t df1, std::int32_t df2, double& p, std::string& mark) {
  p = F_Probability(F, df1, df2);
  mark = Significance_Mark(p);
}

double F_Inverse(std::int32_t df1, std::int32_t df2, double target) {
  constexpr double tolerance = 0.00001;
  // Far more halvings than a Double bracket of 0.1 to 5000 can take: past
  // them the target lies outside the bracket.
  constexpr int maxIterations = 200;
  double low = 0.1, high = 5000;
  for (int it = 0; it < maxIterations; ++it) {
    const double mid = (low + high) / 2;
    const double p = F_Probability(mid, df1, df2);
    if (target - tolerance < p && p < target + tolerance) return mid;
    if (p < target) high = mid;
    if (p > target) low = mid;
  }
  raiseInvalidArgument("no F value between 0.1 and 5000 has the requested probability");
}

double t_Probability(std::int32_t df, double t, std::int32_t /*tails*/) { return F_Probability(checked(t * t), 1, df); }

double t_Critical(std::int32_t df, double alpha, std::int32_t /*tails*/) { return std::sqrt(F_Inverse(1, df, alpha)); }

}  // namespace odrin
