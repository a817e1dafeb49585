// Preparation of the series and the two straight-line fits.
#include <array>
#include <cmath>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Errors.h"
#include "statistics/core/F_TSubs.h"
#include "statistics/core/ODRINobj_Regression.h"
#include "statistics/core/PublicRoutines.h"
#include "statistics/core/SeriesSums.h"

namespace odrin {

void ODRINobj_Regression::Prepare_Series(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t IndVar,
                                         std::int32_t ShiftN) {
  const Paired_Series p = Initialize(Sel, Mode, ShiftN, "");
  mode_ = Mode;
  nPairs_ = p.N_Pairs;
  pairBound_ = p.Pair_Bound;
  colBound_ = p.Col_Bound;
  Assign_XandY(p.Est_Values, p.Meas_Values, IndVar);
  switch (Mode) {
    case Paired_Columns:
      S_ = colBound_;
      L_ = pairBound_;
      k_ = 1;
      break;
    case Paired_rows:
      S_ = pairBound_;
      L_ = colBound_;
      k_ = 1;
      break;
    case Unpaired_Average:
      S_ = 1;
      L_ = pairBound_;
      k_ = colBound_;
      break;
    default:
      S_ = colBound_;
      L_ = pairBound_;
      k_ = 1;
      break;  // Unpaired_One_to_One
  }
}

void ODRINobj_Regression::Assign_XandY(const Array2& est, const Array2& meas, std::int32_t IndVar) {
  const bool paired = mode_ == Paired_Columns || mode_ == Paired_rows;
  bool estIsX;
  if (paired) {
    if (IndVar != Estimated_Variable && IndVar != Measured_Variable)
      raise(errors::IndependentVariableRequired, texts::AssignXandYSource, texts::IndependentVariableRequired);
    estIsX = IndVar == Estimated_Variable;
  } else {
    estIsX = est.cols() < meas.cols();  // the one-column side is the abscissa
  }
  X_ = estIsX ? est : meas;
  Y_ = estIsX ? meas : est;
}

void ODRINobj_Regression::checkCount() const {
  if (mode_ == Paired_rows) {
    if (colBound_ < 3) raise(errors::InsufficientData, "", texts::InsufficientDataComputing);
  } else if (pairBound_ < 3) {
    raise(errors::InsufficientData, "", texts::InsufficientDataRegression);
  }
}

void ODRINobj_Regression::seriesValues(std::int32_t s, std::vector<double>& x, std::vector<double>& y) const {
  x.clear();
  y.clear();
  for (std::int32_t c = 1; c <= k_; ++c)
    for (std::int32_t j = 1; j <= L_; ++j) {
      switch (mode_) {
        case Paired_Columns:
          x.push_back(X_(j, s));
          y.push_back(Y_(j, s));
          break;
        case Paired_rows:
          x.push_back(X_(s, j));
          y.push_back(Y_(s, j));
          break;
        case Unpaired_Average:
          x.push_back(X_(j, 1));
          y.push_back(Y_(j, c));
          break;
        default:
          x.push_back(X_(j, 1));
          y.push_back(Y_(j, s));
          break;
      }
    }
}

namespace {

// Every per-series array of the record, in field order.
std::array<Array1*, 12> seriesArrays(ODRINvar_Regression& r) {
  return {
      &r.Intercept,  &r.Intercept_StandError, &r.Intercept_Tvs0,  &r.Intercept_Prob_Tvs0, &r.Slope, &r.Slope_StandError,
      &r.Slope_Tvs0, &r.Slope_Tvs1,           &r.Slope_Prob_Tvs0, &r.Slope_Prob_Tvs1,     &r.F,     &r.Prob_F};
}

bool isProperSE(double se) { return se != 0.0 && se < kMissing; }

// Residual standard error of the least-squares line; 1E+40 when X is
// constant or rounding makes the residual square negative.
double residualSE(const SeriesSums& s) {
  const double dx = s.n * s.sumX2 - s.sumX * s.sumX;
  if (dx == 0.0) return kMissing;
  const double dxy = s.n * s.sumXY - s.sumY * s.sumX;
  const double q = fdiv((s.n * s.sumY2 - s.sumY * s.sumY) - fdiv(dxy * dxy, dx), (s.n - 2) * s.n);
  return q >= 0 ? std::sqrt(q) : kMissing;
}

// Joint test of intercept 0 and slope 1 for the line (a, b):
// (a, b - 1) X'X (a, b - 1)' / (2 SE^2) on 2 and n - 2 degrees of freedom.
void jointTest(const SeriesSums& s, double a, double b, double se, double& F, double& probF) {
  if (a < kMissing && b < kMissing && isProperSE(se)) {
    const double d = b - 1;
    F = fdiv(s.n * a * a + 2 * s.n * s.meanX * a * d + d * d * s.sumX2, 2 * se * se);
    probF = F_Probability(F, 2, static_cast<std::int32_t>(s.n) - 2);
  } else {
    F = kMissing;
    probF = kMissing;
  }
}

}  // namespace

template <class Fit>
ODRINvar_Regression ODRINobj_Regression::fitEachSeries(Fit fit) const {
  ODRINvar_Regression r;
  for (Array1* a : seriesArrays(r)) a->resize(S_);
  std::vector<double> x, y;
  for (std::int32_t s = 1; s <= S_; ++s) {
    seriesValues(s, x, y);
    const SeriesSums m = seriesSums(x, y);
    fit(r, s, m, static_cast<std::int32_t>(m.n) - 2);
    jointTest(m, r.Intercept(s), r.Slope(s), residualSE(m), r.F(s), r.Prob_F(s));
  }
  for (Array1* a : seriesArrays(r)) checkFinite(a->values());
  return r;
}

ODRINvar_Regression ODRINobj_Regression::Regression_LS(const ODRINobj_DataObject& Sel, std::int32_t Mode,
                                                       std::int32_t IndVar, std::int32_t ShiftN) {
  Prepare_Series(Sel, Mode, IndVar, ShiftN);
  checkCount();
  return fitEachSeries([](ODRINvar_Regression& r, std::int32_t s, const SeriesSums& m, std::int32_t df) {
    double a = kMissing, b = kMissing;
    const double dx = m.n * m.sumX2 - m.sumX * m.sumX;
    if (m.sumX * m.sumX != m.n * m.sumX2) {
      b = fdiv(m.n * m.sumXY - m.sumY * m.sumX, dx);
      a = m.meanY - b * m.meanX;
    }
    r.Intercept(s) = a;
    r.Slope(s) = b;
    if (m.Sxx == 0.0) {
      r.Slope_StandError(s) = r.Intercept_StandError(s) = kMissing;
    } else {
      const double M = std::abs(fdiv(m.Syy - fdiv(m.Sxy * m.Sxy, m.Sxx), m.n - 2));
      r.Slope_StandError(s) = fsqrt(fdiv(M, m.Sxx));
      r.Intercept_StandError(s) = fsqrt((fdiv(m.meanX * m.meanX, m.Sxx) + 1 / m.n) * M);
    }
    if (isProperSE(r.Slope_StandError(s)) && b < kMissing) {
      r.Slope_Tvs0(s) = fdiv(std::abs(b), r.Slope_StandError(s));
      r.Slope_Tvs1(s) = fdiv(std::abs(b - 1), r.Slope_StandError(s));
      r.Slope_Prob_Tvs0(s) = t_Probability(df, r.Slope_Tvs0(s), 2);
      r.Slope_Prob_Tvs1(s) = t_Probability(df, r.Slope_Tvs1(s), 2);
      r.Intercept_Tvs0(s) = fdiv(std::abs(a), r.Intercept_StandError(s));
      r.Intercept_Prob_Tvs0(s) = t_Probability(df, r.Intercept_Tvs0(s), 2);
    } else {
      r.Slope_Prob_Tvs0(s) = r.Slope_Prob_Tvs1(s) = r.Intercept_Prob_Tvs0(s) = kMissing;
      // An exact fit (standard error 0) keeps t at 0; without a line or its
      // standard error (constant X) there is no t either.
      if (b >= kMissing || r.Slope_StandError(s) >= kMissing)
        r.Slope_Tvs0(s) = r.Slope_Tvs1(s) = r.Intercept_Tvs0(s) = kMissing;
    }
  });
}

ODRINvar_Regression ODRINobj_Regression::Regression_RMA(const ODRINobj_DataObject& Sel, std::int32_t Mode,
                                                        std::int32_t IndVar, std::int32_t ShiftN) {
  // The least-squares fit prepares the same series and checks their count.
  const Array1 slopeLS = Regression_LS(Sel, Mode, IndVar, ShiftN).Slope;
  return fitEachSeries([&slopeLS](ODRINvar_Regression& r, std::int32_t s, const SeriesSums& m, std::int32_t df) {
    const double sx2 = fdiv(m.n * m.sumX2 - m.sumX * m.sumX, m.n * (m.n - 1));
    // A constant Y has no spread: the raw sums can leave a rounding residue,
    // which the not-computable correlation would blow up into nonsense.
    const double sy2 = m.Syy == 0.0 ? 0.0 : fdiv(m.n * m.sumY2 - m.sumY * m.sumY, m.n * (m.n - 1));
    const double rr = correlationOf(m);
    double a = kMissing, b = kMissing;
    if (rr != 0.0 && slopeLS(s) < kMissing) {
      b = fdiv(slopeLS(s), std::abs(rr));
      a = m.meanY - b * m.meanX;
    }
    r.Intercept(s) = a;
    r.Slope(s) = b;
    if (sx2 > 1E-14) {
      // Kermack and Haldane (1950): the intercept's variance is
      // s_y^2 / n (1 - r) (2 + xbar^2 (1 + r) / s_x^2).
      r.Intercept_StandError(s) = fsqrt(checked(sy2 / m.n * (1 - rr) * (2 + fdiv(m.meanX * m.meanX * (1 + rr), sx2))));
      r.Slope_StandError(s) = fsqrt(std::abs(checked((1 - rr * rr) / m.n * fdiv(sy2, sx2))));
    } else {
      r.Intercept_StandError(s) = r.Slope_StandError(s) = kMissing;
    }
    if (isProperSE(r.Intercept_StandError(s)) && a < kMissing) {
      r.Intercept_Tvs0(s) = std::abs(fdiv(a, r.Intercept_StandError(s)));
      r.Intercept_Prob_Tvs0(s) = t_Probability(df, r.Intercept_Tvs0(s), 2);
    } else {
      r.Intercept_Tvs0(s) = r.Intercept_Prob_Tvs0(s) = kMissing;
    }
    if (isProperSE(r.Slope_StandError(s)) && b < kMissing) {
      r.Slope_Tvs1(s) = fdiv(std::abs(b - 1), r.Slope_StandError(s));
      r.Slope_Tvs0(s) = fdiv(std::abs(b), r.Slope_StandError(s));
      r.Slope_Prob_Tvs1(s) = t_Probability(df, r.Slope_Tvs1(s), 2);
      r.Slope_Prob_Tvs0(s) = t_Probability(df, r.Slope_Tvs0(s), 2);
    } else {
      r.Slope_Tvs1(s) = r.Slope_Tvs0(s) = r.Slope_Prob_Tvs1(s) = r.Slope_Prob_Tvs0(s) = kMissing;
    }
  });
}

}  // namespace odrin
