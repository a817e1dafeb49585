#pragma once
// The one pairing routine of the library: turns a data set into the usable
// rows that every computation compares, after lagging the estimates.
#include <cstdint>
#include <string>

#include "statistics/core/BasedArrays.h"
#include "statistics/core/Declarations.h"
#include "statistics/core/ODRINobj_DataObject.h"

namespace odrin {

inline constexpr const char* kUnpairedTestTag = "UnpairedTest";

struct Paired_Series {
  Array2 Est_Values;   // (pair, estimated column)
  Array2 Meas_Values;  // (pair, measured column)
  Array1 Est_RowAverage;
  Array1 Meas_RowAverage;
  Array1 Ind_Values;  // 0 when the data set has no independent series
  std::int32_t N_Pairs = 0;
  std::int32_t Pair_Bound = 0;
  std::int32_t Col_Bound = 0;
  std::int32_t Last_LaggedRow = 0;
  std::int32_t Est_ColCount = 0;
  std::int32_t Meas_RowCount = 0;
  std::int32_t Meas_ColCount = 0;
  std::int32_t Ind_RowCount = 0;
};

// Whether the data set's column counts fit the mode. Raises 1003 for the
// unpaired test's tag when either side has a single column. A mode outside
// 1 to 4 fits no layout.
bool Check_ColumnLayout(const ODRINobj_DataObject& Sel, std::int32_t Mode, const std::string& Tag);

// Pairs the estimate of row i with the measurement of row i + ShiftN.
// Raises 1010 when the layout does not fit the mode, and the subscript error
// when no row is usable.
Paired_Series Initialize(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN,
                         const std::string& Tag = {});

// "row,col" as the data set keys its cells.
std::string Make_CellKey(std::int32_t Row, std::int32_t Col);

}  // namespace odrin
