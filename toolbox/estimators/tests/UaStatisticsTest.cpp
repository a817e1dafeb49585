/*
 * Checks UaStatistics, which takes a matrix of runs by outputs with one name per output. For each
 * output it gives the extremes, moments, two half-widths and 101-point frequency curves over the
 * linear range and the logarithmic range. statisticsOf builds an instance from literal rows
 * through compute. Per-output reads with an index outside the outputs give 1e308 or null, and
 * section text is written and read back.
 */
#include "toolbox/estimators/UaStatistics.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace pelmux;
using pelmux::testing::matrixOf;

namespace {

UaStatistics statisticsOf(const std::vector<std::vector<double>> &rows, std::vector<const char *> names) {
  UaStatistics s;
  SampleDesign values = matrixOf(rows);
  s.compute(names.data(), values);
  return s;
}

TEST(UaStatistics, FourRunsGiveTheWorkedMomentsAndCurve) {
  UaStatistics s = statisticsOf({{1}, {2}, {3}, {4}}, {"y"});
  EXPECT_EQ(s.outputs(), 1);
  EXPECT_EQ(s.runs(), 4);
  EXPECT_DOUBLE_EQ(s.minimum(0), 1);
  EXPECT_DOUBLE_EQ(s.maximum(0), 4);
  EXPECT_DOUBLE_EQ(s.mean(0), 2.5);
  // The spread divides by N: the squared deviations 2.25, 0.25, 0.25 and 2.25 sum to 5, and 5 / 4
  // = 1.25.
  EXPECT_DOUBLE_EQ(s.stdDev(0), std::sqrt(1.25));
  EXPECT_NEAR(s.skewness(0), 0, 1e-15);
  // The fourth powers of the deviations sum to 10.25. The expected value divides them by N - 1 = 3
  // times the squared variance 1.5625, then subtracts 3.
  EXPECT_NEAR(s.kurtosis(0), 10.25 / (1.5625 * 3) - 3, 1e-12);
  const FrequencyCurve &curve = *s.linearCurve(0);
  for (int j = 0; j <= 100; ++j) {
    // Point j lies at minimum + range × j / 100. A run is counted at trunc(100 (x - minimum) /
    // range), so the runs 2 and 3 fall at points 33 and 66.
    EXPECT_DOUBLE_EQ(curve[j].x, 1 + 3 * j * 0.01);
    double expected = (j == 0 || j == 33 || j == 66 || j == 100) ? 1 : 0;
    EXPECT_EQ(curve[j].count, expected) << "point " << j;
  }
  // Log curve: ln 1 .. ln 4, each run at trunc(100 ln x / ln 4).
  const FrequencyCurve &logCurve = *s.logCurve(0);
  EXPECT_DOUBLE_EQ(logCurve[100].x, std::log(4.0));
  EXPECT_EQ(logCurve[0].count, 1);
  EXPECT_EQ(logCurve[50].count, 1);  // ln 2 / ln 4 = 0.5
  EXPECT_EQ(logCurve[static_cast<int>(100 * std::log(3.0) / std::log(4.0))].count, 1);
  EXPECT_EQ(logCurve[100].count, 1);
  EXPECT_STREQ(s.outputName(0), "y");
}

TEST(UaStatistics, HalfWidths) {
  UaStatistics s = statisticsOf({{1}, {2}, {3}, {4}}, {"y"});
  // Both half-widths are a factor times the standard deviation over sqrt(4) = 2, and the Chebyshev
  // factor here is 2.
  EXPECT_DOUBLE_EQ(s.chebyshevHalfWidth(0), 2 * std::sqrt(1.25) / 2);
  // t table, 4 degrees of freedom at 0.75: 0.741.
  EXPECT_NEAR(s.tableHalfWidth(0), 0.741 * std::sqrt(1.25) / 2, 1e-12);
  s.setLevel1(0.5);
  // A level the t table does not hold gives -1 instead of a half-width.
  EXPECT_EQ(s.tableHalfWidth(0), -1);
}

TEST(UaStatistics, NonPositiveValuesGiveAZeroLogCurve) {
  // Output a includes 0, so its whole log curve is zero, while output b's maximum 3 falls on the
  // last point.
  UaStatistics s = statisticsOf({{0, 2}, {1, 3}}, {"a", "b"});
  for (const CurvePoint &p : *s.logCurve(0)) {
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.count, 0);
  }
  EXPECT_EQ((*s.logCurve(1))[100].count, 1);
}

TEST(UaStatistics, DegenerateOutputsStayFinite) {
  // All runs equal: no range and no spread; a single run: no spread.
  struct Case {
    std::vector<std::vector<double>> rows;
  } cases[] = {{{{5}, {5}, {5}}}, {{{7}}}, {{{-2}, {-2}}}};
  for (const Case &c : cases) {
    UaStatistics s = statisticsOf(c.rows, {"y"});
    EXPECT_EQ(s.stdDev(0), 0);
    EXPECT_EQ(s.skewness(0), 0);
    EXPECT_EQ(s.kurtosis(0), 0);
    // With zero range every run is counted at the first point.
    EXPECT_EQ((*s.linearCurve(0))[0].count, static_cast<double>(c.rows.size()));
    EXPECT_TRUE(std::isfinite(s.chebyshevHalfWidth(0)));
    double logCounted = 0;
    for (const CurvePoint &p : *s.logCurve(0)) {
      EXPECT_TRUE(std::isfinite(p.x));
      logCounted += p.count;
    }
    // The log curve counts the runs only when their common value is positive.
    EXPECT_EQ(logCounted, c.rows[0][0] > 0 ? static_cast<double>(c.rows.size()) : 0);
  }
}

TEST(UaStatistics, AccessorsOutsideTheOutputs) {
  UaStatistics s = statisticsOf({{1}, {2}}, {"y"});
  for (int i : {-1, 1}) {
    // Indices outside the outputs give 1e308 for numbers and null for curves and names. An
    // instance that never computed does the same.
    EXPECT_EQ(s.mean(i), 1e308);
    EXPECT_EQ(s.kurtosis(i), 1e308);
    EXPECT_EQ(s.linearCurve(i), nullptr);
    EXPECT_EQ(s.outputName(i), nullptr);
  }
  UaStatistics empty;
  EXPECT_EQ(empty.minimum(0), 1e308);
}

TEST(UaStatistics, RangeFractionFromTheLinearCurve) {
  // Eleven runs 0 to 10: an empty interval holds none, one wider than the range holds all, and [0,
  // 4.95] holds 0 to 4, five of eleven.
  UaStatistics s = statisticsOf({{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}}, {"y"});
  EXPECT_EQ(s.rangeFraction(3, 3, 0, 0), 0);
  EXPECT_NEAR(s.rangeFraction(-1, 11, 0, 0), 1, 1e-12);
  EXPECT_NEAR(s.rangeFraction(0, 4.95, 0, 0), 5.0 / 11, 1e-9);
}

TEST(UaStatistics, SectionRoundTrip) {
  UaStatistics s = statisticsOf({{1, 0.5}, {2, 0.25}, {4, 8}}, {"alpha", "beta gamma"});
  std::stringstream text;
  // Ten digits keep the round trip within the 1e-9 tolerances, and "beta gamma" checks that a name
  // with a space survives.
  text.precision(10);
  s.writeSection(text);
  UaStatistics back;
  back.readSection(text);
  ASSERT_FALSE(text.fail());
  ASSERT_EQ(back.outputs(), 2);
  EXPECT_EQ(back.runs(), 3);
  EXPECT_STREQ(back.outputName(1), "beta gamma");
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(back.mean(i), s.mean(i), 1e-9);
    EXPECT_NEAR(back.kurtosis(i), s.kurtosis(i), 1e-9);
    for (int j = 0; j <= 100; ++j) {
      EXPECT_NEAR((*back.linearCurve(i))[j].x, (*s.linearCurve(i))[j].x, 1e-9);
      EXPECT_EQ((*back.logCurve(i))[j].count, (*s.logCurve(i))[j].count);
    }
  }
}

TEST(UaStatistics, EmptySectionTextAndRoundTrip) {
  UaStatistics s;
  std::stringstream text;
  s.writeSection(text);
  // The empty section holds zero outputs and runs, the levels 0.9 and 0.75, and empty lines.
  // Reading it empties an instance that had one output.
  EXPECT_EQ(text.str(), "0\n0\n0.9\t0.75\n\n\n\n\n\n\n");
  UaStatistics back = statisticsOf({{1}}, {"y"});
  back.readSection(text);
  EXPECT_FALSE(text.fail());
  EXPECT_EQ(back.outputs(), 0);
  EXPECT_EQ(back.mean(0), 1e308);
}

TEST(UaStatistics, TruncatedSectionFailsAndLeavesItEmpty) {
  // The header promises one output of three runs but only two follow, so reading fails and leaves
  // no outputs.
  std::stringstream text("1\n3\n0.9\t0.75\ny\n1\t\n2\t\n");
  UaStatistics back;
  back.readSection(text);
  EXPECT_TRUE(text.fail());
  EXPECT_EQ(back.outputs(), 0);
}

}  // namespace
