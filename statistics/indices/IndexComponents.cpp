// Decomposition of an index along the least-squares and the reduced-major-axis
// line of each series: the systematic part is the line's prediction minus the
// regressor value, the unsystematic part the regressed value minus the
// prediction. Each part is evaluated with the index's own formula and
// weights, so the parts of an additive index add up to the index itself.
#include <array>

#include "statistics/core/Declarations.h"
#include "statistics/core/Errors.h"
#include "statistics/core/ODRINobj_Regression.h"
#include "statistics/indices/IndexRecord.h"
#include "statistics/indices/IndexSeries.h"
#include "statistics/indices/ODRINobj_Index.h"

namespace odrin {

namespace {

// Whether the estimated side is the regressor: the one-column side when
// the counts differ, else the client's choice.
bool estimatedIsRegressor(const ODRINobj_DataObject& Sel, std::int32_t IndVar) {
  const std::int32_t ec = Sel.Est_ColCount(), mc = Sel.Meas_ColCount();
  if (ec != mc) return ec < mc;
  if (IndVar == Estimated_Variable) return true;
  if (IndVar == Measured_Variable) return false;
  raise(errors::IndependentVariableRequired, texts::AssignXandYSource, texts::IndependentVariableRequiredIndex);
}

enum Part { SysLS, UnsysLS, SysRMA, UnsysRMA, kParts };

struct Line {
  double a, b;
  bool usable() const { return isUsable(a) && isUsable(b); }
  double at(double x) const { return a + b * x; }
};

// The four part differences of one series, in the order of Part.
std::array<std::vector<double>, kParts> partDifferences(const SeriesPairs& s, bool estIsX, const Line& ls,
                                                        const Line& rma) {
  std::array<std::vector<double>, kParts> parts;
  for (auto& p : parts) p.resize(s.est.size());
  for (std::size_t k = 0; k < s.est.size(); ++k) {
    const double x = estIsX ? s.est[k] : s.meas[k];
    const double y = estIsX ? s.meas[k] : s.est[k];
    parts[SysLS][k] = ls.at(x) - x;
    parts[UnsysLS][k] = y - ls.at(x);
    parts[SysRMA][k] = rma.at(x) - x;
    parts[UnsysRMA][k] = y - rma.at(x);
  }
  return parts;
}

}  // namespace

ODRINvar_IndexComponents ODRINobj_Index::componentsMember(const char* name, DiffIndex kind,
                                                          const ODRINobj_DataObject& Sel, std::int32_t Mode,
                                                          std::int32_t IndVar, std::int32_t ShiftN, double Prob_level) {
  const IndexSeries s = prepare(Sel, Mode, ShiftN);
  const bool estIsX = estimatedIsRegressor(Sel, IndVar);
  const double t = Get_tCritical(Prob_level, s.nItems() - 1);
  ODRINobj_Regression regression;
  const ODRINvar_Regression ls = regression.Regression_LS(Sel, Mode, IndVar, ShiftN);
  const ODRINvar_Regression rma = regression.Regression_RMA(Sel, Mode, IndVar, ShiftN);
  nObservations_ = s.nPairs;

  const Weighting w = s.weighting();
  std::array<Array1, kParts> values;
  for (auto& v : values) v.resize(s.nSeries(), kMissing);
  for (std::int32_t i = 1; i <= s.nSeries(); ++i) {
    const Line lsLine{ls.Intercept(i), ls.Slope(i)}, rmaLine{rma.Intercept(i), rma.Slope(i)};
    // A line that cannot be fitted leaves every part of the series undefined.
    if (!lsLine.usable() || !rmaLine.usable()) continue;
    const SeriesPairs& pairs = s.series[static_cast<std::size_t>(i - 1)];
    const auto parts = partDifferences(pairs, estIsX, lsLine, rmaLine);
    for (int p = 0; p < kParts; ++p) values[p](i) = differenceIndex(kind, parts[p], pairs, w).value;
  }
  const auto record = [&](Part p) { return Build_IndexRecord(name, values[p], 0, Mode, t, true); };
  return {record(SysLS), record(UnsysLS), record(SysRMA), record(UnsysRMA)};
}

#define ODRIN_COMPONENTS_MEMBER(member, index)                                                                   \
  ODRINvar_IndexComponents ODRINobj_Index::member(const ODRINobj_DataObject& Sel, std::int32_t Mode,             \
                                                  std::int32_t IndVar, std::int32_t ShiftN, double Prob_level) { \
    return componentsMember(#index, DiffIndex::index, Sel, Mode, IndVar, ShiftN, Prob_level);                    \
  }
ODRIN_COMPONENTS_MEMBER(d_components, D)
ODRIN_COMPONENTS_MEMBER(E_components, E)
ODRIN_COMPONENTS_MEMBER(EF_components, EF)
ODRIN_COMPONENTS_MEMBER(EFperc_components, EFperc)
ODRIN_COMPONENTS_MEMBER(EF1_components, EF1)
ODRIN_COMPONENTS_MEMBER(GASD_components, GASD)
ODRIN_COMPONENTS_MEMBER(GSD_components, GSD)
ODRIN_COMPONENTS_MEMBER(MAE_components, MAE)
ODRIN_COMPONENTS_MEMBER(MaxAbsEperc_components, MaxAbsEperc)
ODRIN_COMPONENTS_MEMBER(MaxAbsErr_components, MaxAbsErr)
ODRIN_COMPONENTS_MEMBER(MaxE_components, MaxE)
ODRIN_COMPONENTS_MEMBER(MaxEperc_components, MaxEperc)
ODRIN_COMPONENTS_MEMBER(MBE_components, MBE)
ODRIN_COMPONENTS_MEMBER(NMSE_components, NMSE)
ODRIN_COMPONENTS_MEMBER(RMSV_components, RMSV)
ODRIN_COMPONENTS_MEMBER(Prob_t_components, Prob_t)
ODRIN_COMPONENTS_MEMBER(RMSE_components, RMSE)
#undef ODRIN_COMPONENTS_MEMBER

}  // namespace odrin
