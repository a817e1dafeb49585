/*
 * Runs a genetic calibration in generations of downhill simplexes. GenerationSteps derives each
 * generation's simplex count and iteration allowance from the one before through
 * NextGenerationSize. The same steps drive PlannedGeneticIterations, which counts the iterations
 * ahead, and GeneticCalibration, which runs them. MultipleStart scores and runs each simplex of a
 * generation and writes its final vertices into a population.
 */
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
  // Negative, zero and NaN results all give 0, since !(r > 0) holds for each.
  if (!(r > 0)) return 0;
  if (r >= static_cast<double>(kLargestCount)) return kLargestCount;
  return static_cast<std::int64_t>(r);
}

Simplex RandomSimplex(const std::vector<ParameterChoice>& parameters, CalibrationRandom& random) {
  const std::size_t dims = parameters.size();
  Simplex s;
  s.vertices.assign(dims + 1, Point(dims));
  // Values stay kRejected until the caller scores the simplex.
  s.values.assign(dims + 1, kRejected);
  for (Point& v : s.vertices)
    for (std::size_t j = 0; j < dims; ++j) v[j] = random.RandomInRange(parameters[j].minimum, parameters[j].maximum);
  return s;
}

Simplex InheritedSimplex(const Population& population, std::int64_t firstRow, std::size_t dims) {
  Simplex s;
  s.values.assign(dims + 1, kRejected);
  // Reads the dims + 1 rows from firstRow on, columns 1..dims; column 0 holds the simplex number.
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
  // Example: 10 simplexes of 3 vertices with reduction 0.55 give 16.5, so kept is 16 and simplexes
  // 5 (16 / 3 rounded). kept is then raised to 18, but simplexes was computed before that raise
  // and stays 5.
  next.simplexes = WholeCount(static_cast<double>(next.kept) / vertexCount);
  next.allowance = WholeCount(static_cast<double>(allowance) * iterationIncrease);
  if (const std::int64_t over = next.kept % vertexCount; over != 0) next.kept += vertexCount - over;
  return next;
}

namespace {

// The sizes of a genetic calibration's generations in turn, as its loop runs
// them: the first from the settings, each later one from the one before, up
// to the settings' count or a generation that would hold no simplex.
class GenerationSteps {
 public:
  GenerationSteps(const GeneticSettings& g, int vertexCount)
      : settings_(g), vertexCount_(vertexCount), size_{0, g.simplexCount, g.iterations} {}

  const GenerationSize& size() const { return size_; }
  std::int64_t generation() const { return generation_; }

  // Moves on to the next generation; false, with nothing moved, when there is none.
  bool next() {
    if (generation_ >= settings_.generations) return false;
    const GenerationSize following = NextGenerationSize(size_.simplexes, vertexCount_, settings_.reductionFactor,
                                                        size_.allowance, settings_.iterationIncrease);
    if (following.simplexes < 1) return false;
    size_ = following;
    ++generation_;
    return true;
  }

 private:
  const GeneticSettings& settings_;
  int vertexCount_;
  GenerationSize size_;
  std::int64_t generation_ = 0;
};

}  // namespace

std::int64_t PlannedGeneticIterations(const GeneticSettings& g, int vertexCount, std::int64_t ceiling) {
  // Each generation adds at least one iteration, so the count ends by the
  // ceiling at the latest.
  GenerationSteps steps(g, vertexCount);
  std::int64_t total = 0;
  // Example: 10 simplexes, 100 iterations, reduction 0.5, increase 2, 3 vertices and 2 generations
  // give 10 x 100, then 5 x 200, then 3 x 400, 3200 in all.
  do {
    const GenerationSize& size = steps.size();
    // 0 counts as the downhill simplex's own default, as AmoebaQELM replaces it.
    const std::int64_t each = size.allowance == 0 ? kDefaultIterationLimit : size.allowance;
    // Compares against the room left, found by division, so simplexes x each never overflows; a
    // plan above the ceiling comes back as ceiling + 1.
    if (size.simplexes > 0 && each > (ceiling - total) / size.simplexes) return ceiling + 1;
    total += size.simplexes * each;
  } while (steps.next());
  return total;
}

void MultipleStart(CalibrationRun& run, Population& population, std::int64_t simplexCount, bool inherit,
                   std::int64_t allowance, CalibrationRandom& random, BestPoint& best) {
  const auto dims = static_cast<std::size_t>(run.parameterCount());
  const auto vertices = static_cast<std::int64_t>(dims) + 1;
  std::int64_t row = 0;
  // row runs on across simplexes, so simplex s owns rows (s - 1) x vertices + 1 to s x vertices;
  // an inherited simplex reads its block and is written back over it.
  for (std::int64_t s = 1; s <= simplexCount; ++s) {
    Simplex simplex =
        inherit ? InheritedSimplex(population, row + 1, dims) : RandomSimplex(run.settings().parameters, random);
    // Scoring comes first because AmoebaQELM expects the vertex values already computed.
    run.Score(simplex);
    // A copy, since the run may set its limit argument to the default.
    std::int64_t itmax = allowance;
    const std::int64_t iterations = run.RunSimplex(simplex, itmax);
    for (std::int64_t i = 0; i < vertices; ++i) {
      const auto v = static_cast<std::size_t>(i);
      PopulationRow& out = population.at(static_cast<std::size_t>(++row));
      out[0] = static_cast<double>(s);
      for (std::size_t j = 0; j < dims; ++j) out[j + 1] = simplex.vertices[v][j];
      out[dims + 1] = simplex.values[v];
      out[dims + 2] = static_cast<double>(iterations);
      // The strict < keeps the earlier of equal values, and a vertex scoring kRejected is never
      // taken.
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
  GenerationSteps steps(g, vertices);
  // Later generations are all drawn from the first one's population.
  Population population = MakePopulation(vertices * g.simplexCount, p);
  run.setGeneration(0);
  MultipleStart(run, population, g.simplexCount, false, g.iterations, random, best);
  while (steps.next()) {
    const GenerationSize& size = steps.size();
    Population next = MakePopulation(size.kept, p);
    // next is sized to size.kept, a multiple of the vertex count, and the callback lets run.Yield
    // run while NextGeneration draws.
    NextGeneration(p, size.simplexes, size.kept, population, next, random, [&run] { run.Yield(); });
    run.setGeneration(steps.generation());
    MultipleStart(run, next, size.simplexes, true, size.allowance, random, best);
    // Set after each completed generation, so an early stop leaves the count of later generations
    // actually run.
    generationsRun = steps.generation();
  }
  return best;
}

}  // namespace qelm::calibration
