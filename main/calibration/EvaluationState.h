#pragma once
// What the comparison of simulated with measured data keeps beside the run
// state: the simulated series with their measured values, the pairs
// tables and the results of the last evaluation. Shared by the evaluation
// of a run and every calibration step.
#include <optional>
#include <string>
#include <vector>

namespace qelm::calibration {

// One simulated day of a series table.
struct SeriesRow {
  float simulated = 0;
  float measured = 0;  // the measured value of that day, when there is one
  bool hasMeasured = false;
  float day = 0;  // day of year
};
// One row per simulated day, InitialDate to FinalDate, in order.
using SeriesTable = std::vector<SeriesRow>;

// One measured row with the simulated value of its day.
struct Pair {
  int gridRow = 0;  // the measured grid's row
  float measured = 0;
  float simulated = 0;
  // False when the row's day is not simulated or its cells are not
  // numbers: such a row stays in the table but takes no part in any index.
  bool matched = false;
  float fitted = 0;  // intercept + slope * measured, after a regression
};
// One row per measured data row, in grid order.
using PairsTable = std::vector<Pair>;

// The line of simulated on measured values and its analysis of variance;
// an index without a value is shown as "n.a.".
struct RegressionFit {
  bool fitted = false;  // false when the pairs give no unique line
  std::optional<double> slope, intercept, r2, f, pf;
  std::string mark = "n.a.";
};

struct EvaluationState {
  SeriesTable EvalSeries, EvalSeries2;
  PairsTable PairedSeries, PairedSeries2;
  std::optional<double> FitRMSE, FitRRMSE, FitEF, FitCRM, FitRRMSE2, FitRRMSEcv;
  RegressionFit Regression;  // FitSlope, FitIntercept, FitR2, FitPF and the F statistic
  // The fitting-grid row that the next evaluated run fills, and the number
  // of the parameter combination it saves.
  int FitRow = 1;
};

// The matched pairs of a table (those that count in the statistics).
int MatchedCount(const PairsTable& pairs);

}  // namespace qelm::calibration
