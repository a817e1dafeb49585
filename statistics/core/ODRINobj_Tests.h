#pragma once
// Row-by-row tests of whether the estimated and the measured replicates of a
// data set agree: as two independent samples, or column pair by column pair.
#include <cstdint>

#include "statistics/core/BasedArrays.h"
#include "statistics/core/Declarations.h"
#include "statistics/core/ODRINobj_DataObject.h"

namespace odrin {

class ODRINobj_Tests {
 public:
  ODRINvar_UnpairedTest Unpaired_Test(const ODRINobj_DataObject& Sel, std::int32_t ShiftN = 0);
  ODRINvar_PairedTest Paired_Test(const ODRINobj_DataObject& Sel, std::int32_t ShiftN = 0);
  std::int32_t Number_of_Observations() const { return nPairs_; }

 private:
  static double Vector_StDev(const Array1& v);
  static double Vector_Correlation(const Array1& x, const Array1& y);
  void Prepare_Series(const ODRINobj_DataObject& Sel, std::int32_t ShiftN, const char* tag);

  Array2 est_, meas_;
  std::int32_t pairBound_ = 0;
  std::int32_t colBound_ = 0;
  std::int32_t estCols_ = 0;
  std::int32_t measCols_ = 0;
  std::int32_t nPairs_ = 0;
};

}  // namespace odrin
