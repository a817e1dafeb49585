#pragma once
// Correlation and straight-line regression between the estimated and the
// measured values of a data set, one result element per series of the mode.
#include <cstdint>
#include <vector>

#include "statistics/core/BasedArrays.h"
#include "statistics/core/Declarations.h"
#include "statistics/core/ODRINobj_DataObject.h"

namespace odrin {

class ODRINobj_Regression {
 public:
  ODRINvar_r r_Pearson(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN = 0);
  ODRINvar_Regression Regression_RMA(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t IndVar,
                                     std::int32_t ShiftN = 0);
  // Usable rows of the last preparation; 0 on a new instance.
  std::int32_t Number_of_Observations() const { return nPairs_; }
  ODRINvar_r r_Spearman(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN = 0);
  ODRINvar_Regression Regression_LS(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t IndVar,
                                    std::int32_t ShiftN = 0);

 private:
  void Prepare_Series(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t IndVar, std::int32_t ShiftN);
  void Assign_XandY(const Array2& est, const Array2& meas, std::int32_t IndVar);
  void checkCount() const;
  // The n = k x L pairs of series s (1-based), in element order.
  void seriesValues(std::int32_t s, std::vector<double>& x, std::vector<double>& y) const;
  ODRINvar_r correlate(bool ranks) const;
  // One record element per series: fit(record, s, sums, degrees of freedom)
  // sets the line and its tests; the joint test and the finiteness check follow.
  template <class Fit>
  ODRINvar_Regression fitEachSeries(Fit fit) const;

  Array2 X_, Y_;
  std::int32_t mode_ = 0;
  std::int32_t S_ = 0;  // number of series
  std::int32_t L_ = 0;  // series length
  std::int32_t k_ = 1;  // pooling factor
  std::int32_t nPairs_ = 0;
  std::int32_t pairBound_ = 0;
  std::int32_t colBound_ = 0;
};

}  // namespace odrin
