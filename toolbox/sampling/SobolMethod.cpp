/*
 * Builds the Sobol' sensitivity design. The first B rows are LPtau points of dimension 2D: the
 * first D coordinates fill matrix A and the next D fill matrix B. Rows B to 2B-1 repeat B, and
 * every later block of B rows mixes the two matrices. Computation 1 has 2D mixed blocks, each
 * swapping a single factor. Computation 3 has one block per subset of the sampled factors, of
 * sizes 1 to sobolOrderCount. startGeneration checks the execution count and lays out the blocks
 * at row 0. mixedRow reads the matrices filled by the first B rows, so rows must be generated in
 * order.
 */
#include "toolbox/sampling/SobolMethod.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/sampling/DesignSupport.h"
#include "toolbox/sampling/LpTau.h"
#include "toolbox/sampling/LpTauMethod.h"

#include <algorithm>

namespace pelmux {

// Examples: order 3 with 3 sampled gives 2; order 5 with 3 sampled gives 3; order 0 gives 0,
// raised to 1.
int sobolOrderCount(int order, int sampled) {
  // No group holds more factors than are sampled: an order a file gives past
  // them adds no block, and is not counted one at a time.
  int count = order == sampled ? order - 1 : std::min(order, sampled);
  return count < 1 ? 1 : count;
}

// Example: computation 3, order 2 and 3 sampled gives C(3,1)+C(3,2) = 6 blocks. A sum past
// INT32_MAX is clamped.
int sobolTerms(int computation, int order, int sampled) {
  if (computation == 1) return 2 * sampled;
  if (computation != 3) return 0;
  std::int64_t terms = 0;
  for (int o = 1; o <= sobolOrderCount(order, sampled); ++o) terms += choose(sampled, o);
  return terms > INT32_MAX ? INT32_MAX : static_cast<int>(terms);
}

SobolMethod::SobolMethod(const SobolMethod &other)
    : SamplingMethod(other), computation(other.computation), baseSize(other.baseSize), order(other.order) {}

SobolMethod &SobolMethod::operator=(const SobolMethod &other) {
  SamplingMethod::operator=(other);
  computation = other.computation;
  baseSize = other.baseSize;
  order = other.order;
  // Assignment drops the work buffers, so the target starts its next generation from row 0 state.
  reset();
  return *this;
}

void SobolMethod::reset() {
  SamplingMethod::reset();
  // Swapping with an empty sequence releases the matrices' memory, not only their contents.
  Seq<double>().swap(matrixA_);
  Seq<double>().swap(matrixB_);
  blockStart.clear();
  subsetCount.clear();
  subsets.clear();
  orderCount = currentOrder = 0;
}

// The 2 counts blocks A and B. Example: computation 1, D = 3, baseSize 100 gives (6 + 2) * 100 =
// 800.
long SobolMethod::expectedExecutions(int sampled) const {
  return (static_cast<long>(sobolTerms(computation, order, sampled)) + 2) * baseSize;
}

bool SobolMethod::startGeneration(FactorSet &set, int K, int D) {
  // The count was fixed when the method was set; factors added or removed
  // since would leave blocks unfilled or rows beyond the sample.
  if (baseSize < 1 || (computation != 1 && computation != 3) || executions != expectedExecutions(D)) {
    setError("Number of executions does not match the factors: set the Sobol method again");
    return false;
  }
  sampledFactors = sampledFactorIndices(set);
  orderCount = computation == 3 ? sobolOrderCount(order, D) : 0;
  subsetCount.assign(static_cast<std::size_t>(orderCount) + 2, 0);
  blockStart.assign(static_cast<std::size_t>(orderCount) + 2, 0);
  // Blocks 0 and 1 are A and B. Example: D = 3 and orderCount 2 give subsetCount {0,3,3,0} and
  // blockStart {0,2,5,8}.
  if (orderCount > 0) blockStart[1] = 2;
  for (int o = 1; o <= orderCount; ++o) {
    subsetCount[o] = static_cast<int>(choose(D, o));
    blockStart[o + 1] = blockStart[o] + subsetCount[o];
  }
  // The matrices are K columns wide, so a row of either can be copied straight into a sample row,
  // constants included.
  matrixA_.assign(static_cast<std::size_t>(baseSize) * K, 0.0);
  matrixB_.assign(static_cast<std::size_t>(baseSize) * K, 0.0);
  return true;
}

bool SobolMethod::mixedRow(int r, double *row, const FactorRoles &roles) {
  const int K = static_cast<int>(roles.sampled.size()), B = baseSize;
  // Example: with B = 100, r = 250 is row q = 50 of block 2.
  const int q = r % B, block = r / B;
  const double *a = &matrixA_[static_cast<std::size_t>(q) * K];
  const double *b = &matrixB_[static_cast<std::size_t>(q) * K];
  if (computation == 3) {
    // Subsets are enumerated again at the first row of each block, for the order whose block range
    // holds it. Within the block, index selects the subset, whose columns take A's values over a
    // copy of B.
    if (q == 0 || subsets.empty()) {
      for (int o = 1; o <= orderCount; ++o)
        if (block >= blockStart[o] && block < blockStart[o + 1]) currentOrder = o;
      subsets = enumerateSubsets(static_cast<int>(sampledFactors.size()), currentOrder, sampledFactors.data());
    }
    std::size_t index = static_cast<std::size_t>(block - blockStart[currentOrder]);
    // A block past the last subset means the execution count outran the layout, and the caller
    // reports it.
    if (index >= subsets.size()) return false;
    std::copy_n(b, K, row);
    for (int f : subsets[index]) row[f] = a[f];
    return true;
  }
  const int D = static_cast<int>(sampledFactors.size());
  // Blocks 2 to D+1 take B with one factor from A; blocks D+2 to 2D+1 take A with one factor from
  // B. Example: D = 2, block 4 gives i = 0 from B.
  int i = block - 2;
  bool fromA = i < D;
  if (!fromA) i -= D;
  if (i < 0 || i >= D) return false;
  int factor = roles.order[i];
  std::copy_n(fromA ? b : a, K, row);
  // Constants and relations keep A's values.
  for (int f = 0; f < K; ++f)
    if (!roles.sampled[f]) row[f] = a[f];
  row[factor] = fromA ? a[factor] : b[factor];
  return true;
}

float SobolMethod::generate(float target, SampleDesign &sample, FactorSet &set) {
  // factorCount holds the sampled count D, not K.
  const int K = set.factorCount(), D = set.distributionCount(), N = executions, B = baseSize;
  factorCount = D;
  // A call after completion returns at once and adds no rows.
  if (progress >= 50) return progress;
  ensureGenerationOrder(set);
  // The check and the layout happen only at row 0; later calls resume with the layout they made.
  if (rowCounter == 0 && !startGeneration(set, K, D)) return -1;
  if (N <= 0) return progress = 50;
  if (!fitSample(sample, N, K)) return -1;
  const FactorRoles roles(set);
  // At least one slot, so point.data() is valid when D is 0.
  Seq<double> point(static_cast<std::size_t>(2 * D > 0 ? 2 * D : 1));
  Seq<double> row(static_cast<std::size_t>(K));
  while (rowCounter < N) {
    int r = rowCounter;
    if (r < B) {
      // LPtau points are numbered from 1. Sampled columns take coordinates in generation order:
      // the next-th one goes to A and the next+D-th to B.
      if (!lpTauPoint(r + 1, 2 * D, point.data())) {
        setError(generationFailed(r + 1));
        return -1;
      }
      double *a = &matrixA_[static_cast<std::size_t>(r) * K];
      double *b = &matrixB_[static_cast<std::size_t>(r) * K];
      // Columns that are neither sampled nor constant stay 0 in the row, and in A and B from their
      // initial fill.
      std::fill(row.begin(), row.end(), 0.0);
      for (int s = 0, next = 0; s < K; ++s) {
        int j = roles.order[s];
        if (roles.sampled[j]) {
          row[j] = a[j] = point[next];
          b[j] = point[next + D];
          ++next;
        } else if (roles.constant[j]) {
          row[j] = a[j] = b[j] = roles.value[j];
        }
      }
    } else if (r < 2 * B) {
      // Block 1 repeats B row for row, from the copy kept in matrixB_.
      std::copy_n(&matrixB_[static_cast<std::size_t>(r - B) * K], K, row.data());
    } else if (!mixedRow(r, row.data(), roles)) {
      setError("Number of executions does not match the factors: set the Sobol method again");
      return -1;
    }
    // appendGeneratedRow answers true when it pauses at the target with rows still to go.
    if (appendGeneratedRow(sample, row.data(), N, target)) return progress;
  }
  return progress = 50;
}

void SobolMethod::writePart(std::ostream &out) const {
  writeHead(out);
  // The order written is base size, executions, computation, order, factors; readPart reads them
  // in that order.
  out << baseSize << "\n" << executions << "\n" << computation << "\n" << order << "\n" << factorCount << "\n";
}

void SobolMethod::readPart(std::istream &in) {
  code = kSobolCode;
  long base = 0, count = 0;
  int comp = 0, ord = 0, factors = 0;
  // Only computations 1 and 3 are accepted, with a non-negative order; the factor count is taken
  // unchecked.
  if (readHead(in) && (in >> base >> count >> comp >> ord >> factors) && base >= 0 && base <= INT32_MAX && count >= 0 &&
      count <= INT32_MAX && (comp == 1 || comp == 3) && ord >= 0) {
    baseSize = static_cast<int>(base);
    executions = static_cast<int>(count);
    computation = comp;
    order = ord;
    factorCount = factors;
    progress = 0;
    skipLine(in);
    return;
  }
  refusePart(in, "Sobol");
  // refusePart resets only the base fields, so the Sobol settings are zeroed here too.
  baseSize = order = computation = 0;
}

}  // namespace pelmux
