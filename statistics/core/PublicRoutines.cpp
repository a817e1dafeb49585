#include "statistics/core/PublicRoutines.h"

#include <algorithm>
#include <vector>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Errors.h"

namespace odrin {

bool Check_ColumnLayout(const ODRINobj_DataObject& Sel, std::int32_t Mode, const std::string& Tag) {
  const std::int32_t e = Sel.Est_ColCount();
  const std::int32_t m = Sel.Meas_ColCount();
  if (e == 0 || m == 0) return false;
  if (Tag == kUnpairedTestTag) {
    if (e > 1 && m > 1) return true;
    raise(errors::UnpairedTestColumns, "", texts::UnpairedTestColumns);
  }
  switch (Mode) {
    case Paired_Columns:
      return e == m;
    case Paired_rows:
      return e == m && e >= 3;
    case Unpaired_Average:
    case Unpaired_One_to_One:
      return (m == 1 && e > 1) || (e == 1 && m > 1);
    default:
      return false;  // no computation forms series for another mode
  }
}

namespace {
// The estimated row paired with row r, or 0 when that row has no complete
// estimate.
struct LaggedEstimates {
  const ODRINobj_DataObject& sel;
  std::int32_t shift, rows, cols;

  bool complete(std::int32_t r) const {
    const std::int64_t i = std::int64_t{r} - shift;
    if (i < 1 || i > rows) return false;
    for (std::int32_t j = 1; j <= cols; ++j)
      if (!isUsable(sel.Estimated(static_cast<std::int32_t>(i), j))) return false;
    return true;
  }
  double value(std::int32_t r, std::int32_t j) const { return sel.Estimated(r - shift, j); }
};
}  // namespace

Paired_Series Initialize(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN,
                         const std::string& Tag) {
  if (!Check_ColumnLayout(Sel, Mode, Tag))
    raise(errors::WrongColumnLayout, texts::InitializeSource, texts::WrongColumnLayout);

  Paired_Series p;
  p.Est_ColCount = Sel.Est_ColCount();
  p.Meas_RowCount = Sel.Meas_RowCount();
  p.Meas_ColCount = Sel.Meas_ColCount();
  p.Ind_RowCount = Sel.Ind_RowCount();
  const LaggedEstimates lag{Sel, ShiftN, Sel.Est_RowCount(), p.Est_ColCount};

  // The largest lagged row under which any estimate lands.
  if (const std::int32_t last = Sel.Last_UsableEstimatedRow(); last > 0)
    p.Last_LaggedRow = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{last} + ShiftN, 0, INT32_MAX));

  // Rows 1 to the larger of that row and Meas_RowCount are candidates; a
  // usable row has a usable measurement in column 1, so only those rows
  // need looking at.
  const std::int32_t R = std::max(p.Last_LaggedRow, p.Meas_RowCount);
  const bool hasIndependent = p.Ind_RowCount >= 1;
  std::vector<std::int32_t> usable;
  for (const std::int32_t r : Sel.Usable_MeasuredRows(1)) {
    if (r > R || !lag.complete(r)) continue;
    bool ok = true;
    for (std::int32_t j = 2; ok && j <= p.Meas_ColCount; ++j) ok = isUsable(Sel.Measured(r, j));
    if (ok && hasIndependent) ok = isUsable(Sel.Independent(r));
    if (ok) usable.push_back(r);
  }
  // The pair arrays cannot be sized for no pair.
  if (usable.empty()) raiseSubscriptOutOfRange();

  const auto n = static_cast<std::int32_t>(usable.size());
  p.Est_Values.resize(n, p.Est_ColCount);
  p.Meas_Values.resize(n, p.Meas_ColCount);
  p.Est_RowAverage.resize(n);
  p.Meas_RowAverage.resize(n);
  p.Ind_Values.resize(n);
  for (std::int32_t k = 1; k <= n; ++k) {
    const std::int32_t r = usable[static_cast<std::size_t>(k - 1)];
    double sum = 0;
    for (std::int32_t j = 1; j <= p.Est_ColCount; ++j) sum += p.Est_Values(k, j) = lag.value(r, j);
    p.Est_RowAverage(k) = checked(sum / p.Est_ColCount);
    sum = 0;
    for (std::int32_t j = 1; j <= p.Meas_ColCount; ++j) sum += p.Meas_Values(k, j) = Sel.Measured(r, j);
    p.Meas_RowAverage(k) = checked(sum / p.Meas_ColCount);
    if (hasIndependent) p.Ind_Values(k) = Sel.Independent(r);
  }
  p.N_Pairs = n;
  p.Pair_Bound = n;
  p.Col_Bound = std::max(p.Est_ColCount, p.Meas_ColCount);
  return p;
}

std::string Make_CellKey(std::int32_t Row, std::int32_t Col) { return std::to_string(Row) + "," + std::to_string(Col); }

}  // namespace odrin
