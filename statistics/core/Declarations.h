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
// minimum data percentage). Each name and code is written once, here: the
// enumeration and its registration by name (component/Enumerations.cpp) are
// both made from this list, in the order clients find the members listed:
// the order of the values, except that the two correlations (157 and 207)
// come after the t-test codes and before D.
#define ODRIN_INDEX_CODES(X)      \
  X(none, 0)                      \
  X(SB, 1)                        \
  X(RMSV, 2)                      \
  X(RMSV_Sys_LS_EM, 3)            \
  X(RMSV_Sys_LS_ME, 4)            \
  X(RMSV_Unsys_LS_EM, 5)          \
  X(RMSV_Unsys_LS_ME, 6)          \
  X(RMSV_Sys_RMA_EM, 7)           \
  X(RMSV_Sys_RMA_ME, 8)           \
  X(RMSV_Unsys_RMA_EM, 9)         \
  X(RMSV_Unsys_RMA_ME, 10)        \
  X(RMSE, 11)                     \
  X(RMSE_Sys_LS_EM, 12)           \
  X(RMSE_Sys_LS_ME, 13)           \
  X(RMSE_Unsys_LS_EM, 14)         \
  X(RMSE_Unsys_LS_ME, 15)         \
  X(RMSE_Sys_RMA_EM, 16)          \
  X(RMSE_Sys_RMA_ME, 17)          \
  X(RMSE_Unsys_RMA_EM, 18)        \
  X(RMSE_Unsys_RMA_ME, 19)        \
  X(GSD, 20)                      \
  X(GSD_Sys_LS_EM, 21)            \
  X(GSD_Sys_LS_ME, 22)            \
  X(GSD_Unsys_LS_EM, 23)          \
  X(GSD_Unsys_LS_ME, 24)          \
  X(GSD_Sys_RMA_EM, 25)           \
  X(GSD_Sys_RMA_ME, 26)           \
  X(GSD_Unsys_RMA_EM, 27)         \
  X(GSD_Unsys_RMA_ME, 28)         \
  X(MaxAbsErr, 29)                \
  X(MaxAbsErr_Sys_LS_EM, 30)      \
  X(MaxAbsErr_Sys_LS_ME, 31)      \
  X(MaxAbsErr_Unsys_LS_EM, 32)    \
  X(MaxAbsErr_Unsys_LS_ME, 33)    \
  X(MaxAbsErr_Sys_RMA_EM, 34)     \
  X(MaxAbsErr_Sys_RMA_ME, 35)     \
  X(MaxAbsErr_Unsys_RMA_EM, 36)   \
  X(MaxAbsErr_Unsys_RMA_ME, 37)   \
  X(MaxAbsEperc, 38)              \
  X(MaxAbsEPerc_Sys_LS_EM, 39)    \
  X(MaxAbsEPerc_Sys_LS_ME, 40)    \
  X(MaxAbsEPerc_Unsys_LS_EM, 41)  \
  X(MaxAbsEPerc_Unsys_LS_ME, 42)  \
  X(MaxAbsEPerc_Sys_RMA_EM, 43)   \
  X(MaxAbsEPerc_Sys_RMA_ME, 44)   \
  X(MaxAbsEPerc_Unsys_RMA_EM, 45) \
  X(MaxAbsEPerc_Unsys_RMA_ME, 46) \
  X(MAE, 47)                      \
  X(MAE_Sys_LS_EM, 48)            \
  X(MAE_Sys_LS_ME, 49)            \
  X(MAE_Unsys_LS_EM, 50)          \
  X(MAE_Unsys_LS_ME, 51)          \
  X(MAE_Sys_RMA_EM, 52)           \
  X(MAE_Sys_RMA_ME, 53)           \
  X(MAE_Unsys_RMA_EM, 54)         \
  X(MAE_Unsys_RMA_ME, 55)         \
  X(EFperc, 56)                   \
  X(EFperc_Sys_LS_EM, 57)         \
  X(EFperc_Sys_LS_ME, 58)         \
  X(EFperc_Unsys_LS_EM, 59)       \
  X(EFperc_Unsys_LS_ME, 60)       \
  X(EFperc_Sys_RMA_EM, 61)        \
  X(EFperc_Sys_RMA_ME, 62)        \
  X(EFperc_Unsys_RMA_EM, 63)      \
  X(EFperc_Unsys_RMA_ME, 64)      \
  X(GASD, 65)                     \
  X(GASD_Sys_LS_EM, 66)           \
  X(GASD_Sys_LS_ME, 67)           \
  X(GASD_Unsys_LS_EM, 68)         \
  X(GASD_Unsys_LS_ME, 69)         \
  X(GASD_Sys_RMA_EM, 70)          \
  X(GASD_Sys_RMA_ME, 71)          \
  X(GASD_Unsys_RMA_EM, 72)        \
  X(GASD_Unsys_RMA_ME, 73)        \
  X(PI_R_2_0, 74)                 \
  X(PI_R_3_0, 75)                 \
  X(PI_R_4_0, 76)                 \
  X(PI_R_5_0, 77)                 \
  X(PI_F_2_0, 78)                 \
  X(PI_F_3_0, 79)                 \
  X(PI_F_4_0, 80)                 \
  X(PI_F_5_0, 81)                 \
  X(PIv_R_2_5, 82)                \
  X(PIv_R_3_5, 83)                \
  X(PIv_R_4_5, 84)                \
  X(PIv_R_5_5, 85)                \
  X(PIv_R_2_10, 86)               \
  X(PIv_R_3_10, 87)               \
  X(PIv_R_4_10, 88)               \
  X(PIv_R_5_10, 89)               \
  X(PIv_R_2_15, 90)               \
  X(PIv_R_3_15, 91)               \
  X(PIv_R_4_15, 92)               \
  X(PIv_R_5_15, 93)               \
  X(PIv_R_2_20, 94)               \
  X(PIv_R_3_20, 95)               \
  X(PIv_R_4_20, 96)               \
  X(PIv_R_5_20, 97)               \
  X(PIv_F_2_5, 98)                \
  X(PIv_F_3_5, 99)                \
  X(PIv_F_4_5, 100)               \
  X(PIv_F_5_5, 101)               \
  X(PIv_F_2_10, 102)              \
  X(PIv_F_3_10, 103)              \
  X(PIv_F_4_10, 104)              \
  X(PIv_F_5_10, 105)              \
  X(PIv_F_2_15, 106)              \
  X(PIv_F_3_15, 107)              \
  X(PIv_F_4_15, 108)              \
  X(PIv_F_5_15, 109)              \
  X(PIv_F_2_20, 110)              \
  X(PIv_F_3_20, 111)              \
  X(PIv_F_4_20, 112)              \
  X(PIv_F_5_20, 113)              \
  X(CRM, 114)                     \
  X(FB, 115)                      \
  X(MBE, 116)                     \
  X(MBE_Sys_LS_EM, 117)           \
  X(MBE_Sys_LS_ME, 118)           \
  X(MBE_Unsys_LS_EM, 119)         \
  X(MBE_Unsys_LS_ME, 120)         \
  X(MBE_Sys_RMA_EM, 121)          \
  X(MBE_Sys_RMA_ME, 122)          \
  X(MBE_Unsys_RMA_EM, 123)        \
  X(MBE_Unsys_RMA_ME, 124)        \
  X(E, 125)                       \
  X(E_Sys_LS_EM, 126)             \
  X(E_Sys_LS_ME, 127)             \
  X(E_Unsys_LS_EM, 128)           \
  X(E_Unsys_LS_ME, 129)           \
  X(E_Sys_RMA_EM, 130)            \
  X(E_Sys_RMA_ME, 131)            \
  X(E_Unsys_RMA_EM, 132)          \
  X(E_Unsys_RMA_ME, 133)          \
  X(MaxE, 134)                    \
  X(MaxE_Sys_LS_EM, 135)          \
  X(MaxE_Sys_LS_ME, 136)          \
  X(MaxE_Unsys_LS_EM, 137)        \
  X(MaxE_Unsys_LS_ME, 138)        \
  X(MaxE_Sys_RMA_EM, 139)         \
  X(MaxE_Sys_RMA_ME, 140)         \
  X(MaxE_Unsys_RMA_EM, 141)       \
  X(MaxE_Unsys_RMA_ME, 142)       \
  X(MaxEperc, 143)                \
  X(MaxEperc_Sys_LS_EM, 144)      \
  X(MaxEperc_Sys_LS_ME, 145)      \
  X(MaxEperc_Unsys_LS_EM, 146)    \
  X(MaxEperc_Unsys_LS_ME, 147)    \
  X(MaxEperc_Sys_RMA_EM, 148)     \
  X(MaxEperc_Sys_RMA_ME, 149)     \
  X(MaxEperc_Unsys_RMA_EM, 150)   \
  X(MaxEperc_Unsys_RMA_ME, 151)   \
  X(Intercept_LS_EM, 152)         \
  X(Intercept_LS_ME, 153)         \
  X(Intercept_RMA_EM, 154)        \
  X(Intercept_RMA_ME, 155)        \
  X(CD, 156)                      \
  X(Prob_t, 158)                  \
  X(Prob_t_Sys_LS_EM, 159)        \
  X(Prob_t_Sys_LS_ME, 160)        \
  X(Prob_t_Unsys_LS_EM, 161)      \
  X(Prob_t_Unsys_LS_ME, 162)      \
  X(Prob_t_Sys_RMA_EM, 163)       \
  X(Prob_t_Sys_RMA_ME, 164)       \
  X(Prob_t_Unsys_RMA_EM, 165)     \
  X(Prob_t_Unsys_RMA_ME, 166)     \
  X(r_Pearson, 157)               \
  X(r_Spearman, 207)              \
  X(D, 167)                       \
  X(D_Sys_LS_EM, 168)             \
  X(D_Sys_LS_ME, 169)             \
  X(D_Unsys_LS_EM, 170)           \
  X(D_Unsys_LS_ME, 171)           \
  X(D_Sys_RMA_EM, 172)            \
  X(D_Sys_RMA_ME, 173)            \
  X(D_Unsys_RMA_EM, 174)          \
  X(D_Unsys_RMA_ME, 175)          \
  X(EF, 176)                      \
  X(EF_Sys_LS_EM, 177)            \
  X(EF_Sys_LS_ME, 178)            \
  X(EF_Unsys_LS_EM, 179)          \
  X(EF_Unsys_LS_ME, 180)          \
  X(EF_Sys_RMA_EM, 181)           \
  X(EF_Sys_RMA_ME, 182)           \
  X(EF_Unsys_RMA_EM, 183)         \
  X(EF_Unsys_RMA_ME, 184)         \
  X(EF1, 185)                     \
  X(EF1_Sys_LS_EM, 186)           \
  X(EF1_Sys_LS_ME, 187)           \
  X(EF1_Unsys_LS_EM, 188)         \
  X(EF1_Unsys_LS_ME, 189)         \
  X(EF1_Sys_RMA_EM, 190)          \
  X(EF1_Sys_RMA_ME, 191)          \
  X(EF1_Unsys_RMA_EM, 192)        \
  X(EF1_Unsys_RMA_ME, 193)        \
  X(NMSE, 194)                    \
  X(NMSE_Sys_LS_EM, 195)          \
  X(NMSE_Sys_LS_ME, 196)          \
  X(NMSE_Unsys_LS_EM, 197)        \
  X(NMSE_Unsys_LS_ME, 198)        \
  X(NMSE_Sys_RMA_EM, 199)         \
  X(NMSE_Sys_RMA_ME, 200)         \
  X(NMSE_Unsys_RMA_EM, 201)       \
  X(NMSE_Unsys_RMA_ME, 202)       \
  X(Slope_LS_EM, 203)             \
  X(Slope_LS_ME, 204)             \
  X(Slope_RMA_EM, 205)            \
  X(Slope_RMA_ME, 206)

enum ODRINconst_Index : std::int32_t {
#define ODRIN_INDEX_ENUMERATOR(name, code) name = code,
  ODRIN_INDEX_CODES(ODRIN_INDEX_ENUMERATOR)
#undef ODRIN_INDEX_ENUMERATOR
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
