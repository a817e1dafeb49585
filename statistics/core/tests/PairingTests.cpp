/*
 * Tests how Initialize turns a data object's estimated and measured columns into a Paired_Series.
 * It covers which column layouts each mode accepts, also asked directly through
 * Check_ColumnLayout, and how a row shift lags estimates against measurements. It also covers how
 * rows with a missing cell or missing independent value are dropped whole, and the errors raised
 * for wrong layouts or when no complete row is left. Further checks cover cell keys, and show that
 * the data object's sums and extremes handle rows far apart and ignore the stored row 0.
 */
#include <gtest/gtest.h>

#include "statistics/core/PublicRoutines.h"
#include "statistics/core/tests/TestData.h"

using namespace odrin;
using namespace odrin::testing;

namespace {
// Every layout error is expected with number 1010 together with this source and text.
const char* kLayoutSource = texts::InitializeSource;
const char* kLayoutText = texts::WrongColumnLayout;

// A data set with e estimated and m measured columns of `rows` full rows.
ODRINobj_DataObject layout(int e, int m, int rows = 4) {
  ODRINobj_DataObject d;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= e; ++c) d.Estimated(r, c, r + c);
    for (int c = 1; c <= m; ++c) d.Measured(r, c, r * c);
  }
  return d;
}
}  // namespace

TEST(Pairing, ColumnLayoutPerMode) {
  struct Case {
    int e, m, mode;
    bool fits;
  };
  // Paired_Columns fits equal column counts, and Paired_rows fits 3 by 3 but not 2 by 2. The
  // unpaired modes fit one column against four, while one column on each side fits neither
  // unpaired mode.
  const Case cases[] = {
      {2, 2, Paired_Columns, true},
      {2, 2, Unpaired_Average, false},
      {2, 3, Paired_Columns, false},
      {3, 3, Paired_rows, true},
      {2, 2, Paired_rows, false},
      {1, 4, Unpaired_Average, true},
      {1, 4, Unpaired_One_to_One, true},
      {4, 1, Unpaired_One_to_One, true},
      {1, 1, Unpaired_Average, false},
      {1, 1, Unpaired_One_to_One, false},
      {2, 3, Unpaired_Average, false},
      // Modes outside 1 to 4 form no series, so no layout fits them.
      {2, 2, 0, false},
      {2, 2, 5, false},
  };
  for (const Case& c : cases) {
    const ODRINobj_DataObject d = layout(c.e, c.m);
    EXPECT_EQ(Check_ColumnLayout(d, c.mode, ""), c.fits) << c.e << "x" << c.m << " mode " << c.mode;
    if (c.fits) {
      EXPECT_EQ(Initialize(d, c.mode, 0).N_Pairs, 4);
    } else {
      expectError([&] { Initialize(d, c.mode, 0); }, 1010, kLayoutSource, kLayoutText);
    }
  }
  EXPECT_FALSE(Check_ColumnLayout(layout(0, 2), Paired_Columns, ""));
}

TEST(Pairing, UnpairedTagNeedsTwoColumnsOnEachSide) {
  const std::string text =
      "The Unpaired test is executed if at least two columns\r\n  are selected either for the measured or estimated "
      "series";
  // With the tag, a single estimated column raises 1003 even for mode 7, which would otherwise
  // give the layout error. The tag also lets Paired_Columns accept 2 columns against 5, which it
  // refuses without the tag.
  for (int mode : {int(Paired_Columns), int(Unpaired_Average), 7})
    expectError([&] { Initialize(layout(1, 3), mode, 0, "UnpairedTest"); }, 1003, "ODRIN_DLL", text);
  EXPECT_TRUE(Check_ColumnLayout(layout(2, 5), Paired_Columns, "UnpairedTest"));
  // An empty side is a layout error, not the unpaired one.
  expectError([&] { Initialize(layout(0, 3), Paired_Columns, 0, "UnpairedTest"); }, 1010, kLayoutSource, kLayoutText);
}

TEST(Pairing, RowLagPairsEstimateOfRowIWithMeasurementOfRowIPlusShift) {
  // Estimates 10..50 in rows 1..5, measurements 1..5.
  const ODRINobj_DataObject d = makeData({{10, 20, 30, 40, 50}}, {{1, 2, 3, 4, 5}});
  struct Case {
    int shift;
    std::vector<double> est, meas;
    int lastLagged;
  };
  // Last_LaggedRow is the last estimate row plus the shift, so shift 3 gives 5 + 3 = 8. With that
  // shift only estimate rows 1 and 2 find measurement rows 4 and 5.
  const Case cases[] = {
      {0, {10, 20, 30, 40, 50}, {1, 2, 3, 4, 5}, 5},
      {1, {10, 20, 30, 40}, {2, 3, 4, 5}, 6},
      {-1, {20, 30, 40, 50}, {1, 2, 3, 4}, 4},
      {3, {10, 20}, {4, 5}, 8},
  };
  for (const Case& c : cases) {
    const Paired_Series p = Initialize(d, Paired_Columns, c.shift);
    ASSERT_EQ(p.N_Pairs, int(c.est.size())) << c.shift;
    EXPECT_EQ(p.Pair_Bound, p.N_Pairs);
    EXPECT_EQ(p.Last_LaggedRow, c.lastLagged);
    for (int k = 1; k <= p.N_Pairs; ++k) {
      EXPECT_EQ(p.Est_Values(k, 1), c.est[k - 1]) << c.shift << " pair " << k;
      EXPECT_EQ(p.Meas_Values(k, 1), c.meas[k - 1]) << c.shift << " pair " << k;
    }
  }
}

TEST(Pairing, RowsWithAMissingCellAreDroppedWhole) {
  // Row 2 lacks measured column 2, row 4 estimated column 1, row 5 holds a
  // measured value at the missing marker.
  const ODRINobj_DataObject d =
      makeData({{1, 2, 3, kMissing, 5}, {1, 3, 5, 7, 9}}, {{2, 2, 2, 2, 2}, {4, kMissing, 4, 4, 1E+41}});
  // Only rows 1 and 3 survive. Pair 2 is row 3, with estimates 3 and 5 (average 4) and
  // measurements 2 and 4 (average 3), while Meas_RowCount still counts all five stored rows.
  const Paired_Series p = Initialize(d, Paired_Columns, 0);
  ASSERT_EQ(p.N_Pairs, 2);
  EXPECT_EQ(p.Est_Values(1, 1), 1);
  EXPECT_EQ(p.Est_Values(2, 1), 3);
  EXPECT_EQ(p.Est_Values(2, 2), 5);
  EXPECT_EQ(p.Meas_Values(2, 2), 4);
  EXPECT_EQ(p.Est_RowAverage(2), 4);
  EXPECT_EQ(p.Meas_RowAverage(2), 3);
  EXPECT_EQ(p.Col_Bound, 2);
  EXPECT_EQ(p.Meas_RowCount, 5);
}

TEST(Pairing, IndependentSeriesLimitsThePairs) {
  const Columns est{{1, 2, 3, 4, 5}}, meas{{5, 4, 3, 2, 1}};
  const Paired_Series with = Initialize(makeData(est, meas, {7, 8, 9}), Paired_Columns, 0);
  ASSERT_EQ(with.N_Pairs, 3);
  EXPECT_EQ(with.Ind_Values(3), 9);
  EXPECT_EQ(with.Ind_RowCount, 3);
  const Paired_Series without = Initialize(makeData(est, meas), Paired_Columns, 0);
  ASSERT_EQ(without.N_Pairs, 5);
  // Three independent values stop the pairing at row 3. Without an independent series every
  // Ind_Values entry reads 0.
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(without.Ind_Values(k), 0);
  // A missing independent value drops its row.
  EXPECT_EQ(Initialize(makeData(est, meas, {7, kMissing, 9, 1, 1}), Paired_Columns, 0).N_Pairs, 4);
}

TEST(Pairing, RowAverageAndWiderEstimatedSide) {
  ODRINobj_DataObject d;
  d.Estimated(2, 1, 1);
  d.Estimated(2, 2, 3);
  d.Measured(2, 1, 6);
  // Only row 2 is usable: its estimates 1 and 3 average 2, and Col_Bound follows the wider
  // estimated side.
  const Paired_Series p = Initialize(d, Unpaired_Average, 0);
  ASSERT_EQ(p.N_Pairs, 1);
  EXPECT_EQ(p.Est_RowAverage(1), 2);
  EXPECT_EQ(p.Col_Bound, 2);
  EXPECT_EQ(p.Est_ColCount, 2);
  EXPECT_EQ(p.Meas_ColCount, 1);
}

TEST(Pairing, NoCompleteRowIsASubscriptError) {
  expectError(
      [] {
        Initialize(makeData({{1, kMissing}}, {{kMissing, 2}}), Paired_Columns, 0);
      },
      9, "ODRIN_DLL", "Subscript out of range");
  // Every estimate lagged beyond the measurements.
  expectErrorNumber([] { Initialize(makeData({{1, 2}}, {{1, 2}}), Paired_Columns, -5); }, 9);
}

TEST(Pairing, CellKeys) {
  // A key is the row, a comma, then the column, with the sign kept.
  EXPECT_EQ(Make_CellKey(12, 3), "12,3");
  EXPECT_EQ(Make_CellKey(-1, 2), "-1,2");
}

TEST(Pairing, SparseRowsFarApart) {
  // Rows need not be dense: the last row lies two billion rows down.
  ODRINobj_DataObject d = makeData({{1, 2, 3}}, {{1, 2, 4}});
  d.Estimated(2000000000, 1, 5);
  d.Measured(2000000000, 1, 6);
  // Sums and extremes reach the far row: 1 + 2 + 3 + 5 = 11, and the largest measurement is 6.
  EXPECT_EQ(d.Sum_Estimated(1), 11);
  EXPECT_EQ(d.Minimum_Measured(1), 1);
  EXPECT_EQ(d.Maximum_Measured(1), 6);
  const Paired_Series p = Initialize(d, Paired_Columns, 0);
  ASSERT_EQ(p.N_Pairs, 4);
  EXPECT_EQ(p.Est_Values(4, 1), 5);
  EXPECT_EQ(p.Meas_Values(4, 1), 6);
  // Lagged by one, the last estimate lands beyond every measurement.
  EXPECT_EQ(Initialize(d, Paired_Columns, 1).N_Pairs, 2);
  // Estimate rows 1 and 2 meet measurement rows 2 and 3. The row 2000000000 + 1 still fits in a
  // 32-bit int.
  EXPECT_EQ(Initialize(d, Paired_Columns, 1).Last_LaggedRow, 2000000001);
}

TEST(Pairing, RowZeroIsStoredButNeverSeen) {
  // Row 0 holds the smallest values of both series; rows 1 to 3 are complete.
  ODRINobj_DataObject d = makeData({{4, 5, 6}}, {{1, 2, 3}});
  d.Estimated(0, 1, -9);
  d.Measured(0, 1, -7);
  EXPECT_EQ(d.Estimated(0, 1), -9);
  // Row 0 is left out of the column statistics: 4 + 5 + 6 = 15, the minimum is 4 rather than −9,
  // there are three values, and the median is 5.
  EXPECT_EQ(d.Sum_Estimated(1), 15);
  EXPECT_EQ(d.Minimum_Estimated(1), 4);
  EXPECT_EQ(d.Minimum_Measured(1), 1);
  EXPECT_EQ(d.NumberOfMeasured(1), 3);
  EXPECT_EQ(d.Mediane_Estimated(1), 5);
  const Paired_Series p = Initialize(d, Paired_Columns, 0);
  ASSERT_EQ(p.N_Pairs, 3);
  EXPECT_EQ(p.Est_Values(1, 1), 4);
  EXPECT_EQ(p.Meas_Values(1, 1), 1);
  // Lagged forward by one, row 0's estimate would meet row 1's measurement.
  const Paired_Series lagged = Initialize(d, Paired_Columns, 1);
  // The pairs are estimate 4 with measurement 2 and estimate 5 with measurement 3; row 3's
  // estimate finds no row 4.
  ASSERT_EQ(lagged.N_Pairs, 2);
  EXPECT_EQ(lagged.Est_Values(1, 1), 4);
  EXPECT_EQ(lagged.Meas_Values(1, 1), 2);
}
