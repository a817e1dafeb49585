#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "main/calibration/Pairing.h"

using namespace qelm::calibration;
using qelm::platform::Grid;

namespace {

// Simulated days 120 to 125 (the run's first to last day), value 10 * (day - 119).
SeriesTable Season() {
  SeriesTable s;
  for (int d = 120; d <= 125; ++d) s.push_back({static_cast<float>(10 * (d - 119)), 0, false, static_cast<float>(d)});
  return s;
}

// A measured grid: heading row, then (day, value) texts from row 2.
Grid Measured(const std::vector<std::pair<std::string, std::string>>& rows) {
  Grid g("sprMeasured", 10, 400);
  g.setText(1, 1, "DOY");
  g.setText(2, 1, "AGB");
  int r = 2;
  for (const auto& [day, value] : rows) {
    g.setText(1, r, day);
    g.setText(2, r, value);
    ++r;
  }
  return g;
}

TEST(Pairing, EveryMeasuredRowPairsWithTheSimulatedValueOfItsDay) {
  const struct {
    const char* day;
    const char* value;
    bool matched;
    float simulated;
  } cases[] = {
      {"120", "9", true, 10},                             // the first simulated day pairs too
      {"125", "61", true, 60},                            // the last simulated day
      {"126", "1", false, 0},                             // the day after the last is not simulated
      {"119", "1", false, 0},                             // nor the day before the first
      {"0", "3", false, 0},    {"122", "125", true, 30},  // a value equal to a later day's number
      {"122", "31", true, 30},                            // the same day twice: both pair
      {"12x", "5", false, 0},                             // a day that is not a number
      {"123", "", false, 0},                              // a missing value
  };
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& c : cases) rows.emplace_back(c.day, c.value);
  EvaluationState state;
  state.EvalSeries = Season();
  PairMeasuredSimulated(Measured(rows), state);
  ASSERT_EQ(state.PairedSeries.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Pair& p = state.PairedSeries[i];
    EXPECT_EQ(p.gridRow, static_cast<int>(i) + 2);
    EXPECT_EQ(p.matched, cases[i].matched) << cases[i].day;
    EXPECT_EQ(p.simulated, cases[i].simulated) << cases[i].day;
  }
  EXPECT_EQ(MatchedCount(state.PairedSeries), 4);
  EXPECT_EQ(UnreadableRows(ReadMeasuredGrid(Measured(rows))), (std::vector<int>{9, 10}));
}

TEST(Pairing, BlankRowsAreNotMeasuredRows) {
  Grid g = Measured({{"121", "2"}, {"", ""}, {"123", "4"}});
  const auto rows = ReadMeasuredGrid(g);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].gridRow, 4);
  EXPECT_TRUE(ReadMeasuredGrid(Measured({})).empty());
}

TEST(Pairing, MeasuredValuesAreAttachedToTheirDays) {
  SeriesTable s = Season();
  AttachMeasuredValues(ReadMeasuredGrid(Measured({{"120", "8.5"}, {"124", "47"}, {"300", "1"}, {"x", "2"}})), s);
  EXPECT_TRUE(s[0].hasMeasured);
  EXPECT_FLOAT_EQ(s[0].measured, 8.5f);
  EXPECT_TRUE(s[4].hasMeasured);
  EXPECT_FLOAT_EQ(s[4].measured, 47);
  int attached = 0;
  for (const auto& r : s) attached += r.hasMeasured;
  EXPECT_EQ(attached, 2);
}

TEST(Pairing, NumbersFollowTheGridsRegionalRules) {
  const qelm::platform::NumberFormat comma(',');
  Grid g = Measured({{"121", "2,5"}});
  g.setNumberFormat(&comma);
  EvaluationState state;
  state.EvalSeries = Season();
  PairMeasuredSimulated(g, state);
  ASSERT_EQ(state.PairedSeries.size(), 1u);
  EXPECT_FLOAT_EQ(state.PairedSeries[0].measured, 2.5f);
}

// Unmatched rows take no part: the indices are those of the matched pairs
// alone (the worked example 2, 4, 6 against 1, 4, 7).
TEST(Pairing, UnmatchedRowsAreLeftOutOfTheIndices) {
  SeriesTable s;
  for (int d = 1; d <= 3; ++d) s.push_back({static_cast<float>(2 * d), 0, false, static_cast<float>(d)});
  EvaluationState state;
  state.EvalSeries = s;
  PairMeasuredSimulated(Measured({{"1", "1"}, {"9", "5"}, {"2", "4"}, {"3", "7"}, {"0", "2"}}), state);
  ComputeFitIndices(state);
  EXPECT_NEAR(*state.FitRMSE, 0.816497, 5e-7);
  EXPECT_NEAR(*state.FitRRMSE, 20.41241, 5e-6);
  EXPECT_NEAR(*state.FitEF, 0.888889, 5e-7);
  EXPECT_NEAR(*state.FitCRM, 0, 1e-12);
  EXPECT_NEAR(*state.FitRRMSEcv, 28.10472, 5e-6);
}

TEST(Pairing, TheCalibrationFormUsesTheSecondTables) {
  EvaluationState state;
  state.EvalSeries2 = Season();
  PairMeasuredSimulated2(Measured({{"120", "10"}, {"121", "10"}}), state);
  ComputeCalibrationIndices(state);
  // Simulated 10 and 20 against 10 and 10: RMSE sqrt(50), RRMSE 70.71068;
  // last pair 20 / 10: 100 * 5 / 15.
  EXPECT_NEAR(*state.FitRRMSE2, 70.710678, 5e-6);
  EXPECT_NEAR(*state.FitRRMSEcv, 70.710678 + 100.0 / 3, 5e-6);
  EXPECT_FALSE(state.FitRRMSE.has_value());
}

TEST(Pairing, NoMeasuredRowsGiveNoIndices) {
  EvaluationState state;
  state.EvalSeries = Season();
  PairMeasuredSimulated(Measured({{"200", "3"}}), state);
  ComputeFitIndices(state);
  EXPECT_EQ(state.PairedSeries.size(), 1u);
  EXPECT_FALSE(state.FitRMSE || state.FitRRMSE || state.FitEF || state.FitCRM || state.FitRRMSEcv);
}

}  // namespace

namespace {

// Numbers single precision cannot hold (a workbook's numeric cell can hold
// NaN, an infinity or 1E+300) pair with nothing and are named apart from
// texts that are no numbers.
TEST(Pairing, NumbersBeyondSinglePrecisionPairWithNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double day, value;
  } cells[] = {{121, nan}, {122, inf}, {123, -inf}, {124, 1e39}, {125, 1e300}, {nan, 5}, {1e39, 5}, {121, 3.4e38}};
  Grid g("sprMeasured", 10, 400);
  g.setText(1, 1, "DOY");
  int r = 2;
  for (const auto& c : cells) {
    g.setNumber(1, r, c.day);
    g.setNumber(2, r, c.value);
    ++r;
  }
  g.setText(1, r, "abc");
  g.setText(2, r, "1");
  const auto rows = ReadMeasuredGrid(g);
  EXPECT_EQ(OutOfRangeRows(rows), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(UnreadableRows(rows), std::vector<int>{10});
  const PairsTable pairs = PairRows(rows, Season());
  ASSERT_EQ(pairs.size(), 9u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_FALSE(pairs[i].matched) << i;
  // The largest single-precision magnitudes are still numbers.
  EXPECT_TRUE(pairs[7].matched);
  EXPECT_EQ(pairs[7].measured, 3.4e38f);
}

}  // namespace
