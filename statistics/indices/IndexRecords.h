#pragma once
// Result records of the agreement indices, their decomposition, the
// lack-of-fit test and the residual pattern indices. Arrays count from 1.
#include <string>

#include "statistics/core/BasedArrays.h"

namespace odrin {

// One index over the series of a data set, with the summary statistics of
// its values.
struct ODRINvar_Index {
  Array1 Value;  // one element per series
  double StandardError = 0;
  double ConfInterval = 0;  // half-width
  double mean = 0;
  double t_Student = 0;
  double UpperLimit = 0;
  double LowerLimit = 0;
  std::string Note;
};

// An index evaluated on the systematic and the unsystematic part of the
// least-squares and the reduced-major-axis line.
struct ODRINvar_IndexComponents {
  ODRINvar_Index Systematic_LS;
  ODRINvar_Index Unsystematic_LS;
  ODRINvar_Index Systematic_RMA;
  ODRINvar_Index Unsystematic_RMA;
};

struct ODRINvar_Lofit {
  double Value = 0;  // lack-of-fit sum of squares
  double F_LOFIT = 0;
  double p_F_LOFIT = 0;
};

// Per paired column (first index); the gap matrices by column and gap.
struct ODRINvar_Pattern {
  Array1 Range_based_Value;
  Array1 F_based_Value;
  Array1 z_score;
  Array1 z_critical;
  Array1 pF;
  Array1 F_critical;
  Array2 Gaps_by_Independent;
  Array2 Gaps_by_Range_Minimization;
  Array2 Gaps_by_F_Minimization;
};

}  // namespace odrin
