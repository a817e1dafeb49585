#include "statistics/indices/PatternGrouping.h"

#include <algorithm>
#include <cmath>
#include <deque>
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

// Criteria that agree to ten significant digits are the same value: which
// of two such splits comes out larger depends only on the order in which the
// sums are rounded.
constexpr double kTieTolerance = 1e-10;

// Sums of the centred series, so that any group's sum and mean come in
// constant time; centring keeps the differences of the sums accurate.
class PrefixSums {
 public:
  PrefixSums(const Array1& S, std::int32_t n) : sums_(static_cast<std::size_t>(n) + 1, 0.0) {
    for (std::int32_t i = 1; i <= n; ++i)
      sums_[static_cast<std::size_t>(i)] = sums_[static_cast<std::size_t>(i - 1)] + S(i);
    centre_ = sums_.back() / n;
    for (std::int32_t i = 1; i <= n; ++i) {
      sums_[static_cast<std::size_t>(i)] -= centre_ * i;
      spread_ = std::max(spread_, std::abs(S(i) - centre_));
      squares_ += (S(i) - centre_) * (S(i) - centre_);
    }
  }
  // Sum of the centred values of rows from..to.
  double sum(std::int32_t from, std::int32_t to) const {
    return sums_[static_cast<std::size_t>(to)] - sums_[static_cast<std::size_t>(from - 1)];
  }
  double mean(std::int32_t from, std::int32_t to) const { return sum(from, to) / (to - from + 1); }
  // Largest distance of a value from the mean, and the total sum of squares.
  double spread() const { return spread_; }
  double squares() const { return squares_; }

 private:
  std::vector<double> sums_;
  double centre_ = 0, spread_ = 0, squares_ = 0;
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

// Entry (h, s) of a search table describes the splits of rows s..n into h
// groups of at least nMin rows each; rows s..n hold such a split when
// n - s + 1 >= h * nMin.
template <class Entry>
class SuffixTable {
 public:
  SuffixTable(std::int32_t n, std::int32_t G) : n_(n), entries_(static_cast<std::size_t>(G + 1) * (n + 2)) {}
  Entry& operator()(std::int32_t h, std::int32_t s) { return entries_[index(h, s)]; }
  const Entry& operator()(std::int32_t h, std::int32_t s) const { return entries_[index(h, s)]; }

 private:
  std::size_t index(std::int32_t h, std::int32_t s) const {
    return static_cast<std::size_t>(h) * static_cast<std::size_t>(n_ + 2) + static_cast<std::size_t>(s);
  }
  std::int32_t n_;
  std::vector<Entry> entries_;
};

// The splits of a search, first cut outermost as nested ascending loops
// would visit them; ties go to the earlier split. A search finds its best
// value by a dynamic programme over the rows that remain after each cut,
// then walks the cuts in ascending order and keeps, at each, the first cut
// from which that value (up to the tie tolerance) can still be reached.
// Both searches grow with n squared instead of n to the power G - 1.

// Range: the largest group mean, the smallest and the largest range that
// the splits of the remaining rows reach.
struct Extremes {
  double hi = 0, lo = 0, range = 0;
};

double rangeSearch(const Array1& S, std::int32_t n, std::int32_t nMin, std::int32_t G, Boundaries& B) {
  if (n < G * nMin) return 0;  // no admissible split
  const PrefixSums p(S, n);
  SuffixTable<Extremes> t(n, G);
  for (std::int32_t s = 1; s <= n - nMin + 1; ++s) {
    const double m = p.mean(s, n);
    t(1, s) = {m, m, 0};
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (std::int32_t h = 2; h <= G; ++h)
    for (std::int32_t s = 1 + (G - h) * nMin; s <= n - h * nMin + 1; ++s) {
      Extremes e{-inf, inf, -inf};
      for (std::int32_t k = s + nMin - 1; k <= n - (h - 1) * nMin; ++k) {
        const double m = p.mean(s, k);
        const Extremes& r = t(h - 1, k + 1);
        e.hi = std::max(e.hi, std::max(m, r.hi));
        e.lo = std::min(e.lo, std::min(m, r.lo));
        e.range = std::max(e.range, std::max(r.range, std::max(m - r.lo, r.hi - m)));
      }
      t(h, s) = e;
    }
  const double best = t(G, 1).range;
  if (!(best > 0)) return 0;
  const double reachable = best - kTieTolerance * p.spread();
  Cuts k{};
  k[static_cast<std::size_t>(G)] = n;
  double hi = -inf, lo = inf;
  for (std::int32_t j = 1, s = 1; j <= G - 1; ++j) {
    const std::int32_t h = G - j, last = n - h * nMin;
    std::int32_t c = s + nMin - 1;
    for (; c < last; ++c) {
      const double m = p.mean(s, c);
      const double top = std::max(hi, m), bottom = std::min(lo, m);
      const Extremes& r = t(h, c + 1);
      if (std::max(std::max(top - bottom, r.range), std::max(top - r.lo, r.hi - bottom)) >= reachable) break;
    }
    k[static_cast<std::size_t>(j)] = c;
    hi = std::max(hi, p.mean(s, c));
    lo = std::min(lo, p.mean(s, c));
    s = c + 1;
  }
  record(k, G, B);
  Array1 means(G);
  for (std::int32_t j = 1; j <= G; ++j)
    means(j) = Group_Mean(S, k[static_cast<std::size_t>(j - 1)] + 1, k[static_cast<std::size_t>(j)]);
  return Max_AbsDifference(means, G);
}

// F of one split, from the group means and the sums of squares within the
// groups about their own means.
double splitF(const Array1& S, std::int32_t n, std::int32_t G, const Cuts& k) {
  const double grand = Group_Mean(S, 1, n);
  double between = 0, within = 0;
  for (std::int32_t j = 1; j <= G; ++j) {
    const std::int32_t from = k[static_cast<std::size_t>(j - 1)] + 1, to = k[static_cast<std::size_t>(j)];
    const double mean = Group_Mean(S, from, to), d = mean - grand;
    between += (to - from + 1) * d * d;
    for (std::int32_t i = from; i <= to; ++i) within += (S(i) - mean) * (S(i) - mean);
  }
  return fdiv(fdiv(between, G - 1), fdiv(within, n - G));
}

// F: it grows with the between-group sum of squares, the sum over the groups
// of (group sum)^2 / size on the centred series. A split whose groups hold
// only equal values has no spread within them and no F, so the tables keep
// apart the best of any split and the best of a split with at least one
// group whose values differ (by more than rounding).
// For each row s, the last row e such that the values of rows s..e lie
// within tol of each other: a group inside s..e has no spread of its own.
std::vector<std::int32_t> flatRuns(const Array1& S, std::int32_t n, double tol) {
  std::vector<std::int32_t> end(static_cast<std::size_t>(n) + 2, n);
  std::deque<std::int32_t> hi, lo;  // rows of the window by falling and by rising values
  std::int32_t e = 0;
  for (std::int32_t s = 1; s <= n; ++s) {
    if (e < s) {
      e = s;
      hi.assign(1, s);
      lo.assign(1, s);
    }
    while (e < n) {
      const double v = S(e + 1);
      if (std::max(S(hi.front()), v) - std::min(S(lo.front()), v) > tol) break;
      ++e;
      while (!hi.empty() && S(hi.back()) <= v) hi.pop_back();
      hi.push_back(e);
      while (!lo.empty() && S(lo.back()) >= v) lo.pop_back();
      lo.push_back(e);
    }
    end[static_cast<std::size_t>(s)] = e;
    if (hi.front() == s) hi.pop_front();
    if (lo.front() == s) lo.pop_front();
  }
  return end;
}

struct BetweenSums {
  double any = 0, spread = 0;
};

double fSearch(const Array1& S, std::int32_t n, std::int32_t nMin, std::int32_t G, Boundaries& B) {
  if (n < G * nMin) return 0;  // no admissible split
  const PrefixSums p(S, n);
  const double none = -std::numeric_limits<double>::infinity();
  const std::vector<std::int32_t> runEnd = flatRuns(S, n, kTieTolerance * p.spread());
  const auto constant = [&](std::int32_t from, std::int32_t to) {
    return runEnd[static_cast<std::size_t>(from)] >= to;
  };
  const auto value = [&](std::int32_t from, std::int32_t to) {
    const double sum = p.sum(from, to);
    return sum * sum / (to - from + 1);
  };
  SuffixTable<BetweenSums> t(n, G);
  for (std::int32_t s = 1; s <= n - nMin + 1; ++s) {
    const double v = value(s, n);
    t(1, s) = {v, constant(s, n) ? none : v};
  }
  for (std::int32_t h = 2; h <= G; ++h)
    for (std::int32_t s = 1 + (G - h) * nMin; s <= n - h * nMin + 1; ++s) {
      BetweenSums e{none, none};
      const std::int32_t flat = runEnd[static_cast<std::size_t>(s)];
      for (std::int32_t k = s + nMin - 1; k <= n - (h - 1) * nMin; ++k) {
        const double v = value(s, k);
        const BetweenSums& r = t(h - 1, k + 1);
        e.any = std::max(e.any, v + r.any);
        e.spread = std::max(e.spread, v + (k <= flat ? r.spread : r.any));
      }
      t(h, s) = e;
    }
  const double best = t(G, 1).spread;
  if (!(best > 0)) return 0;  // no split has an F above 0
  const double within = p.squares() - best;
  const double reachable = best - (within > 0 ? kTieTolerance * std::min(best, within) : 0.0);
  Cuts k{};
  k[static_cast<std::size_t>(G)] = n;
  std::array<double, kMaxGroups + 1> chosen{};
  bool spread = false;
  for (std::int32_t j = 1, s = 1; j <= G - 1; ++j) {
    const std::int32_t h = G - j, last = n - h * nMin;
    std::int32_t c = s + nMin - 1;
    for (; c < last; ++c) {
      const BetweenSums& r = t(h, c + 1);
      // Added from the last group back, as the tables add them.
      double reach = value(s, c) + (spread || !constant(s, c) ? r.any : r.spread);
      for (std::int32_t i = j - 1; i >= 1; --i) reach = chosen[static_cast<std::size_t>(i)] + reach;
      if (reach >= reachable) break;
    }
    k[static_cast<std::size_t>(j)] = c;
    chosen[static_cast<std::size_t>(j)] = value(s, c);
    spread = spread || !constant(s, c);
    s = c + 1;
  }
  record(k, G, B);
  return splitF(S, n, G, k);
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
  if (criterion == GroupingCriterion::Range) return rangeSearch(S, n, nMin, G, B);
  return fSearch(S, n, nMin, G, B);
}

}  // namespace odrin
