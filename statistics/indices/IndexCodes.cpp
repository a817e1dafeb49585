/*
 * Maps numeric index codes to the group that says how their values are judged, and to a
 * description of how to evaluate them: the evaluator's ProgID, member, extra arguments and result
 * field. evaluationOf tries the nine-code decomposed blocks first, then the individually named
 * codes, then the pattern codes. A code that matches none of these yields a default evaluation.
 * Both functions depend on the code enumeration placing related codes in consecutive runs.
 */
#include "statistics/indices/IndexCodes.h"

#include "statistics/core/Declarations.h"

namespace odrin {

namespace {

constexpr const char* kIndexClass = "ODRIN_DLL.ODRINobj_Index";
constexpr const char* kRegressionClass = "ODRIN_DLL.ODRINobj_Regression";
constexpr const char* kPatternClass = "ODRIN_DLL.ODRINobj_Pattern";

// Nine codes per decomposed index: the index, then its parts Sys_LS_EM,
// Sys_LS_ME, Unsys_LS_EM, Unsys_LS_ME, Sys_RMA_EM, Sys_RMA_ME, Unsys_RMA_EM,
// Unsys_RMA_ME.
struct Block {
  std::int32_t first;
  const char* index;
  const char* componentsMember;
};
// A code belongs to a block when it lies within first .. first + 8, so each block's nine codes
// must follow one another in the enumeration.
constexpr Block kBlocks[] = {
    {RMSV, "RMSV", "RMSV_components"},
    {RMSE, "RMSE", "RMSE_components"},
    {GSD, "GSD", "GSD_components"},
    {MaxAbsErr, "MaxAbsErr", "MaxAbsErr_components"},
    {MaxAbsEperc, "MaxAbsEperc", "MaxAbsEPerc_components"},
    {MAE, "MAE", "MAE_components"},
    {EFperc, "EFperc", "EFperc_components"},
    {GASD, "GASD", "GASD_components"},
    {MBE, "MBE", "MBE_components"},
    {E, "E", "E_components"},
    {MaxE, "MaxE", "MaxE_components"},
    {MaxEperc, "MaxEperc", "MaxEperc_components"},
    {Prob_t, "Prob_t", "Prob_t_components"},
    {D, "D", "D_components"},
    {EF, "EF", "EF_components"},
    {EF1, "EF1", "EF1_components"},
    {NMSE, "NMSE", "NMSE_components"},
};
constexpr std::int32_t kBlockSize = 9;
constexpr const char* kParts[] = {"Systematic_LS", "Unsystematic_LS", "Systematic_RMA", "Unsystematic_RMA"};

// Pattern codes: range-based then F-based, fixed (one per group count) then
// searched (four group counts per minimum percentage 5, 10, 15, 20).
constexpr std::int32_t kFixedRange = PI_R_2_0, kFixedF = PI_F_2_0, kSearchedRange = PIv_R_2_5, kSearchedF = PIv_F_2_5,
                       kPatternEnd = PIv_F_5_20;
constexpr std::int32_t kGroupCounts = 4, kFirstGroupCount = 2, kPercentageStep = 5;

IndexEvaluation basic(const char* name) {
  IndexEvaluation e;
  e.kind = EvaluatorKind::Index;
  e.progId = kIndexClass;
  e.member = name;
  return e;
}

// Line LS or RMA, direction EM (estimates on measurements) or ME.
IndexEvaluation regression(bool leastSquares, bool em, const char* field) {
  IndexEvaluation e;
  e.kind = EvaluatorKind::Regression;
  e.progId = kRegressionClass;
  e.member = leastSquares ? "Regression_LS" : "Regression_RMA";
  e.indVar = em ? Measured_Variable : Estimated_Variable;
  e.field = field;
  return e;
}

IndexEvaluation pattern(std::int32_t code) {
  IndexEvaluation e;
  e.kind = EvaluatorKind::Pattern;
  e.progId = kPatternClass;
  e.member = "Pattern";
  const bool searched = code >= kSearchedRange;
  // Relies on the pattern codes running fixed range-based, fixed F-based, searched range-based,
  // searched F-based; any code below kFixedF is therefore a fixed range-based one.
  const bool rangeBased = code < kFixedF || (searched && code < kSearchedF);
  const std::int32_t offset =
      code - (searched ? (rangeBased ? kSearchedRange : kSearchedF) : (rangeBased ? kFixedRange : kFixedF));
  e.patternType = searched ? PI_Variable : PI_Fixed;
  // For code kSearchedF + 6: searched and F-based, offset 6, groups 2 + 6 % 4 = 4, minDataPerc 5 *
  // (1 + 6 / 4) = 10, field F_based_Value.
  e.groups = kFirstGroupCount + offset % kGroupCounts;
  e.minDataPerc = searched ? kPercentageStep * (1 + offset / kGroupCounts) : 0;
  e.field = rangeBased ? "Range_based_Value" : "F_based_Value";
  return e;
}

}  // namespace

IndexGroup groupOf(std::int32_t code) {
  // The tests run in order, so a code inside an earlier range takes that range's group even when a
  // later test would also match it.
  if (code >= SB && code <= PIv_F_5_20) return IndexGroup::SmallerIsBetter;
  if (code >= CRM && code <= Intercept_RMA_ME) return IndexGroup::IdealZero;
  if (code == CD) return IndexGroup::SmallerIsBetter;  // 0 at perfect agreement
  if (code == r_Pearson || code == r_Spearman || (code >= D && code <= D_Unsys_RMA_ME))
    return IndexGroup::LargerWithinUnit;
  if (code >= Prob_t && code <= Prob_t_Unsys_RMA_ME) return IndexGroup::IdealOne;
  if (code >= EF && code <= EF1_Unsys_RMA_ME) return IndexGroup::LargerUpToOne;
  if (code >= NMSE && code <= NMSE_Unsys_RMA_ME) return IndexGroup::SmallerIsBetter;
  if (code >= Slope_LS_EM && code <= Slope_RMA_ME) return IndexGroup::SlopeIdealOne;
  return IndexGroup::None;
}

IndexEvaluation evaluationOf(std::int32_t code) {
  for (const Block& b : kBlocks) {
    if (code < b.first || code >= b.first + kBlockSize) continue;
    const std::int32_t offset = code - b.first;
    if (offset == 0) return basic(b.index);
    IndexEvaluation e = basic(b.componentsMember);
    e.kind = EvaluatorKind::IndexComponents;
    // Offsets 1..8 pair up per part: offset 5 gives kParts[2], Systematic_RMA, and being odd it
    // takes Measured_Variable (EM); offset 6 gives the same part with Estimated_Variable.
    e.part = kParts[(offset - 1) / 2];
    e.indVar = offset % 2 == 1 ? Measured_Variable : Estimated_Variable;
    return e;
  }
  switch (code) {
    case SB:
      return basic("SB");
    case CRM:
      return basic("CRM");
    case FB:
      return basic("FB");
    case CD:
      return basic("CD");
    case Intercept_LS_EM:
    case Intercept_LS_ME:
    case Intercept_RMA_EM:
    case Intercept_RMA_ME:
      // Relies on the LS codes preceding the RMA codes, so code <= Intercept_LS_ME selects the
      // least-squares line.
      return regression(code <= Intercept_LS_ME, code == Intercept_LS_EM || code == Intercept_RMA_EM, "Intercept");
    case Slope_LS_EM:
    case Slope_LS_ME:
    case Slope_RMA_EM:
    case Slope_RMA_ME:
      return regression(code <= Slope_LS_ME, code == Slope_LS_EM || code == Slope_RMA_EM, "Slope");
    case r_Pearson:
    case r_Spearman: {
      IndexEvaluation e;
      e.kind = EvaluatorKind::Correlation;
      e.progId = kRegressionClass;
      e.member = code == r_Pearson ? "r_Pearson" : "r_Spearman";
      return e;
    }
    default:
      break;
  }
  if (isPatternCode(code) && code <= kPatternEnd) return pattern(code);
  // Any other code gets the default evaluation: kind None and field Value.
  return {};
}

}  // namespace odrin
