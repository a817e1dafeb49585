#pragma once
// Summary of an index's per-series values: mean, standard error of the mean,
// critical t, confidence interval and limits, by index name and mode.
#include <cstdint>
#include <string>

#include "statistics/core/BasedArrays.h"
#include "statistics/indices/IndexRecords.h"

namespace odrin {

double Mean_OfValues(const Array1& v);
// sqrt(n Sv2 - Sv^2) / sqrt(n - 1) / n; 1E+40 for fewer than two values.
double StandardError_OfMean(const Array1& v);
// Two-tailed critical t at level Prob_level.
double Get_tCritical(double Prob_level, std::int32_t df);

// term: the replicate interval term (Unpaired_Average). replicated: the
// values are decomposition parts, whose confidence statistics are not
// defined for averaged replicates. A value of 1E+40 makes the mean, and with
// it the standard error, the interval and the limits, 1E+40.
ODRINvar_Index Build_IndexRecord(const std::string& name, const Array1& v, double term, std::int32_t Mode, double t,
                                 bool replicated);

}  // namespace odrin
