#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "statistics/core/F_TSubs.h"
#include "statistics/core/tests/TestData.h"
#include "statistics/indices/CriticalValueTable.h"
#include "statistics/indices/ODRINobj_Pattern.h"
#include "statistics/indices/PatternGrouping.h"
#include "statistics/indices/Spline.h"

using namespace odrin;
using namespace odrin::testing;

namespace {

// Measured 0, estimated = the residuals, independent 1..n unless given.
ODRINobj_DataObject residualSet(const std::vector<std::vector<double>>& residuals, std::vector<double> ind = {}) {
  const std::size_t n = residuals.front().size();
  if (ind.empty())
    for (std::size_t i = 1; i <= n; ++i) ind.push_back(double(i));
  return makeData(residuals, Columns(residuals.size(), std::vector<double>(n, 0.0)), ind);
}

Array1 vec(std::initializer_list<double> v) { return Array1(v); }

// Largest F over every split, by brute force from the group sums of squares;
// splits whose groups have no inner spread are passed over.
double bruteForceF(const std::vector<double>& r, int G, int nMin, std::vector<int>& bestCuts) {
  const int n = int(r.size());
  double best = 0;
  std::vector<int> cuts(G + 1, 0);
  cuts[G] = n;
  std::function<void(int)> walk = [&](int j) {
    if (j == G) {
      double grand = 0;
      for (double v : r) grand += v;
      grand /= n;
      double between = 0, within = 0;
      for (int g = 1; g <= G; ++g) {
        double s = 0;
        const int m = cuts[g] - cuts[g - 1];
        for (int i = cuts[g - 1]; i < cuts[g]; ++i) s += r[i];
        const double mean = s / m;
        between += m * (mean - grand) * (mean - grand);
        for (int i = cuts[g - 1]; i < cuts[g]; ++i) within += (r[i] - mean) * (r[i] - mean);
      }
      const double F = (between / (G - 1)) / (within / (n - G));
      if (std::isfinite(F) && F > best) {
        best = F;
        bestCuts = cuts;
      }
      return;
    }
    for (int c = cuts[j - 1] + nMin; c <= n - (G - j) * nMin; ++c) {
      cuts[j] = c;
      walk(j + 1);
    }
  };
  walk(1);
  return best;
}

// Every split in the order of nested ascending cut loops, first cut
// outermost: the value of each, and its cuts k(1..G-1).
void everySplit(int n, int G, int nMin, const std::function<void(const std::vector<int>&)>& visit) {
  std::vector<int> cuts(G + 1, 0);
  cuts[G] = n;
  std::function<void(int)> walk = [&](int j) {
    if (j == G) return visit(cuts);
    for (int c = cuts[j - 1] + nMin; c <= n - (G - j) * nMin; ++c) {
      cuts[j] = c;
      walk(j + 1);
    }
  };
  walk(1);
}

// The first split whose range of group means equals the largest range up to
// rounding (ten significant digits of the values' spread).
double bruteForceRange(const std::vector<double>& r, int G, int nMin, std::vector<int>& bestCuts) {
  const int n = int(r.size());
  std::vector<std::pair<double, std::vector<int>>> splits;
  everySplit(n, G, nMin, [&](const std::vector<int>& cuts) {
    double hi = -INFINITY, lo = INFINITY;
    for (int g = 1; g <= G; ++g) {
      double s = 0;
      for (int i = cuts[g - 1]; i < cuts[g]; ++i) s += r[i];
      hi = std::max(hi, s / (cuts[g] - cuts[g - 1]));
      lo = std::min(lo, s / (cuts[g] - cuts[g - 1]));
    }
    splits.push_back({hi - lo, cuts});
  });
  double best = 0, mean = 0, spread = 0;
  for (const auto& split : splits) best = std::max(best, split.first);
  for (double v : r) mean += v / n;
  for (double v : r) spread = std::max(spread, std::abs(v - mean));
  if (best <= 0) return 0;
  for (const auto& split : splits)
    if (split.first >= best - 1e-10 * spread) {
      bestCuts = split.second;
      return split.first;
    }
  return 0;
}

void expectCuts(const Boundaries& B, int G, const std::vector<int>& cuts, const std::string& what) {
  if (G == 2) {
    EXPECT_EQ(B(2), cuts[1] + 1) << what;
  } else {
    for (int j = 1; j < G; ++j) EXPECT_EQ(B(j + 1), cuts[j]) << what << ", gap " << j;
  }
}

}  // namespace

TEST(PatternGrouping, GroupStatistics) {
  const Array1 s = vec({1, 2, 3, 4, 10});
  EXPECT_EQ(Group_Mean(s, 2, 4), 3);
  EXPECT_REL(Group_Variance(s, 1, 4), 1.25);  // divisor m
  EXPECT_REL(Group_SumOfSquares(s, 1, 4), 5);
  EXPECT_EQ(Max_AbsDifference(vec({3, -1, 4}), 3), 5);
  EXPECT_EQ(Max_AbsDifference(vec({3}), 1), 0);
}

TEST(PatternGrouping, SelectionOrderOfEqualKeys) {
  // Keys 2 (a), 2 (b), 1 come out 1, 2 (b), 2 (a).
  const std::vector<std::int32_t> order = Sort_RowsByColumn(vec({2, 2, 1}));
  EXPECT_EQ(order, (std::vector<std::int32_t>{3, 2, 1}));
}

TEST(PatternGrouping, FixedClasses) {
  struct Case {
    std::vector<double> x;
    int G;
    std::vector<int> boundaries;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, {1, 5, 8}},
      {{0, 1, 2, 3, 4, 5, 6}, 2, {1, 5}},          // 3 lies on the limit: lower class
      {{0, 0.1, 0.2, 2.9, 3, 3.1}, 3, {1, 4, 5}},  // the empty middle class takes the next row
  };
  for (const Case& c : cases) {
    Array1 x(int(c.x.size()));
    x.values() = c.x;
    Boundaries B;
    Grouping_Step(x.ubound(), c.G, B, x);
    for (int g = 1; g <= c.G; ++g) EXPECT_EQ(B(g), c.boundaries[g - 1]) << "group " << g;
  }
}

TEST(PatternGrouping, EqualIndependentValuesGiveAnEmptyGroupNotAnOverrun) {
  Array1 x = vec({4, 4, 4, 4, 4}), r = vec({1, 2, 3, 4, 5});
  for (int G = 2; G <= 5; ++G) {
    Boundaries B;
    Grouping_Step(5, G, B, x);
    expectErrorNumber([&] { Group_Range(r, B, 5, G); }, 11);
  }
}

TEST(PatternGrouping, SearchBoundariesAndTies) {
  const Array1 s = vec({0, 0, 0, 0, 5, 5, 5, 9, 9, 9});
  Boundaries B;
  EXPECT_EQ(Optimal_Grouping(s, 10, 1, GroupingCriterion::Range, 2, B), 7);
  EXPECT_EQ(B(2), 5);  // first row of the second group
  const Array1 noisy = vec({0, 0.1, 0, 0.1, 5, 5.1, 5, 9, 9.1, 9});
  Optimal_Grouping(noisy, 10, 2, GroupingCriterion::F, 3, B);
  EXPECT_EQ(B(2), 4);  // last rows of groups 1 and 2
  EXPECT_EQ(B(3), 7);
  // Symmetric series: splits after rows 2 and 4 give the same range; the
  // smaller cut wins.
  const Array1 sym = vec({1, 0, 0, 0, 0, 1});
  Optimal_Grouping(sym, 6, 1, GroupingCriterion::Range, 2, B);
  EXPECT_EQ(B(2), 2);
}

TEST(PatternGrouping, SearchWithoutAnyPositiveCriterionReportsNoBoundary) {
  const Array1 s = vec({1, -1, 1, -1});
  Boundaries B;
  B(2) = 3;  // left over from an earlier search
  EXPECT_EQ(Optimal_Grouping(s, 4, 2, GroupingCriterion::Range, 2, B), 0);
  EXPECT_EQ(B(2), 0);
  EXPECT_EQ(Optimal_Grouping(s, 4, 2, GroupingCriterion::F, 2, B), 0);
  EXPECT_EQ(B(2), 0);
}

TEST(PatternGrouping, FSearchMatchesEverySplit) {
  // Irregular residuals: the search finds the largest F of all splits.
  const std::vector<double> r{0.3, -1.2, 0.8, 2.1, 1.7, -0.4, -2.2, -1.1, 0.9, 3.0, 2.2, 1.4, -0.6, 0.1};
  Array1 s(int(r.size()));
  s.values() = r;
  for (int G = 2; G <= 5; ++G)
    for (int nMin = 1; nMin <= 3; ++nMin) {
      std::vector<int> cuts;
      const double expected = bruteForceF(r, G, nMin, cuts);
      Boundaries B;
      EXPECT_REL(Optimal_Grouping(s, int(r.size()), nMin, GroupingCriterion::F, G, B), expected);
      if (cuts.empty()) {  // no admissible split
        EXPECT_EQ(B(2), 0);
      } else if (G == 2) {
        EXPECT_EQ(B(2), cuts[1] + 1);
      } else {
        for (int j = 1; j < G; ++j) EXPECT_EQ(B(j + 1), cuts[j]) << G << " groups, gap " << j;
      }
    }
}

TEST(PatternGrouping, RangeSearchMatchesEverySplitAndKeepsTheFirstOfTiedSplits) {
  // Whole numbers tie often: the first split of the nested loops wins.
  const std::vector<std::vector<double>> series{
      {0.3, -1.2, 0.8, 2.1, 1.7, -0.4, -2.2, -1.1, 0.9, 3.0, 2.2, 1.4, -0.6, 0.1},
      {1, 0, 0, 1, 2, 2, 0, 1, 3, 1, 0, 2, 2, 1, 0, 3},
      {-1, 1, -1, 1, 1, -1, 1, -1, -1, 1, 1, 1},
      {0.1, 0.2, 0.3, 0.1, 0.2, 0.3, 0.1, 0.2, 0.3, 0.1, 0.2},
  };
  for (const std::vector<double>& r : series)
    for (int G = 2; G <= 5; ++G)
      for (int nMin = 1; nMin <= 3; ++nMin) {
        Array1 s(int(r.size()));
        s.values() = r;
        std::vector<int> cuts;
        const double expected = bruteForceRange(r, G, nMin, cuts);
        Boundaries B;
        const std::string what =
            std::to_string(r.size()) + " values, " + std::to_string(G) + " groups of " + std::to_string(nMin);
        EXPECT_REL(Optimal_Grouping(s, int(r.size()), nMin, GroupingCriterion::Range, G, B), expected) << what;
        if (cuts.empty())
          EXPECT_EQ(B(2), 0) << what;
        else
          expectCuts(B, G, cuts, what);
      }
}

TEST(PatternGrouping, FSearchKeepsTheFirstOfSplitsTiedUpToRounding) {
  // Residuals -1, 1, -1, 1, 1 in three groups: 1 | 2-3 | 4-5 and 1-2 | 3 | 4-5
  // both give F 1.4; summed in different orders the second came out larger
  // in its last bit.
  const Array1 s = vec({-1, 1, -1, 1, 1});
  Boundaries B;
  EXPECT_REL(Optimal_Grouping(s, 5, 1, GroupingCriterion::F, 3, B), 1.4);
  EXPECT_EQ(B(2), 1);
  EXPECT_EQ(B(3), 3);
}

TEST(PatternGrouping, SearchesStayExactOnLongSeries) {
  // Longer than a walk through every split could afford with five groups:
  // the best values agree with a walk on the first rows, and the search of
  // the whole series is at least as good as any split of a few cuts tried.
  std::vector<double> r;
  for (int i = 0; i < 40; ++i) r.push_back(std::sin(i * 1.7) + (i % 7 == 3 ? 2.5 : 0) + i * 0.01);
  Array1 s(int(r.size()));
  s.values() = r;
  for (int G : {4, 5}) {
    std::vector<int> cuts;
    Boundaries B;
    const std::string what = std::to_string(G) + " groups";
    EXPECT_REL(Optimal_Grouping(s, 40, 3, GroupingCriterion::F, G, B), bruteForceF(r, G, 3, cuts)) << what;
    expectCuts(B, G, cuts, what);
    EXPECT_REL(Optimal_Grouping(s, 40, 3, GroupingCriterion::Range, G, B), bruteForceRange(r, G, 3, cuts)) << what;
    expectCuts(B, G, cuts, what);
  }
}

TEST(PatternGrouping, SplitWithoutInnerSpreadIsPassedOver) {
  // Three constant runs: their own split has no within-group spread and no
  // F; the search takes the best split that has one, without stopping.
  const std::vector<double> r{0, 0, 0, 1, 1, 1, 2, 2, 2};
  Array1 s(9);
  s.values() = r;
  std::vector<int> cuts;
  const double expected = bruteForceF(r, 3, 1, cuts);
  Boundaries B;
  const double F = Optimal_Grouping(s, 9, 1, GroupingCriterion::F, 3, B);
  EXPECT_TRUE(std::isfinite(F));
  EXPECT_REL(F, expected);
  EXPECT_EQ(B(2), cuts[1]);
  EXPECT_EQ(B(3), cuts[2]);
}

TEST(Pattern, FixedGrouping) {
  const std::vector<double> r{1, 2, 1.5, 3, 4, 3.5, 6, 5, 7, 6.5};
  const ODRINobj_DataObject d = residualSet({r});
  ODRINobj_Pattern pattern;
  const ODRINvar_Pattern p = pattern.Pattern(d, PI_Fixed, three_groups, p_Level_01, 0);
  EXPECT_EQ(p.Gaps_by_Independent(1, 1), 5);
  EXPECT_EQ(p.Gaps_by_Independent(1, 2), 8);
  const double m1 = (1 + 2 + 1.5 + 3) / 4, m2 = (4 + 3.5 + 6) / 3, m3 = (5 + 7 + 6.5) / 3;
  EXPECT_REL(p.Range_based_Value(1), m3 - m1);
  double grand = 0, within = 0;
  for (double v : r) grand += v / 10;
  for (int i = 0; i < 10; ++i) {
    const double m = i < 4 ? m1 : i < 7 ? m2 : m3;
    within += (r[i] - m) * (r[i] - m);
  }
  const double between = 4 * std::pow(m1 - grand, 2) + 3 * std::pow(m2 - grand, 2) + 3 * std::pow(m3 - grand, 2);
  const double F = (between / 2) / (within / 7);
  EXPECT_REL(p.F_based_Value(1), F);
  EXPECT_REL(p.pF(1), F_Probability(F, 2, 7));
  double spread = 0;
  for (double v : r) spread += (v - grand) * (v - grand) / 10;
  EXPECT_REL(p.z_score(1), p.Range_based_Value(1) / std::sqrt(spread));
  EXPECT_EQ(p.z_critical(1), 0);
  EXPECT_EQ(p.F_critical(1), 0);
  EXPECT_EQ(pattern.Number_of_Observations(), 10);
}

TEST(Pattern, ResidualsAreOrderedByTheIndependentValues) {
  // Rows given in reverse order of the independent values: the same groups.
  std::vector<double> r{1, 2, 1.5, 3, 4, 3.5, 6, 5, 7, 6.5}, x;
  for (int i = 10; i >= 1; --i) x.push_back(i);
  std::vector<double> reversed(r.rbegin(), r.rend());
  ODRINobj_Pattern pattern;
  const ODRINvar_Pattern a = pattern.Pattern(residualSet({r}), PI_Fixed, three_groups, p_Level_01, 0);
  const ODRINvar_Pattern b = pattern.Pattern(residualSet({reversed}, x), PI_Fixed, three_groups, p_Level_01, 0);
  EXPECT_REL(b.F_based_Value(1), a.F_based_Value(1));
  EXPECT_REL(b.Range_based_Value(1), a.Range_based_Value(1));
}

TEST(Pattern, SearchedGrouping) {
  const std::vector<double> r{0.2, -0.1, 0.1, 0.0, 2.1, 1.9, 2.0, -1.0, -1.2, -0.9};
  ODRINobj_Pattern pattern;
  const ODRINvar_Pattern p = pattern.Pattern(residualSet({r}), PI_Variable, three_groups, p_Level_05, 0, perc_20);
  // nMin = int(10 x 20 / 100 + 0.5) = 2: the runs 1..4, 5..7, 8..10.
  EXPECT_EQ(p.Gaps_by_F_Minimization(1, 1), 4);
  EXPECT_EQ(p.Gaps_by_F_Minimization(1, 2), 7);
  EXPECT_EQ(p.Gaps_by_Range_Minimization(1, 1), 4);
  EXPECT_EQ(p.Gaps_by_Range_Minimization(1, 2), 7);
  EXPECT_REL(p.Range_based_Value(1), 2.0 - (-31.0 / 30));
  EXPECT_EQ(p.pF(1), 0);
  EXPECT_EQ(p.Gaps_by_Independent(1, 1), 0);
  EXPECT_REL(p.F_critical(1), Read_CriticalValue_PLvF(10, 3, 20, 0.05));
  EXPECT_GT(p.F_critical(1), 0);
}

TEST(Pattern, EachColumnReportsItsOwnBoundaries) {
  // Two rows per group at least; the columns step at different rows.
  const std::vector<double> late{0, 0.2, 0.1, 0, 0.1, 5, 5.2, 5.1, 5, 5.1},
      early{5, 5.1, 5, 0, 0.1, 0.2, 0, 0.1, 0, 0.1};
  ODRINobj_Pattern pattern;
  const ODRINvar_Pattern p =
      pattern.Pattern(residualSet({late, early}), PI_Variable, two_groups, p_Level_05, 0, perc_20);
  EXPECT_EQ(p.Gaps_by_F_Minimization(1, 1), 6);
  EXPECT_EQ(p.Gaps_by_Range_Minimization(1, 1), 6);
  EXPECT_EQ(p.Gaps_by_F_Minimization(2, 1), 4);
  EXPECT_EQ(p.Gaps_by_Range_Minimization(2, 1), 4);
}

TEST(Pattern, TiedSplitsOfTheFSearchGoToTheSmallerFirstCut) {
  // Measured 10 throughout, estimated 9, 11, 9, 11, 11, ten per cent of five
  // pairs: one row per group at least.
  const ODRINobj_DataObject d = makeData({{9, 11, 9, 11, 11}}, {{10, 10, 10, 10, 10}}, {1, 2, 3, 4, 5});
  ODRINobj_Pattern pattern;
  const ODRINvar_Pattern p = pattern.Pattern(d, PI_Variable, three_groups, p_Level_01, 0, perc_10);
  EXPECT_REL(p.F_based_Value(1), 1.4);
  EXPECT_EQ(p.Gaps_by_F_Minimization(1, 1), 1);
  EXPECT_EQ(p.Gaps_by_F_Minimization(1, 2), 3);
}

TEST(Pattern, SearchedGroupingRefusesPercentagesAndLevelsOutsideItsTable) {
  const ODRINobj_DataObject d = residualSet({{1, 2, 3, 5, 4, 6, 5, 8, 7, 9, 8, 10}});
  ODRINobj_Pattern pattern;
  const std::string percentage =
      std::string("Invalid procedure call or argument: ") + texts::MinimumDataPercentageRange;
  for (std::int32_t perc : {-5, 1, 4, 21, 25, 50, 101, 1 << 28, INT32_MAX, INT32_MIN})
    expectError([&] { pattern.Pattern(d, PI_Variable, two_groups, p_Level_05, 0, perc); }, 5, "ODRIN_DLL", percentage);
  const std::string level = std::string("Subscript out of range: ") + texts::ProbabilityLevel;
  for (std::int32_t pLevel : {0, 4, -1, INT32_MAX})
    expectError([&] { pattern.Pattern(d, PI_Variable, five_groups, pLevel, 0, perc_20); }, 9, "ODRIN_DLL", level);
  // Percentages inside the table, also between its classes, are searched.
  for (std::int32_t perc : {5, 7, 10, 13, 15, 20})
    EXPECT_GT(pattern.Pattern(d, PI_Variable, two_groups, p_Level_05, 0, perc).F_critical(1), 0) << perc;
  // The fixed grouping looks at neither.
  EXPECT_GT(pattern.Pattern(d, PI_Fixed, two_groups, 7, 0, 300).F_based_Value(1), 0);
}

// The critical value refuses what its table does not hold whoever asks, in
// the order the pattern does: the percentage before the level.
TEST(Pattern, CriticalValueRefusesPercentagesAndLevelsOutsideItsTable) {
  const std::string percentage =
      std::string("Invalid procedure call or argument: ") + texts::MinimumDataPercentageRange;
  for (std::int32_t perc : {-5, 1, 4, 21, 25, INT32_MAX})
    expectError([&] { Pattern_CriticalValue(20, PI_Variable, two_groups, p_Level_05, perc); }, 5, "ODRIN_DLL",
                percentage);
  expectError([&] { Pattern_CriticalValue(20, PI_Variable, two_groups, 4, 25); }, 5, "ODRIN_DLL", percentage);
  const std::string level = std::string("Subscript out of range: ") + texts::ProbabilityLevel;
  for (std::int32_t pLevel : {0, 4, -1, INT32_MAX})
    expectError([&] { Pattern_CriticalValue(20, PI_Variable, five_groups, pLevel, perc_20); }, 9, "ODRIN_DLL", level);
  expectError([&] { Pattern_CriticalValue(20, PI_Variable, two_groups, p_Level_01, 0); }, 1007, "ODRIN_DLL",
              texts::MinimumDataPercentage);
  // Inside the table it is the table's value; the fixed type looks at neither.
  EXPECT_EQ(Pattern_CriticalValue(20, PI_Variable, three_groups, p_Level_10, 13),
            Read_CriticalValue_PLvF(20, 3, 13, 0.10));
  EXPECT_EQ(Pattern_CriticalValue(20, PI_Fixed, two_groups, 7, 300), 0);
}

TEST(Pattern, OtherTypeGivesZeros) {
  ODRINobj_Pattern pattern;
  const ODRINvar_Pattern p = pattern.Pattern(residualSet({{1, 2, 3, 5}}), 3, four_groups, p_Level_05, 0);
  EXPECT_EQ(p.Range_based_Value.ubound(), 1);
  EXPECT_EQ(p.Gaps_by_F_Minimization.cols(), 3);
  EXPECT_EQ(p.Range_based_Value(1), 0);
  EXPECT_EQ(p.F_based_Value(1), 0);
}

TEST(Pattern, Failures) {
  ODRINobj_Pattern pattern;
  expectError([&] { pattern.Pattern(handSet(), PI_Fixed, two_groups, p_Level_01, 0); }, 1002, "ODRIN_DLL",
              texts::NoIndependentSeries);
  const ODRINobj_DataObject d = residualSet({{1, 2, 3, 5, 4, 6, 5, 8, 7}});
  expectError([&] { pattern.Pattern(d, PI_Variable, two_groups, p_Level_01, 0, 0); }, 1007, "ODRIN_DLL",
              texts::MinimumDataPercentage);
  expectErrorNumber([&] { pattern.Pattern(d, PI_Fixed, 6, p_Level_01, 0); }, 9);
  // Nine pairs at 5 per cent: no row per group.
  expectErrorNumber([&] { pattern.Pattern(d, PI_Variable, two_groups, p_Level_01, 0, perc_5); }, 11);
  expectErrorNumber([&] { pattern.Pattern(residualSet({{2, 2, 2, 2}}), PI_Fixed, two_groups, p_Level_01, 0); }, 11);
  expectErrorNumber(
      [&] {
        pattern.Pattern(residualSet({{1, 2, 3}, {2, 3, 1}}, {1, 1, 1}), PI_Fixed, two_groups, p_Level_01, 0);
      },
      11);
  const ODRINobj_DataObject uneven = makeData({{1, 2, 3}}, {{1, 2, 3}, {1, 2, 3}}, {1, 2, 3});
  expectErrorNumber([&] { pattern.Pattern(uneven, PI_Fixed, two_groups, p_Level_01, 0); }, 1010);
}

TEST(Spline, NaturalSplineThroughALine) {
  const Array1 x = vec({1, 2, 4, 7}), y = vec({3, 5, 9, 15});
  const Array1 y2 = Spline_SecondDerivatives(x, y, 4, kNaturalEnd, kNaturalEnd);
  for (double v : {1.0, 2.5, 3.3, 6.9, 8.0}) EXPECT_REL(Spline_Evaluate(x, y, y2, 4, v), 2 * v + 1);
}

TEST(Spline, NaturalSplineHitsItsKnots) {
  const Array1 x = vec({0, 1, 2, 3}), y = vec({0, 1, 0, 1});
  const Array1 y2 = Spline_SecondDerivatives(x, y, 4, kNaturalEnd, kNaturalEnd);
  EXPECT_EQ(y2(1), 0);
  EXPECT_NEAR(y2(4), 0, 1e-15);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(Spline_Evaluate(x, y, y2, 4, x(i)), y(i), 1e-15);
  // Clamped ends: slope 0 at both ends of the symmetric hump 0, 1, 0.
  const Array1 hx = vec({-1, 0, 1}), hy = vec({0, 1, 0});
  const Array1 h2 = Spline_SecondDerivatives(hx, hy, 3, 0, 0);
  const double d = 1e-6;
  EXPECT_NEAR((Spline_Evaluate(hx, hy, h2, 3, -1 + d) - 0) / d, 0, 1e-5);
}

TEST(Spline, TwoDimensionsReproduceAPlane) {
  const Array1 x1 = vec({10, 20, 30, 40, 50, 75, 100, 200}), x2 = vec({5, 10, 15, 20});
  Array2 ya(8, 4);
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 4; ++j) ya(i, j) = 3 + 0.02 * x1(i) - 0.1 * x2(j);
  const Array2 y2a = Spline2D_Prepare(x1, x2, ya, 8, 4);
  for (double a : {10.0, 33.0, 150.0})
    for (double b : {5.0, 7.0, 18.0})
      EXPECT_REL(Spline2D_Evaluate(x1, x2, ya, y2a, 8, 4, a, b), 3 + 0.02 * a - 0.1 * b);
}

namespace {

std::filesystem::path workFile(const std::string& name) {
  const char* dir = std::getenv("QELM_WORKDIR");
  return std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / kTableFolder / name;
}

// A table whose critical values are n / 10 + percentage / 100 + groups and
// the level's column number, so the look-up can be checked by hand.
void writeTable(const std::filesystem::path& file, int records = 128, const std::string& text = "") {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file);
  int written = 0;
  for (int n : kTablePairs)
    for (int perc : kTablePercentages)
      for (int g : kTableGroups) {
        if (written++ == records) return;
        const double base = n / 10.0 + perc / 100.0 + g;
        out << n << ", " << perc << ", " << g << ", " << base + 1 << ", " << (text.empty() ? "" : text + ", ")
            << base + 2 << ", " << base + 3 << "\n";
      }
}

}  // namespace

TEST(CriticalValueTable, LooksUpAndInterpolates) {
  const auto file = workFile("linear.txt");
  writeTable(file);
  // A plane in n and the percentage: every look-up is exact.
  for (int n : {10, 20, 75, 100, 200, 37, 6})
    for (int perc : {5, 10, 15, 20, 7, 25})
      for (int g = 2; g <= 5; ++g)
        for (int q = 0; q < 3; ++q)
          EXPECT_REL(Read_CriticalValue_PLvF(file, n, g, perc, kTableLevels[q]), n / 10.0 + perc / 100.0 + g + q + 1);
  for (int n : {250, 1000}) EXPECT_REL(Read_CriticalValue_PLvF(file, n, 3, 10, 0.05), 20 + 0.1 + 3 + 2);
  expectErrorNumber([&] { Read_CriticalValue_PLvF(file, 20, 3, 10, 0.02); }, 9);
}

TEST(CriticalValueTable, FailedReadsLeaveLaterLookUpsWorking) {
  const auto file = workFile("recovering.txt");
  std::filesystem::create_directories(file.parent_path());  // not left to the tests that may run before
  std::filesystem::remove(file);
  expectErrorNumber([&] { Read_CriticalValue_PLvF(file, 20, 2, 5, 0.05); }, 53);
  expectErrorNumber([&] { Read_CriticalValue_PLvF(workFile("none") / "x" / "t.txt", 20, 2, 5, 0.05); }, 76);
  writeTable(file, 127);
  expectErrorNumber([&] { Read_CriticalValue_PLvF(file, 20, 2, 5, 0.05); }, 62);
  writeTable(file, 128, "\"text\"");
  expectErrorNumber([&] { Read_CriticalValue_PLvF(file, 20, 2, 5, 0.05); }, 13);
  writeTable(file);
  EXPECT_REL(Read_CriticalValue_PLvF(file, 20, 2, 5, 0.05), 2 + 0.05 + 2 + 2);
}

TEST(CriticalValueTable, InstalledBesideTheLibrary) {
  // The generated table: at its knots the look-up gives the tabulated value,
  // and the critical values fall from p = 0.01 to p = 0.10.
  const auto path = criticalValueTablePath();
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  for (int n : kTablePairs)
    for (int g = 2; g <= 5; ++g) {
      const double f01 = Read_CriticalValue_PLvF(n, g, 10, 0.01), f05 = Read_CriticalValue_PLvF(n, g, 10, 0.05),
                   f10 = Read_CriticalValue_PLvF(n, g, 10, 0.10);
      EXPECT_GT(f01, f05);
      EXPECT_GT(f05, f10);
      EXPECT_GT(f10, 0);
    }
  // With a single admissible split (20 pairs, 20 per cent, five groups of
  // four) there is no search, and the 5 per cent point is that of F(4, 15).
  EXPECT_NEAR(Read_CriticalValue_PLvF(20, 5, 20, 0.05), 3.056, 0.3);
}
