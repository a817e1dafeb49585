/*
 * Exercises ODRINobj_DataObject, a data set that stores estimated and measured values by row and
 * column and independent values by row, along with headings and a name, and answers statistics
 * over the usable cells. The file ends with ODRINobj_DataObjects, a named collection of shared
 * data sets. Row and column counters follow the largest stored index of at least 1, and the
 * statistics scan rows 1 up to that count. A cell is usable only below 1E+40, the value an unset
 * cell reads as, and a statistic whose arithmetic leaves the double range answers that marker.
 * Storing a key twice raises 457 and keeps the first value; a column beyond kMaxColumn raises 9
 * and leaves the counters unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "statistics/core/tests/TestData.h"

using namespace odrin;
using namespace odrin::testing;

TEST(DataObject, CountersFollowTheLargestStoredRowAndColumn) {
  ODRINobj_DataObject d;
  // Storing one cell at (5, 2) sets both counters. The cells left unset read as the missing marker
  // and add nothing to sums or counts.
  d.Estimated(5, 2, 3.5);
  EXPECT_EQ(d.Est_RowCount(), 5);
  EXPECT_EQ(d.Est_ColCount(), 2);
  EXPECT_EQ(d.Estimated(1, 1), kMissing);
  EXPECT_EQ(d.Estimated(5, 2), 3.5);
  EXPECT_EQ(d.NumberOfEstimated(2), 1);
  EXPECT_EQ(d.Sum_Estimated(1), 0);
  EXPECT_EQ(d.Meas_RowCount(), 0);
  // Independent values have a row only; the second argument is the value.
  d.Independent(7, 1);
  EXPECT_EQ(d.Ind_RowCount(), 7);
  // Rows and columns below 1 are kept but never counted.
  d.Estimated(0, 1, 9);
  d.Estimated(2, -1, 8);
  EXPECT_EQ(d.Estimated(0, 1), 9);
  EXPECT_EQ(d.Estimated(2, -1), 8);
  EXPECT_EQ(d.Est_RowCount(), 5);
  EXPECT_EQ(d.Est_ColCount(), 2);
  // Row 0 of column 1 holds 9, but it lies below row 1, so column 1 still counts no usable values.
  EXPECT_EQ(d.NumberOfEstimated(1), 0);
}

TEST(DataObject, ASecondStoreToTheSameKeyFailsWith457) {
  ODRINobj_DataObject d;
  d.Estimated(1, 1, 2.0);
  d.Measured_Heading(1, "Yield");
  d.Independent(1, 3.0);
  const std::string text = "This key is already associated with an element of this collection";
  // The failed second store keeps the first value, as the reads below show.
  expectError([&] { d.Estimated(1, 1, 5.0); }, 457, "ODRIN_DLL", text);
  expectError([&] { d.Measured_Heading(1, "Other"); }, 457, "ODRIN_DLL", text);
  expectError([&] { d.Independent(1, 4.0); }, 457, "ODRIN_DLL", text);
  EXPECT_EQ(d.Estimated(1, 1), 2.0);
  EXPECT_EQ(d.Measured_Heading(1), "Yield");
  EXPECT_EQ(d.Independent(1), 3.0);
  // A new cell that fails leaves the counters alone too.
  d.Measured(2, 3, 1.0);
  expectErrorNumber([&] { d.Measured(2, 3, 1.0); }, 457);
  EXPECT_EQ(d.Meas_ColCount(), 3);
}

TEST(DataObject, NameAndHeadings) {
  ODRINobj_DataObject d;
  EXPECT_EQ(d.Name(), "");
  d.Name("Field A");
  // An empty name is ignored and the earlier name is kept.
  d.Name("");
  EXPECT_EQ(d.Name(), "Field A");
  // A heading that was never set reads as #####.
  EXPECT_EQ(d.Measured_Heading(3), "#####");
  d.Estimated_Heading(1, "LAI");
  d.Independent_Heading(1, "Day");
  EXPECT_EQ(d.Estimated_Heading(1), "LAI");
  EXPECT_EQ(d.Independent_Heading(1), "Day");
  EXPECT_EQ(d.Est_ColCount(), 0) << "headings do not touch the counters";
}

TEST(DataObject, RemoveClearsOneSeriesOrAll) {
  ODRINobj_DataObject d = makeData({{1, 2}}, {{3, 4}}, {5, 6});
  d.Name("kept");
  d.Estimated_Heading(1, "E");
  // RemoveEstimated clears the estimated values, headings and both estimated counters. It leaves
  // the measured and independent series and the name in place.
  d.RemoveEstimated();
  EXPECT_EQ(d.Estimated(1, 1), kMissing);
  EXPECT_EQ(d.Estimated_Heading(1), "#####");
  EXPECT_EQ(d.Est_RowCount(), 0);
  EXPECT_EQ(d.Est_ColCount(), 0);
  EXPECT_EQ(d.Measured(2, 1), 4);
  EXPECT_EQ(d.Independent(2), 6);
  d.Estimated(1, 1, 10);  // stored again after clearing
  EXPECT_EQ(d.Estimated(1, 1), 10);
  d.RemoveIndependent();
  EXPECT_EQ(d.Ind_RowCount(), 0);
  EXPECT_EQ(d.Sum_Independent(), 0);
  d.RemoveAll();
  EXPECT_EQ(d.Meas_RowCount() + d.Meas_ColCount() + d.Est_RowCount() + d.Est_ColCount(), 0);
  // RemoveAll empties every series but keeps the name.
  EXPECT_EQ(d.Name(), "kept");
}

TEST(DataObject, ColumnStatisticsSkipMissingValues) {
  // Column 1: 1, 2, (unset), 3, 4, 2E+40 -> usable 1, 2, 3, 4.
  ODRINobj_DataObject d = makeData({{1, 2, kMissing, 3, 4, 2E+40}}, {{1}});
  // The usable values are 1, 2, 3 and 4: their sum is 10, and both the mean and the median of the
  // two middle values are 2.5.
  EXPECT_EQ(d.Sum_Estimated(1), 10);
  EXPECT_EQ(d.Average_Estimated(1), 2.5);
  EXPECT_EQ(d.Maximum_Estimated(1), 4);
  EXPECT_EQ(d.NumberOfEstimated(1), 4);
  EXPECT_EQ(d.Estimated_Number(1), 4);
  // Variance divides by n − 1: the deviations ±1.5 and ±0.5 give 2.25 + 0.25 + 0.25 + 2.25 = 5,
  // and 5 / 3.
  EXPECT_REL(d.Variance_Estimated(1), 5.0 / 3);
  EXPECT_REL(d.StDev_Estimated(1), std::sqrt(5.0 / 3));
  EXPECT_REL(d.Skewness_Estimated(1), 0.0);
  // Curtosis divides the sum of fourth powers by n times the squared variance, then subtracts 3:
  // 10.25 / (4 × 25/9) − 3 = 0.9225 − 3 = −2.0775.
  EXPECT_REL(d.Curtosis_Estimated(1), -2.0775);
  EXPECT_EQ(d.Mediane_Estimated(1), 2.5);
  // The minimum compares every cell: unset cells read 1E+40.
  EXPECT_EQ(d.Minimum_Estimated(1), 1);
}

TEST(DataObject, NegativeAndEmptyColumns) {
  ODRINobj_DataObject d = makeData({{-3, -5}, {kMissing, kMissing, 1}}, {{1}});
  // Maximum and minimum start from the data, so an all-negative column yields −3 rather than 0.
  EXPECT_EQ(d.Maximum_Estimated(1), -3);
  EXPECT_EQ(d.Minimum_Estimated(1), -5);
  // Column 2 has only row 3: rows 1 and 2 are unset.
  ODRINobj_DataObject e;
  e.Estimated(3, 2, 1);
  // Column 1 of e has only unset rows. The minimum sees their marker, the maximum, mean and sum
  // stay 0, and the deviation and median cannot be computed.
  EXPECT_EQ(e.Minimum_Estimated(1), kMissing);
  EXPECT_EQ(e.Maximum_Estimated(1), 0);
  EXPECT_EQ(e.Average_Estimated(1), 0);
  EXPECT_EQ(e.Sum_Estimated(1), 0);
  EXPECT_EQ(e.StDev_Estimated(1), kMissing);
  EXPECT_EQ(e.Mediane_Estimated(1), kMissing);
}

TEST(DataObject, MinimaStartFromTheirOwnValues) {
  // Stored values at or above 1E+40 still enter the minima.
  ODRINobj_DataObject d;
  d.Estimated(1, 1, 3E+50);
  d.Measured(1, 1, 3E+50);
  d.Independent(1, 3E+50);
  // Each series' minimum starts from its own initial value. The estimated one returns the stored
  // 3E+50, while the measured and independent ones stay at their lower starting values.
  EXPECT_EQ(d.Minimum_Estimated(1), 3E+50);
  EXPECT_EQ(d.Minimum_Measured(1), 1E+44);
  EXPECT_EQ(d.Minimum_Independent(), 1E+40);
  // 3E+50 is not usable, so it is not counted even though it is the minimum.
  EXPECT_EQ(d.NumberOfEstimated(1), 0);
}

// Values near the ends of the Double range: a statistic whose arithmetic
// leaves the range cannot be computed and answers 1E+40, never an infinity.
TEST(DataObject, StatisticsOutOfTheDoubleRangeAnswerTheMissingMarker) {
  // Each case pairs a statistic with its name, so a failure message says which statistic failed.
  struct Case {
    const char* name;
    std::function<double(const ODRINobj_DataObject&)> statistic;
  };
  const Case cases[] = {
      {"Sum_Estimated", [](const ODRINobj_DataObject& d) { return d.Sum_Estimated(1); }},
      {"Sum_Measured", [](const ODRINobj_DataObject& d) { return d.Sum_Measured(1); }},
      {"Sum_Independent", [](const ODRINobj_DataObject& d) { return d.Sum_Independent(); }},
      {"Average_Estimated", [](const ODRINobj_DataObject& d) { return d.Average_Estimated(1); }},
      {"Average_Measured", [](const ODRINobj_DataObject& d) { return d.Average_Measured(1); }},
      {"Average_Independent", [](const ODRINobj_DataObject& d) { return d.Average_Independent(); }},
      {"Mediane_Estimated", [](const ODRINobj_DataObject& d) { return d.Mediane_Estimated(1); }},
      {"Mediane_Measured", [](const ODRINobj_DataObject& d) { return d.Mediane_Measured(1); }},
      {"Mediane_Independent", [](const ODRINobj_DataObject& d) { return d.Mediane_Independent(); }},
      {"Variance_Estimated", [](const ODRINobj_DataObject& d) { return d.Variance_Estimated(1); }},
      {"StDev_Measured", [](const ODRINobj_DataObject& d) { return d.StDev_Measured(1); }},
      {"Skewness_Independent", [](const ODRINobj_DataObject& d) { return d.Skewness_Independent(); }},
      {"Curtosis_Estimated", [](const ODRINobj_DataObject& d) { return d.Curtosis_Estimated(1); }},
  };
  // Two copies of either value sum beyond the largest double, about 1.797e308 (2 × 0.9e308 =
  // 1.8e308), so every listed statistic, each built on a sum, overflows.
  for (const double v : {-1e308, -0.9e308}) {
    const ODRINobj_DataObject d = makeData({{v, v}}, {{v, v}}, {v, v});
    for (const Case& c : cases) EXPECT_EQ(c.statistic(d), kMissing) << c.name << " of two values " << v;
    // Extremes and counts stay computable.
    EXPECT_EQ(d.Maximum_Estimated(1), v);
    EXPECT_EQ(d.Minimum_Measured(1), v);
    EXPECT_EQ(d.NumberOfIndependent(), 2);
  }
}

// An infinity stored as a value is usable (below 1E+40), and what it gives
// answers 1E+40 too: the statistics' one overflow guard takes every result.
TEST(DataObject, StatisticsOfAStoredInfinityAnswerTheMissingMarker) {
  const double v = -std::numeric_limits<double>::infinity();
  const ODRINobj_DataObject d = makeData({{v}}, {{v}}, {v});
  // −∞ lies below 1E+40 and counts as usable, yet every result it produces, even a plain maximum,
  // is replaced by the marker.
  EXPECT_EQ(d.Maximum_Estimated(1), kMissing);
  EXPECT_EQ(d.Minimum_Measured(1), kMissing);
  EXPECT_EQ(d.Mediane_Independent(), kMissing);
  EXPECT_EQ(d.Sum_Estimated(1), kMissing);
  EXPECT_EQ(d.Average_Measured(1), kMissing);
}

TEST(DataObject, ColumnArgumentOutsideTheStoredColumns) {
  ODRINobj_DataObject d = makeData({{1, 2}}, {{1, 2}});
  // Columns 0 and 2 lie outside the one stored column. Sums, extremes and counts give 0 there,
  // while the deviation and median give the marker.
  for (int col : {0, 2}) {
    EXPECT_EQ(d.Sum_Estimated(col), 0) << col;
    EXPECT_EQ(d.Maximum_Estimated(col), 0) << col;
    EXPECT_EQ(d.Minimum_Measured(col), 0) << col;
    EXPECT_EQ(d.NumberOfEstimated(col), 0) << col;
    EXPECT_EQ(d.Measured_Number(col), 0) << col;
    EXPECT_EQ(d.StDev_Estimated(col), kMissing) << col;
    EXPECT_EQ(d.Mediane_Measured(col), kMissing) << col;
  }
  ODRINobj_DataObject noMeasured = makeData({{1}}, {});
  // With no measured series at all, the sum, mean and extremes give the marker instead of 0, while
  // the count stays 0.
  EXPECT_EQ(noMeasured.Sum_Measured(1), kMissing);
  EXPECT_EQ(noMeasured.Average_Measured(1), kMissing);
  EXPECT_EQ(noMeasured.Maximum_Measured(1), kMissing);
  EXPECT_EQ(noMeasured.Minimum_Measured(1), kMissing);
  EXPECT_EQ(noMeasured.NumberOfMeasured(1), 0);
}

TEST(DataObject, OneValueAndEqualValues) {
  ODRINobj_DataObject d = makeData({{4}, {2, 2, 2}}, {{1}});
  // A single value has no spread, so variance, deviation, skewness and curtosis are all 0.
  EXPECT_EQ(d.StDev_Estimated(1), 0);
  EXPECT_EQ(d.Variance_Estimated(1), 0);
  EXPECT_EQ(d.Skewness_Estimated(1), 0);
  EXPECT_EQ(d.Curtosis_Estimated(1), 0);
  EXPECT_EQ(d.Mediane_Estimated(1), 4);
  EXPECT_EQ(d.Variance_Estimated(2), 0);
  // Three equal values give a variance of 0, and skewness and curtosis, which divide by the
  // deviation, answer the marker.
  EXPECT_EQ(d.Skewness_Estimated(2), kMissing);
  EXPECT_EQ(d.Curtosis_Estimated(2), kMissing);
}

TEST(DataObject, MeasuredAndIndependentStatistics) {
  // Measured column 2: 2, 4, 9 (mean 5, deviations -3, -1, 4).
  ODRINobj_DataObject d = makeData({{1}}, {{0}, {2, 4, 9}}, {2, kMissing, 4, 9});
  EXPECT_EQ(d.Sum_Measured(2), 15);
  EXPECT_EQ(d.Average_Measured(2), 5);
  EXPECT_EQ(d.Maximum_Measured(2), 9);
  EXPECT_EQ(d.Minimum_Measured(2), 2);
  EXPECT_EQ(d.NumberOfMeasured(2), 3);
  // The sample variance is (9 + 1 + 16) / 2 = 13.
  EXPECT_REL(d.Variance_Measured(2), 13.0);
  EXPECT_REL(d.StDev_Measured(2), std::sqrt(13.0));
  EXPECT_REL(d.Skewness_Measured(2), (-27 - 1 + 64) / (3 * std::pow(13.0, 1.5)));
  EXPECT_REL(d.Curtosis_Measured(2), (81 + 1 + 256) / (3 * 13.0 * 13.0) - 3);
  EXPECT_EQ(d.Mediane_Measured(2), 4);

  EXPECT_EQ(d.Ind_RowCount(), 4);
  EXPECT_EQ(d.Sum_Independent(), 15);
  EXPECT_EQ(d.Average_Independent(), 5);
  EXPECT_EQ(d.Maximum_Independent(), 9);
  EXPECT_EQ(d.Minimum_Independent(), 2);
  EXPECT_EQ(d.NumberOfIndependent(), 3);
  EXPECT_EQ(d.Independent_Number(), 3);
  EXPECT_REL(d.Variance_Independent(), 13.0);
  EXPECT_REL(d.StDev_Independent(), std::sqrt(13.0));
  EXPECT_REL(d.Skewness_Independent(), (-27 - 1 + 64) / (3 * std::pow(13.0, 1.5)));
  EXPECT_REL(d.Curtosis_Independent(), (81 + 1 + 256) / (3 * 13.0 * 13.0) - 3);
  EXPECT_EQ(d.Mediane_Independent(), 4);
}

#include "statistics/core/ODRINobj_DataObjects.h"

TEST(DataObjects, NamedCollectionOfTheClientsDataSets) {
  ODRINobj_DataObjects c;
  EXPECT_EQ(c.Count(), 0);
  // An unknown name gives a null pointer, not an error.
  EXPECT_EQ(c.Item("A"), nullptr);
  c.New_DataObject("A");
  expectError([&] { c.New_DataObject("A"); }, 457, "ODRIN_DLL",
              "This key is already associated with an element of this collection");
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Item("A")->Name(), "A");
  // New_DataObject ignores an empty name, so the count stays 1.
  c.New_DataObject("");
  EXPECT_EQ(c.Count(), 1);

  auto d = std::make_shared<ODRINobj_DataObject>();
  // The collection holds the client's shared pointer, so a change made after adding shows through
  // Item.
  c.Add_DataObject(d, "B");
  d->Estimated(1, 1, 4);
  EXPECT_EQ(c.Item("B"), d);
  EXPECT_EQ(c.Item("B")->Estimated(1, 1), 4);
  c.Add_DataObject(std::make_shared<ODRINobj_DataObject>(), "");  // an empty name is a key too
  // Names are case sensitive: a and A are separate entries.
  c.New_DataObject("a");
  EXPECT_EQ(c.Count(), 4);
  EXPECT_NE(c.Item("a"), c.Item("A"));

  // Removing an unknown name does nothing.
  c.Remove_DataObject("missing");
  EXPECT_EQ(c.Count(), 4);
  c.Remove_DataObject("B");
  EXPECT_EQ(c.Item("B"), nullptr);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(d->Estimated(1, 1), 4) << "the client's object outlives its removal";
  c.Remove_All();
  EXPECT_EQ(c.Count(), 0);
  // After Remove_All, a name can be created again.
  c.New_DataObject("A");
  EXPECT_EQ(c.Count(), 1);
}

TEST(DataObject, HandSetStatistics) {
  // Estimated 2, 4, 5, 4, 5: deviations -2, 0, 1, 0, 1 from the mean 4.
  const ODRINobj_DataObject d = handSet();
  // The deviations −2, 0, 1, 0, 1 give squares summing to 6 (variance 6 / 4 = 1.5), cubes summing
  // to −6 and fourth powers summing to 18.
  EXPECT_REL(d.Sum_Estimated(1), 20.0);
  EXPECT_REL(d.Average_Estimated(1), 4.0);
  EXPECT_REL(d.Maximum_Estimated(1), 5.0);
  EXPECT_REL(d.Minimum_Estimated(1), 2.0);
  EXPECT_REL(d.Variance_Estimated(1), 1.5);
  EXPECT_REL(d.StDev_Estimated(1), std::sqrt(1.5));
  EXPECT_REL(d.Skewness_Estimated(1), -6 / (5 * std::pow(1.5, 1.5)));
  EXPECT_REL(d.Curtosis_Estimated(1), 18 / (5 * 1.5 * 1.5) - 3);
  EXPECT_REL(d.Mediane_Estimated(1), 4.0);
  // Measured 1..5: variance 2.5, symmetric.
  EXPECT_REL(d.Variance_Measured(1), 2.5);
  EXPECT_REL(d.Skewness_Measured(1), 0.0);
  // The deviations −2 to 2 give fourth powers 16 + 1 + 0 + 1 + 16 = 34.
  EXPECT_REL(d.Curtosis_Measured(1), 34 / (5 * 2.5 * 2.5) - 3);
  EXPECT_REL(d.Mediane_Measured(1), 3.0);
}

TEST(DataObject, AColumnBeyondTheLimitIsRefusedWithTheSubscriptError) {
  using Store = void (ODRINobj_DataObject::*)(std::int32_t, std::int32_t, double);
  // A pointer to member picks the (row, column, value) store of either series, so one loop checks
  // both.
  for (const Store store :
       {static_cast<Store>(&ODRINobj_DataObject::Estimated), static_cast<Store>(&ODRINobj_DataObject::Measured)})
    for (const std::int32_t col : {ODRINobj_DataObject::kMaxColumn + 1, INT32_MAX}) {
      ODRINobj_DataObject d;
      (d.*store)(1, 1, 2.0);
      // A column past kMaxColumn, up to INT32_MAX, raises error 9 and leaves the column counters
      // at the 1 already stored.
      expectErrorNumber([&] { (d.*store)(1, col, 3.0); }, 9);
      EXPECT_EQ(d.Est_ColCount() + d.Meas_ColCount(), 1) << col;
      // The widest column the data set holds is stored and counted.
      (d.*store)(1, ODRINobj_DataObject::kMaxColumn, 4.0);
      EXPECT_EQ(d.Est_ColCount() + d.Meas_ColCount(), ODRINobj_DataObject::kMaxColumn);
    }
}
