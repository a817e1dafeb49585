/*
 * Produces LPtau points by XORing rows of a fixed direction table and scaling the 30-bit words
 * into [0, 1). The last point is kept, so a run of consecutive indices costs one row of XORs each.
 * The subset enumeration and the binomial count sit beside the sequence.
 */
#include "toolbox/sampling/LpTau.h"

#include <bit>

namespace pelmux {
namespace {

// Running XOR of the direction numbers, rows by bit, columns by dimension
// (see tools/make_lptau_table.py for its sources).
constexpr std::int32_t kDirections[kLpTauBits][kLpTauDimensions] = {
#include "toolbox/sampling/LpTauDirections.inc"
};

constexpr double kScale = 9.313225746154785e-10;  // 2^-30

// The remembered point: shared by every caller, as a non-consecutive index
// only costs a rebuild.
struct PointState {
  // -1 marks that no point is remembered, which forces the full rebuild on the first call.
  std::int32_t lastIndex = -1;
  int lastDimension = 0;
  std::uint32_t words[kLpTauDimensions] = {};
};
PointState state;

}  // namespace

std::int32_t lpTauDirection(int bit, int dimension) {
  if (bit < 0 || bit >= kLpTauBits || dimension < 0 || dimension >= kLpTauDimensions) return 0;
  return kDirections[bit][dimension];
}

int lpTauPoint(std::int32_t i, int d, double *out) {
  if (i < 0 || d < 1 || i > kLpTauLastIndex || d > kLpTauDimensions) return 0;
  // The fast path applies only when the remembered words cover all d dimensions asked for; a wider
  // request rebuilds.
  if (state.lastIndex >= 0 && i == state.lastIndex + 1 && d <= state.lastDimension) {
    // Going from the Gray code of i-1 to that of i flips the bit at i's lowest set bit; for i = 4
    // that is bit 2, so row 2 is XORed in.
    int c = std::countr_zero(static_cast<std::uint32_t>(i));
    for (int k = 0; k < d; ++k) state.words[k] ^= static_cast<std::uint32_t>(kDirections[c][k]);
  } else {
    for (int k = 0; k < d; ++k) state.words[k] = 0;
    // For i = 6 the Gray code is 6 ^ 3 = 5 (binary 101), so rows 0 and 2 are XORed.
    auto gray = static_cast<std::uint32_t>(i ^ (i >> 1));
    for (int b = 0; gray != 0; ++b, gray >>= 1)
      if (gray & 1u)
        for (int k = 0; k < d; ++k) state.words[k] ^= static_cast<std::uint32_t>(kDirections[b][k]);
  }
  for (int k = 0; k < d; ++k) out[k] = state.words[k] * kScale;
  state.lastIndex = i;
  state.lastDimension = d;
  return 1;
}

Seq<Seq<int>> enumerateSubsets(int n, int k, const int *items) {
  Seq<Seq<int>> subsets;
  if (k < 1 || k > n) return subsets;
  subsets.reserve(static_cast<std::size_t>(choose(n, k)));
  Seq<int> c(static_cast<std::size_t>(k));
  for (int t = 0; t < k; ++t) c[t] = t;
  for (;;) {
    Seq<int> subset(static_cast<std::size_t>(k));
    for (int t = 0; t < k; ++t) subset[t] = items[c[t]];
    subsets.push_back(std::move(subset));
    if (c[k - 1] < n - 1) {
      ++c[k - 1];
      continue;
    }
    // Finds the rightmost position that can still move up. For n = 4, k = 2 the order is {0,1},
    // {0,2}, {0,3}, {1,2}, {1,3}, {2,3}.
    int t = k - 2;
    while (t >= 0 && c[t + 1] - c[t] < 2) --t;
    if (t < 0) break;
    ++c[t];
    for (int u = t + 1; u < k; ++u) c[u] = c[u - 1] + 1;
  }
  return subsets;
}

std::int64_t choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  std::int64_t result = 1;
  // Each partial product equals C(n-k+i, i), so the division is exact: C(5, 2) goes 4, then 4 * 5
  // / 2 = 10.
  for (int i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return result;
}

}  // namespace pelmux
