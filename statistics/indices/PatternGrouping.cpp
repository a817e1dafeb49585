#include "statistics/indices/PatternGrouping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Errors.h"
#include "statistics/core/F_TSubs.h"

namespace odrin {

namespace {

// A group must hold at least one of the rows 1..n: the mean of a group
// without rows cannot be formed.
void checkGroup(std::int32_t from, std::int32_t to, std::int32_t n) {
  if (to < from || from < 1 || to > n) raiseDivisionByZero();
}

std::int32_t groupEnd(const Boundaries& B, std::int32_t g, std::int32_t n, std::int32_t G) {
  return g < G ? B(g + 1) - 1 : n;
}

// Sums of the centred series, so that any group's sum and mean come in
// constant time; centring keeps the differences of the sums accurate.
class PrefixSums {
 public:
  PrefixSums(const Array1& S, std::int32_t n) : sums_(static_cast<std::size_t>(n) + 1, 0.0) {
    for (std::int32_t i = 1; i <= n; ++i)
      sums_[static_cast<std::size_t>(i)] = sums_[static_cast<std::size_t>(i - 1)] + S(i);
    centre_ = sums_.back() / n;
    for (std::int32_t i = 1; i <= n; ++i) sums_[static_cast<std::size_t>(i)] -= centre_ * i;
  }
  // Sum of the centred values of rows from..to.
  double sum(std::int32_t from, std::int32_t to) const {
    return sums_[static_cast<std::size_t>(to)] - sums_[static_cast<std::size_t>(from - 1)];
  }
  double mean(std::int32_t from, std::int32_t to) const { return sum(from, to) / (to - from + 1); }

 private:
  std::vector<double> sums_;
  double centre_ = 0;
};

// Cut points k(1) < ... < k(G - 1) of a split: group j runs over rows
// k(j - 1) + 1 .. k(j), with k(0) = 0 and k(G) = n.
using Cuts = std::array<std::int32_t, kMaxGroups + 1>;

void record(const Cuts& k, std::int32_t G, Boundaries& B) {
  if (G == 2) {
    B(2) = k[1] + 1;
  } else {
    for (std::int32_t j = 1; j <= G - 1; ++j) B(j + 1) = k[static_cast<std::size_t>(j)];
  }
}

// Visits every split in the order of nested ascending loops, first cut
// outermost: visit(k) for each.
template <class Visit>
void eachSplit(std::int32_t n, std::int32_t nMin, std::int32_t G, Visit visit) {
  Cuts k{};
  k[static_cast<std::size_t>(G)] = n;
  const auto descend = [&](auto& self, std::int32_t j) -> void {
    const std::int32_t last = n - (G - j) * nMin;
    for (std::int32_t c = k[static_cast<std::size_t>(j - 1)] + nMin; c <= last; ++c) {
      k[static_cast<std::size_t>(j)] = c;
      if (j == G - 1)
        visit(k);
      else
        self(self, j + 1);
    }
  };
  descend(descend, 1);
}

double rangeSearch(const PrefixSums& p, std::int32_t n, std::int32_t nMin, std::int32_t G, Boundaries& B) {
  double best = 0;
  eachSplit(n, nMin, G, [&](const Cuts& k) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (std::int32_t j = 1; j <= G; ++j) {
      const double m = p.mean(k[static_cast<std::size_t>(j - 1)] + 1, k[static_cast<std::size_t>(j)]);
      lo = std::min(lo, m);
      hi = std::max(hi, m);
    }
    if (hi - lo > best) {
      best = hi - lo;
      record(k, G, B);
    }
  });
  return best;
}

// F of one split, or a negative number when it cannot be formed.
double splitF(const Array1& S, std::int32_t n, std::int32_t G, const Cuts& k, double grand, double total) {
  double between = 0;
  for (std::int32_t j = 1; j <= G; ++j) {
    const std::int32_t from = k[static_cast<std::size_t>(j - 1)] + 1, to = k[static_cast<std::size_t>(j)];
    const double d = Group_Mean(S, from, to) - grand;
    between += (to - from + 1) * d * d;
  }
  const double within =
      G == 2 ? k[1] * Group_Variance(S, 1, k[1]) + (n - k[1]) * Group_Variance(S, k[1] + 1, n) : total - between;
  const double F = (between / (G - 1)) / (within / (n - G));
  return std::isfinite(F) && F >= 0 ? F : -1;
}

double exhaustiveFSearch(const Array1& S, std::int32_t n, std::int32_t nMin, std::int32_t G, Boundaries& B) {
  const double grand = Group_Mean(S, 1, n), total = Group_SumOfSquares(S, 1, n);
  double best = 0;
  eachSplit(n, nMin, G, [&](const Cuts& k) {
    const double F = splitF(S, n, G, k, grand, total);
    if (F > best) {
      best = F;
      record(k, G, B);
    }
  });
  return best;
}

// The F statistic grows with the between-group sum of squares, which for
// contiguous groups a dynamic programme maximises over all splits at once:
// best[g][i] is the largest sum over (group sum)^2 / size of rows i..n split
// into g groups. Ties keep the smaller cut, as the nested loops would.
double fSearch(const Array1& S, std::int32_t n, std::int32_t nMin, std::int32_t G, Boundaries& B) {
  const PrefixSums p(S, n);
  const double none = -std::numeric_limits<double>::infinity();
  const auto at = [n](std::int32_t g, std::int32_t i) { return static_cast<std::size_t>(g) * (n + 2) + i; };
  std::vector<double> best(at(G, n + 2), none);
  std::vector<std::int32_t> cut(best.size(), 0);
  const auto value = [&](std::int32_t from, std::int32_t to) {
    const double s = p.sum(from, to);
    return s * s / (to - from + 1);
  };
  for (std::int32_t i = 1; i + nMin - 1 <= n; ++i) best[at(1, i)] = value(i, n);
  for (std::int32_t g = 2; g <= G; ++g)
    for (std::int32_t i = 1; i <= n; ++i) {
      double& b = best[at(g, i)];
      for (std::int32_t k = i + nMin - 1; k <= n - (g - 1) * nMin; ++k) {
        const double rest = best[at(g - 1, k + 1)];
        if (rest == none) continue;
        const double v = value(i, k) + rest;
        if (v > b) {
          b = v;
          cut[at(g, i)] = k;
        }
      }
    }
  if (best[at(G, 1)] == none) return 0;  // no admissible split
  Cuts k{};
  k[static_cast<std::size_t>(G)] = n;
  for (std::int32_t j = 1, i = 1; j <= G - 1; ++j) {
    k[static_cast<std::size_t>(j)] = cut[at(G - j + 1, i)];
    i = k[static_cast<std::size_t>(j)] + 1;
  }
  const double F = splitF(S, n, G, k, Group_Mean(S, 1, n), Group_SumOfSquares(S, 1, n));
  // Groups without any inner spread give no F: search the splits one by one.
  if (F < 0) return exhaustiveFSearch(S, n, nMin, G, B);
  if (F > 0) record(k, G, B);
  return F;
}

}  // namespace

double Group_Mean(const Array1& S, std::int32_t from, std::int32_t to) {
  double sum = 0;
  for (std::int32_t i = from; i <= to; ++i) sum += S(i);
  return fdiv(sum, to - from + 1);
}

double Group_SumOfSquares(const Array1& S, std::int32_t from, std::int32_t to) {
  double sum = 0, squares = 0;
  for (std::int32_t i = from; i <= to; ++i) {
    sum += S(i);
    squares += S(i) * S(i);
  }
  return checked(squares - fdiv(sum * sum, to - from + 1));
}

double Group_Variance(const Array1& S, std::int32_t from, std::int32_t to) {
  return fdiv(Group_SumOfSquares(S, from, to), to - from + 1);
}

double Max_AbsDifference(const Array1& V, std::int32_t g) {
  double best = 0;
  for (std::int32_t i = 1; i <= g; ++i)
    for (std::int32_t j = 1; j <= g - 1; ++j) best = std::max(best, std::abs(V(i) - V(j)));
  return best;
}

std::vector<std::int32_t> Sort_RowsByColumn(const Array1& key) {
  const std::int32_t n = key.ubound();
  std::vector<std::int32_t> rows(static_cast<std::size_t>(n));
  std::vector<double> keys(key.values());
  for (std::int32_t i = 0; i < n; ++i) rows[static_cast<std::size_t>(i)] = i + 1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::size_t smallest = i;
    for (std::size_t j = i + 1; j < keys.size(); ++j)
      if (keys[j] < keys[smallest]) smallest = j;
    if (smallest > i) {
      std::swap(keys[i], keys[smallest]);
      std::swap(rows[i], rows[smallest]);
    }
  }
  return rows;
}

void Grouping_Step(std::int32_t n, std::int32_t G, Boundaries& B, const Array1& X) {
  const double xmin = X(1), xmax = X(n), width = (xmax - xmin) / G;
  std::array<double, kMaxGroups> limit{};
  limit[1] = xmin + width;
  for (std::int32_t i = 2; i <= G - 1; ++i)
    limit[static_cast<std::size_t>(i)] = limit[static_cast<std::size_t>(i - 1)] + width;
  B(1) = 1;
  std::int32_t r = 1;
  for (std::int32_t g = 1; g <= G - 1; ++g) {
    // The scan ends after the last row: equal independent values leave
    // every class limit at or above all of them.
    while (r <= n && X(r) <= limit[static_cast<std::size_t>(g)]) ++r;
    B(g + 1) = r;
  }
  for (std::int32_t repeat = 1; repeat <= G; ++repeat)
    for (std::int32_t i = 2; i <= G; ++i)
      if (B(i) == B(i - 1)) B(i) = B(i) + 1;
}

double Group_Range(const Array1& S, Boundaries& B, std::int32_t n, std::int32_t G) {
  Array1 means(G);
  for (std::int32_t g = 1; g <= G; ++g) {
    checkGroup(B(g), groupEnd(B, g, n, G), n);
    means(g) = Group_Mean(S, B(g), groupEnd(B, g, n, G));
  }
  return Max_AbsDifference(means, G);
}

void Groups_FTest(const Array1& S, Boundaries& B, std::int32_t n, std::int32_t G, double& F, double& pF) {
  B(G + 1) = n + 1;
  const double grand = Group_Mean(S, B(1), n);
  double within = 0, between = 0;
  for (std::int32_t g = 1; g <= G; ++g) {
    const std::int32_t from = B(g), to = B(g + 1) - 1;
    checkGroup(from, to, n);
    within += Group_SumOfSquares(S, from, to);
    const double d = Group_Mean(S, from, to) - grand;
    between += (to - from + 1) * d * d;
  }
  F = fdiv(fdiv(between, G - 1), fdiv(within, n - G));
  pF = F_Probability(F, G - 1, n - G);
}

double Optimal_Grouping(const Array1& S, std::int32_t n, std::int32_t nMin, GroupingCriterion criterion, std::int32_t G,
                        Boundaries& B) {
  B.reset();
  // A group needs at least one row: no split has an empty group's mean.
  if (nMin < 1) raiseDivisionByZero();
  if (criterion == GroupingCriterion::Range) return rangeSearch(PrefixSums(S, n), n, nMin, G, B);
  return fSearch(S, n, nMin, G, B);
}

}  // namespace odrin
