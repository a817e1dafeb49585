#include "statistics/core/component/Records.h"

#include <memory>

namespace odrin::component {

using qelm::platform::DoubleArray;
using qelm::platform::Record;
using qelm::platform::RecordRef;
using qelm::platform::Variant;

Variant toVariant(const Array1& a) { return DoubleArray{1, a.values()}; }
Variant toVariant(const Array2& a) { return DoubleArray{1, a.values(), a.cols()}; }

namespace {
RecordRef record(const char* type, std::vector<std::pair<std::string, Variant>> fields) {
  return std::make_shared<Record>(Record{type, std::move(fields)});
}
#define ODRIN_FIELD(name) \
  { #name, toVariant(r.name) }
}  // namespace

RecordRef toRecord(const ODRINvar_CDF& r) {
  return record("ODRINvar_CDF",
                {ODRIN_FIELD(Exceedence_Probability), ODRIN_FIELD(Non_Exceedence_Probability),
                 ODRIN_FIELD(Return_Period_Asc), ODRIN_FIELD(Return_Period_Desc), ODRIN_FIELD(Estimated_DescSorted),
                 ODRIN_FIELD(Measured_DescSorted), ODRIN_FIELD(Estimated_AscSorted), ODRIN_FIELD(Measured_AscSorted),
                 ODRIN_FIELD(Residuals_Desc), ODRIN_FIELD(Residuals_Asc)});
}

RecordRef toRecord(const ODRINvar_PDF& r) {
  return record("ODRINvar_PDF", {{"Classes_Width", r.Classes_Width},
                                 ODRIN_FIELD(Estimated_AscSorted),
                                 ODRIN_FIELD(Measured_AscSorted),
                                 ODRIN_FIELD(Classes_central_values),
                                 ODRIN_FIELD(Frequency_Estimated),
                                 ODRIN_FIELD(Frequency_Measured)});
}

RecordRef toRecord(const ODRINvar_r& r) {
  return record("ODRINvar_r", {ODRIN_FIELD(Value), ODRIN_FIELD(t_Student), ODRIN_FIELD(Prob_t)});
}

RecordRef toRecord(const ODRINvar_Regression& r) {
  return record("ODRINvar_Regression",
                {ODRIN_FIELD(Intercept), ODRIN_FIELD(Intercept_StandError), ODRIN_FIELD(Intercept_Tvs0),
                 ODRIN_FIELD(Intercept_Prob_Tvs0), ODRIN_FIELD(Slope), ODRIN_FIELD(Slope_StandError),
                 ODRIN_FIELD(Slope_Tvs0), ODRIN_FIELD(Slope_Tvs1), ODRIN_FIELD(Slope_Prob_Tvs0),
                 ODRIN_FIELD(Slope_Prob_Tvs1), ODRIN_FIELD(F), ODRIN_FIELD(Prob_F)});
}

RecordRef toRecord(const ODRINvar_UnpairedTest& r) {
  return record("ODRINvar_UnpairedTest", {{"N_Est", r.N_Est},
                                          {"N_Meas", r.N_Meas},
                                          ODRIN_FIELD(Average_Estimated),
                                          ODRIN_FIELD(Average_Measured),
                                          ODRIN_FIELD(Variance_Estimated),
                                          ODRIN_FIELD(Variance_Measured),
                                          ODRIN_FIELD(t),
                                          ODRIN_FIELD(F),
                                          ODRIN_FIELD(Prob_t),
                                          ODRIN_FIELD(Prob_F)});
}

RecordRef toRecord(const ODRINvar_PairedTest& r) {
  return record("ODRINvar_PairedTest", {ODRIN_FIELD(Average_D), ODRIN_FIELD(t), ODRIN_FIELD(Prob_t),
                                        ODRIN_FIELD(Correlation), ODRIN_FIELD(t_Corr), ODRIN_FIELD(Prob_t_Corr)});
}

#undef ODRIN_FIELD

}  // namespace odrin::component
