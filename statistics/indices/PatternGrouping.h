#pragma once
// Grouping of residuals ordered along the independent variable: group
// statistics, the fixed equal-width classes, and the search of the split
// into contiguous groups that makes the range of the group means or their
// one-way F statistic largest. Vectors and rows count from 1.
#include <array>
#include <cstdint>
#include <vector>

#include "statistics/core/BasedArrays.h"

namespace odrin {

inline constexpr std::int32_t kMaxGroups = 5;

// Group g runs from row B(g) to row B(g + 1) - 1, the last group to row n.
class Boundaries {
 public:
  std::int32_t& operator()(std::int32_t i) { return b_.at(static_cast<std::size_t>(i - 1)); }
  std::int32_t operator()(std::int32_t i) const { return b_.at(static_cast<std::size_t>(i - 1)); }
  void reset() { b_.fill(0); }

 private:
  std::array<std::int32_t, kMaxGroups + 1> b_{};
};

enum class GroupingCriterion { Range, F };

double Group_Mean(const Array1& S, std::int32_t from, std::int32_t to);
// Divisor m = to - from + 1.
double Group_Variance(const Array1& S, std::int32_t from, std::int32_t to);
double Group_SumOfSquares(const Array1& S, std::int32_t from, std::int32_t to);
// Largest minus smallest of V(1..g); 0 for one value.
double Max_AbsDifference(const Array1& V, std::int32_t g);

// The order in which a selection sort on the keys leaves the rows: at each
// position the first row holding the smallest remaining key is swapped in.
std::vector<std::int32_t> Sort_RowsByColumn(const Array1& key);

// Fixed classes of equal width over the ordered independent values X'; a
// value on a class limit belongs to the lower class, an empty class takes
// the first row of the next one.
void Grouping_Step(std::int32_t n, std::int32_t G, Boundaries& B, const Array1& X);
// Range of the group means of the fixed groups. A group without rows raises
// the division-by-zero error, as its mean cannot be formed.
double Group_Range(const Array1& S, Boundaries& B, std::int32_t n, std::int32_t G);
// One-way analysis of variance of the fixed groups: F and its probability.
void Groups_FTest(const Array1& S, Boundaries& B, std::int32_t n, std::int32_t G, double& F, double& pF);

// The largest criterion over every split of S(1..n) into G contiguous groups
// of at least nMin rows; on ties the split with the smaller first cut point
// (then second, ...) wins, criteria that agree to ten significant digits
// counting as tied. Time grows with G n^2. Records the split in B (two groups: B(2) is the
// first row of the second group; more groups: B(j + 1) is the last row of
// group j), which starts cleared; returns 0 and leaves B cleared when no
// split has a criterion above 0. A split whose F cannot be formed (no
// spread within its groups) is passed over.
double Optimal_Grouping(const Array1& S, std::int32_t n, std::int32_t nMin, GroupingCriterion criterion, std::int32_t G,
                        Boundaries& B);

}  // namespace odrin
