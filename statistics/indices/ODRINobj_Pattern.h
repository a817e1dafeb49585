#pragma once
// Whether a model's errors follow a pattern along the independent variable:
// per paired column, the residuals (estimated minus measured) ordered by the
// independent value are split into 2 to 5 groups, by fixed equal-width
// classes or by the split that makes the criterion largest, and the range of
// the group means and their one-way F statistic are reported.
#include <cstdint>

#include "statistics/core/Declarations.h"
#include "statistics/core/ODRINobj_DataObject.h"
#include "statistics/indices/IndexRecords.h"

namespace odrin {

class ODRINobj_Pattern {
 public:
  ODRINvar_Pattern Pattern(const ODRINobj_DataObject& Sel, std::int32_t PatternType, std::int32_t Groups_Number,
                           std::int32_t p_Level, std::int32_t ShiftN, std::int32_t MinDataPerc = perc_5);
  // Pairs of the last call; 0 on a new object.
  std::int32_t Number_of_Observations() const { return nObservations_; }

 private:
  std::int32_t nObservations_ = 0;
};

// The critical F of the searched grouping from the table beside the library;
// 0 for the fixed type. A percentage of 0 raises 1007, one outside 5 to 20
// error 5 and a level other than p_Level_01, p_Level_05 or p_Level_10 error 9,
// before the table is read.
double Pattern_CriticalValue(std::int32_t n, std::int32_t PatternType, std::int32_t Groups_Number, std::int32_t p_Level,
                             std::int32_t MinDataPerc);

}  // namespace odrin
