#pragma once
// How the driver sizes what it hands to the toolbox: the sample matrix, the
// index tables, the method settings and the factor parameters.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelm::driver {

// Doubles of the sample matrix for the method keyword (compared exactly), the
// factor count k and the settings P: rows x factors of the sample the method
// makes for the settings the front end writes; 0 for any other keyword. A
// setting beyond the end of P counts as 0, and a negative result gives 0.
// A product beyond sampleCapacityCeiling gives the ceiling: large enough for
// any capacity the toolbox can be told, small enough to stay exact.
inline constexpr std::int64_t sampleCapacityCeiling = std::int64_t{1} << 53;
std::int64_t sampleCapacity(const std::string& keyword, int factorCount, const std::vector<int>& settings);

// The most doubles the driver allocates for a sample, 2^27 (1 GiB; the
// toolbox keeps a copy as large). Beyond it the driver allocates nothing and
// tells the toolbox that there is no room, so the toolbox refuses the sample
// with its own text ("PELMUX-3011: The sample generated is too big for the
// space allocated in the matrix") before it generates anything.
inline constexpr std::int64_t sampleAllocationCeiling = std::int64_t{1} << 27;
// The capacity to allocate and to hand to the toolbox for the wanted one: the
// same up to the ceiling, 0 beyond it.
int allocatedSampleCapacity(std::int64_t wanted);

// Doubles per index kind: one per factor, except for a custom Sobol design of
// the given order (0 for any other design), whose records are its groups of
// 1 to order factors, followed in the first kind by the factors' total indices.
// Nothing when that does not fit memory.
std::optional<std::size_t> indexValuesPerKind(int factorCount, int sobolOrder);

// Whether the runs of a custom Sobol design of the given order can be its
// blocks for some count D of sampled factors the toolbox analyses (the order
// to 31): the base blocks A and B and one block per group of 1 to order of
// the D factors (to D - 1 when the order is D), the same number of runs
// each. The toolbox refuses any other design before it writes an index, so
// its groups need no room.
bool sobolRunsFitOrder(int order, std::int64_t runs);

// The settings as the toolbox reads them: the values of the line, then zeros,
// so that no design reads past the array (the fixed positions go up to the
// third; a trailing zero also ends the group list of the FAST design).
std::vector<int> toolboxSettings(const std::vector<int>& settings);

// A factor's parameters as the toolbox reads them for its type keyword: the
// values of the line, then zeros, so the toolbox never reads past the array. A
// fixed layout takes at most four values; a discrete factor takes its point
// count n and n pairs (value, weight), and a missing pair gives weight 0, which
// the toolbox refuses. Nothing when n exceeds maxDiscretePoints (no line holds
// that many values).
inline constexpr int maxDiscretePoints = 100000;
std::optional<std::vector<double>> toolboxParameters(const std::string& type, const std::vector<double>& parameters);

}  // namespace qelm::driver
