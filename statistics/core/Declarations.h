#pragma once
// The library's public enumerations and result records, shared by every class.
#include <cstdint>
#include <string>

#include "statistics/core/BasedArrays.h"

namespace odrin {

// Marks a cell never set or a value that cannot be computed. Any value at or
// above it counts as missing.
inline constexpr double kMissing = 1E+40;
inline bool isUsable(double v) { return v < kMissing; }  // false for NaN too

enum ODRINconst_Mode : std::int32_t {
  Paired_Columns = 1,
  Paired_rows = 2,
  Unpaired_Average = 3,
  Unpaired_One_to_One = 4,
};

enum ODRINconst_IndependentVariable : std::int32_t {
  Estimated_Variable = 1,
  Measured_Variable = 2,
};

enum ODRINconst_PatternType : std::int32_t { PI_Fixed = 1, PI_Variable = 2 };
enum ODRINconst_p_Level : std::int32_t { p_Level_01 = 1, p_Level_05 = 2, p_Level_10 = 3 };
enum ODRINconst_GroupsNumber : std::int32_t {
  two_groups = 2,
  three_groups = 3,
  four_groups = 4,
  five_groups = 5,
};
enum ODRINconst_MinDataPerc : std::int32_t { perc_5 = 5, perc_10 = 10, perc_15 = 15, perc_20 = 20 };

// Cumulative distribution of the paired values: N ranks by C columns.
struct ODRINvar_CDF {
  Array2 Exceedence_Probability;
  Array2 Non_Exceedence_Probability;
  Array2 Return_Period_Asc;
  Array2 Return_Period_Desc;
  Array2 Estimated_DescSorted;
  Array2 Measured_DescSorted;
  Array2 Estimated_AscSorted;
  Array2 Measured_AscSorted;
  Array2 Residuals_Desc;
  Array2 Residuals_Asc;
};

// Relative-frequency histogram of the paired values over K common classes.
struct ODRINvar_PDF {
  double Classes_Width = 0;
  Array2 Estimated_AscSorted;
  Array2 Measured_AscSorted;
  Array1 Classes_central_values;
  Array2 Frequency_Estimated;
  Array2 Frequency_Measured;
};

// One element per series.
struct ODRINvar_r {
  Array1 Value;
  Array1 t_Student;
  Array1 Prob_t;
};

// One element per series.
struct ODRINvar_Regression {
  Array1 Intercept;
  Array1 Intercept_StandError;
  Array1 Intercept_Tvs0;
  Array1 Intercept_Prob_Tvs0;
  Array1 Slope;
  Array1 Slope_StandError;
  Array1 Slope_Tvs0;
  Array1 Slope_Tvs1;
  Array1 Slope_Prob_Tvs0;
  Array1 Slope_Prob_Tvs1;
  Array1 F;
  Array1 Prob_F;
};

// One element per usable row.
struct ODRINvar_UnpairedTest {
  std::int32_t N_Est = 0;
  std::int32_t N_Meas = 0;
  Array1 Average_Estimated;
  Array1 Average_Measured;
  Array1 Variance_Estimated;
  Array1 Variance_Measured;
  Array1 t;
  Array1 F;
  Array1 Prob_t;
  Array1 Prob_F;
};

// One element per usable row.
struct ODRINvar_PairedTest {
  Array1 Average_D;
  Array1 t;
  Array1 Prob_t;
  Array1 Correlation;
  Array1 t_Corr;
  Array1 Prob_t_Corr;
};

}  // namespace odrin
