/*
 * Scores a simulated series against an observed one, both one-based, keeping each index either as
 * a value or as no value when its divisor is zero or its result is not finite.
 */
#include "main/calibration/ObjectiveFunctions.h"

#include <cmath>
#include <stdexcept>

#include "platform/numeric/OneBasedArrays.h"

namespace qelm::calibration {

namespace {

// a / b, or no value when the divisor is zero or the result not finite.
Index Ratio(double a, double b) {
  if (b == 0) return std::nullopt;
  const double r = a / b;
  if (!std::isfinite(r)) return std::nullopt;
  return r;
}

}  // namespace

double SumSquaredDifferences(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> squares(a.size(), 0.0);
  // squares[0] stays 0, so element 0 adds nothing to the sum; b.at throws when b is shorter than
  // a.
  for (std::size_t i = 1; i < a.size(); ++i) squares[i] = std::pow(a[i] - b.at(i), 2);
  return platform::ArraySum(squares);
}

void clsObjectiveFunctions::ObjectiveFunction(const std::vector<double>& sim, const std::vector<double>& obs) {
  if (sim.size() != obs.size()) throw std::invalid_argument("simulated and observed series differ in length");
  // The length check throws before this reset, so earlier results stay; every later return leaves
  // unset indices without a value.
  rmse_ = rrmse_ = ef_ = crm_ = rrmseCvLastPoint_ = std::nullopt;
  if (obs.size() < 2) return;  // no values at all
  const std::size_t n = obs.size() - 1;
  const double meanObs = platform::ArrayMean(obs);
  const std::vector<double> meanSeries(obs.size(), meanObs);
  const double residuals = SumSquaredDifferences(sim, obs);

  rmse_ = std::sqrt(residuals / static_cast<double>(n));
  // Example: a residual sum of 8 over n = 2 gives RMSE 2, and an observed mean of 10 then gives
  // RRMSE 20.
  if (const Index r = Ratio(*rmse_, meanObs)) rrmse_ = *r * 100;
  if (const Index r = Ratio(residuals, SumSquaredDifferences(obs, meanSeries))) ef_ = 1 - *r;
  if (const Index r = Ratio(platform::ArraySum(sim), platform::ArraySum(obs))) crm_ = 1 - *r;

  const std::vector<double> lastPair = {0, sim[n], obs[n]};
  const Index cv = Ratio(platform::ArrayStdDev(lastPair), platform::ArrayMean(lastPair));
  // Set only when both the RRMSE and the last pair's coefficient of variation have values.
  if (rrmse_ && cv) rrmseCvLastPoint_ = *cv * 100 + *rrmse_;
}

}  // namespace qelm::calibration
