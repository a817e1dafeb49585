/*
 * Prepares what the evaluation of a run compares. EvalVariableIndex finds the chosen output
 * variable and ExtractSimulatedSeries copies its chart column into day-labelled rows.
 * FitRegression fits simulated on measured values over the matched pairs of an EvaluationState and
 * records the analysis of variance. FormatIndex and RegressionLabel turn the results into the
 * texts shown.
 */
#include "main/calibration/Evaluation.h"

#include "main/calibration/RegPol.h"

namespace qelm::calibration {

namespace {

// Every pair weighs the same: the σ of each measured value.
constexpr double kPairSigma = 0.2;
constexpr int kLineTerms = 2;  // intercept and slope

}  // namespace

std::optional<int> EvalVariableIndex(const window::RunState& state, const std::string& text) {
  for (int k = 1; k <= kEvalVariableCount; ++k)
    if (!text.empty() && state.OutputVariableNames[static_cast<std::size_t>(k)] == text) return k;
  return std::nullopt;
}

std::optional<SeriesTable> ExtractSimulatedSeries(const window::RunState& state, int variable) {
  const int days = state.FinalDate - state.InitialDate + 1;
  // The chart table holds one row per simulated day and an empty last row.
  if (days < 1 || state.ChartMainData.size() != static_cast<std::size_t>(days) + 1) return std::nullopt;
  if (variable < 1 || variable > kEvalVariableCount) return std::nullopt;
  SeriesTable series(static_cast<std::size_t>(days));
  for (int r = 0; r < days; ++r) {
    SeriesRow& row = series[static_cast<std::size_t>(r)];
    // Variable k is column k - 1 of the chart table.
    row.simulated = state.ChartMainData[static_cast<std::size_t>(r)][static_cast<std::size_t>(variable - 1)];
    row.day = static_cast<float>(state.InitialDate + r);
  }
  return series;
}

bool FitRegression(EvaluationState& state) {
  state.Regression = RegressionFit{};
  // Both vectors are one-based as LFIT reads them, with element 0 a placeholder, so n counts the
  // matched pairs only.
  Vector x(1, 0.0), y(1, 0.0);
  for (const Pair& p : state.PairedSeries)
    if (p.matched) x.push_back(p.measured), y.push_back(p.simulated);
  const int n = static_cast<int>(x.size()) - 1;
  // Fitted values are cleared first, so unmatched pairs and a failed fit leave 0.
  for (Pair& p : state.PairedSeries) p.fitted = 0;

  RegPol reg;
  Vector sigma(x.size(), kPairSigma);
  Vector a(kLineTerms + 1, 0.0);
  std::vector<int> lista(kLineTerms + 1, 0);
  for (int k = 1; k <= kLineTerms; ++k) lista[static_cast<std::size_t>(k)] = k;
  Matrix covar = MakeMatrix(kLineTerms, kLineTerms);
  double chisq = 0;
  // n is tested first, so LFIT never sees an empty series; on failure Regression keeps its reset
  // values, fitted false and mark "n.a.".
  if (n < 1 || reg.LFIT(x, y, sigma, n, a, kLineTerms, lista, kLineTerms, covar, chisq) != FitStatus::Ok) return false;

  RegressionFit& fit = state.Regression;
  fit.fitted = true;
  fit.intercept = a[1];
  fit.slope = a[2];
  const AnovaResult anova = RegPol::ANOVARegPol(x, y, kLineTerms, a);
  fit.r2 = anova.r2;
  fit.f = anova.f;
  fit.pf = anova.pf;
  fit.mark = anova.mark;
  for (Pair& p : state.PairedSeries)
    if (p.matched) p.fitted = static_cast<float>(double(p.measured) * a[2] + a[1]);
  return true;
}

std::string FormatIndex(const std::optional<double>& value, const char* pattern, const platform::NumberFormat& fmt) {
  return value ? fmt.formatFixed(*value, pattern) : std::string(kNotAvailable);
}

std::string RegressionLabel(const RegressionFit& fit, const platform::NumberFormat& fmt) {
  return "R2=" + FormatIndex(fit.r2, "#.##", fmt) + "; F=" + FormatIndex(fit.f, "#.####", fmt) + "(" + fit.mark + ")";
}

}  // namespace qelm::calibration
