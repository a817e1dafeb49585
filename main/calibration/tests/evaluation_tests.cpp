/*
 * Tests for picking an output variable by its exact name in a finished run, reading that
 * variable's simulated values day by day from the chart rows, fitting a least-squares line of
 * simulated on measured values with R2, F and its probability, and writing those results as text
 * with a NumberFormat. FinishedRun builds a run of days 120 to 124 whose chart cell (row r, column
 * c) holds 10c + r, so every value read back shows both its day and its column. WithPairs builds
 * matched pairs whose grid rows count up from 2.
 */
#include <gtest/gtest.h>

#include <memory>

#include "main/calibration/Evaluation.h"

using namespace qelm::calibration;
using qelm::window::RunState;

namespace {

// The order gives each name its index: the name at position k - 1 is variable k.
const char* const kNames[] = {
    "DVS (-)",    "AGB tot (tAGB/ha)", "AGB panicles (tAGB/ha)", "AGB leaves (tAGB/ha)", "AGB stems (tAGB/ha)",
    "GAI (m2/m2)"};

// A finished run of days 120 to 124: chart rows 0..4 and the empty last row.
std::unique_ptr<RunState> FinishedRun() {
  auto s = std::make_unique<RunState>();
  s->InitialDate = 120;
  s->FinalDate = 124;
  // Names are stored from slot 1 to 6, so slot 0 of OutputVariableNames stays unused.
  for (int k = 1; k <= 6; ++k) s->OutputVariableNames[static_cast<std::size_t>(k)] = kNames[k - 1];
  // Six rows for five days, with the sixth left empty as a finished run's last row.
  s->ChartMainData.assign(6, {});
  for (std::size_t r = 0; r < 5; ++r)
    for (std::size_t c = 0; c < 6; ++c) s->ChartMainData[r][c] = static_cast<float>(10 * c + r);
  return s;
}

// Pairs of (measured, simulated), all matched.
EvaluationState WithPairs(std::initializer_list<std::pair<float, float>> pairs) {
  EvaluationState state;
  int row = 2;
  // Each Pair takes its grid row, the measured and simulated values, matched set to true, and a
  // fitted value of 0.
  for (auto [m, s] : pairs) state.PairedSeries.push_back({row++, m, s, true, 0});
  return state;
}

TEST(Evaluation, TheVariableIsOneOfTheSixNamesExactly) {
  const auto run = FinishedRun();
  // Only an exact, case-sensitive match counts: "dvs (-)" and the prefix "AGB tot" both give no
  // index.
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(EvalVariableIndex(*run, kNames[k - 1]), k);
  for (const char* other : {"", "dvs (-)", "Sterility Index", "AGB tot"})
    EXPECT_FALSE(EvalVariableIndex(*run, other).has_value()) << other;
}

TEST(Evaluation, TheSeriesHoldsTheSimulatedDaysFirstToLast) {
  const auto run = FinishedRun();
  const auto series = ExtractSimulatedSeries(*run, 2);
  ASSERT_TRUE(series.has_value());
  ASSERT_EQ(series->size(), 5u);
  for (std::size_t r = 0; r < 5; ++r) {
    // Row r is day 120 + r, and variable 2 reads chart column 1, so its value is 10 + r.
    EXPECT_EQ((*series)[r].day, 120.0f + static_cast<float>(r));
    EXPECT_EQ((*series)[r].simulated, 10.0f + static_cast<float>(r));
    EXPECT_FALSE((*series)[r].hasMeasured);
  }
}

TEST(Evaluation, NoSeriesWithoutAFinishedRun) {
  EXPECT_FALSE(ExtractSimulatedSeries(RunState{}, 1).has_value());
  auto changed = FinishedRun();
  // A final date that no longer agrees with the five chart rows counts as an unfinished run.
  changed->FinalDate = 200;  // dates read again, the run did not finish
  EXPECT_FALSE(ExtractSimulatedSeries(*changed, 1).has_value());
  // Variable 7 lies beyond the six names.
  EXPECT_FALSE(ExtractSimulatedSeries(*FinishedRun(), 7).has_value());
}

TEST(Evaluation, TheLineOfSimulatedOnMeasuredValues) {
  // Measured mean 3 and simulated mean 4 give Sxx 10, Sxy 6 and Syy 6, so the slope is 0.6 and the
  // intercept is 4 - 1.8 = 2.2. R2 is 36 / 60 = 0.6, and F is 0.6 / 0.4 times 3 degrees of freedom
  // = 4.5.
  EvaluationState state = WithPairs({{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 5}});
  state.PairedSeries.push_back({7, 9, 0, false, 0});  // unmatched: not in the fit
  ASSERT_TRUE(FitRegression(state));
  const RegressionFit& fit = state.Regression;
  EXPECT_NEAR(*fit.intercept, 2.2, 1e-9);
  EXPECT_NEAR(*fit.slope, 0.6, 1e-9);
  EXPECT_NEAR(*fit.r2, 0.6, 1e-9);
  EXPECT_NEAR(*fit.f, 4.5, 1e-8);
  EXPECT_NEAR(*fit.pf, 0.12403, 5e-6);
  // p(F) 0.124 is above 0.05, so the mark is "ns".
  EXPECT_EQ(fit.mark, "ns");
  // The fitted values are 2.2 + 0.6 x 1 = 2.8 and 2.2 + 0.6 x 5 = 5.2; the unmatched pair keeps
  // its fitted value of 0.
  EXPECT_FLOAT_EQ(state.PairedSeries[0].fitted, 2.8f);
  EXPECT_FLOAT_EQ(state.PairedSeries[4].fitted, 5.2f);
  EXPECT_EQ(state.PairedSeries[5].fitted, 0);
  EXPECT_EQ(RegressionLabel(fit, qelm::platform::NumberFormat::classic()), "R2=0.60; F=4.5000(ns)");
}

TEST(Evaluation, EqualMeasuredValuesGiveNoLine) {
  // With equal measured values Sxx is 0, so there is no slope to divide by, and every field stays
  // empty.
  EvaluationState state = WithPairs({{0.1f, 2}, {0.1f, 3}, {0.1f, 4}});
  EXPECT_FALSE(FitRegression(state));
  EXPECT_FALSE(state.Regression.slope || state.Regression.intercept || state.Regression.r2 || state.Regression.pf);
  EXPECT_EQ(RegressionLabel(state.Regression, qelm::platform::NumberFormat::classic()), "R2=n.a.; F=n.a.(n.a.)");
  EvaluationState none;
  EXPECT_FALSE(FitRegression(none));
}

TEST(Evaluation, TwoPairsGiveALineWithoutAnFTest) {
  // Two points fit exactly but leave 0 residual degrees of freedom, so there is no F.
  EvaluationState state = WithPairs({{1, 1}, {2, 3}});
  ASSERT_TRUE(FitRegression(state));
  EXPECT_NEAR(*state.Regression.slope, 2, 1e-12);
  EXPECT_FALSE(state.Regression.f.has_value());
  EXPECT_EQ(RegressionLabel(state.Regression, qelm::platform::NumberFormat::classic()), "R2=1.00; F=n.a.(n.a.)");
}

// A fit whose probability lies between 0.01 and 0.05 keeps the blank of its
// mark: x 1..5 against y 1, 2, 3, 5, 4 gives slope 0.9, R2 0.81,
// F 12.78947, p 0.03739 (worked by hand).
TEST(Evaluation, TheLabelKeepsTheBlankOfTheMark) {
  EvaluationState state = WithPairs({{1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 4}});
  ASSERT_TRUE(FitRegression(state));
  // The mark starts with a blank, and the label copies that blank inside the parentheses.
  EXPECT_EQ(state.Regression.mark, " +");
  EXPECT_EQ(RegressionLabel(state.Regression, qelm::platform::NumberFormat::classic()), "R2=0.81; F=12.7895( +)");
  const qelm::platform::NumberFormat comma(',');
  // The comma format changes the separator in R2 and in F alike.
  EXPECT_EQ(RegressionLabel(state.Regression, comma), "R2=0,81; F=12,7895( +)");
}

TEST(Evaluation, IndicesWithoutValueShowNotAvailable) {
  const auto& fmt = qelm::platform::NumberFormat::classic();
  // The number of # after the point sets the decimals: two for "###.##".
  EXPECT_EQ(FormatIndex(std::nullopt, "###.##", fmt), "n.a.");
  EXPECT_EQ(FormatIndex(20.412414, "###.##", fmt), "20.41");
}

// Every index is written with a zero before the separator and the column's
// decimals: never ".89", "-.27" or a lone "." for a p(F) that rounds to 0.
TEST(Evaluation, IndicesShowALeadingZeroAndTheirDecimals) {
  const auto& fmt = qelm::platform::NumberFormat::classic();
  const struct {
    double value;
    const char* pattern;
    const char* shown;
  } cases[] = {{0.888889, "###.##", "0.89"},  {-0.27, "###.##", "-0.27"}, {0.12402706, "#.####", "0.1240"},
               {0.00001, "#.####", "0.0000"}, {-0.001, "###.##", "0.00"}, {2, "###.##", "2.00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatIndex(c.value, c.pattern, fmt), c.shown) << c.value;
}

}  // namespace
