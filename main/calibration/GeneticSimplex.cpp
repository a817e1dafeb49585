#include "main/calibration/GeneticSimplex.h"

#include <cmath>
#include <limits>

#include "main/calibration/DownhillSimplex.h"
#include "platform/format/NumberFormat.h"

namespace qelm::calibration {

namespace {

constexpr auto kLargestCount = std::numeric_limits<std::int64_t>::max();

// A non-negative count rounded half to even, held at the 64-bit limit.
std::int64_t WholeCount(double value) {
  const double r = platform::roundHalfEven(value);
  if (!(r > 0)) return 0;
  if (r >= static_cast<double>(kLargestCount)) return kLargestCount;
  return static_cast<std::int64_t>(r);
}

Simplex RandomSimplex(const std::vector<ParameterChoice>& parameters, CalibrationRandom& random) {
  const std::size_t dims = parameters.size();
  Simplex s;
  s.vertices.assign(dims + 1, Point(dims));
  s.values.assign(dims + 1, kRejected);
  for (Point& v : s.vertices)
    for (std::size_t j = 0; j < dims; ++j) v[j] = random.RandomInRange(parameters[j].minimum, parameters[j].maximum);
  return s;
}

Simplex InheritedSimplex(const Population& population, std::int64_t firstRow, std::size_t dims) {
  Simplex s;
  s.values.assign(dims + 1, kRejected);
  for (std::size_t i = 0; i <= dims; ++i) {
    const PopulationRow& row = population.at(static_cast<std::size_t>(firstRow) + i);
    s.vertices.emplace_back(row.begin() + 1, row.begin() + 1 + static_cast<std::ptrdiff_t>(dims));
  }
  return s;
}

}  // namespace

GenerationSize NextGenerationSize(std::int64_t simplexes, int vertexCount, double reductionFactor,
                                  std::int64_t allowance, double iterationIncrease) {
  GenerationSize next;
  const double total = static_cast<double>(vertexCount) * static_cast<double>(simplexes);
  next.kept = WholeCount(total * reductionFactor);
  next.simplexes = WholeCount(static_cast<double>(next.kept) / vertexCount);
  next.allowance = WholeCount(static_cast<double>(allowance) * iterationIncrease);
  if (const std::int64_t over = next.kept % vertexCount; over != 0) next.kept += vertexCount - over;
  return next;
}

std::int64_t PlannedGeneticIterations(const GeneticSettings& g, int vertexCount, std::int64_t ceiling) {
  std::int64_t simplexes = g.simplexCount, allowance = g.iterations, total = 0;
  // Each generation adds at least one iteration, so the count ends by the
  // ceiling at the latest.
  const auto add = [&] {
    const std::int64_t each = allowance == 0 ? kDefaultIterationLimit : allowance;
    if (simplexes > 0 && each > (ceiling - total) / simplexes) return false;
    total += simplexes * each;
    return true;
  };
  if (!add()) return ceiling + 1;
  for (std::int64_t gen = 1; gen <= g.generations; ++gen) {
    const GenerationSize size =
        NextGenerationSize(simplexes, vertexCount, g.reductionFactor, allowance, g.iterationIncrease);
    if (size.simplexes < 1) break;
    simplexes = size.simplexes;
    allowance = size.allowance;
    if (!add()) return ceiling + 1;
  }
  return total;
}

void MultipleStart(CalibrationRun& run, Population& population, std::int64_t simplexCount, bool inherit,
                   std::int64_t allowance, CalibrationRandom& random, BestPoint& best) {
  const auto dims = static_cast<std::size_t>(run.parameterCount());
  const auto vertices = static_cast<std::int64_t>(dims) + 1;
  std::int64_t row = 0;
  for (std::int64_t s = 1; s <= simplexCount; ++s) {
    Simplex simplex =
        inherit ? InheritedSimplex(population, row + 1, dims) : RandomSimplex(run.settings().parameters, random);
    run.Score(simplex);
    std::int64_t itmax = allowance;
    const std::int64_t iterations = run.RunSimplex(simplex, itmax);
    for (std::int64_t i = 0; i < vertices; ++i) {
      const auto v = static_cast<std::size_t>(i);
      PopulationRow& out = population.at(static_cast<std::size_t>(++row));
      out[0] = static_cast<double>(s);
      for (std::size_t j = 0; j < dims; ++j) out[j + 1] = simplex.vertices[v][j];
      out[dims + 1] = simplex.values[v];
      out[dims + 2] = static_cast<double>(iterations);
      if (simplex.values[v] < best.value) best = {simplex.values[v], simplex.vertices[v]};
    }
  }
}

BestPoint GeneticCalibration(CalibrationRun& run, CalibrationRandom& random, std::int64_t& generationsRun) {
  const GeneticSettings& g = run.settings().genetic;
  const int p = run.parameterCount();
  const int vertices = p + 1;
  BestPoint best;
  generationsRun = 0;
  std::int64_t simplexes = g.simplexCount;
  std::int64_t allowance = g.iterations;
  // Later generations are all drawn from the first one's population.
  Population population = MakePopulation(vertices * simplexes, p);
  run.setGeneration(0);
  MultipleStart(run, population, simplexes, false, allowance, random, best);
  for (std::int64_t gen = 1; gen <= g.generations; ++gen) {
    const GenerationSize size =
        NextGenerationSize(simplexes, vertices, g.reductionFactor, allowance, g.iterationIncrease);
    if (size.simplexes < 1) break;
    simplexes = size.simplexes;
    allowance = size.allowance;
    Population next = MakePopulation(size.kept, p);
    NextGeneration(p, simplexes, size.kept, population, next, random, [&run] { run.Yield(); });
    run.setGeneration(gen);
    MultipleStart(run, next, simplexes, true, allowance, random, best);
    generationsRun = gen;
  }
  return best;
}

}  // namespace qelm::calibration
