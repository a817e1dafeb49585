/*
 * Builds and reorders the genetic simplex's population matrix, whose rows are whole vertices and
 * whose row 0 is never read. NextGeneration sorts the parent rows with SortPopulation. It then
 * draws from CalibrationRandom in a fixed order: the rank selection, the refill from non-survivors
 * and the row exchanges. So one generator state yields one generation.
 */
#include "main/calibration/Population.h"

#include <algorithm>
#include <cmath>

#include "platform/format/NumberFormat.h"

namespace qelm::calibration {

namespace {

constexpr int kGapFactor = 3;
constexpr std::int64_t kRowsPerSwap = 5;
// Positive, so it only takes effect when the generator has not yet started; otherwise the
// selection continues the running sequence.
constexpr std::int32_t kSelectionSeed = 3;

std::size_t At(std::int64_t row) { return static_cast<std::size_t>(row); }

// A row number drawn in 1..count - 1 (1 when count is 1), as the floor of a
// number in [1, count).
std::int64_t DrawRow(CalibrationRandom& random, std::int64_t count) {
  const auto k = static_cast<std::int64_t>(std::floor(random.RandomInRange(1, static_cast<double>(count))));
  return std::clamp<std::int64_t>(k, 1, std::max<std::int64_t>(count, 1));
}

}  // namespace

Population MakePopulation(std::int64_t rows, int parameterCount) {
  return Population(At(std::max<std::int64_t>(rows, 0) + 1), PopulationRow(At(IterationColumn(parameterCount) + 1)));
}

void SortPopulation(Population& matrix, std::int64_t first, std::int64_t last, int keyColumn, bool descending,
                    const std::function<void()>& yield) {
  first = std::max<std::int64_t>(first, 1);
  last = std::min<std::int64_t>(last, static_cast<std::int64_t>(matrix.size()) - 1);
  if (last < first) return;
  const auto key = At(keyColumn);
  const std::int64_t n = last - first + 1;
  // The gap grows 1, 4, 13, ... until it passes n, and each pass divides it first: for n = 10, h
  // reaches 13 and the passes use 4 then 1.
  std::int64_t h = 0;
  do h = kGapFactor * h + 1;
  while (h <= n);
  do {
    if (yield) yield();
    h /= kGapFactor;
    for (std::int64_t i = first + h; i <= last; ++i) {
      PopulationRow buffer = matrix.at(At(i));
      const double v = buffer[key];
      std::int64_t j = i;
      // Ascending, a row passes only strictly larger keys, so equal keys keep their order;
      // descending, it also passes equal keys.
      while ((matrix.at(At(j - h))[key] > v) != descending) {
        matrix.at(At(j)) = matrix.at(At(j - h));
        j -= h;
        if (j - h < first) break;
      }
      matrix.at(At(j)) = std::move(buffer);
    }
  } while (h > 1);
}

void NextGeneration(int parameterCount, std::int64_t simplexCount, std::int64_t survivorCount, Population& population,
                    Population& nextPopulation, CalibrationRandom& random, const std::function<void()>& yield) {
  const std::int64_t rows = static_cast<std::int64_t>(population.size()) - 1;
  const std::int64_t n = std::min<std::int64_t>((parameterCount + 1) * simplexCount, rows);
  survivorCount = std::min<std::int64_t>(survivorCount, static_cast<std::int64_t>(nextPopulation.size()) - 1);
  if (n < 1 || survivorCount < 1) return;
  SortPopulation(population, 1, n, ObjectiveColumn(parameterCount), false, yield);

  Population rest = MakePopulation(n, parameterCount);
  std::int64_t kept = 0, restCount = 0;
  std::int32_t seed = kSelectionSeed;
  for (std::int64_t i = 1; i <= n && kept < survivorCount; ++i) {
    // Rank n never survives, since (n + 0.5) / n exceeds every draw; with n = 10, rank 1 needs u >
    // 0.15. Once survivorCount rows are kept, later ranks are not examined.
    const double u = random.RandomUniform(seed);
    if (u > (static_cast<double>(i) + 0.5) / static_cast<double>(n))
      nextPopulation.at(At(++kept)) = population.at(At(i));
    else
      rest.at(At(++restCount)) = population.at(At(i));
  }

  // Places the selection left empty, from the non-survivors (never the
  // worst of them).
  for (std::int64_t m = 1; restCount > 0 && m <= survivorCount - kept; ++m)
    nextPopulation.at(At(kept + m)) = rest.at(At(DrawRow(random, restCount)));

  // With survivorCount 12 there are two exchanges; a and b may coincide, which leaves the rows
  // unchanged.
  for (std::int64_t s = 1; s <= survivorCount / kRowsPerSwap; ++s) {
    const auto a = static_cast<std::int64_t>(platform::roundHalfEven(random.RandomInRange(1, double(survivorCount))));
    const auto b = static_cast<std::int64_t>(platform::roundHalfEven(random.RandomInRange(1, double(survivorCount))));
    std::swap(nextPopulation.at(At(a)), nextPopulation.at(At(b)));
  }
}

}  // namespace qelm::calibration
