// Writes the critical-value table of the searched residual grouping: for each
// class of pairs, minimum data percentage and number of groups, the upper 1,
// 5 and 10 per cent points of the largest F that the library's own search
// finds when there is no pattern, that is on independent standard normal
// residuals. Under that hypothesis the F statistic does not depend on the
// residuals' scale or on the independent values, so plain normal samples in
// row order serve.
//
// Usage: make_critical_table <output file> [replicates]
//
// The generator is seeded: the same replicate count gives the same file byte
// for byte. 2000 replicates per class put about 20 draws beyond the 1 per cent
// point (within some 10 per cent of its value, closer for the 5 and 10 per
// cent points) and take about three seconds, since the F search is a dynamic
// programme over the splits rather than a walk through all of them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "statistics/core/BasedArrays.h"
#include "statistics/indices/CriticalValueTable.h"
#include "statistics/indices/PatternGrouping.h"

namespace {

constexpr int kDefaultReplicates = 2000;
constexpr std::uint64_t kSeed = 0x5EEDC0DE2024ULL;

// Standard normal deviates by Marsaglia's polar method on a generator whose
// sequence the language fixes, so every platform draws the same numbers.
class NormalSource {
 public:
  explicit NormalSource(std::uint64_t seed) : engine_(seed) {}
  double next() {
    if (spare_) {
      spare_ = false;
      return saved_;
    }
    double u, v, s;
    do {
      u = 2 * uniform() - 1;
      v = 2 * uniform() - 1;
      s = u * u + v * v;
    } while (s >= 1 || s == 0);
    const double f = std::sqrt(-2 * std::log(s) / s);
    saved_ = v * f;
    spare_ = true;
    return u * f;
  }

 private:
  // 53 random bits in [0, 1).
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  std::mt19937_64 engine_;
  bool spare_ = false;
  double saved_ = 0;
};

// The smallest value with at least a share 1 - p of the sample at or below it.
double upperPoint(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil((1 - p) * static_cast<double>(values.size())));
  return values[std::max<std::size_t>(rank, 1) - 1];
}

// The search's minimum group size for a percentage of n pairs.
std::int32_t minimumRows(std::int32_t n, std::int32_t percentage) {
  return static_cast<std::int32_t>(std::floor(n * percentage / 100.0 + 0.5));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <output file> [replicates]\n", argv[0]);
    return 2;
  }
  const int replicates = argc == 3 ? std::atoi(argv[2]) : kDefaultReplicates;
  if (replicates < 10) {
    std::fprintf(stderr, "at least 10 replicates are needed\n");
    return 2;
  }
  const std::filesystem::path output(argv[1]);
  if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path());

  std::string table;
  for (const std::int32_t n : odrin::kTablePairs) {
    // Largest F of every replicate, by percentage and groups.
    std::vector<std::vector<double>> largest(16, std::vector<double>(static_cast<std::size_t>(replicates)));
    NormalSource normal(kSeed + static_cast<std::uint64_t>(n));
    odrin::Array1 residuals(n);
    odrin::Boundaries B;
    for (int rep = 0; rep < replicates; ++rep) {
      for (std::int32_t i = 1; i <= n; ++i) residuals(i) = normal.next();
      std::size_t cell = 0;
      for (const std::int32_t percentage : odrin::kTablePercentages)
        for (const std::int32_t groups : odrin::kTableGroups)
          largest[cell++][static_cast<std::size_t>(rep)] =
              odrin::Optimal_Grouping(residuals, n, minimumRows(n, percentage), odrin::GroupingCriterion::F, groups, B);
    }
    std::size_t cell = 0;
    for (const std::int32_t percentage : odrin::kTablePercentages)
      for (const std::int32_t groups : odrin::kTableGroups) {
        char line[160];
        const std::vector<double>& f = largest[cell++];
        std::snprintf(line, sizeof line, "%d, %d, %d, %.4f, %.4f, %.4f\n", n, percentage, groups,
                      upperPoint(f, odrin::kTableLevels[0]), upperPoint(f, odrin::kTableLevels[1]),
                      upperPoint(f, odrin::kTableLevels[2]));
        table += line;
      }
  }
  std::ofstream out(output, std::ios::binary);
  out << table;
  return out.good() ? 0 : 1;
}
