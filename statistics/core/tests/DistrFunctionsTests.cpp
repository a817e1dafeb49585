#include <gtest/gtest.h>

#include "statistics/core/ODRINobj_DistrFunctions.h"
#include "statistics/core/tests/TestData.h"

using namespace odrin;
using namespace odrin::testing;

TEST(CumDistFunctions, SortedSeriesPlottingPositionsAndResiduals) {
  ODRINobj_DistrFunctions f;
  EXPECT_EQ(f.Number_of_Observations(), 0);
  const ODRINvar_CDF r = f.CumDistFunctions(makeData({{3, 1, 2}}, {{1, 2, 3}}));
  EXPECT_EQ(f.Number_of_Observations(), 3);
  ASSERT_EQ(r.Measured_DescSorted.rows(), 3);
  ASSERT_EQ(r.Measured_DescSorted.cols(), 1);
  const double desc[] = {3, 2, 1};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(r.Measured_DescSorted(k, 1), desc[k - 1]);
    EXPECT_EQ(r.Estimated_DescSorted(k, 1), desc[k - 1]);
    EXPECT_EQ(r.Estimated_AscSorted(k, 1), k);
    EXPECT_EQ(r.Measured_AscSorted(k, 1), k);
    EXPECT_EQ(r.Residuals_Asc(k, 1), 0);
    EXPECT_EQ(r.Residuals_Desc(k, 1), 0);
    EXPECT_REL(r.Exceedence_Probability(k, 1), 25.0 * k);
    EXPECT_REL(r.Non_Exceedence_Probability(k, 1), 25.0 * k);
    EXPECT_REL(r.Return_Period_Desc(k, 1), 4.0 / k);
    EXPECT_REL(r.Return_Period_Asc(k, 1), 4.0 / k);
  }
}

TEST(CumDistFunctions, ColumnsAndPairsAndResidualSigns) {
  // Row 3 of column 2 is missing, so row 3 leaves every column.
  const ODRINobj_DataObject d = makeData({{5, 1, 9, 3}, {2, 8, 4, 6}}, {{4, 4, 1, 1}, {1, 2, kMissing, 7}});
  ODRINobj_DistrFunctions f;
  const ODRINvar_CDF r = f.CumDistFunctions(d, 0);
  EXPECT_EQ(f.Number_of_Observations(), 3);
  ASSERT_EQ(r.Residuals_Asc.cols(), 2);
  // Column 1 pairs: estimated 5, 1, 3 and measured 4, 4, 1.
  EXPECT_EQ(r.Residuals_Asc(1, 1), 1 - 1);
  EXPECT_EQ(r.Residuals_Asc(3, 1), 5 - 4);
  EXPECT_EQ(r.Residuals_Desc(3, 1), 1 - 1);
  // Column 2: estimated 2, 8, 6 and measured 1, 2, 7.
  EXPECT_EQ(r.Estimated_DescSorted(1, 2), 8);
  EXPECT_EQ(r.Residuals_Desc(1, 2), 8 - 7);
  EXPECT_EQ(r.Residuals_Asc(2, 2), 6 - 2);
}

TEST(CumDistFunctions, LayoutErrorLeavesThePreviousCount) {
  ODRINobj_DistrFunctions f;
  f.CumDistFunctions(makeData({{1, 2}}, {{2, 1}}));
  expectError(
      [&] {
        f.CumDistFunctions(makeData({{1, 2}, {1, 2}}, {{1, 2}}));
      },
      1010, texts::InitializeSource, texts::WrongColumnLayout);
  EXPECT_EQ(f.Number_of_Observations(), 2);
  expectErrorNumber([&] { f.CumDistFunctions(makeData({{1, kMissing}}, {{kMissing, 2}})); }, 9);
}

TEST(ProbabilityDensity, TwoClasses) {
  ODRINobj_DistrFunctions f;
  const ODRINvar_PDF r = f.Probability_Density(makeData({{1, 2, 3}}, {{1, 2, 3}}), 2);
  EXPECT_EQ(r.Classes_Width, 1);
  ASSERT_EQ(r.Classes_central_values.ubound(), 2);
  EXPECT_EQ(r.Classes_central_values(1), 1.5);
  EXPECT_EQ(r.Classes_central_values(2), 2.5);
  // Measured values on an inner bound go up, estimated ones down.
  EXPECT_REL(r.Frequency_Measured(1, 1), 1.0 / 3);
  EXPECT_REL(r.Frequency_Measured(2, 1), 2.0 / 3);
  EXPECT_REL(r.Frequency_Estimated(1, 1), 2.0 / 3);
  EXPECT_REL(r.Frequency_Estimated(2, 1), 1.0 / 3);
  EXPECT_EQ(r.Measured_AscSorted(3, 1), 3);
  EXPECT_EQ(f.Number_of_Observations(), 3);
}

TEST(ProbabilityDensity, RangeSpansTheWholeDataSet) {
  // Row 4 has no measurement, so its estimate 10 is not paired but still
  // widens the classes to [0, 10].
  const ODRINobj_DataObject d = makeData({{0, 4, 6, 10}}, {{1, 3, 5}});
  ODRINobj_DistrFunctions f;
  const ODRINvar_PDF r = f.Probability_Density(d, 5);
  EXPECT_EQ(f.Number_of_Observations(), 3);
  EXPECT_EQ(r.Classes_Width, 2);
  EXPECT_EQ(r.Classes_central_values(5), 9);
  // Estimated 0 (lower bound of class 1), 4 (upper bound of class 2), 6.
  EXPECT_REL(r.Frequency_Estimated(1, 1), 1.0 / 3);
  EXPECT_REL(r.Frequency_Estimated(2, 1), 1.0 / 3);
  EXPECT_REL(r.Frequency_Estimated(3, 1), 1.0 / 3);
  EXPECT_EQ(r.Frequency_Estimated(5, 1), 0);
  // Measured 1, 3, 5 in classes 1, 2, 3.
  for (int j = 1; j <= 3; ++j) EXPECT_REL(r.Frequency_Measured(j, 1), 1.0 / 3);
}

TEST(ProbabilityDensity, ClassCountsOutsideTheLimitAreSubscriptErrors) {
  // Two columns: at most half the class cells each.
  const ODRINobj_DataObject d = makeData({{1, 2}, {3, 4}}, {{1, 2}, {3, 4}});
  const auto widest = static_cast<std::int32_t>(ODRINobj_DistrFunctions::kMaxClassCells / 2);
  // Smallest first: a larger count that got through would run for minutes.
  for (const std::int32_t classes : {0, -1, widest + 1, 100000000, INT32_MAX}) {
    ODRINobj_DistrFunctions f;
    expectErrorNumber([&] { f.Probability_Density(d, classes); }, 9);
    if (HasFailure()) break;
  }
  ODRINobj_DistrFunctions f;
  const ODRINvar_PDF r = f.Probability_Density(d, widest);
  EXPECT_EQ(r.Classes_central_values.ubound(), widest);
  // The data set's maximum, 4, lies in the last class of both sides.
  EXPECT_EQ(r.Frequency_Measured(widest, 2), 0.5);
  EXPECT_EQ(r.Frequency_Estimated(widest, 2), 0.5);
}

TEST(ProbabilityDensity, MaximumAboveTheRoundedLastBoundStillCounts) {
  // Range 0.2 to 0.9 in two classes of 0.35: the last upper bound rounds to
  // just below 0.9, yet the maximum belongs in the last class on both sides.
  ODRINobj_DistrFunctions f;
  const ODRINvar_PDF r = f.Probability_Density(makeData({{0.2, 0.5, 0.9}}, {{0.2, 0.5, 0.9}}), 2);
  ASSERT_LT(2 * r.Classes_Width + 0.2, 0.9) << "the case needs the rounded bound";
  EXPECT_REL(r.Frequency_Estimated(1, 1), 2.0 / 3);
  EXPECT_REL(r.Frequency_Estimated(2, 1), 1.0 / 3);
  EXPECT_REL(r.Frequency_Measured(1, 1), 2.0 / 3);
  EXPECT_REL(r.Frequency_Measured(2, 1), 1.0 / 3);
}
