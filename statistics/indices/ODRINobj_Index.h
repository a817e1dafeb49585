#pragma once
// Agreement between the estimated and the measured values of a data set:
// 21 basic indices, one value per series of the mode with their summary
// statistics; the decomposition of 17 of them into the systematic and the
// unsystematic part of a least-squares and a reduced-major-axis line; and
// the lack-of-fit test of a single series against a replicated one.
#include <cstdint>

#include "statistics/core/ODRINobj_DataObject.h"
#include "statistics/indices/DifferenceIndices.h"
#include "statistics/indices/IndexRecords.h"

namespace odrin {

struct IndexSeries;

inline constexpr double kDefaultProbLevel = 0.05;

class ODRINobj_Index {
 public:
#define ODRIN_BASIC_INDEX(name)                                                                   \
  ODRINvar_Index name(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN = 0, \
                      double Prob_level = kDefaultProbLevel);
#define ODRIN_INDEX_COMPONENTS(name)                                                                    \
  ODRINvar_IndexComponents name(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t IndVar, \
                                std::int32_t ShiftN = 0, double Prob_level = kDefaultProbLevel);

  ODRIN_BASIC_INDEX(RMSE)
  ODRIN_BASIC_INDEX(CD)
  ODRIN_BASIC_INDEX(CRM)
  ODRIN_BASIC_INDEX(D)
  ODRIN_INDEX_COMPONENTS(d_components)
  ODRIN_BASIC_INDEX(E)
  ODRIN_INDEX_COMPONENTS(E_components)
  ODRIN_BASIC_INDEX(EF)
  ODRIN_INDEX_COMPONENTS(EF_components)
  ODRIN_BASIC_INDEX(EFperc)
  ODRIN_INDEX_COMPONENTS(EFperc_components)
  ODRIN_BASIC_INDEX(EF1)
  ODRIN_INDEX_COMPONENTS(EF1_components)
  ODRIN_BASIC_INDEX(FB)
  ODRIN_BASIC_INDEX(GASD)
  ODRIN_INDEX_COMPONENTS(GASD_components)
  ODRIN_BASIC_INDEX(GSD)
  ODRIN_INDEX_COMPONENTS(GSD_components)
  ODRIN_BASIC_INDEX(MAE)
  ODRIN_INDEX_COMPONENTS(MAE_components)
  ODRIN_BASIC_INDEX(MaxAbsEperc)
  ODRIN_INDEX_COMPONENTS(MaxAbsEperc_components)
  ODRIN_BASIC_INDEX(MaxAbsErr)
  ODRIN_INDEX_COMPONENTS(MaxAbsErr_components)
  ODRIN_BASIC_INDEX(MaxE)
  ODRIN_INDEX_COMPONENTS(MaxE_components)
  ODRIN_BASIC_INDEX(MaxEperc)
  ODRIN_INDEX_COMPONENTS(MaxEperc_components)
  ODRIN_BASIC_INDEX(MBE)
  ODRIN_INDEX_COMPONENTS(MBE_components)
  ODRIN_BASIC_INDEX(NMSE)
  ODRIN_INDEX_COMPONENTS(NMSE_components)
  ODRIN_BASIC_INDEX(RMSV)
  ODRIN_INDEX_COMPONENTS(RMSV_components)
  ODRIN_BASIC_INDEX(SB)
  ODRIN_BASIC_INDEX(Prob_t)
  ODRIN_INDEX_COMPONENTS(Prob_t_components)
  // The single series (one column) against the replicated one.
  ODRINvar_Lofit LOFIT(const ODRINobj_DataObject& Sel, std::int32_t ShiftN);
  // Usable rows of the last computation; 0 on a new object.
  std::int32_t Number_of_Observations() const { return nObservations_; }
  ODRIN_INDEX_COMPONENTS(RMSE_components)

#undef ODRIN_BASIC_INDEX
#undef ODRIN_INDEX_COMPONENTS

 private:
  IndexSeries prepare(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN);
  ODRINvar_Index differenceMember(const char* name, DiffIndex kind, const ODRINobj_DataObject& Sel, std::int32_t Mode,
                                  std::int32_t ShiftN, double Prob_level);
  // An index of whole series (CD, CRM, FB, SB): f(series, weights).
  template <class F>
  ODRINvar_Index seriesMember(const char* name, const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN,
                              double Prob_level, F f);
  ODRINvar_IndexComponents componentsMember(const char* name, DiffIndex kind, const ODRINobj_DataObject& Sel,
                                            std::int32_t Mode, std::int32_t IndVar, std::int32_t ShiftN,
                                            double Prob_level);

  std::int32_t nObservations_ = 0;
};

}  // namespace odrin
