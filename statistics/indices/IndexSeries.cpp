/*
 * Pairs a data set through Initialize and lays the estimated and measured values out as series
 * according to the mode. For Unpaired_Average it also replaces the replicated side by its row
 * means and keeps each row's replicate standard error. weighting then supplies the replicate
 * weights that go with that layout.
 */
#include "statistics/indices/IndexSeries.h"

#include <algorithm>
#include <cmath>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Declarations.h"
#include "statistics/core/PublicRoutines.h"

namespace odrin {

namespace {

// Scatter of one row's k replicates: sqrt(k Sx2 - Sx^2 + offset) / sqrt(k - 1) / k.
// The measured side carries a tiny offset so identical replicates keep a
// positive error; rounding below zero counts as zero.
double replicateError(const Array2& values, std::int32_t row, double offset) {
  // Replicates 2 and 4 give k = 2, spread 2 * 20 - 36 = 4 and sqrt(4) / 1 / 2 = 1, which is the
  // standard error of their mean.
  const std::int32_t k = values.cols();
  double sum = 0, squares = 0;
  for (std::int32_t j = 1; j <= k; ++j) {
    sum += values(row, j);
    squares += values(row, j) * values(row, j);
  }
  const double spread = std::max(0.0, checked(k * squares - sum * sum + offset));
  return std::sqrt(spread) / std::sqrt(k - 1.0) / k;
}

constexpr double kMeasuredOffset = 1E-11;

}  // namespace

// The second weight is the replicate count when the estimates are replicated and 1 otherwise, and
// the third is the reverse; the first and last are always the replicate count. For example, three
// measured replicates give {3, 1, 3, 3}.
Weighting IndexSeries::weighting() const {
  if (mode != Unpaired_Average) return {};
  const double w = replicates;
  return {w, estReplicated ? w : 1.0, estReplicated ? 1.0 : w, w};
}

std::vector<double> IndexSeries::differences(const SeriesPairs& s) {
  std::vector<double> d(s.est.size());
  // s.meas must be at least as long as s.est, which sets the length.
  for (std::size_t k = 0; k < d.size(); ++k) d[k] = s.est[k] - s.meas[k];
  return d;
}

IndexSeries prepareIndexSeries(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN) {
  const Paired_Series p = Initialize(Sel, Mode, ShiftN, "");
  IndexSeries s;
  s.mode = Mode;
  s.nPairs = p.N_Pairs;
  const std::int32_t P = p.Pair_Bound, C = p.Col_Bound;
  const auto column = [](const Array2& a, std::int32_t col, std::int32_t rows) {
    std::vector<double> v(static_cast<std::size_t>(rows));
    for (std::int32_t k = 1; k <= rows; ++k) v[static_cast<std::size_t>(k - 1)] = a(k, col);
    return v;
  };
  const auto row = [](const Array2& a, std::int32_t r, std::int32_t cols) {
    std::vector<double> v(static_cast<std::size_t>(cols));
    for (std::int32_t k = 1; k <= cols; ++k) v[static_cast<std::size_t>(k - 1)] = a(r, k);
    return v;
  };
  // P is the row bound and C the column bound: Paired_Columns gives C series of P pairs each, and
  // Paired_rows gives P series of C pairs each.
  switch (Mode) {
    case Paired_Columns:
      for (std::int32_t c = 1; c <= C; ++c)
        s.series.push_back({column(p.Est_Values, c, P), column(p.Meas_Values, c, P)});
      break;
    case Paired_rows:
      for (std::int32_t r = 1; r <= P; ++r) s.series.push_back({row(p.Est_Values, r, C), row(p.Meas_Values, r, C)});
      break;
    case Unpaired_Average: {
      // Equal column counts make the measured side the replicated one.
      s.estReplicated = p.Est_ColCount > p.Meas_ColCount;
      s.replicates = std::max(p.Est_ColCount, p.Meas_ColCount);
      SeriesPairs one{column(p.Est_Values, 1, P), column(p.Meas_Values, 1, P)};
      const Array1& means = s.estReplicated ? p.Est_RowAverage : p.Meas_RowAverage;
      // averaged refers into one's own vector, so the row means are written into the series in
      // place; this must happen before one is moved into s.series.
      std::vector<double>& averaged = s.estReplicated ? one.est : one.meas;
      const Array2& replicated = s.estReplicated ? p.Est_Values : p.Meas_Values;
      s.replicateSE.resize(static_cast<std::size_t>(P));
      for (std::int32_t k = 1; k <= P; ++k) {
        averaged[static_cast<std::size_t>(k - 1)] = means(k);
        s.replicateSE[static_cast<std::size_t>(k - 1)] =
            replicateError(replicated, k, s.estReplicated ? 0.0 : kMeasuredOffset);
      }
      s.series.push_back(std::move(one));
      break;
    }
    default:  // Unpaired_One_to_One; the pairing admits no other mode
      s.estReplicated = p.Est_ColCount > p.Meas_ColCount;
      // Each column of the replicated side is compared with column 1 of the single side.
      for (std::int32_t c = 1; c <= C; ++c)
        s.series.push_back(
            {column(p.Est_Values, s.estReplicated ? c : 1, P), column(p.Meas_Values, s.estReplicated ? 1 : c, P)});
      break;
  }
  return s;
}

}  // namespace odrin
