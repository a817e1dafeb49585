// The LPtau direction table and points, subset enumeration.
#include "toolbox/sampling/LpTau.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

using namespace pelmux;

namespace {

// Expected direction numbers for one bit row, listed for consecutive dimensions starting at a
// column offset that each test supplies.
struct TableRow {
  int bit;
  std::vector<std::int32_t> columns;
};

// Row 0 is 1 << 29 = 536870912 in every dimension. Dimension 0 follows (1 << 30) - (1 << (29 -
// b)): for b = 1 that is 1073741824 - 268435456 = 805306368, the first entry of the row-1 case.
TEST(LpTauTable, MatchesThePublishedRows) {
  const TableRow rows[] = {
      {1, {805306368, 268435456, 805306368, 268435456, 805306368, 268435456, 805306368, 268435456}},
      {2, {939524096, 939524096, 134217728, 671088640, 402653184, 402653184, 671088640, 134217728}},
      {29, {1073741823, 357913941, 50344755, 268538457, 805540473, 3487029, 3146769, 592038967}},
  };
  // The streamed bit and column identify the failing entry without stopping the loop.
  for (const auto &row : rows)
    for (std::size_t k = 0; k < row.columns.size(); ++k)
      EXPECT_EQ(lpTauDirection(row.bit, static_cast<int>(k)), row.columns[k]) << row.bit << "," << k;
  for (int k = 0; k < kLpTauDimensions; ++k) EXPECT_EQ(lpTauDirection(0, k), 536870912) << k;
  for (int b = 0; b < kLpTauBits; ++b) EXPECT_EQ(lpTauDirection(b, 0), (1 << 30) - (1 << (29 - b))) << b;
}

// Dimensions 41 to 51 (columns 40 to 50) against the 1992 51-dimension LPtau
// table: row 7, where the last starting number enters, and the last row.
TEST(LpTauTable, HighDimensionsMatchThe51DimensionTable) {
  const TableRow rows[] = {
      {7,
       {406847488, 71303168, 473956352, 54525952, 624951296, 104857600, 1019215872, 901775360, 213909504, 281018368,
        851443712}},
      {29,
       {989849787, 627400495, 892675125, 260314121, 1041964063, 531367163, 195776757, 237309785, 949187605, 719002587,
        495745187}},
  };
  // Column k of these rows is dimension index 40 + k, so columns[0] checks dimension 40.
  for (const auto &row : rows)
    for (std::size_t k = 0; k < row.columns.size(); ++k)
      EXPECT_EQ(lpTauDirection(row.bit, 40 + static_cast<int>(k)), row.columns[k]) << row.bit << "," << k;
}

// Checks the whole table, not only sampled rows: each entry lies strictly between 0 and 2^30, and
// its lowest set bit is 29 - b. For example, 805306368 = 3 * 2^28 has 28 trailing zeros at b = 1.
TEST(LpTauTable, EveryEntryIsAnOddMultipleOfItsBit) {
  for (int k = 0; k < kLpTauDimensions; ++k)
    for (int b = 0; b < kLpTauBits; ++b) {
      std::int32_t v = lpTauDirection(b, k);
      // Both bounds are asserted first, so an out-of-range entry ends the test before its
      // trailing-zero count is compared.
      ASSERT_GT(v, 0);
      ASSERT_LT(v, 1 << 30);
      // v = m 2^(29-b) with m odd: the lowest set bit is bit 29 - b.
      EXPECT_EQ(std::countr_zero(static_cast<std::uint32_t>(v)), 29 - b) << b << "," << k;
    }
}

// Index 1 gives 0.5 in every dimension. Indices 2 and 3 split the unit interval so that the two
// dimensions get opposite halves.
TEST(LpTauPoint, FirstPointsAreRadicalInversesInDimensionZero) {
  double p[kLpTauDimensions];
  ASSERT_EQ(lpTauPoint(1, kLpTauDimensions, p), 1);
  for (double v : p) EXPECT_DOUBLE_EQ(v, 0.5);
  ASSERT_EQ(lpTauPoint(2, 2, p), 1);
  EXPECT_DOUBLE_EQ(p[0], 0.25);
  EXPECT_DOUBLE_EQ(p[1], 0.75);
  ASSERT_EQ(lpTauPoint(3, 2, p), 1);
  EXPECT_DOUBLE_EQ(p[0], 0.75);
  EXPECT_DOUBLE_EQ(p[1], 0.25);
  // Dimension 0 is the base-2 radical inverse of the index.
  for (int i = 1; i < 64; ++i) {
    ASSERT_EQ(lpTauPoint(i, 1, p), 1);
    double inverse = 0, weight = 0.5;
    // Each set bit of i adds a halving weight, starting at 0.5. For i = 6 (binary 110) the sum is
    // 0.25 + 0.125 = 0.375.
    for (int n = i; n; n >>= 1, weight /= 2) inverse += (n & 1) * weight;
    EXPECT_DOUBLE_EQ(p[0], inverse) << i;
  }
}

// Point 5 computed directly must equal point 5 reached through indices 1 to 4, so whatever state
// carries between consecutive calls cannot change the result.
TEST(LpTauPoint, ConsecutiveAndDirectIndicesAgree) {
  double direct[20], stepped[20];
  ASSERT_EQ(lpTauPoint(5, 20, direct), 1);
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(lpTauPoint(i, 20, stepped), 1);
  for (int k = 0; k < 20; ++k) EXPECT_DOUBLE_EQ(direct[k], stepped[k]);
  // A long consecutive run matches rebuilt points, all dimensions.
  double run[kLpTauDimensions], rebuilt[kLpTauDimensions];
  for (int i = 1000; i < 1300; ++i) {
    ASSERT_EQ(lpTauPoint(i, kLpTauDimensions, run), 1);
    // A one-dimensional call at an unrelated index means the next call for i cannot continue from
    // i - 1.
    lpTauPoint(7, 1, rebuilt);  // break the chain
    ASSERT_EQ(lpTauPoint(i, kLpTauDimensions, rebuilt), 1);
    for (int k = 0; k < kLpTauDimensions; ++k) ASSERT_DOUBLE_EQ(run[k], rebuilt[k]) << i << "," << k;
    // Recomputing index i into run makes index i the previous call, so the next iteration's call
    // for i + 1 is again a consecutive step.
    lpTauPoint(i, kLpTauDimensions, run);
  }
}

// With m = 10 there are 1024 cells. Indices 1 to 1023 must occupy cells 1 to 1023 once each,
// because the origin already holds cell 0. Truncating p[k] * n gives the cell, for example 0.5 *
// 1024 = 512.
TEST(LpTauPoint, FirstPowerOfTwoPointsFillEveryDyadicCell) {
  // 2^m consecutive points from 0 put one point in each cell of width 2^-m
  // in every single dimension.
  const int m = 10, n = 1 << m;
  double p[kLpTauDimensions];
  for (int k = 0; k < kLpTauDimensions; ++k) {
    std::vector<int> cells(n, 0);
    cells[0] = 1;  // the zero point
    for (int i = 1; i < n; ++i) {
      ASSERT_EQ(lpTauPoint(i, kLpTauDimensions, p), 1);
      ++cells[static_cast<int>(p[k] * n)];
    }
    for (int c = 0; c < n; ++c) ASSERT_EQ(cells[c], 1) << "dimension " << k << " cell " << c;
  }
}

TEST(LpTauPoint, RefusesOutOfRangeArguments) {
  // Only p[0] is set to 42; it must still be 42 after the four refused calls, so a refusal writes
  // nothing.
  double p[kLpTauDimensions + 1] = {42};
  EXPECT_EQ(lpTauPoint(1, 52, p), 0);
  EXPECT_EQ(lpTauPoint(1 << 30, 1, p), 0);
  EXPECT_EQ(lpTauPoint(-1, 1, p), 0);
  EXPECT_EQ(lpTauPoint(1, 0, p), 0);
  EXPECT_EQ(p[0], 42);
  // The largest accepted index is still accepted with the full dimension count.
  EXPECT_EQ(lpTauPoint(kLpTauLastIndex, kLpTauDimensions, p), 1);
}

// Pairs come in lexicographic order of positions, and each position is replaced by
// items[position]. k > n gives no subsets, k = n gives one, k = 1 gives n, and 10 choose 3 gives
// choose(10, 3) = 120.
TEST(EnumerateSubsets, LexicographicPairsMappedThroughItems) {
  int items[] = {10, 11, 12, 13};
  auto pairs = enumerateSubsets(4, 2, items);
  std::vector<std::vector<int>> expected = {{10, 11}, {10, 12}, {10, 13}, {11, 12}, {11, 13}, {12, 13}};
  ASSERT_EQ(pairs.size(), expected.size());
  for (std::size_t i = 0; i < pairs.size(); ++i)
    EXPECT_EQ(std::vector<int>(pairs[i].begin(), pairs[i].end()), expected[i]);
  EXPECT_TRUE(enumerateSubsets(4, 5, items).empty());
  EXPECT_EQ(enumerateSubsets(4, 4, items).size(), 1u);
  EXPECT_EQ(enumerateSubsets(4, 1, items).size(), 4u);
  int many[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(static_cast<std::int64_t>(enumerateSubsets(10, 3, many).size()), choose(10, 3));
}

}  // namespace
