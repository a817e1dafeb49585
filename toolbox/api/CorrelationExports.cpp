// Correlation export: records the correlation kind and its data in the factor
// set of the current preparation.
#include "toolbox/api/ExportSupport.h"
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/numerics/Matrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

using namespace pelmux;

namespace {

// A 1-based factor position as a triple gives it (truncated toward zero), or
// 0 when it names none of the count factors (not a number included).
int factorPosition(double value, int count) {
  // The negated test also refuses NaN, since every comparison with it is false. With count 3, 2.9
  // gives 2, 3.99 gives 3, and both 4.0 and 0.5 give 0.
  if (!(value >= 1 && value < count + 1.0)) return 0;
  return static_cast<int>(value);
}

// Takes a k by k row-major matrix, where k is the set's distribution count rather than its factor
// count. With k 2, p {1, 0.5, 0.5, 1} stores 0.5 at (0, 1) and (1, 0). Nothing is written until
// the float copy passes the positive-definite test, so a refused matrix leaves the set as it was.
int imanConover(FactorSet &set, int n, const double *p) {
  int k = set.distributionCount();
  if (n != k * k || (n > 0 && !p))
    return fail(PELMUX_E_IMAN_CONOVER_COUNT, "Wrong number of parameters for iman conover");
  Seq<float> matrix(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) matrix[i] = static_cast<float>(p[i]);
  if (!isPositiveDefinite(matrix.data(), k))
    return fail(PELMUX_E_IMAN_CONOVER_NOT_POSITIVE, "The Iman Conover Matrix is not positive defined");
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) set.setCorrelationValue(i, j, matrix[i * k + j]);
  set.setCorrelationKind(kImanConover);
  return 1;
}

// Works on a copy of the set's links that keeps only their name, value and sampled flag, so
// parents and children come from the given triples alone. The copy is installed only after every
// triple passes.
int dependenceTree(FactorSet &set, int n, const double *p) {
  // A negative count is no multiple of three triples, whatever its remainder.
  if (n < 0 || n % 3 != 0 || (n > 0 && !p))
    return fail(PELMUX_E_TREE_COUNT, "Wrong number of parameters for dependence tree");
  int count = set.factorCount();
  Seq<FactorLink> links;
  for (int i = 0; i < count; ++i) {
    FactorLink l;
    l.name = set.link(i)->name;
    l.value = set.link(i)->value;
    l.sampled = set.link(i)->sampled;
    links.push_back(std::move(l));
  }
  for (int t = 0; t + 2 < n; t += 3) {
    // Each triple is factor, parent, value, with both positions 1-based: {2, 1, 0.8} makes index 1
    // a child of index 0 with value 0.8.
    const int a = factorPosition(p[t], count), b = factorPosition(p[t + 1], count);
    if (a < 1) return fail(PELMUX_E_TREE_FACTOR, "non-existing factor to correlate");
    if (b < 1) return fail(PELMUX_E_TREE_PARENT, "non-existing factor to be correlated to");
    // A link without a finite value would leave a sample no file can hold.
    if (!std::isfinite(p[t + 2]))
      return fail(PELMUX_E_TREE_COUNT, "Wrong number of parameters for dependence tree: the value of triple " +
                                           Text(std::to_string(t / 3 + 1)) + " is not a finite number");
    int ia = a - 1, ib = b - 1;
    if (set.isDistribution(ia) != 1 || set.isDistribution(ib) != 1)
      return fail(PELMUX_E_TREE_NOT_SAMPLED, "factor could not be correlated");
    if (links[ia].parent >= 0) return fail(PELMUX_E_TREE_TWO_PARENTS, "factor already correlated");
    links[ia].parent = ib;
    links[ib].children.push_back(ia);
    links[ia].value = p[t + 2];
    // Walks up from the new parent and refuses if it meets the factor itself. After {1, 2, v}, the
    // triple {2, 1, v} visits index 0 and then index 1, which is the factor, so it is refused. The
    // count bound keeps the walk finite.
    int steps = 0;
    for (int up = links[ia].parent; up >= 0 && steps <= count; up = links[up].parent, ++steps)
      if (up == ia) return fail(PELMUX_E_TREE_CYCLE, "cyclic redundancy in dependence tree correlation");
  }
  // Only a fully accepted tree reaches the set, and with it the correlation matrix is reset and
  // the Stein sample emptied.
  set.setLinks(links);
  set.resetCorrelationMatrix();
  set.steinSample().clear();
  set.setName("noFactorSel");
  set.setCorrelationKind(kDependenceTree);
  return 1;
}

// p[0] is the sample count and p[1] the factor count, followed by that many rows of factor-count
// values. With 3 samples of 2 factors, n must be 8 and row r starts at p + 2 + 2r. Both counts are
// capped at INT_MAX before conversion, and a factor count of 0 passes only when n is 2 and the set
// is empty.
int stein(FactorSet &set, int n, const double *p) {
  if (n < 2 || !p) return fail(PELMUX_E_STEIN_COUNT, "Wrong number of parameters for stein");
  // Counts are truncated toward zero; one past any count of n values cannot
  // match it (nor be converted).
  if (!(p[0] >= 1)) return fail(PELMUX_E_STEIN_SAMPLES, "Error loading stein info. Wrong number of samples for stein");
  if (!(p[1] > -1)) return fail(PELMUX_E_STEIN_FACTORS, "Error loading stein info. Wrong number of factors for stein");
  const double most = static_cast<double>(INT_MAX);
  long s = static_cast<long>(std::min(p[0], most)), m = static_cast<long>(std::min(p[1], most));
  if (n != m * s + 2)
    return fail(PELMUX_E_STEIN_VALUES, "Error loading stein info. Wrong number of parameters for stein");
  if (m != set.factorCount())
    return fail(PELMUX_E_STEIN_FACTOR_MISMATCH,
                "Error loading stein info. Number of factors for stein different from number of "
                "factors in the loaded configuration");
  SampleDesign &sample = set.steinSample();
  sample.clear();
  sample.setSize(static_cast<int>(s), static_cast<int>(m));
  for (long r = 0; r < s; ++r) sample.appendRow(p + 2 + r * m);
  set.setCorrelationKind(kStein);
  return 1;
}

}  // namespace

// The kind is compared after lowerCased, so "Stein" selects stein. no-method calls nothing but
// setCorrelationKind.
extern "C" int pelmux_setCorrelation(const char *kind, int count, const double *params) {
  return guardExport([&] {
    resetLastError();
    Text keyword = lowerCased(kind);
    FactorSet &set = currentFactorSet();
    if (keyword == "iman-conover") return imanConover(set, count, params);
    if (keyword == "no-method") {
      set.setCorrelationKind(kNoCorrelation);
      return 1;
    }
    if (keyword == "dependence-tree") return dependenceTree(set, count, params);
    if (keyword == "stein") return stein(set, count, params);
    return fail(PELMUX_E_CORRELATION_KIND, "Wrong correlation method");
  });
}
