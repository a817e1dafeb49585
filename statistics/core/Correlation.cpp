// Product-moment and rank correlation with their t tests.
#include <cmath>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/F_TSubs.h"
#include "statistics/core/ODRINobj_Regression.h"
#include "statistics/core/SeriesSums.h"
#include "statistics/core/SharedRoutines.h"

namespace odrin {

namespace {
std::vector<double> midRanks(const std::vector<double>& v) {
  Array1 x(static_cast<std::int32_t>(v.size())), r(static_cast<std::int32_t>(v.size()));
  x.values() = v;
  Mid_Ranks(x, r);
  return r.values();
}
}  // namespace

ODRINvar_r ODRINobj_Regression::correlate(bool ranks) const {
  ODRINvar_r out;
  out.Value.resize(S_);
  out.t_Student.resize(S_);
  out.Prob_t.resize(S_);
  std::vector<double> x, y;
  for (std::int32_t s = 1; s <= S_; ++s) {
    seriesValues(s, x, y);
    if (ranks) {
      x = midRanks(x);
      y = midRanks(y);
    }
    const SeriesSums m = seriesSums(x, y);
    const double r = correlationOf(m);
    out.Value(s) = r;
    if (r >= kMissing || std::abs(r) >= 1) {
      out.t_Student(s) = out.Prob_t(s) = kMissing;
    } else {
      const double t = fsqrt(fdiv(r * r * (m.n - 2), 1 - r * r));
      out.t_Student(s) = t;
      out.Prob_t(s) = t_Probability(static_cast<std::int32_t>(m.n) - 2, t, 2);
    }
  }
  return out;
}

ODRINvar_r ODRINobj_Regression::r_Pearson(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN) {
  Prepare_Series(Sel, Mode, Estimated_Variable, ShiftN);
  checkCount();
  return correlate(false);
}

ODRINvar_r ODRINobj_Regression::r_Spearman(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN) {
  Prepare_Series(Sel, Mode, Estimated_Variable, ShiftN);
  checkCount();
  return correlate(true);
}

}  // namespace odrin
