#include "main/calibration/Pairing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "main/calibration/ObjectiveFunctions.h"

namespace qelm::calibration {

namespace {

// A cell's number as single precision; `outOfRange` is set when the cell
// holds a number that is not finite as a 32-bit value (a workbook's numeric
// cell can hold NaN, an infinity or 1E+300).
std::optional<float> CellNumber(const platform::Grid& grid, int col, int row, bool& outOfRange) {
  const auto v = grid.value(col, row);
  if (!v) return std::nullopt;
  if (!std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) {
    outOfRange = true;
    return std::nullopt;
  }
  return static_cast<float>(*v);
}

// The first series row of the day, searched from the first row.
const SeriesRow* RowOfDay(const SeriesTable& series, float day) {
  const auto it = std::find_if(series.begin(), series.end(), [day](const SeriesRow& r) { return r.day == day; });
  return it == series.end() ? nullptr : &*it;
}

}  // namespace

int MatchedCount(const PairsTable& pairs) {
  return static_cast<int>(std::count_if(pairs.begin(), pairs.end(), [](const Pair& p) { return p.matched; }));
}

std::vector<MeasuredRow> ReadMeasuredGrid(const platform::Grid& grid) {
  std::vector<MeasuredRow> rows;
  const int last = grid.lastDataRow();
  for (int r = 2; r <= last; ++r) {
    if (grid.text(1, r).empty() && grid.text(2, r).empty() && !grid.value(1, r) && !grid.value(2, r)) continue;
    MeasuredRow m{r, {}, {}};
    m.day = CellNumber(grid, 1, r, m.outOfRange);
    m.value = CellNumber(grid, 2, r, m.outOfRange);
    rows.push_back(m);
  }
  return rows;
}

std::vector<int> UnreadableRows(const std::vector<MeasuredRow>& rows) {
  std::vector<int> bad;
  for (const auto& r : rows)
    if ((!r.day || !r.value) && !r.outOfRange) bad.push_back(r.gridRow);
  return bad;
}

std::vector<int> OutOfRangeRows(const std::vector<MeasuredRow>& rows) {
  std::vector<int> bad;
  for (const auto& r : rows)
    if (r.outOfRange) bad.push_back(r.gridRow);
  return bad;
}

std::vector<int> UnsimulatedDayRows(const std::vector<MeasuredRow>& rows, const PairsTable& pairs,
                                    std::size_t* examined) {
  // Pair i is row i's (PairRows keeps the order, and a grid gives each of
  // its rows once): its own cells tell whether the day was the reason,
  // without searching the other rows for its grid row.
  const std::size_t n = std::min(rows.size(), pairs.size());
  std::vector<int> outside;
  for (std::size_t i = 0; i < n; ++i)
    if (!pairs[i].matched && rows[i].day && rows[i].value) outside.push_back(pairs[i].gridRow);
  if (examined) *examined += n;
  return outside;
}

PairsTable PairRows(const std::vector<MeasuredRow>& rows, const SeriesTable& series) {
  PairsTable pairs;
  pairs.reserve(rows.size());
  for (const auto& m : rows) {
    Pair p;
    p.gridRow = m.gridRow;
    if (m.value) p.measured = *m.value;
    if (m.day && m.value)
      if (const SeriesRow* s = RowOfDay(series, *m.day)) {
        p.simulated = s->simulated;
        p.matched = true;
      }
    pairs.push_back(p);
  }
  return pairs;
}

void AttachMeasuredValues(const std::vector<MeasuredRow>& rows, SeriesTable& series) {
  for (const auto& m : rows) {
    if (!m.day || !m.value) continue;
    const auto it = std::find_if(series.begin(), series.end(), [&](const SeriesRow& r) { return r.day == *m.day; });
    if (it == series.end()) continue;
    it->measured = *m.value;
    it->hasMeasured = true;
  }
}

void PairMeasuredSimulated(const platform::Grid& sprMeasured, EvaluationState& state) {
  state.PairedSeries = PairRows(ReadMeasuredGrid(sprMeasured), state.EvalSeries);
}

void PairMeasuredSimulated2(const platform::Grid& sprMeasured2, EvaluationState& state) {
  state.PairedSeries2 = PairRows(ReadMeasuredGrid(sprMeasured2), state.EvalSeries2);
}

void MatchedSeries(const PairsTable& pairs, std::vector<double>& sim, std::vector<double>& obs) {
  sim.assign(1, 0.0);
  obs.assign(1, 0.0);
  for (const auto& p : pairs) {
    if (!p.matched) continue;
    sim.push_back(p.simulated);
    obs.push_back(p.measured);
  }
}

void ComputeFitIndices(EvaluationState& state) {
  std::vector<double> sim, obs;
  MatchedSeries(state.PairedSeries, sim, obs);
  clsObjectiveFunctions f;
  f.ObjectiveFunction(sim, obs);
  state.FitRMSE = f.GetRMSE();
  state.FitRRMSE = f.GetRRMSE();
  state.FitEF = f.GetEF();
  state.FitCRM = f.GetCRM();
  state.FitRRMSEcv = f.GetRRMSEcvLastPoint();
}

void ComputeCalibrationIndices(EvaluationState& state) {
  std::vector<double> sim, obs;
  MatchedSeries(state.PairedSeries2, sim, obs);
  clsObjectiveFunctions f;
  f.ObjectiveFunction(sim, obs);
  state.FitRRMSE2 = f.GetRRMSE();
  state.FitRRMSEcv = f.GetRRMSEcvLastPoint();
}

}  // namespace qelm::calibration
