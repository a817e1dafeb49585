// Lack of fit of a single series against the means of a replicated one,
// judged against the pure error within the replicates.
#include "statistics/core/Arithmetic.h"
#include "statistics/core/Errors.h"
#include "statistics/core/F_TSubs.h"
#include "statistics/core/PublicRoutines.h"
#include "statistics/indices/ODRINobj_Index.h"

namespace odrin {

ODRINvar_Lofit ODRINobj_Index::LOFIT(const ODRINobj_DataObject& Sel, std::int32_t ShiftN) {
  const std::int32_t e = Sel.Est_ColCount(), m = Sel.Meas_ColCount();
  if (e == m || (e != 1 && m != 1)) raise(errors::LofitLayout, texts::LofitSource, texts::LofitLayout);
  const Paired_Series p = Initialize(Sel, Unpaired_One_to_One, ShiftN, "");
  nObservations_ = p.N_Pairs;
  const bool estReplicated = e > m;
  const Array2& single = estReplicated ? p.Meas_Values : p.Est_Values;
  const Array2& replicated = estReplicated ? p.Est_Values : p.Meas_Values;
  const std::int32_t n = replicated.rows(), r = replicated.cols();

  double lackOfFit = 0, pureError = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    double sum = 0;
    for (std::int32_t j = 1; j <= r; ++j) sum += replicated(i, j);
    const double mean = sum / r;
    lackOfFit += r * (mean - single(i, 1)) * (mean - single(i, 1));
    for (std::int32_t j = 1; j <= r; ++j) pureError += (replicated(i, j) - mean) * (replicated(i, j) - mean);
  }
  ODRINvar_Lofit out;
  out.Value = checked(lackOfFit);
  // Mean squares: lack of fit on n, pure error on n (r - 1) degrees of freedom.
  out.F_LOFIT = fdiv(checked(double(n) * (r - 1) * lackOfFit), checked(double(n) * pureError));
  out.p_F_LOFIT = F_Probability(out.F_LOFIT, n, n * (r - 1));
  return out;
}

}  // namespace odrin
