/*
 * Computes the target ranks by which a design re-orders its sampled columns, and draws conditional
 * probabilities along dependence-tree links. ImanConover gives every row normal scores, scrambles
 * each column with random swaps, mixes each row through the Cholesky factor of the target
 * correlation matrix and ranks each column; when the factorization fails no ranks are built and
 * rankAt answers 0. SteinSample ranks the columns of a user-given sample within consecutive
 * blocks. DependenceTree needs setCorrelation before sampleConditional, which inverts the band's
 * piecewise-uniform distribution around the parent's probability.
 */
#include "toolbox/sampling/CorrelationInduction.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/factors/Truncatable.h"
#include "toolbox/numerics/Random.h"
#include "toolbox/numerics/Sorting.h"
#include "toolbox/sampling/DesignSupport.h"

#include <cmath>

namespace pelmux {
namespace {

// Both bisections stop at their tolerance; the cap only guards pieces whose
// target lies beyond reach through rounding.
constexpr int kBisectionLimit = 200;

// The point of [L0, H0] at which the probability under a uniform density
// reaches t (t measured from L0).
double solveLinear(double t, double low, double high, double density) {
  // Bisection on the linear CDF (mid - low) * density; it stops once the reached probability is
  // within 0.001 of t, so the answer is that close in probability, not in position.
  double lo = low, hi = high, mid = low;
  for (int i = 0; i < kBisectionLimit; ++i) {
    mid = (lo + hi) / 2;
    double f = mid * density - low * density;
    if (f <= t)
      lo = mid;
    else
      hi = mid;
    if (std::fabs(f - t) <= 0.001) break;
  }
  return mid;
}

}  // namespace

// DependenceTree --------------------------------------------------------------

void DependenceTree::setCorrelation(double r) {
  if (r > 1 || r < -1) {
    rho = theta = 0;
    return;
  }
  // g(theta) = theta + theta^2 - theta^3 is the band's Spearman correlation.
  double t = std::fabs(r), lo = 0, hi = 1, mid = 0;
  // g rises from 0 to 1 on [0, 1], since its slope (1 + 3 theta)(1 - theta) is positive below 1,
  // so bisection finds the one theta for |r|; r = 0.5 settles near theta = 0.403, where g is about
  // 0.49996.
  for (int i = 0; i < kBisectionLimit; ++i) {
    mid = (lo + hi) / 2;
    double g = mid - std::pow(mid, 3) + std::pow(mid, 2);
    if (g <= t)
      lo = mid;
    else
      hi = mid;
    if (std::fabs(g - t) <= 1e-5) break;
  }
  rho = r;
  theta = mid;
}

double DependenceTree::sampleConditional(double x) {
  // The draw comes before the special cases, so every call draws once, even for rho 1, -1 or 0.
  double u = uniformRandom(&randomState);
  if (rho == 1) return x;
  if (rho == -1) return 1 - x;
  if (rho == 0) return u;
  // Positive rho inverts a three-piece CDF: passed accumulates the probability of earlier pieces
  // and each piece gets u - passed. With theta = 0.4 (w = 0.6) and x = 0.2 the first piece [0,
  // 0.4] holds 0.667 at density 1/0.6, and the middle piece [0.4, 0.8] at density 1/1.2 holds the
  // remaining 0.333.
  double w = 1 - theta, passed = 0;
  if (rho > 0) {
    if (x < w) {
      double q = (w - x) / w;
      if (u <= q) return solveLinear(u, 0, w - x, 1 / w);
      passed = q;
    }
    if (x > 0 && x < 1) {
      double d1 = std::fabs(x - w), d2 = x > theta ? 1 + theta - x : w + x;
      double through = passed + (d2 - d1) / (2 * w);
      if (u <= through) return solveLinear(u - passed, d1, d2, 1 / (2 * w));
      passed = through;
    }
    return solveLinear(u - passed, 1 + theta - x, 1, 1 / w);
  }
  // Negative rho mirrors the pieces: the low piece exists only for x above theta.
  if (x > theta) {
    double q = (x - theta) / w;
    if (u <= q) return solveLinear(u, 0, x - theta, 1 / w);
    passed = q;
  }
  if (x > 0 && x < 1) {
    double d1 = std::fabs(x - theta), d2 = x >= w ? w - x + 1 : x + theta;
    double through = passed + (d2 - d1) / (2 * w);
    if (u <= through) return solveLinear(u - passed, d1, d2, 1 / (2 * w));
    passed = through;
  }
  return solveLinear(u - passed, x + theta, 1, 1 / w);
}

// ImanConover -----------------------------------------------------------------

ImanConover::ImanConover(const float *matrix, int size) : k(size > 0 ? size : 0) {
  // The caller must supply k x k floats, row-major. N stays 0, so rankAt always returns 0 for this
  // form.
  target_.assign(static_cast<std::size_t>(k) * k, 0.0);
  for (int i = 0; i < k * k; ++i) target_[i] = matrix[i];
  decompose();
}

ImanConover::ImanConover(const FactorSet &set, int rows, std::int32_t initialState)
    : k(set.distributionCount()), N(rows > 0 ? rows : 0), randomState(initialState) {
  target_.assign(static_cast<std::size_t>(k) * k, 0.0);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) target_[i * k + j] = set.correlationValue(i, j);
  buildRanks();
}

// Row by row of column j, the diagonal d must be positive (!(d > 0) also catches NaN), then the
// entries below are divided by it. On failure the factor is left partly filled and only the flag
// is set.
void ImanConover::decompose() {
  // A zero pivot (singular target) counts as failure too: its ranks would
  // collapse whole columns onto one value.
  factor_.assign(static_cast<std::size_t>(k) * k, 0.0);
  for (int j = 0; j < k; ++j) {
    double d = target_[j * k + j];
    for (int m = 0; m < j; ++m) d -= factor_[j * k + m] * factor_[j * k + m];
    if (!(d > 0)) {
      notPositiveDefinite = 1;
      return;
    }
    factor_[j * k + j] = std::sqrt(d);
    for (int i = j + 1; i < k; ++i) {
      double v = target_[i * k + j];
      for (int m = 0; m < j; ++m) v -= factor_[i * k + m] * factor_[j * k + m];
      factor_[i * k + j] = v / factor_[j * k + j];
    }
  }
}

void ImanConover::buildRanks() {
  if (k == 0 || N == 0) {
    decompose();
    return;
  }
  // Scores: standard normal quantiles at i/(N+1) inside the default window.
  Normal normal;
  normal.buildPercentileTable();
  // Row i - 1 gets the same score in every column; N = 3 uses the quantiles at 0.25, 0.5 and 0.75.
  Seq<double> scores(static_cast<std::size_t>(N) * k);
  for (int i = 1; i <= N; ++i) {
    double z = normal.quantile(static_cast<double>(i) / (N + 1));
    for (int c = 0; c < k; ++c) scores[(i - 1) * k + c] = z;
  }
  // Each column is scrambled by 0.75 N swaps (7 for N = 10), the columns taking successive picks,
  // so they end in different orders.
  int swaps = static_cast<int>(0.75 * N);
  auto pick = [this] { return pickIndex(uniformRandom(&randomState), N); };
  for (int c = 0; c < k; ++c)
    for (int t = 0; t < swaps; ++t) {
      int a = pick();
      int b = pick();
      std::swap(scores[a * k + c], scores[b * k + c]);
    }
  decompose();
  // The swaps have already drawn from randomState; on failure ranks_ stays empty and rankAt
  // returns 0.
  if (notPositiveDefinite) return;
  Seq<double> mixed(static_cast<std::size_t>(k));
  // Each row becomes L times its scores; m stops at j because L is lower triangular, and mixed
  // buffers the results because later j still read the unmixed s.
  for (int r = 0; r < N; ++r) {
    double *s = &scores[r * k];
    for (int j = 0; j < k; ++j) {
      double v = 0;
      for (int m = 0; m <= j; ++m) v += factor_[j * k + m] * s[m];
      mixed[j] = v;
    }
    std::copy(mixed.begin(), mixed.end(), s);
  }
  ranks_.assign(static_cast<std::size_t>(N) * k, 0);
  Seq<double> column(static_cast<std::size_t>(N));
  Seq<std::int32_t> index(static_cast<std::size_t>(N));
  for (int c = 0; c < k; ++c) {
    for (int r = 0; r < N; ++r) {
      column[r] = scores[r * k + c];
      index[r] = r;
    }
    long counter = 0;
    quickSortWithIndex(column.data(), 0, N - 1, index.data(), &counter);
    // index[p] is the row whose value sorted into position p; that row gets rank p in column c.
    for (int p = 0; p < N; ++p) ranks_[index[p] * k + c] = p;
  }
}

std::int32_t ImanConover::rankAt(int i, int r) const {
  if (notPositiveDefinite || i < 0 || i >= k || r < 0 || r >= N || ranks_.empty()) return 0;
  return ranks_[r * k + i];
}

// SteinSample -----------------------------------------------------------------

SteinSample::SteinSample(const FactorSet &set, int rows, int size, int count)
    : k(set.distributionCount()), N(rows), blockSize(size), blocks(count) {
  const SampleDesign &stein = set.steinSample();
  // The Stein sample holds a column per factor; the ranks are those of the
  // sampled factors' columns.
  Seq<int> columns;
  // A sample of one column per factor is read at the sampled factors' columns, one of exactly k
  // columns as is; any other width leaves columns empty and fails the test below.
  if (stein.columns() == set.factorCount()) {
    columns = sampledFactorIndices(set);
  } else if (stein.columns() == k) {
    for (int c = 0; c < k; ++c) columns.push_back(c);
  }
  // blockSize 4 and blocks 3 need 12 filled rows, at least N, and give ranks 0..3 repeating within
  // each block of 4.
  long needed = static_cast<long>(blockSize) * blocks;
  if (k == 0 || blockSize < 1 || blocks < 1 || static_cast<int>(columns.size()) != k || stein.filled() < needed ||
      needed < N)
    return;
  usable_ = true;
  ranks_.assign(static_cast<std::size_t>(needed) * k, 0);
  Seq<double> values(static_cast<std::size_t>(blockSize));
  Seq<std::int32_t> index(static_cast<std::size_t>(blockSize));
  for (int b = 0; b < blocks; ++b)
    for (int c = 0; c < k; ++c) {
      for (int p = 0; p < blockSize; ++p) {
        values[p] = stein.row(b * blockSize + p)[columns[c]];
        index[p] = b * blockSize + p;
      }
      long counter = 0;
      quickSortWithIndex(values.data(), 0, blockSize - 1, index.data(), &counter);
      for (int p = 0; p < blockSize; ++p) ranks_[index[p] * k + c] = p;
    }
}

std::int32_t SteinSample::rankAt(int i, int r) const {
  if (!usable_ || i < 0 || i >= k || r < 0 || r >= blockSize * blocks) return 0;
  return ranks_[r * k + i];
}

}  // namespace pelmux
