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
constexpr Block kBlocks[] = {
    {2, "RMSV", "RMSV_components"},
    {11, "RMSE", "RMSE_components"},
    {20, "GSD", "GSD_components"},
    {29, "MaxAbsErr", "MaxAbsErr_components"},
    {38, "MaxAbsEperc", "MaxAbsEPerc_components"},
    {47, "MAE", "MAE_components"},
    {56, "EFperc", "EFperc_components"},
    {65, "GASD", "GASD_components"},
    {116, "MBE", "MBE_components"},
    {125, "E", "E_components"},
    {134, "MaxE", "MaxE_components"},
    {143, "MaxEperc", "MaxEperc_components"},
    {158, "Prob_t", "Prob_t_components"},
    {167, "D", "D_components"},
    {176, "EF", "EF_components"},
    {185, "EF1", "EF1_components"},
    {194, "NMSE", "NMSE_components"},
};
constexpr std::int32_t kBlockSize = 9;
constexpr const char* kParts[] = {"Systematic_LS", "Unsystematic_LS", "Systematic_RMA", "Unsystematic_RMA"};

// Pattern codes: range-based then F-based, fixed (one per group count) then
// searched (four group counts per minimum percentage 5, 10, 15, 20).
constexpr std::int32_t kFixedRange = 74, kFixedF = 78, kSearchedRange = 82, kSearchedF = 98, kPatternEnd = 113;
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
  const bool rangeBased = code < kFixedF || (searched && code < kSearchedF);
  const std::int32_t offset =
      code - (searched ? (rangeBased ? kSearchedRange : kSearchedF) : (rangeBased ? kFixedRange : kFixedF));
  e.patternType = searched ? PI_Variable : PI_Fixed;
  e.groups = kFirstGroupCount + offset % kGroupCounts;
  e.minDataPerc = searched ? kPercentageStep * (1 + offset / kGroupCounts) : 0;
  e.field = rangeBased ? "Range_based_Value" : "F_based_Value";
  return e;
}

}  // namespace

IndexGroup groupOf(std::int32_t code) {
  if (code >= 1 && code <= 113) return IndexGroup::SmallerIsBetter;
  if (code >= 114 && code <= 155) return IndexGroup::IdealZero;
  if (code == 156) return IndexGroup::SmallerIsBetter;  // CD: 0 at perfect agreement
  if (code == 157 || code == 207 || (code >= 167 && code <= 175)) return IndexGroup::LargerWithinUnit;
  if (code >= 158 && code <= 166) return IndexGroup::IdealOne;
  if (code >= 176 && code <= 193) return IndexGroup::LargerUpToOne;
  if (code >= 194 && code <= 202) return IndexGroup::SmallerIsBetter;
  if (code >= 203 && code <= 206) return IndexGroup::SlopeIdealOne;
  return IndexGroup::None;
}

IndexEvaluation evaluationOf(std::int32_t code) {
  for (const Block& b : kBlocks) {
    if (code < b.first || code >= b.first + kBlockSize) continue;
    const std::int32_t offset = code - b.first;
    if (offset == 0) return basic(b.index);
    IndexEvaluation e = basic(b.componentsMember);
    e.kind = EvaluatorKind::IndexComponents;
    e.part = kParts[(offset - 1) / 2];
    e.indVar = offset % 2 == 1 ? Measured_Variable : Estimated_Variable;
    return e;
  }
  switch (code) {
    case 1:
      return basic("SB");
    case 114:
      return basic("CRM");
    case 115:
      return basic("FB");
    case 156:
      return basic("CD");
    case 152:
    case 153:
    case 154:
    case 155:
      return regression(code <= 153, code % 2 == 0, "Intercept");
    case 203:
    case 204:
    case 205:
    case 206:
      return regression(code <= 204, code % 2 == 1, "Slope");
    case 157:
    case 207: {
      IndexEvaluation e;
      e.kind = EvaluatorKind::Correlation;
      e.progId = kRegressionClass;
      e.member = code == 157 ? "r_Pearson" : "r_Spearman";
      return e;
    }
    default:
      break;
  }
  if (isPatternCode(code) && code <= kPatternEnd) return pattern(code);
  return {};
}

}  // namespace odrin
