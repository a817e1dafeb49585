#include "statistics/core/ODRINobj_Tests.h"

#include <algorithm>
#include <cmath>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Errors.h"
#include "statistics/core/F_TSubs.h"
#include "statistics/core/PublicRoutines.h"

namespace odrin {

void ODRINobj_Tests::Prepare_Series(const ODRINobj_DataObject& Sel, std::int32_t ShiftN, const char* tag) {
  Paired_Series p = Initialize(Sel, Paired_Columns, ShiftN, tag);
  est_ = std::move(p.Est_Values);
  meas_ = std::move(p.Meas_Values);
  pairBound_ = p.Pair_Bound;
  colBound_ = p.Col_Bound;
  estCols_ = p.Est_ColCount;
  measCols_ = p.Meas_ColCount;
  nPairs_ = p.N_Pairs;
}

// Rounding can push the raw-sum variance of equal values just below zero;
// that is a zero spread, not an invalid root.
double ODRINobj_Tests::Vector_StDev(const Array1& v) {
  const double n = v.ubound();
  double s = 0, s2 = 0;
  for (double x : v.values()) {
    s += x;
    s2 += x * x;
  }
  return fsqrt(std::max(0.0, fdiv(s2 - fdiv(s * s, n), n - 1)));
}

double ODRINobj_Tests::Vector_Correlation(const Array1& x, const Array1& y) {
  const double n = x.ubound();
  double sx = 0, sy = 0, sxy = 0, sx2 = 0, sy2 = 0;
  for (std::int32_t i = 1; i <= x.ubound(); ++i) {
    sx += x(i);
    sy += y(i);
    sxy += x(i) * y(i);
    sx2 += x(i) * x(i);
    sy2 += y(i) * y(i);
  }
  const double den = checked((n * sx2 - sx * sx) * (n * sy2 - sy * sy));
  // Kept within [-1, 1]: a perfect correlation that rounds past 1 is still 1.
  return std::clamp(fdiv(n * sxy - sx * sy, fsqrt(den)), -1.0, 1.0);
}

namespace {
struct RowMoments {
  double average, variance;
};
RowMoments rowMoments(const Array2& m, std::int32_t row, std::int32_t cols) {
  double s = 0, s2 = 0;
  for (std::int32_t j = 1; j <= cols; ++j) {
    s += m(row, j);
    s2 += m(row, j) * m(row, j);
  }
  return {fdiv(s, cols), fdiv(s2 - fdiv(s * s, cols), cols - 1)};
}
}  // namespace

ODRINvar_UnpairedTest ODRINobj_Tests::Unpaired_Test(const ODRINobj_DataObject& Sel, std::int32_t ShiftN) {
  Prepare_Series(Sel, ShiftN, kUnpairedTestTag);
  const std::int32_t ne = estCols_, nm = measCols_, N = pairBound_;
  ODRINvar_UnpairedTest r;
  r.N_Est = ne;
  r.N_Meas = nm;
  for (Array1* a : {&r.Average_Estimated, &r.Average_Measured, &r.Variance_Estimated, &r.Variance_Measured, &r.t, &r.F,
                    &r.Prob_t, &r.Prob_F})
    a->resize(N);
  for (std::int32_t i = 1; i <= N; ++i) {
    const RowMoments m = rowMoments(meas_, i, nm);
    r.Average_Measured(i) = m.average;
    r.Variance_Measured(i) = m.variance;
  }
  for (std::int32_t i = 1; i <= N; ++i) {
    const RowMoments e = rowMoments(est_, i, ne);
    r.Average_Estimated(i) = e.average;
    r.Variance_Estimated(i) = e.variance;
  }
  for (std::int32_t i = 1; i <= N; ++i) {
    const double sm = r.Variance_Measured(i), se = r.Variance_Estimated(i);
    // F test: larger over smaller variance, each with its own degrees of freedom.
    const bool measOnTop = sm > se;
    const double num = measOnTop ? sm : se, den = measOnTop ? se : sm;
    r.F(i) = den > 0 ? fdiv(num, den) : kMissing;
    if (r.F(i) < kMissing) {
      const double p = measOnTop ? F_Probability(r.F(i), nm - 1, ne - 1) : F_Probability(r.F(i), ne - 1, nm - 1);
      r.Prob_F(i) = static_cast<float>(p);  // delivered in single precision
    } else {
      r.Prob_F(i) = kMissing;
    }

    double SE, df;
    if (r.Prob_F(i) >= 0.05) {  // equal variances: pooled
      SE = sm > 0 && se > 0 ? fsqrt(fdiv((ne - 1) * se + (nm - 1) * sm, nm + ne - 2)) * fsqrt(1.0 / nm + 1.0 / ne)
                            : kMissing;
      df = nm + ne - 2;
    } else {  // separate variances, Welch-Satterthwaite degrees of freedom
      const double vm = sm / nm, ve = se / ne;
      SE = fsqrt(ve + vm);
      df = toLong(fdiv((vm + ve) * (vm + ve), vm * vm / (nm - 1) + ve * ve / (ne - 1)));
      if (df < 1) df = 1;
    }
    // A missing standard error leaves the difference untested.
    if (SE > 0 && SE < kMissing) {
      r.t(i) = fdiv(std::abs(r.Average_Measured(i) - r.Average_Estimated(i)), SE);
      r.Prob_t(i) = t_Probability(static_cast<std::int32_t>(df), r.t(i), 2);
    } else {
      r.t(i) = kMissing;
      r.Prob_t(i) = kMissing;
    }
  }
  return r;
}

ODRINvar_PairedTest ODRINobj_Tests::Paired_Test(const ODRINobj_DataObject& Sel, std::int32_t ShiftN) {
  Prepare_Series(Sel, ShiftN, "");
  if (measCols_ < 3 || estCols_ < 3) raise(errors::PairedTestColumns, "", texts::PairedTestColumns);
  const std::int32_t n = colBound_, N = pairBound_;
  ODRINvar_PairedTest r;
  for (Array1* a : {&r.Average_D, &r.t, &r.Prob_t, &r.Correlation, &r.t_Corr, &r.Prob_t_Corr}) a->resize(N);
  for (std::int32_t i = 1; i <= N; ++i) {
    Array1 D(n), S(n);
    double sum = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
      D(j) = checked(est_(i, j) - meas_(i, j));
      S(j) = checked(meas_(i, j) + est_(i, j));
      sum += D(j);
    }
    r.Average_D(i) = sum / n;
    double ss = 0;
    for (std::int32_t j = 1; j <= n; ++j) ss += (D(j) - r.Average_D(i)) * (D(j) - r.Average_D(i));
    const double sd = fsqrt(checked(ss / (n - 1)));
    if (sd > 0) {
      // The mean difference over its standard error s / sqrt(n).
      r.t(i) = fdiv(std::abs(r.Average_D(i)), sd / std::sqrt(static_cast<double>(n)));
      r.Prob_t(i) = t_Probability(n - 1, r.t(i), 2);
    } else {
      r.Prob_t(i) = kMissing;
    }
    r.Correlation(i) = Vector_StDev(D) != 0 && Vector_StDev(S) != 0 ? Vector_Correlation(D, S) : kMissing;
    const double c = r.Correlation(i);
    if (std::abs(c) == 1 || c >= kMissing) {
      r.Prob_t_Corr(i) = kMissing;
    } else {
      r.t_Corr(i) = std::abs(c) * std::sqrt(n - 2.0) / fsqrt(1 - c * c);
      r.Prob_t_Corr(i) = t_Probability(n - 2, r.t_Corr(i), 2);
    }
  }
  return r;
}

}  // namespace odrin
