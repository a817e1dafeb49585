#pragma once
// Distributions of the paired estimated and measured values, column by
// column: sorted series with plotting positions, and common-class histograms.
#include <cstdint>

#include "statistics/core/BasedArrays.h"
#include "statistics/core/Declarations.h"
#include "statistics/core/ODRINobj_DataObject.h"

namespace odrin {

class ODRINobj_DistrFunctions {
 public:
  ODRINvar_CDF CumDistFunctions(const ODRINobj_DataObject& Sel, std::int32_t ShiftN = 0);
  // Classes from 1 to kMaxClassCells divided by the number of columns: the
  // classes of all columns together at most kMaxClassCells, so the histograms
  // stay a few megabytes; other counts raise the subscript error.
  ODRINvar_PDF Probability_Density(const ODRINobj_DataObject& Sel, std::int32_t Classes, std::int32_t ShiftN = 0);
  static constexpr std::int64_t kMaxClassCells = 100000;
  std::int32_t Number_of_Observations() const { return n_; }

 private:
  void Prepare_Series(const ODRINobj_DataObject& Sel, std::int32_t ShiftN);
  Array1 column(const Array2& m, std::int32_t c) const;

  Array2 est_, meas_;
  std::int32_t n_ = 0;  // pairs
  std::int32_t c_ = 0;  // columns
};

}  // namespace odrin
