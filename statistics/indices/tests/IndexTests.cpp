/*
 * Checks ODRINobj_Index against small data sets whose results can be worked out by hand. It covers
 * single indices, the per-series record (values, mean, standard error, t, limits and notes), the
 * error numbers raised for unsuitable layouts, the systematic and unsystematic parts from LS and
 * RMA lines, and LOFIT against measured replicates. makeData takes the estimated columns, then the
 * measured columns, and optionally the independent values. A series holding kMissing marks an
 * undefined result, and EXPECT_LT against kMissing is used to check that a value is defined.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "statistics/core/F_TSubs.h"
#include "statistics/core/tests/TestData.h"
#include "statistics/indices/ODRINobj_Index.h"

using namespace odrin;
using namespace odrin::testing;

namespace {

using Member = ODRINvar_Index (ODRINobj_Index::*)(const ODRINobj_DataObject&, std::int32_t, std::int32_t, double);
using Components = ODRINvar_IndexComponents (ODRINobj_Index::*)(const ODRINobj_DataObject&, std::int32_t, std::int32_t,
                                                                std::int32_t, double);

// Builds a fresh index for each call, so nothing such as the observation count carries over
// between cases. It passes 0 and the default probability level, and reads the 1-based series
// value.
double value(Member m, const ODRINobj_DataObject& d, std::int32_t mode = Paired_Columns, int series = 1) {
  ODRINobj_Index index;
  return (index.*m)(d, mode, 0, kDefaultProbLevel).Value(series);
}

struct Expected {
  const char* name;
  Member member;
  double value;
};

}  // namespace

// With every difference zero, the error indices give exactly 0 and D, EF and EF1 give exactly 1.
// Prob_t has no value.
TEST(BasicIndices, PerfectAgreement) {
  const ODRINobj_DataObject d = makeData({{1, 2, 4, 7}}, {{1, 2, 4, 7}});
  const Expected cases[] = {
      {"RMSE", &ODRINobj_Index::RMSE, 0},
      {"CD", &ODRINobj_Index::CD, 0},
      {"CRM", &ODRINobj_Index::CRM, 0},
      {"E", &ODRINobj_Index::E, 0},
      {"EFperc", &ODRINobj_Index::EFperc, 0},
      {"FB", &ODRINobj_Index::FB, 0},
      {"GASD", &ODRINobj_Index::GASD, 0},
      {"GSD", &ODRINobj_Index::GSD, 0},
      {"MAE", &ODRINobj_Index::MAE, 0},
      {"MaxAbsEperc", &ODRINobj_Index::MaxAbsEperc, 0},
      {"MaxAbsErr", &ODRINobj_Index::MaxAbsErr, 0},
      {"MaxE", &ODRINobj_Index::MaxE, 0},
      {"MaxEperc", &ODRINobj_Index::MaxEperc, 0},
      {"MBE", &ODRINobj_Index::MBE, 0},
      {"NMSE", &ODRINobj_Index::NMSE, 0},
      {"RMSV", &ODRINobj_Index::RMSV, 0},
      {"SB", &ODRINobj_Index::SB, 0},
      {"D", &ODRINobj_Index::D, 1},
      {"EF", &ODRINobj_Index::EF, 1},
      {"EF1", &ODRINobj_Index::EF1, 1},
      {"Prob_t", &ODRINobj_Index::Prob_t, kMissing},
  };
  for (const Expected& c : cases) EXPECT_EQ(value(c.member, d), c.value) << c.name;
}

TEST(BasicIndices, TenPercentOverestimate) {
  const ODRINobj_DataObject d = makeData({{1.1, 2.2, 3.3}}, {{1, 2, 3}});
  const Expected cases[] = {
      {"E", &ODRINobj_Index::E, 0.3},
      {"MBE", &ODRINobj_Index::MBE, 0.2},
      {"MAE", &ODRINobj_Index::MAE, 0.2},
      {"MaxAbsEperc", &ODRINobj_Index::MaxAbsEperc, 10},
      {"MaxE", &ODRINobj_Index::MaxE, 0.3},
      {"MaxEperc", &ODRINobj_Index::MaxEperc, 10},
      {"SB", &ODRINobj_Index::SB, 0.04},
      {"FB", &ODRINobj_Index::FB, 0.4 / 4.2},
      {"EFperc", &ODRINobj_Index::EFperc, 100 * 0.14 / 2},
  };
  for (const Expected& c : cases) EXPECT_NEAR(value(c.member, d), c.value, 1e-12) << c.name;
  // EFperc is 100 (1 - EF) on the same data.
  EXPECT_NEAR(value(&ODRINobj_Index::EFperc, d), 100 * (1 - value(&ODRINobj_Index::EF, d)), 1e-12);
}

// The first row's measurement is 0, so E is undefined. MaxAbsEperc still gives 10 from the other
// two rows, each 10 per cent high, and GASD and NMSE stay defined.
TEST(BasicIndices, ZeroMeasurement) {
  const ODRINobj_DataObject d = makeData({{5, 2.2, 3.3}}, {{0, 2, 3}});
  EXPECT_EQ(value(&ODRINobj_Index::E, d), kMissing);
  EXPECT_NEAR(value(&ODRINobj_Index::MaxAbsEperc, d), 10, 1e-12);
  EXPECT_LT(value(&ODRINobj_Index::GASD, d), kMissing);
  EXPECT_LT(value(&ODRINobj_Index::NMSE, d), kMissing);
}

// Measured values all equal leave no measured spread for CD and the EF family to divide by. D
// fails only when both sides are flat. MaxEperc has no value with all-negative measurements, and
// Prob_t has none for a single pair.
TEST(BasicIndices, UndefinedSeries) {
  const ODRINobj_DataObject flat = makeData({{1, 2, 3}}, {{2, 2, 2}});
  for (Member m : {&ODRINobj_Index::CD, &ODRINobj_Index::EF, &ODRINobj_Index::EFperc, &ODRINobj_Index::EF1})
    EXPECT_EQ(value(m, flat), kMissing);
  EXPECT_LT(value(&ODRINobj_Index::D, flat), kMissing);
  EXPECT_EQ(value(&ODRINobj_Index::D, makeData({{2, 2, 2}}, {{2, 2, 2}})), kMissing);
  EXPECT_EQ(value(&ODRINobj_Index::MaxEperc, makeData({{1, 2, 3}}, {{-1, -2, -3}})), kMissing);
  EXPECT_EQ(value(&ODRINobj_Index::Prob_t, makeData({{1}}, {{2}})), kMissing);
}

// Differences 2, -2 and 0 tie in magnitude; MaxE keeps the first, so reversing the rows turns the
// result from 2 into -2.
TEST(BasicIndices, ExtremeDifferenceKeepsTheFirstOfEqualMagnitudes) {
  const ODRINobj_DataObject d = makeData({{3, 0, 5}}, {{1, 2, 5}});
  EXPECT_EQ(value(&ODRINobj_Index::MaxE, d), 2);
  EXPECT_EQ(value(&ODRINobj_Index::MaxE, makeData({{0, 3, 5}}, {{2, 1, 5}})), -2);
}

// The weight 3 multiplies each squared difference: squares = 0.25 + 0 + 1 + 1 = 2.25, so RMSE =
// sqrt(6.75 / 4). CRM is 1 - 49.5 / 48. The observation count is the 4 rows, not the 12 measured
// values.
TEST(BasicIndices, AveragedReplicatesWeighTheRowMeans) {
  // Measured replicates with row means 2, 3, 5, 6; weight 3.
  const ODRINobj_DataObject d = makeData({{2.5, 3, 4, 7}}, {{1, 2, 4, 5}, {2, 3, 5, 6}, {3, 4, 6, 7}});
  const double means[] = {2, 3, 5, 6}, est[] = {2.5, 3, 4, 7};
  double squares = 0, estSum = 0, measSum = 0;
  for (int k = 0; k < 4; ++k) {
    squares += (est[k] - means[k]) * (est[k] - means[k]);
    estSum += est[k];
    measSum += means[k];
  }
  ODRINobj_Index index;
  EXPECT_REL(index.RMSE(d, Unpaired_Average).Value(1), std::sqrt(3 * squares / 4));
  EXPECT_REL(index.CRM(d, Unpaired_Average).Value(1), 1 - 3 * estSum / (3 * measSum));
  EXPECT_REL(index.CD(d, Unpaired_Average).Value(1), squares / 10);  // measured spread of the means: 10
  EXPECT_EQ(index.Number_of_Observations(), 4);
}

// The second call puts the replicates on the estimated side; averaging applies there too, so CRM
// is again zero.
TEST(BasicIndices, PerfectAgreementWithAveragedReplicatesGivesNoMassResidual) {
  // Estimates equal to the replicates' row means: CRM weighs both sums.
  const ODRINobj_DataObject d = makeData({{2, 3, 5, 6}}, {{1, 2, 4, 5}, {3, 4, 6, 7}});
  ODRINobj_Index index;
  EXPECT_NEAR(index.CRM(d, Unpaired_Average).Value(1), 0, 1e-15);
  const ODRINobj_DataObject swapped = makeData({{1, 2, 4, 5}, {3, 4, 6, 7}}, {{2, 3, 5, 6}});
  EXPECT_NEAR(index.CRM(swapped, Unpaired_Average).Value(1), 0, 1e-15);
}

// One undefined series is enough to leave the mean and every statistic built on it missing, and no
// note is set.
TEST(IndexRecord, UndefinedSeriesLeavesNoSummary) {
  // Second series: measured values all equal, EF undefined.
  const ODRINobj_DataObject d = makeData({{1, 2, 3, 5}, {1, 2, 3, 4}}, {{1.5, 2, 2.5, 5}, {3, 3, 3, 3}});
  ODRINobj_Index index;
  const ODRINvar_Index r = index.EF(d, Paired_Columns);
  EXPECT_LT(r.Value(1), kMissing);
  EXPECT_EQ(r.Value(2), kMissing);
  for (double field : {r.mean, r.StandardError, r.ConfInterval, r.UpperLimit, r.LowerLimit}) EXPECT_EQ(field, kMissing);
  EXPECT_EQ(r.Note, "");
}

// Per-series differences are 0, 0, 0, 1; 1, -1, 1, -1; and -1, 1, -1, 2. Their means 0.25, 0 and
// 0.25 give sum 0.5 and sum of squares 0.125. The standard error is sqrt(3 x 0.125 - 0.25) /
// sqrt(2) / 3.
TEST(IndexRecord, PairedStatistics) {
  const ODRINobj_DataObject d =
      makeData({{1, 2, 3, 5}, {2, 2, 4, 4}, {0, 3, 3, 6}}, {{1, 2, 3, 4}, {1, 3, 3, 5}, {1, 2, 4, 4}});
  ODRINobj_Index index;
  const ODRINvar_Index r = index.MBE(d, Paired_Columns);
  ASSERT_EQ(r.Value.ubound(), 3);
  // Mean differences 0.25, 0 and 0.25.
  const double v[] = {0.25, 0, 0.25}, sum = 0.5, squares = 0.125;
  for (int i = 0; i < 3; ++i) EXPECT_REL(r.Value(i + 1), v[i]);
  EXPECT_REL(r.mean, sum / 3);
  EXPECT_REL(r.StandardError, std::sqrt(3 * squares - sum * sum) / std::sqrt(2.0) / 3);
  EXPECT_REL(r.t_Student, t_Critical(3, 0.05));  // pairs minus one, not series minus one
  const ODRINvar_Index rmse = index.RMSE(d, Paired_Columns, 0, 0.1);
  EXPECT_REL(rmse.t_Student, t_Critical(3, 0.1));
  // RMSE's lower limit is clipped at 0 and EF's upper limit at 1, so only the other limit is mean
  // plus or minus the interval.
  EXPECT_EQ(rmse.LowerLimit, 0);
  EXPECT_REL(rmse.UpperLimit, rmse.mean + rmse.ConfInterval);
  EXPECT_REL(rmse.ConfInterval, rmse.t_Student * rmse.StandardError);
  const ODRINvar_Index ef = index.EF(d, Paired_Columns);
  EXPECT_EQ(ef.UpperLimit, 1);
  EXPECT_REL(ef.LowerLimit, ef.mean - ef.ConfInterval);
  const ODRINvar_Index p = index.Prob_t(d, Paired_Columns);
  EXPECT_EQ(p.Note, "[not definded]");
  EXPECT_EQ(p.StandardError, kMissing);
}

// With one series, the mean is that series' value and no statistic of spread is computed.
TEST(IndexRecord, SingleSeries) {
  ODRINobj_Index index;
  const ODRINvar_Index r = index.MAE(handSet(), Paired_Columns);
  EXPECT_EQ(r.Value(1), r.mean);
  for (double field : {r.StandardError, r.ConfInterval, r.t_Student, r.UpperLimit, r.LowerLimit})
    EXPECT_EQ(field, kMissing);
  EXPECT_EQ(r.Note, "");
}

// One_to_One pairs the estimate with each of the three measured columns, giving three values and a
// plain mean. Unpaired_Average gives one value; for CD, CRM, FB and SB that value is also the
// mean, with no interval. For Prob_t the series value is missing, yet the mean is defined.
TEST(IndexRecord, NotesOfTheUnpairedModes) {
  const ODRINobj_DataObject d = makeData({{2.5, 3, 4, 7}}, {{1, 2, 4, 5}, {2, 3, 5, 6}, {3, 4, 6, 7}});
  ODRINobj_Index index;
  const ODRINvar_Index one = index.RMSE(d, Unpaired_One_to_One);
  EXPECT_EQ(one.Value.ubound(), 3);
  EXPECT_EQ(one.Note, "No statistics in this mode");
  EXPECT_REL(one.mean, (one.Value(1) + one.Value(2) + one.Value(3)) / 3);
  for (Member m : {&ODRINobj_Index::CD, &ODRINobj_Index::CRM, &ODRINobj_Index::FB, &ODRINobj_Index::SB}) {
    const ODRINvar_Index r = (index.*m)(d, Unpaired_Average, 0, kDefaultProbLevel);
    EXPECT_EQ(r.Note, "[not defined]");
    EXPECT_EQ(r.ConfInterval, kMissing);
    EXPECT_EQ(r.mean, r.Value(1));
  }
  const ODRINvar_Index p = index.Prob_t(d, Unpaired_Average);
  EXPECT_EQ(p.Value(1), kMissing);
  EXPECT_LT(p.mean, kMissing);
  // The interval of averaged replicates: the index of t times the rows'
  // replicate errors. Every row's replicates are a, a + 1, a + 2, so
  // k Sx2 - Sx^2 = 6 in each.
  const ODRINvar_Index mae = index.MAE(d, Unpaired_Average);
  const double se = std::sqrt(6 + 1e-11) / std::sqrt(2.0) / 3;
  EXPECT_REL(mae.ConfInterval, t_Critical(3, 0.05) * se);
  EXPECT_EQ(mae.StandardError, kMissing);
  EXPECT_REL(mae.UpperLimit, mae.mean + mae.ConfInterval);
}

// Paired_rows refuses two estimated columns, and Unpaired_Average refuses two on each side. A
// single pair raises error 11 for RMSE, while Prob_t returns a missing value instead. A components
// call with 3 on data without an independent series raises 1001.
TEST(IndexFramework, Failures) {
  ODRINobj_Index index;
  const ODRINobj_DataObject two = makeData({{1, 2, 3}, {1, 2, 3}}, {{1, 2, 3}, {2, 3, 4}});
  expectError([&] { index.RMSE(two, Paired_rows); }, 1010, texts::InitializeSource, texts::WrongColumnLayout);
  expectErrorNumber([&] { index.RMSE(two, Unpaired_Average); }, 1010);
  const ODRINobj_DataObject single = makeData({{1}}, {{2}});
  expectErrorNumber([&] { index.RMSE(single, Paired_Columns); }, 11);
  EXPECT_EQ(index.Prob_t(single, Paired_Columns).Value(1), kMissing);
  expectError([&] { index.RMSE_components(two, Paired_Columns, 3); }, 1001, texts::AssignXandYSource,
              texts::IndependentVariableRequiredIndex);
  EXPECT_EQ(ODRINobj_Index().Number_of_Observations(), 0);
}

// Regressing estimates on measurements fits y = 2x exactly, so both the LS and the RMA line leave
// no unsystematic part. Each index falls wholly into its systematic part: MBE and MAE 2, RMSE
// sqrt((1 + 4 + 9) / 3).
TEST(IndexComponents, DoubledEstimates) {
  // Both lines are y = 2x: systematic differences 1, 2, 3, unsystematic 0.
  const ODRINobj_DataObject d = makeData({{2, 4, 6}}, {{1, 2, 3}});
  ODRINobj_Index index;
  struct Case {
    const char* name;
    Components member;
    double systematic, unsystematic;
  } cases[] = {
      {"MBE", &ODRINobj_Index::MBE_components, 2, 0},
      {"MAE", &ODRINobj_Index::MAE_components, 2, 0},
      {"RMSE", &ODRINobj_Index::RMSE_components, std::sqrt(14.0 / 3), 0},
      {"E", &ODRINobj_Index::E_components, 3, 0},
      {"d", &ODRINobj_Index::d_components, 1 - 14.0 / 30, 1},
  };
  for (const Case& c : cases) {
    const ODRINvar_IndexComponents r = (index.*c.member)(d, Paired_Columns, Measured_Variable, 0, kDefaultProbLevel);
    EXPECT_NEAR(r.Systematic_LS.Value(1), c.systematic, 1e-12) << c.name;
    EXPECT_NEAR(r.Systematic_RMA.Value(1), c.systematic, 1e-12) << c.name;
    EXPECT_NEAR(r.Unsystematic_LS.Value(1), c.unsystematic, 1e-12) << c.name;
    EXPECT_NEAR(r.Unsystematic_RMA.Value(1), c.unsystematic, 1e-12) << c.name;
  }
}

// With the estimates as regressor, the second series' estimates are constant, so no line is
// fitted. All four parts lose that series and their means, while the first series stays defined.
TEST(IndexComponents, UnfittableLineLeavesEveryPartUndefined) {
  // Constant regressor in the second series.
  const ODRINobj_DataObject d = makeData({{1, 2, 4}, {2, 2, 2}}, {{1, 3, 3}, {1, 4, 2}});
  ODRINobj_Index index;
  const ODRINvar_IndexComponents r = index.MBE_components(d, Paired_Columns, Estimated_Variable);
  for (const ODRINvar_Index* part : {&r.Systematic_LS, &r.Unsystematic_LS, &r.Systematic_RMA, &r.Unsystematic_RMA}) {
    EXPECT_LT(part->Value(1), kMissing);
    EXPECT_EQ(part->Value(2), kMissing);
    EXPECT_EQ(part->mean, kMissing);
  }
}

// NMSE parts add directly, RMSE parts add in squares, and MBE's RMA parts add to minus the bias.
// The LS parts in that mode are a single undefined-noted value.
TEST(IndexComponents, PartsAddUpWithAveragedReplicates) {
  // Replicates that disagree among themselves: the parts still add up to the
  // index they decompose, weighted as that index is.
  const ODRINobj_DataObject d =
      makeData({{2.5, 3, 4, 7, 6}}, {{1, 2.5, 4, 5, 7}, {2, 3, 5.5, 6, 6}, {3.5, 4, 6, 7.5, 8}});
  ODRINobj_Index index;
  const double nmse = index.NMSE(d, Unpaired_Average).Value(1);
  const ODRINvar_IndexComponents n = index.NMSE_components(d, Unpaired_Average, 0);
  EXPECT_REL(n.Systematic_LS.Value(1) + n.Unsystematic_LS.Value(1), nmse);
  const double rmse = index.RMSE(d, Unpaired_Average).Value(1);
  const ODRINvar_IndexComponents r = index.RMSE_components(d, Unpaired_Average, 0);
  EXPECT_REL(std::pow(r.Systematic_LS.Value(1), 2) + std::pow(r.Unsystematic_LS.Value(1), 2), rmse * rmse);
  const double mbe = index.MBE(d, Unpaired_Average).Value(1);
  const ODRINvar_IndexComponents b = index.MBE_components(d, Unpaired_Average, 0);
  // The single (estimated) side is the regressor: the parts add up to minus the bias.
  EXPECT_REL(b.Systematic_RMA.Value(1) + b.Unsystematic_RMA.Value(1), -mbe);
  EXPECT_EQ(b.Systematic_LS.Note, "[not defined]");
  EXPECT_EQ(b.Systematic_LS.Value.ubound(), 1);
}

// Replicates 1, 2, 3 in every row have mean 2 and within-row squares of 2, so the pure error is 8
// on 8 degrees of freedom. Estimate 3 gives lack of fit 3 x 4 x 1 = 12 on 4 degrees of freedom,
// hence F = (12 / 4) / (8 / 8) = 3. Estimate 2 gives 0, with p = 1.
TEST(Lofit, SingleSeriesAgainstReplicates) {
  const Columns meas{{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
  ODRINobj_Index index;
  const ODRINvar_Lofit even = index.LOFIT(makeData({{2, 2, 2, 2}}, meas), 0);
  EXPECT_EQ(even.Value, 0);
  EXPECT_EQ(even.F_LOFIT, 0);
  EXPECT_EQ(even.p_F_LOFIT, 1);
  const ODRINvar_Lofit high = index.LOFIT(makeData({{3, 3, 3, 3}}, meas), 0);
  EXPECT_EQ(high.Value, 12);
  EXPECT_EQ(high.F_LOFIT, 3);
  EXPECT_NEAR(high.p_F_LOFIT, 0.08704, 5e-6);
  EXPECT_REL(high.p_F_LOFIT, F_Probability(3, 4, 8));
  // Roles exchanged.
  const ODRINvar_Lofit swapped = index.LOFIT(makeData(meas, {{3, 3, 3, 3}}), 0);
  EXPECT_EQ(swapped.F_LOFIT, 3);
  EXPECT_EQ(index.Number_of_Observations(), 4);
  // A lag pairs estimated row i with measured row i + 1: three pairs.
  index.LOFIT(makeData({{3, 3, 3, 3}}, meas), 1);
  EXPECT_EQ(index.Number_of_Observations(), 3);
}

// Only a single series on one side against replicates on the other is accepted; one against one,
// and several on both sides, raise 1014.
TEST(Lofit, RefusesOtherLayouts) {
  ODRINobj_Index index;
  for (const auto& [e, m] : {std::pair{1, 1}, {2, 2}, {2, 3}}) {
    const ODRINobj_DataObject d = makeData(Columns(e, {1, 2, 3}), Columns(m, {1, 2, 3}));
    expectError([&] { index.LOFIT(d, 0); }, 1014, texts::LofitSource, texts::LofitLayout);
  }
}
