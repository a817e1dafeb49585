// The basic agreement indices: one value per series, the replicate interval
// term of averaged replicates, and the summary record.
#include <cmath>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Declarations.h"
#include "statistics/indices/IndexRecord.h"
#include "statistics/indices/IndexSeries.h"
#include "statistics/indices/ODRINobj_Index.h"

namespace odrin {

namespace {

// Sums the vector with every element scaled by the same weight, then passes the total through
// checked.
double sumOf(const std::vector<double>& v, double weight = 1) {
  double sum = 0;
  for (double x : v) sum += weight * x;
  return checked(sum);
}

// Root mean square of the weighted deviations of both sides from their means.
double weightedRMSV(const SeriesPairs& s, const Weighting& w) {
  // Each pair adds the estimated side's weighted deviation minus the measured side's. With weights
  // 1 and the hand set (means 4 and 3), the terms are 0, 1, 1, −1, −1, giving √(4/5) ≈ 0.894.
  const double em = s.estMean(), mm = s.measMean();
  double sum = 0;
  for (std::size_t k = 0; k < s.est.size(); ++k) {
    const double v = w.estimated * (s.est[k] - em) - w.measured * (s.meas[k] - mm);
    sum += v * v;
  }
  return fsqrt(checked(sum) / static_cast<double>(s.est.size()));
}

// The replicate interval term: the index with t times each row's replicate
// standard error in place of the difference, without the replicate weight.
double intervalTerm(DiffIndex kind, const IndexSeries& s, double t, const DiffResult& value) {
  // The probability index has no interval term.
  if (kind == DiffIndex::Prob_t) return 0;
  // The replicate standard errors are paired with the first series only.
  const SeriesPairs& pairs = s.series.front();
  std::vector<double> tse(s.replicateSE.size());
  for (std::size_t k = 0; k < tse.size(); ++k) tse[k] = t * s.replicateSE[k];
  Weighting w = s.weighting();
  // Difference weight 1 keeps the replicate weight off the t · SE terms; the estimated, measured
  // and product weights still apply.
  w.difference = 1;
  // MaxEperc takes the pair index and largest measured value from the result passed in. It is
  // kMissing when that result's value is not usable.
  if (kind == DiffIndex::MaxEperc)  // the error of the pair that gave the extreme difference
    return isUsable(value.value) ? checked(100 * tse[value.extremePair] / value.largestMeasured) : kMissing;
  return differenceIndex(kind, tse, pairs, w).value;
}

}  // namespace

// Stores the pair count of the prepared series as the observation count, so each index member
// updates it before computing.
IndexSeries ODRINobj_Index::prepare(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN) {
  IndexSeries s = prepareIndexSeries(Sel, Mode, ShiftN);
  nObservations_ = s.nPairs;
  return s;
}

ODRINvar_Index ODRINobj_Index::differenceMember(const char* name, DiffIndex kind, const ODRINobj_DataObject& Sel,
                                                std::int32_t Mode, std::int32_t ShiftN, double Prob_level) {
  const IndexSeries s = prepare(Sel, Mode, ShiftN);
  const bool probability = kind == DiffIndex::Prob_t;
  // Critical t at Prob_level on nItems − 1 degrees of freedom; the probability index needs none.
  const double t = probability ? 0 : Get_tCritical(Prob_level, s.nItems() - 1);
  const Weighting w = s.weighting();
  Array1 v(s.nSeries());
  DiffResult last;
  double lastT = 0;  // the probability index reports its last t statistic
  for (std::int32_t i = 1; i <= s.nSeries(); ++i) {
    const SeriesPairs& pairs = s.series[static_cast<std::size_t>(i - 1)];
    // Each series gets the index of its own differences; last keeps the final series' result for
    // the interval term.
    last = differenceIndex(kind, IndexSeries::differences(pairs), pairs, w);
    // RMSV is replaced by the weighted form above, where each side carries its own replicate
    // weight.
    if (kind == DiffIndex::RMSV) last.value = weightedRMSV(pairs, w);
    v(i) = last.value;
    // A negative t marks a series with no t statistic, so lastT holds the last one actually
    // computed.
    if (last.t >= 0) lastT = last.t;
  }
  // Only averaged replicates get an interval term; other modes pass 0.
  const double term = Mode == Unpaired_Average ? intervalTerm(kind, s, t, last) : 0;
  // The record carries the last t statistic for the probability index and the critical t
  // otherwise.
  return Build_IndexRecord(name, v, term, Mode, probability ? lastT : t, false);
}

// Shared body of the indices that are not difference formulas: f maps each series and the
// weighting to one value, and the record gets no interval term.
template <class F>
ODRINvar_Index ODRINobj_Index::seriesMember(const char* name, const ODRINobj_DataObject& Sel, std::int32_t Mode,
                                            std::int32_t ShiftN, double Prob_level, F f) {
  const IndexSeries s = prepare(Sel, Mode, ShiftN);
  const double t = Get_tCritical(Prob_level, s.nItems() - 1);
  const Weighting w = s.weighting();
  Array1 v(s.nSeries());
  for (std::int32_t i = 1; i <= s.nSeries(); ++i) v(i) = f(s.series[static_cast<std::size_t>(i - 1)], w);
  return Build_IndexRecord(name, v, 0, Mode, t, false);
}

// Defines a member that passes its own name as the record name, along with the DiffIndex
// enumerator of the same name, so each listed name must exist in both.
#define ODRIN_DIFFERENCE_MEMBER(name)                                                                         \
  ODRINvar_Index ODRINobj_Index::name(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN, \
                                      double Prob_level) {                                                    \
    return differenceMember(#name, DiffIndex::name, Sel, Mode, ShiftN, Prob_level);                           \
  }
ODRIN_DIFFERENCE_MEMBER(RMSE)
ODRIN_DIFFERENCE_MEMBER(D)
ODRIN_DIFFERENCE_MEMBER(E)
ODRIN_DIFFERENCE_MEMBER(EF)
ODRIN_DIFFERENCE_MEMBER(EFperc)
ODRIN_DIFFERENCE_MEMBER(EF1)
ODRIN_DIFFERENCE_MEMBER(GASD)
ODRIN_DIFFERENCE_MEMBER(GSD)
ODRIN_DIFFERENCE_MEMBER(MAE)
ODRIN_DIFFERENCE_MEMBER(MaxAbsEperc)
ODRIN_DIFFERENCE_MEMBER(MaxAbsErr)
ODRIN_DIFFERENCE_MEMBER(MaxE)
ODRIN_DIFFERENCE_MEMBER(MaxEperc)
ODRIN_DIFFERENCE_MEMBER(MBE)
ODRIN_DIFFERENCE_MEMBER(NMSE)
ODRIN_DIFFERENCE_MEMBER(RMSV)
ODRIN_DIFFERENCE_MEMBER(Prob_t)
#undef ODRIN_DIFFERENCE_MEMBER

// Squared errors over the measured sum of squares: 0 at perfect agreement.
// Averaged replicates weight the errors when the estimates are replicated.
ODRINvar_Index ODRINobj_Index::CD(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN,
                                  double Prob_level) {
  // Hand set: errors 1 + 4 + 4 + 0 + 0 = 9 over measured spread 10 give 0.9. A constant measured
  // series has no spread and gives kMissing.
  return seriesMember("CD", Sel, Mode, ShiftN, Prob_level, [](const SeriesPairs& s, const Weighting& w) {
    const double mm = s.measMean();
    double errors = 0, spread = 0;
    for (std::size_t k = 0; k < s.est.size(); ++k) {
      errors += w.estimated * (s.est[k] - s.meas[k]) * (s.est[k] - s.meas[k]);
      spread += (s.meas[k] - mm) * (s.meas[k] - mm);
    }
    return spread == 0 ? kMissing : checked(errors / spread);
  });
}

// One minus the ratio of the sums; averaged replicates weight both sums
// alike, so perfect agreement gives 0.
ODRINvar_Index ODRINobj_Index::CRM(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN,
                                   double Prob_level) {
  // Hand set: measured sum 15 and estimated sum 20 give 1 − 20/15 = −1/3. A zero measured sum
  // gives kMissing.
  return seriesMember("CRM", Sel, Mode, ShiftN, Prob_level, [](const SeriesPairs& s, const Weighting& w) {
    const double measured = sumOf(s.meas, w.difference);
    return measured == 0 ? kMissing : checked(1 - sumOf(s.est, w.difference) / measured);
  });
}

// Twice the difference of the means over their sum: the hand set gives 2 · (4 − 3) / 7 ≈ 0.286.
// Means summing to 0 give kMissing, and replicate weights are not used.
ODRINvar_Index ODRINobj_Index::FB(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN,
                                  double Prob_level) {
  return seriesMember("FB", Sel, Mode, ShiftN, Prob_level, [](const SeriesPairs& s, const Weighting&) {
    const double em = s.estMean(), mm = s.measMean();
    return em + mm == 0 ? kMissing : checked(2 * (em - mm) / (em + mm));
  });
}

// Squared difference of the means, unweighted: the hand set gives (4 − 3)² = 1.
ODRINvar_Index ODRINobj_Index::SB(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN,
                                  double Prob_level) {
  return seriesMember("SB", Sel, Mode, ShiftN, Prob_level, [](const SeriesPairs& s, const Weighting&) {
    const double bias = s.estMean() - s.measMean();
    return checked(bias * bias);
  });
}

}  // namespace odrin
