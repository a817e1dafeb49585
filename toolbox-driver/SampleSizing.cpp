#include "toolbox-driver/SampleSizing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "toolbox/api/pelmux.h"

namespace qelm::driver {
namespace {

// Positions any design reads at a fixed place.
constexpr std::size_t fixedSettings = PELMUX_METHOD_FIXED_SETTINGS;
// Longest fixed factor layout (mean, deviation and two truncations).
constexpr std::size_t fixedFactorParameters = PELMUX_FACTOR_FIXED_PARAMS_IN;
// Index values per kind beyond which the tables would not fit memory.
constexpr std::int64_t maxIndexValues = std::int64_t{1} << 26;

std::int64_t setting(const std::vector<int>& p, std::size_t i) { return i < p.size() ? p[i] : 0; }

std::int64_t bounded(double value) {
  if (!(value > 0)) return 0;
  return value >= static_cast<double>(sampleCapacityCeiling) ? sampleCapacityCeiling : static_cast<std::int64_t>(value);
}

}  // namespace

std::int64_t sampleCapacity(const std::string& keyword, int factorCount, const std::vector<int>& p) {
  const double k = factorCount;
  double doubles = 0;
  if (keyword == "morris") {
    doubles = k * (k + 1) * setting(p, 1);
  } else if (keyword == "random" || keyword == "lhs") {
    doubles = k * setting(p, 1);
  } else if (keyword == "fast") {
    doubles = k * setting(p, 2);
  } else if (keyword == "lptau") {
    doubles = k * setting(p, 0);
  } else if (keyword == "sobol") {
    doubles = std::trunc(std::pow(2.0, static_cast<double>(setting(p, 1) + 5)) * (k + 1) * k);
  }
  return bounded(doubles);
}

int allocatedSampleCapacity(std::int64_t wanted) {
  return wanted > 0 && wanted <= sampleAllocationCeiling ? static_cast<int>(wanted) : 0;
}

std::optional<std::size_t> indexValuesPerKind(int factorCount, int sobolOrder) {
  const std::int64_t n = std::max(factorCount, 0);
  // Groups of 1 to order factors, summed while they stay countable.
  std::int64_t groups = 0;
  std::int64_t groupsOfSize = 1;  // n choose s
  for (std::int64_t s = 1; s <= std::min<std::int64_t>(sobolOrder, n); ++s) {
    groupsOfSize = groupsOfSize * (n - s + 1) / s;
    groups += groupsOfSize;
    if (groups > maxIndexValues) return std::nullopt;
  }
  return static_cast<std::size_t>(groups + n);
}

bool sobolRunsFitOrder(int order, std::int64_t runs) {
  constexpr int mostSampled = 31;
  for (int sampled = std::max(order, 1); sampled <= mostSampled; ++sampled) {
    const int largest = std::max(order == sampled ? sampled - 1 : order, 1);
    std::int64_t blocks = 2;
    std::int64_t groupsOfSize = 1;  // sampled choose s
    for (int s = 1; s <= largest; ++s) {
      groupsOfSize = groupsOfSize * (sampled - s + 1) / s;
      blocks += groupsOfSize;
    }
    // The blocks only grow with the sampled factors.
    if (blocks > runs) return false;
    if (runs % blocks == 0) return true;
  }
  return false;
}

std::vector<int> toolboxSettings(const std::vector<int>& settings) {
  std::vector<int> padded = settings;
  padded.resize(std::max(settings.size(), fixedSettings) + 1, 0);
  return padded;
}

std::optional<std::vector<double>> toolboxParameters(const std::string& type, const std::vector<double>& parameters) {
  std::size_t needed = fixedFactorParameters;
  if (std::ranges::equal(type, std::string_view("discrete"), [](char a, char b) { return std::tolower(a) == b; })) {
    const double points = parameters.empty() ? 0 : std::trunc(parameters[0]);
    if (points > maxDiscretePoints) return std::nullopt;
    if (points > 0) needed = PELMUX_DISCRETE_PARAMS(static_cast<std::size_t>(points));
  }
  std::vector<double> padded = parameters;
  padded.resize(std::max(parameters.size(), needed), 0.0);
  return padded;
}

}  // namespace qelm::driver
