#pragma once
// Measured data against a simulated series: a measured-data grid holds a
// heading row, then one row per observation with the day of year in column
// 1 and the value in column 2. Each measured row pairs with the simulated
// value of its day; the pairs feed the agreement indices, the regression
// and every calibration objective.
#include <cstddef>
#include <optional>
#include <vector>

#include "main/calibration/EvaluationState.h"
#include "platform/grid/Grid.h"

namespace qelm::calibration {

// One data row of a measured grid; a cell that is empty, not a number, or
// a number that is not finite in single precision (NaN, infinite, beyond
// about 3.4E+38) has no value.
struct MeasuredRow {
  int gridRow = 0;
  std::optional<float> day, value;
  bool outOfRange = false;  // a cell holds a number that single precision cannot hold
  bool operator==(const MeasuredRow&) const = default;
};

// Rows 2 to the last row holding data; rows with both cells empty are
// skipped.
std::vector<MeasuredRow> ReadMeasuredGrid(const platform::Grid& grid);

// The grid rows whose day or value is not a number.
std::vector<int> UnreadableRows(const std::vector<MeasuredRow>& rows);
// The grid rows whose day or value is a number single precision cannot
// hold (NaN, infinite, beyond its range).
std::vector<int> OutOfRangeRows(const std::vector<MeasuredRow>& rows);

// The grid rows of the pairs left unmatched although their measured row
// holds a day and a value: days the series does not hold. `pairs` are those
// PairRows made of `rows` as ReadMeasuredGrid reads them; `examined`, when
// given, grows by the rows looked at.
std::vector<int> UnsimulatedDayRows(const std::vector<MeasuredRow>& rows, const PairsTable& pairs,
                                    std::size_t* examined = nullptr);

// One pair per measured row, in order: the measured value and the
// simulated value of the same day, searched over every row of the series.
// A row whose day is not simulated, or whose cells are not numbers, stays
// unmatched.
PairsTable PairRows(const std::vector<MeasuredRow>& rows, const SeriesTable& series);

// Writes each measured value into the series row of its day.
void AttachMeasuredValues(const std::vector<MeasuredRow>& rows, SeriesTable& series);

// The pairing of the evaluation and of the single-experiment calibrations:
// biomass (or the evaluated variable) in sprMeasured against EvalSeries, and
// leaf area in sprMeasured2 against EvalSeries2. The multi-experiment
// calibration passes the grids of its experiment.
void PairMeasuredSimulated(const platform::Grid& sprMeasured, EvaluationState& state);
void PairMeasuredSimulated2(const platform::Grid& sprMeasured2, EvaluationState& state);

// Agreement indices of the matched pairs: RMSE, RRMSE, EF, CRM and RRMSE +
// CV on the last point into the Fit fields; the calibration form keeps the
// leaf-area RRMSE in FitRRMSE2 and overwrites FitRRMSEcv.
void ComputeFitIndices(EvaluationState& state);
void ComputeCalibrationIndices(EvaluationState& state);

// The one-based simulated and observed series of the matched pairs.
void MatchedSeries(const PairsTable& pairs, std::vector<double>& sim, std::vector<double>& obs);

}  // namespace qelm::calibration
