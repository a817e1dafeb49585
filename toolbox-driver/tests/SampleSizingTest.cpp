#include <gtest/gtest.h>

#include <climits>

#include "toolbox-driver/SampleSizing.h"

using namespace qelm::driver;

TEST(SampleSizing, CapacityIsRowsTimesFactorsOfTheMethodsSample) {
  const struct {
    const char* keyword;
    int factors;
    std::vector<int> settings;
    std::int64_t capacity;
  } cases[] = {
      {"lhs", 11, {12345, 1000}, 11 * 1000},     {"random", 11, {7, 250}, 11 * 250},
      {"fast", 11, {1, 12345, 1000}, 11 * 1000}, {"lptau", 11, {1024}, 11 * 1024},
      {"morris", 11, {1, 4, 4}, 11 * 12 * 4},  // 528
      {"sobol", 11, {1, 0}, 32 * 12 * 11},     // 4224
      {"sobol", 11, {3, 0, 2}, 32 * 12 * 11},  // order 2 needs more; the toolbox refuses it
      {"sobol", 3, {1, 3}, 256 * 4 * 3},         {"morris", 2, {1, 10, 8, 99}, 2 * 3 * 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sampleCapacity(c.keyword, c.factors, c.settings), c.capacity) << c.keyword;
  }
}

TEST(SampleSizing, OnlyExactKeywordsHaveASample) {
  for (const char* keyword : {"rlhs", "LHS", "fast ", " lhs", "latin", ""}) {
    EXPECT_EQ(sampleCapacity(keyword, 11, {1, 1000, 1000}), 0) << '"' << keyword << '"';
  }
}

TEST(SampleSizing, MissingOrNegativeSettingsGiveNoSample) {
  EXPECT_EQ(sampleCapacity("morris", 11, {1}), 0);
  EXPECT_EQ(sampleCapacity("lhs", 11, {12345}), 0);
  EXPECT_EQ(sampleCapacity("fast", 11, {1, 12345}), 0);
  EXPECT_EQ(sampleCapacity("lhs", 11, {12345, -1000}), 0);
  EXPECT_EQ(sampleCapacity("lhs", 0, {12345, 1000}), 0);
  EXPECT_EQ(sampleCapacity("lhs", -3, {12345, 1000}), 0);
  // A missing generator index counts as 0: 2^5 rows per factor and one.
  EXPECT_EQ(sampleCapacity("sobol", 11, {1}), 32 * 12 * 11);
}

// Products past the ceiling stop at it instead of wrapping or losing digits;
// below it they are exact, also past the 32-bit range.
TEST(SampleSizing, HugeSettingsStopAtTheCeiling) {
  EXPECT_EQ(sampleCapacity("lhs", INT_MAX, {1, INT_MAX}), sampleCapacityCeiling);
  EXPECT_EQ(sampleCapacity("sobol", 11, {1, INT_MAX}), sampleCapacityCeiling);
  EXPECT_EQ(sampleCapacity("morris", INT_MAX, {1, INT_MAX}), sampleCapacityCeiling);
  EXPECT_EQ(sampleCapacity("lhs", 1 << 20, {1, 1 << 30}), std::int64_t{1} << 50);
  EXPECT_EQ(sampleCapacity("lptau", 3, {INT_MAX}), std::int64_t{3} * INT_MAX);
}

TEST(SampleSizing, ToolboxSettingsEndInZerosPastEveryFixedPosition) {
  EXPECT_EQ(toolboxSettings({12345}), (std::vector<int>{12345, 0, 0, 0}));
  EXPECT_EQ(toolboxSettings({12345, 1000}), (std::vector<int>{12345, 1000, 0, 0}));
  EXPECT_EQ(toolboxSettings({1, 4, 4}), (std::vector<int>{1, 4, 4, 0}));
  EXPECT_EQ(toolboxSettings({2, 1, 500, 1, 1, -1}), (std::vector<int>{2, 1, 500, 1, 1, -1, 0}));
}

TEST(SampleSizing, FactorParametersCoverWhatTheirTypeReads) {
  const struct {
    const char* type;
    std::vector<double> line;
    std::vector<double> passed;
  } cases[] = {
      {"normal", {3, 0.5, 0.01, 0.99}, {3, 0.5, 0.01, 0.99}},
      {"normal", {3, 0.5}, {3, 0.5, 0, 0}},
      {"uniform", {1, 2, 99}, {1, 2, 99, 0}},
      {"normal", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      // Three points announced, one and a half given: the missing weights are 0.
      {"discrete", {3, 1, 0.5, 2}, {3, 1, 0.5, 2, 0, 0, 0}},
      {"Discrete", {2, 1, 0.5, 2, 0.5}, {2, 1, 0.5, 2, 0.5}},
      {"discrete", {2.9, 1, 0.5}, {2.9, 1, 0.5, 0, 0}},
      {"discrete", {-1, 5}, {-1, 5, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toolboxParameters(c.type, c.line), c.passed) << c.type << " with " << c.line.size() << " values";
  }
}

TEST(SampleSizing, DiscretePointsBeyondAnyLineAreRefused) {
  EXPECT_EQ(toolboxParameters("discrete", {maxDiscretePoints, 1, 1})->size(), 1u + 2 * maxDiscretePoints);
  EXPECT_EQ(toolboxParameters("discrete", {maxDiscretePoints + 1.0, 1, 1}), std::nullopt);
  EXPECT_EQ(toolboxParameters("DISCRETE", {1e300, 1, 1}), std::nullopt);
}

TEST(SampleSizing, IndexValuesCoverACustomSobolDesignsGroups) {
  const struct {
    int factors, order;
    std::size_t values;
  } cases[] = {
      {11, 0, 11},
      {11, 1, 11 + 11},  // first-order groups, then the totals
      {11, 2, 11 + 55 + 11},
      {11, 3, 11 + 55 + 165 + 11},
      {3, 3, 3 + 3 + 1 + 3},  // every group up to all three factors
      {3, 9, 3 + 3 + 1 + 3},  // no group larger than the factor set
      {0, 2, 0},
      {-4, 2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(indexValuesPerKind(c.factors, c.order), c.values) << c.factors << " factors, order " << c.order;
  }
  EXPECT_EQ(indexValuesPerKind(64, 64), std::nullopt);
  EXPECT_EQ(indexValuesPerKind(1000000, 3), std::nullopt);
}

// Only an order whose groups the runs can hold as blocks gets room for them:
// an order edited beyond the runs of the design is refused by the toolbox.
TEST(SampleSizing, SobolOrderFitsRunsOfSomeSampledCount) {
  const struct {
    int order;
    std::int64_t runs;
    bool fits;
  } cases[] = {
      {1, (22 + 2) * 16, true},            // 22 sampled factors, B = 16
      {21, (22 + 2) * 16, false},          // the same runs, order 21: 2^21 blocks at least
      {8, (22 + 2) * 16, false},           // 2^8 blocks for 8 sampled, 2^9 for 9: neither divides 384
      {8, 256 * 16, true},                 // 8 sampled factors, groups of 1 to 7
      {2, (2 + 2) * 3, true},              // 2 sampled, order 2: the singles only
      {3, 2 + 3 + 3, true},                // 3 sampled, order 3, B = 1
      {3, 9, false},                       // 8 blocks for 3 sampled, 16 for 4
      {1, 3, true},                        // 1 sampled factor
      {1, 2, false},                       // the base blocks alone
      {31, std::int64_t{1} << 31, true},   // 31 sampled, every group but the whole set
      {32, std::int64_t{1} << 40, false},  // beyond 31 sampled factors
      {2, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(sobolRunsFitOrder(c.order, c.runs), c.fits) << c.order << ' ' << c.runs;
}

// A sample beyond the ceiling gets no room at all, whatever its size, so the
// toolbox refuses it before anything of its size is allocated.
TEST(SampleSizing, NoRoomBeyondTheAllocationCeiling) {
  const struct {
    std::int64_t wanted;
    int capacity;
  } cases[] = {
      {0, 0},
      {-5, 0},
      {11 * 1000, 11 * 1000},
      {sampleAllocationCeiling, static_cast<int>(sampleAllocationCeiling)},
      {sampleAllocationCeiling + 1, 0},
      {std::int64_t{11} * 1000000000, 0},  // a Latin hypercube of 10^9 runs
      {INT_MAX, 0},
      {sampleCapacityCeiling, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(allocatedSampleCapacity(c.wanted), c.capacity) << c.wanted;
  EXPECT_EQ(allocatedSampleCapacity(sampleCapacity("lhs", 11, {12345, 1000000000})), 0);
}
