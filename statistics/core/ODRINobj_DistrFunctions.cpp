#include "statistics/core/ODRINobj_DistrFunctions.h"

#include <algorithm>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/PublicRoutines.h"
#include "statistics/core/SharedRoutines.h"

namespace odrin {

namespace {

// The first class j of 1 to count for which holds(j) is false, or count + 1;
// holds must be true for a leading run of classes and false after it.
template <typename Predicate>
std::int32_t FirstClassFailing(std::int32_t count, Predicate holds) {
  std::int32_t first = 1, last = count + 1;
  while (first < last) {
    const std::int32_t middle = first + (last - first) / 2;
    if (holds(middle))
      first = middle + 1;
    else
      last = middle;
  }
  return first;
}

}  // namespace

void ODRINobj_DistrFunctions::Prepare_Series(const ODRINobj_DataObject& Sel, std::int32_t ShiftN) {
  Paired_Series p = Initialize(Sel, Paired_Columns, ShiftN, "");
  est_ = std::move(p.Est_Values);
  meas_ = std::move(p.Meas_Values);
  n_ = p.N_Pairs;
  c_ = p.Col_Bound;
}

Array1 ODRINobj_DistrFunctions::column(const Array2& m, std::int32_t c) const {
  Array1 v(n_);
  for (std::int32_t k = 1; k <= n_; ++k) v(k) = m(k, c);
  return v;
}

ODRINvar_CDF ODRINobj_DistrFunctions::CumDistFunctions(const ODRINobj_DataObject& Sel, std::int32_t ShiftN) {
  Prepare_Series(Sel, ShiftN);
  ODRINvar_CDF r;
  for (Array2* a : {&r.Exceedence_Probability, &r.Non_Exceedence_Probability, &r.Return_Period_Asc,
                    &r.Return_Period_Desc, &r.Estimated_DescSorted, &r.Measured_DescSorted, &r.Estimated_AscSorted,
                    &r.Measured_AscSorted, &r.Residuals_Desc, &r.Residuals_Asc})
    a->resize(n_, c_);
  for (std::int32_t c = 1; c <= c_; ++c) {
    Array1 measDesc = column(meas_, c), estDesc = column(est_, c);
    Sort_Descending(n_, measDesc);
    Sort_Descending(n_, estDesc);
    Array1 measAsc = column(meas_, c), estAsc = column(est_, c);
    Sort_Ascending(n_, measAsc);
    Sort_Ascending(n_, estAsc);
    for (std::int32_t k = 1; k <= n_; ++k) {
      const double position = static_cast<double>(k) / (n_ + 1);  // Weibull plotting position
      r.Exceedence_Probability(k, c) = position * 100;
      r.Non_Exceedence_Probability(k, c) = position * 100;
      r.Return_Period_Asc(k, c) = 1 / position;
      r.Return_Period_Desc(k, c) = 1 / position;
      r.Estimated_DescSorted(k, c) = estDesc(k);
      r.Measured_DescSorted(k, c) = measDesc(k);
      r.Estimated_AscSorted(k, c) = estAsc(k);
      r.Measured_AscSorted(k, c) = measAsc(k);
      r.Residuals_Desc(k, c) = checked(estDesc(k) - measDesc(k));
      r.Residuals_Asc(k, c) = checked(estAsc(k) - measAsc(k));
    }
  }
  return r;
}

ODRINvar_PDF ODRINobj_DistrFunctions::Probability_Density(const ODRINobj_DataObject& Sel, std::int32_t Classes,
                                                          std::int32_t ShiftN) {
  Prepare_Series(Sel, ShiftN);
  const std::int32_t K = Classes;
  if (K < 1 || std::int64_t{K} * c_ > kMaxClassCells) raiseSubscriptOutOfRange();
  ODRINvar_PDF r;
  r.Estimated_AscSorted.resize(n_, c_);
  r.Measured_AscSorted.resize(n_, c_);
  r.Classes_central_values.resize(K);
  r.Frequency_Estimated.resize(K, c_);
  r.Frequency_Measured.resize(K, c_);

  // The class range spans the whole data set, not only the pairs.
  double max = -kMissing, min = kMissing;
  for (std::int32_t c = 1; c <= Sel.Est_ColCount(); ++c) {
    if (double v = Sel.Maximum_Estimated(c); v > max) max = v;
    if (double v = Sel.Minimum_Estimated(c); v < min) min = v;
  }
  for (std::int32_t c = 1; c <= Sel.Meas_ColCount(); ++c) {
    if (double v = Sel.Maximum_Measured(c); v > max) max = v;
    if (double v = Sel.Minimum_Measured(c); v < min) min = v;
  }
  const double w = checked((max - min) / K);
  r.Classes_Width = w;
  auto lo = [&](std::int32_t j) { return (j - 1) * w + min; };
  auto hi = [&](std::int32_t j) { return j * w + min; };

  for (std::int32_t c = 1; c <= c_; ++c) {
    Array1 meas = column(meas_, c), est = column(est_, c);
    Sort_Ascending(n_, meas);
    Sort_Ascending(n_, est);
    for (std::int32_t k = 1; k <= n_; ++k) {
      r.Measured_AscSorted(k, c) = meas(k);
      r.Estimated_AscSorted(k, c) = est(k);
      // Measured values go to the class whose lower bound they reach,
      // estimated values to the class whose upper bound they reach.
      // The bounds rise with j and hi(j) is lo(j + 1) to the bit, so the one
      // class that can hold a value is found by bisection.
      const double m = meas(k), e = est(k);
      // Classes 1 to lastReached have their lower bound at or below m.
      const std::int32_t lastReached = FirstClassFailing(K, [&](std::int32_t j) { return lo(j) <= m; }) - 1;
      std::int32_t jm = lastReached >= 1 && m < hi(lastReached) ? lastReached : 0;
      if (jm == 0 && m >= hi(K)) jm = K;
      const std::int32_t firstReaching = FirstClassFailing(K, [&](std::int32_t j) { return hi(j) < e; });
      std::int32_t je = firstReaching <= K && lo(firstReaching) < e ? firstReaching : 0;
      if (je == 0 && e == lo(1)) je = 1;
      // Rounding can leave the last upper bound just below the maximum.
      if (je == 0 && e > hi(K)) je = K;
      if (jm != 0) r.Frequency_Measured(jm, c) += 1;
      if (je != 0) r.Frequency_Estimated(je, c) += 1;
    }
    for (std::int32_t j = 1; j <= K; ++j) {
      r.Frequency_Measured(j, c) /= n_;
      r.Frequency_Estimated(j, c) /= n_;
    }
  }
  for (std::int32_t j = 1; j <= K; ++j) r.Classes_central_values(j) = (j - 1) * w + min + w / 2;
  return r;
}

}  // namespace odrin
