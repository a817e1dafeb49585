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

// The index codes of a fuzzy module entry (Add_Index): which index, which
// decomposition part (Sys or Unsys on the LS or RMA line, EM estimates on
// measurements, ME the reverse), which regression coefficient, correlation or
// residual pattern (PI fixed, PIv searched; R range- or F-based; groups;
// minimum data percentage).
enum ODRINconst_Index : std::int32_t {
  none = 0,
  SB = 1,
  RMSV = 2,
  RMSV_Sys_LS_EM = 3,
  RMSV_Sys_LS_ME = 4,
  RMSV_Unsys_LS_EM = 5,
  RMSV_Unsys_LS_ME = 6,
  RMSV_Sys_RMA_EM = 7,
  RMSV_Sys_RMA_ME = 8,
  RMSV_Unsys_RMA_EM = 9,
  RMSV_Unsys_RMA_ME = 10,
  RMSE = 11,
  RMSE_Sys_LS_EM = 12,
  RMSE_Sys_LS_ME = 13,
  RMSE_Unsys_LS_EM = 14,
  RMSE_Unsys_LS_ME = 15,
  RMSE_Sys_RMA_EM = 16,
  RMSE_Sys_RMA_ME = 17,
  RMSE_Unsys_RMA_EM = 18,
  RMSE_Unsys_RMA_ME = 19,
  GSD = 20,
  GSD_Sys_LS_EM = 21,
  GSD_Sys_LS_ME = 22,
  GSD_Unsys_LS_EM = 23,
  GSD_Unsys_LS_ME = 24,
  GSD_Sys_RMA_EM = 25,
  GSD_Sys_RMA_ME = 26,
  GSD_Unsys_RMA_EM = 27,
  GSD_Unsys_RMA_ME = 28,
  MaxAbsErr = 29,
  MaxAbsErr_Sys_LS_EM = 30,
  MaxAbsErr_Sys_LS_ME = 31,
  MaxAbsErr_Unsys_LS_EM = 32,
  MaxAbsErr_Unsys_LS_ME = 33,
  MaxAbsErr_Sys_RMA_EM = 34,
  MaxAbsErr_Sys_RMA_ME = 35,
  MaxAbsErr_Unsys_RMA_EM = 36,
  MaxAbsErr_Unsys_RMA_ME = 37,
  MaxAbsEperc = 38,
  MaxAbsEPerc_Sys_LS_EM = 39,
  MaxAbsEPerc_Sys_LS_ME = 40,
  MaxAbsEPerc_Unsys_LS_EM = 41,
  MaxAbsEPerc_Unsys_LS_ME = 42,
  MaxAbsEPerc_Sys_RMA_EM = 43,
  MaxAbsEPerc_Sys_RMA_ME = 44,
  MaxAbsEPerc_Unsys_RMA_EM = 45,
  MaxAbsEPerc_Unsys_RMA_ME = 46,
  MAE = 47,
  MAE_Sys_LS_EM = 48,
  MAE_Sys_LS_ME = 49,
  MAE_Unsys_LS_EM = 50,
  MAE_Unsys_LS_ME = 51,
  MAE_Sys_RMA_EM = 52,
  MAE_Sys_RMA_ME = 53,
  MAE_Unsys_RMA_EM = 54,
  MAE_Unsys_RMA_ME = 55,
  EFperc = 56,
  EFperc_Sys_LS_EM = 57,
  EFperc_Sys_LS_ME = 58,
  EFperc_Unsys_LS_EM = 59,
  EFperc_Unsys_LS_ME = 60,
  EFperc_Sys_RMA_EM = 61,
  EFperc_Sys_RMA_ME = 62,
  EFperc_Unsys_RMA_EM = 63,
  EFperc_Unsys_RMA_ME = 64,
  GASD = 65,
  GASD_Sys_LS_EM = 66,
  GASD_Sys_LS_ME = 67,
  GASD_Unsys_LS_EM = 68,
  GASD_Unsys_LS_ME = 69,
  GASD_Sys_RMA_EM = 70,
  GASD_Sys_RMA_ME = 71,
  GASD_Unsys_RMA_EM = 72,
  GASD_Unsys_RMA_ME = 73,
  PI_R_2_0 = 74,
  PI_R_3_0 = 75,
  PI_R_4_0 = 76,
  PI_R_5_0 = 77,
  PI_F_2_0 = 78,
  PI_F_3_0 = 79,
  PI_F_4_0 = 80,
  PI_F_5_0 = 81,
  PIv_R_2_5 = 82,
  PIv_R_3_5 = 83,
  PIv_R_4_5 = 84,
  PIv_R_5_5 = 85,
  PIv_R_2_10 = 86,
  PIv_R_3_10 = 87,
  PIv_R_4_10 = 88,
  PIv_R_5_10 = 89,
  PIv_R_2_15 = 90,
  PIv_R_3_15 = 91,
  PIv_R_4_15 = 92,
  PIv_R_5_15 = 93,
  PIv_R_2_20 = 94,
  PIv_R_3_20 = 95,
  PIv_R_4_20 = 96,
  PIv_R_5_20 = 97,
  PIv_F_2_5 = 98,
  PIv_F_3_5 = 99,
  PIv_F_4_5 = 100,
  PIv_F_5_5 = 101,
  PIv_F_2_10 = 102,
  PIv_F_3_10 = 103,
  PIv_F_4_10 = 104,
  PIv_F_5_10 = 105,
  PIv_F_2_15 = 106,
  PIv_F_3_15 = 107,
  PIv_F_4_15 = 108,
  PIv_F_5_15 = 109,
  PIv_F_2_20 = 110,
  PIv_F_3_20 = 111,
  PIv_F_4_20 = 112,
  PIv_F_5_20 = 113,
  CRM = 114,
  FB = 115,
  MBE = 116,
  MBE_Sys_LS_EM = 117,
  MBE_Sys_LS_ME = 118,
  MBE_Unsys_LS_EM = 119,
  MBE_Unsys_LS_ME = 120,
  MBE_Sys_RMA_EM = 121,
  MBE_Sys_RMA_ME = 122,
  MBE_Unsys_RMA_EM = 123,
  MBE_Unsys_RMA_ME = 124,
  E = 125,
  E_Sys_LS_EM = 126,
  E_Sys_LS_ME = 127,
  E_Unsys_LS_EM = 128,
  E_Unsys_LS_ME = 129,
  E_Sys_RMA_EM = 130,
  E_Sys_RMA_ME = 131,
  E_Unsys_RMA_EM = 132,
  E_Unsys_RMA_ME = 133,
  MaxE = 134,
  MaxE_Sys_LS_EM = 135,
  MaxE_Sys_LS_ME = 136,
  MaxE_Unsys_LS_EM = 137,
  MaxE_Unsys_LS_ME = 138,
  MaxE_Sys_RMA_EM = 139,
  MaxE_Sys_RMA_ME = 140,
  MaxE_Unsys_RMA_EM = 141,
  MaxE_Unsys_RMA_ME = 142,
  MaxEperc = 143,
  MaxEperc_Sys_LS_EM = 144,
  MaxEperc_Sys_LS_ME = 145,
  MaxEperc_Unsys_LS_EM = 146,
  MaxEperc_Unsys_LS_ME = 147,
  MaxEperc_Sys_RMA_EM = 148,
  MaxEperc_Sys_RMA_ME = 149,
  MaxEperc_Unsys_RMA_EM = 150,
  MaxEperc_Unsys_RMA_ME = 151,
  Intercept_LS_EM = 152,
  Intercept_LS_ME = 153,
  Intercept_RMA_EM = 154,
  Intercept_RMA_ME = 155,
  CD = 156,
  r_Pearson = 157,
  Prob_t = 158,
  Prob_t_Sys_LS_EM = 159,
  Prob_t_Sys_LS_ME = 160,
  Prob_t_Unsys_LS_EM = 161,
  Prob_t_Unsys_LS_ME = 162,
  Prob_t_Sys_RMA_EM = 163,
  Prob_t_Sys_RMA_ME = 164,
  Prob_t_Unsys_RMA_EM = 165,
  Prob_t_Unsys_RMA_ME = 166,
  D = 167,
  D_Sys_LS_EM = 168,
  D_Sys_LS_ME = 169,
  D_Unsys_LS_EM = 170,
  D_Unsys_LS_ME = 171,
  D_Sys_RMA_EM = 172,
  D_Sys_RMA_ME = 173,
  D_Unsys_RMA_EM = 174,
  D_Unsys_RMA_ME = 175,
  EF = 176,
  EF_Sys_LS_EM = 177,
  EF_Sys_LS_ME = 178,
  EF_Unsys_LS_EM = 179,
  EF_Unsys_LS_ME = 180,
  EF_Sys_RMA_EM = 181,
  EF_Sys_RMA_ME = 182,
  EF_Unsys_RMA_EM = 183,
  EF_Unsys_RMA_ME = 184,
  EF1 = 185,
  EF1_Sys_LS_EM = 186,
  EF1_Sys_LS_ME = 187,
  EF1_Unsys_LS_EM = 188,
  EF1_Unsys_LS_ME = 189,
  EF1_Sys_RMA_EM = 190,
  EF1_Sys_RMA_ME = 191,
  EF1_Unsys_RMA_EM = 192,
  EF1_Unsys_RMA_ME = 193,
  NMSE = 194,
  NMSE_Sys_LS_EM = 195,
  NMSE_Sys_LS_ME = 196,
  NMSE_Unsys_LS_EM = 197,
  NMSE_Unsys_LS_ME = 198,
  NMSE_Sys_RMA_EM = 199,
  NMSE_Sys_RMA_ME = 200,
  NMSE_Unsys_RMA_EM = 201,
  NMSE_Unsys_RMA_ME = 202,
  Slope_LS_EM = 203,
  Slope_LS_ME = 204,
  Slope_RMA_EM = 205,
  Slope_RMA_ME = 206,
  r_Spearman = 207,
};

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
