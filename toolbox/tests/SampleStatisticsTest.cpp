/*
 * Checks SampleStatistics against moments worked by hand for small matrices. It also covers the
 * zeros given for a column with no spread, kMissing for a column past the end, the text round
 * trip, and the refusal of malformed text.
 */
#include "toolbox/configuration/SampleStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace pelmux;

namespace {
// Values are listed row by row, so the list must hold rows x columns of them.
SampleDesign matrix(int rows, int columns, std::initializer_list<double> values) {
  SampleDesign m(rows, columns);
  auto it = values.begin();
  for (int r = 0; r < rows; ++r, it += columns) m.appendRow(&*it);
  return m;
}
}  // namespace

TEST(SampleStatistics, MomentsAndCorrelationFromTheirDefinitions) {
  // Column 0: 1, 2, 3, 6 (mean 3, M2 14, M3 18, M4 98); column 1 = 2 x column 0.
  SampleStatistics s(matrix(4, 2, {1, 2, 2, 4, 3, 6, 6, 12}));
  double sd = std::sqrt(14.0 / 3);
  EXPECT_DOUBLE_EQ(s.mean(0), 3);
  EXPECT_DOUBLE_EQ(s.stdDev(0), sd);
  // Skewness and excess kurtosis divide the central sums by sd to the third or fourth power times
  // n - 1 (here 3), and kurtosis then subtracts 3.
  EXPECT_NEAR(s.skewness(0), 18 / (std::pow(sd, 3) * 3), 1e-12);
  EXPECT_NEAR(s.kurtosis(0), 98 / (std::pow(sd, 4) * 3) - 3, 1e-12);
  EXPECT_NEAR(s.correlation(0, 1), 1, 1e-12);
  EXPECT_EQ(s.correlation(1, 1), 1);
  // The design has only columns 0 and 1, so column 2 answers kMissing.
  EXPECT_EQ(s.correlation(2, 0), SampleStatistics::kMissing);
  EXPECT_EQ(s.mean(2), SampleStatistics::kMissing);
}

// With no spread the shape values and the correlation come out as 0 rather than a division by
// zero, so print writes no nan.
TEST(SampleStatistics, ConstantColumnHasNoShapeAndReadsBack) {
  SampleStatistics s(matrix(3, 2, {5, 1, 5, 2, 5, 4}));
  EXPECT_EQ(s.stdDev(0), 0);
  EXPECT_EQ(s.skewness(0), 0);
  EXPECT_EQ(s.kurtosis(0), 0);
  EXPECT_EQ(s.correlation(0, 1), 0);
  std::ostringstream out;
  s.print(out);
  EXPECT_FALSE(out.fail());
  EXPECT_EQ(out.str().find("nan"), std::string::npos);
  std::istringstream in(out.str());
  SampleStatistics back;
  back.read(in);
  ASSERT_FALSE(in.fail());
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back.kurtosis(0), 0);
  EXPECT_NEAR(back.mean(1), s.mean(1), 1e-5);  // 6 digits on a fresh stream
}

TEST(SampleStatistics, SingleRowAndMalformedText) {
  SampleStatistics one(matrix(1, 1, {7}));
  EXPECT_EQ(one.stdDev(0), 0);
  EXPECT_EQ(one.skewness(0), 0);
  // A count of 0 and a text that breaks off both fail the stream and leave size 0.
  for (const char *text : {"0\n", "2\n1\t0\t\n0\t1\t\n1\t2\t"}) {
    std::istringstream in(text);
    SampleStatistics s;
    s.read(in);
    EXPECT_TRUE(in.fail()) << text;
    EXPECT_EQ(s.size(), 0) << text;
  }
}
