#pragma once
// Agreement between a simulated and an observed series: RMSE, relative
// RMSE, modelling efficiency, coefficient of residual mass and the relative
// RMSE plus the coefficient of variation of the last pair. Every
// comparison of a run with measured data, and every calibration step,
// scores its pairs with one fresh object.
#include <optional>
#include <vector>

namespace qelm::calibration {

// An index that cannot be computed (a zero divisor, no values) has no
// value: callers show it as "n.a." and never write a NaN.
using Index = std::optional<double>;

class clsObjectiveFunctions {
 public:
  // Both series are one-based (element 0 takes no part) and have the same
  // upper bound n; element i of one pairs with element i of the other.
  // Throws std::invalid_argument when the upper bounds differ.
  void ObjectiveFunction(const std::vector<double>& sim, const std::vector<double>& obs);

  Index GetRMSE() const { return rmse_; }
  Index GetRRMSE() const { return rrmse_; }
  Index GetEF() const { return ef_; }
  Index GetCRM() const { return crm_; }
  Index GetRRMSEcvLastPoint() const { return rrmseCvLastPoint_; }

 private:
  Index rmse_, rrmse_, ef_, crm_, rrmseCvLastPoint_;
};

// The sum over i = 1..n of (a(i) - b(i))^2, n the upper bound of a.
double SumSquaredDifferences(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace qelm::calibration
