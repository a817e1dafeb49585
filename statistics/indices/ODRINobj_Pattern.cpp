/*
 * Tests the residuals of paired columns for a pattern along the independent variable. Pattern
 * builds the paired series with ShiftN, fixes the group count G, sizes every output, and per
 * column orders the residuals by the independent value and standardises them. PI_Variable runs
 * Optimal_Grouping three times with a minimum group size taken as a percentage of the pairs and
 * copies the table's critical F; PI_Fixed splits the independent range into G equal-width classes
 * and computes the range of means and an F test. Any other type returns the sized outputs without
 * filling a column.
 */
#include "statistics/indices/ODRINobj_Pattern.h"

#include <cmath>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Errors.h"
#include "statistics/core/PublicRoutines.h"
#include "statistics/indices/CriticalValueTable.h"
#include "statistics/indices/PatternGrouping.h"

namespace odrin {

namespace {

// The searches and the fixed grouping keep their pair count in 16 bits.
constexpr std::int32_t kMaxPairs = 32767;

// One column's residuals in the order of the independent values, and the
// residuals standardised by their mean and spread (divisor n).
struct OrderedResiduals {
  Array1 X, R, Z;
};

OrderedResiduals orderedResiduals(const Paired_Series& p, std::int32_t col) {
  const std::int32_t n = p.Pair_Bound;
  const std::vector<std::int32_t> order = Sort_RowsByColumn(p.Ind_Values);
  OrderedResiduals o{Array1(n), Array1(n), Array1(n)};
  for (std::int32_t r = 1; r <= n; ++r) {
    const std::int32_t row = order[static_cast<std::size_t>(r - 1)];
    o.X(r) = p.Ind_Values(row);
    o.R(r) = checked(p.Est_Values(row, col) - p.Meas_Values(row, col));
  }
  // The variance can come out slightly negative by rounding; clamping to 0 keeps the square root
  // defined.
  const double mean = Group_Mean(o.R, 1, n), spread = std::sqrt(std::max(0.0, Group_Variance(o.R, 1, n)));
  for (std::int32_t r = 1; r <= n; ++r) o.Z(r) = fdiv(o.R(r) - mean, spread);
  return o;
}

void copyGaps(Array2& gaps, std::int32_t col, const Boundaries& B, std::int32_t G) {
  // Row col receives B(2) to B(G), one entry per gap between neighbouring groups.
  for (std::int32_t j = 1; j <= G - 1; ++j) gaps(col, j) = B(j + 1);
}

}  // namespace

// The table holds the percentages 5 to 20 and three levels: extrapolating
// beyond them gives meaningless values, so every caller is refused there.
double Pattern_CriticalValue(std::int32_t n, std::int32_t PatternType, std::int32_t Groups_Number, std::int32_t p_Level,
                             std::int32_t MinDataPerc) {
  // The fixed type returns 0 before any argument is checked.
  if (PatternType != PI_Variable) return 0;
  if (MinDataPerc == 0) raise(errors::MinimumDataPercentage, "", texts::MinimumDataPercentage);
  if (MinDataPerc < perc_5 || MinDataPerc > perc_20) raiseInvalidArgument(texts::MinimumDataPercentageRange);
  if (p_Level < p_Level_01 || p_Level > p_Level_10) raiseSubscriptOutOfRange(texts::ProbabilityLevel);
  return Read_CriticalValue_PLvF(n, Groups_Number, MinDataPerc, kTableLevels[p_Level - p_Level_01]);
}

ODRINvar_Pattern ODRINobj_Pattern::Pattern(const ODRINobj_DataObject& Sel, std::int32_t PatternType,
                                           std::int32_t Groups_Number, std::int32_t p_Level, std::int32_t ShiftN,
                                           std::int32_t MinDataPerc) {
  if (Sel.Ind_RowCount() == 0) raise(errors::InsufficientData, "", texts::NoIndependentSeries);
  const Paired_Series p = Initialize(Sel, Paired_Columns, ShiftN, "");
  if (p.Pair_Bound > kMaxPairs) raiseOverflow();
  // Set before the group count is checked, so a call that raises below still updates the count.
  nObservations_ = p.N_Pairs;
  const std::int32_t n = p.Pair_Bound, C = p.Col_Bound;
  // Example: Groups_Number 6 gives G = 0, so G - 1 = -1 and the next line raises.
  const std::int32_t G = Groups_Number >= 2 && Groups_Number <= 5 ? Groups_Number : 0;
  if (G - 1 < 1) raiseSubscriptOutOfRange();  // the gap arrays cannot be sized

  ODRINvar_Pattern out;
  for (Array1* a :
       {&out.Range_based_Value, &out.F_based_Value, &out.z_score, &out.z_critical, &out.pF, &out.F_critical})
    a->resize(C);
  for (Array2* a : {&out.Gaps_by_Independent, &out.Gaps_by_Range_Minimization, &out.Gaps_by_F_Minimization})
    a->resize(C, G - 1);

  // The searched grouping reads its critical value, which checks what it is
  // asked, before searching.
  double critical = 0;
  std::int32_t nMin = 0;
  if (PatternType == PI_Variable) {
    critical = Pattern_CriticalValue(n, PatternType, Groups_Number, p_Level, MinDataPerc);
    // The percentage of n rounded half up, in 64 bits so the product cannot overflow; n = 30 at 5
    // gives (150 + 50) / 100 = 2, while n = 9 gives 0 and the search then raises division by zero.
    nMin = static_cast<std::int32_t>((static_cast<std::int64_t>(n) * MinDataPerc + 50) / 100);
  }

  for (std::int32_t col = 1; col <= C; ++col) {
    if (PatternType != PI_Variable && PatternType != PI_Fixed) continue;
    const OrderedResiduals o = orderedResiduals(p, col);
    Boundaries B;
    if (PatternType == PI_Variable) {
      out.Range_based_Value(col) = Optimal_Grouping(o.R, n, nMin, GroupingCriterion::Range, G, B);
      out.z_score(col) = Optimal_Grouping(o.Z, n, nMin, GroupingCriterion::Range, G, B);
      // Optimal_Grouping resets B on each call, so these gaps are those of the second search, on
      // the standardised residuals.
      copyGaps(out.Gaps_by_Range_Minimization, col, B, G);
      out.F_based_Value(col) = Optimal_Grouping(o.R, n, nMin, GroupingCriterion::F, G, B);
      out.F_critical(col) = critical;
      copyGaps(out.Gaps_by_F_Minimization, col, B, G);
    } else {
      // One split of the ordered independent values serves both the raw and the standardised
      // residuals.
      Grouping_Step(n, G, B, o.X);
      copyGaps(out.Gaps_by_Independent, col, B, G);
      out.Range_based_Value(col) = Group_Range(o.R, B, n, G);
      out.z_score(col) = Group_Range(o.Z, B, n, G);
      Groups_FTest(o.R, B, n, G, out.F_based_Value(col), out.pF(col));
    }
  }
  return out;
}

}  // namespace odrin
