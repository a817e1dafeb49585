#pragma once
// The computations of the evaluation of a run: the chosen output variable
// as a series of simulated days, the straight line of simulated on
// measured values with its analysis of variance, and the texts that show
// the results.
#include <optional>
#include <string>

#include "main/calibration/EvaluationState.h"
#include "main/window/run/RunState.h"
#include "platform/format/NumberFormat.h"

namespace qelm::calibration {

// The number of output variables that can be evaluated (the first of the
// run's output variable names).
inline constexpr int kEvalVariableCount = 6;

// The position (1 to 6) of the variable among the run's output variable
// names, compared exactly; none when the text names no variable.
std::optional<int> EvalVariableIndex(const window::RunState& state, const std::string& text);

// The variable's simulated days InitialDate to FinalDate of the last run,
// each row labelled with its day; none when the run state holds no chart
// table of that period (no run yet, or a run that did not finish).
std::optional<SeriesTable> ExtractSimulatedSeries(const window::RunState& state, int variable);

// The line of simulated (y) on measured (x) values over the matched pairs,
// equal weights for every pair, with its analysis of variance; fills
// state.Regression and the fitted value of every matched pair. Returns
// false when the pairs give no unique line (fewer than two distinct
// measured values): the fit is then left without values.
bool FitRegression(EvaluationState& state);

// An index as the grid and labels show it: the pattern's decimals, always
// written, with a zero before the separator ("0.71", never ".71" or a lone
// "."), or "n.a." when the index has no value.
inline constexpr const char* kNotAvailable = "n.a.";
std::string FormatIndex(const std::optional<double>& value, const char* pattern, const platform::NumberFormat& fmt);
// The fitting grid's pattern of the RRMSE, by which the calibration also
// shows its objectives ("0.53").
inline constexpr const char* kRRMSEPattern = "###.##";

// "R2=0.60; F=4.5000(ns)": R2 with "#.##", F with "#.####" and the mark.
std::string RegressionLabel(const RegressionFit& fit, const platform::NumberFormat& fmt);

}  // namespace qelm::calibration
