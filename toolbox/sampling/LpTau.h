// The LPtau quasi-random sequence (a Sobol' sequence in Gray-code order) and
// the subset enumeration the Sobol design and estimator share.
#pragma once

#include "toolbox/core/Heap.h"

#include <cstdint>

namespace pelmux {

inline constexpr int kLpTauBits = 30;
inline constexpr int kLpTauDimensions = 51;
inline constexpr std::int32_t kLpTauLastIndex = (1 << 30) - 1;

// Entry [b][k] of the direction table.
std::int32_t lpTauDirection(int bit, int dimension);

// Point i of the sequence in d dimensions into out[0..d-1]; 0 (out untouched)
// when i < 0, i > 2^30 - 1, d < 1 or d > 51. Consecutive indices take the fast
// path; the remembered point is process-wide.
int lpTauPoint(std::int32_t i, int d, double *out);

// All k-element subsets of positions 0..n-1 in lexicographic order, each
// mapped through items; empty when k > n or k < 1.
Seq<Seq<int>> enumerateSubsets(int n, int k, const int *items);

// C(n, k) in 64 bits.
std::int64_t choose(int n, int k);

}  // namespace pelmux
