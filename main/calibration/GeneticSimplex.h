#pragma once
// The genetic simplex: a first generation of simplexes started at random
// inside the ranges, then generations drawn from the first population with
// fewer simplexes and a larger iteration allowance each time. The best
// vertex found by any generation is the result.
#include <cstdint>
#include <vector>

#include "main/calibration/CalibrationRun.h"
#include "main/calibration/Population.h"

namespace qelm::calibration {

// The sizes of the generation that follows one of `simplexes` simplexes.
struct GenerationSize {
  std::int64_t kept = 0;       // entries of the next population, a multiple of the vertex count
  std::int64_t simplexes = 0;  // simplexes of the next generation (0: the calibration stops)
  std::int64_t allowance = 0;  // iteration allowance of each of its simplex runs
};

// kept = vertices x simplexes x reduction and simplexes = kept / vertices,
// each rounded half to even; allowance x increase rounded the same way and
// held below the 64-bit limit; kept then raised to a multiple of vertices.
GenerationSize NextGenerationSize(std::int64_t simplexes, int vertexCount, double reductionFactor,
                                  std::int64_t allowance, double iterationIncrease);

// The simplex iterations that the settings allow over all generations (each
// generation's simplexes times its allowance, an allowance of 0 counting as
// the simplex's default limit), counted until the sum passes `ceiling`.
std::int64_t PlannedGeneticIterations(const GeneticSettings& settings, int vertexCount,
                                      std::int64_t ceiling = kMaxGeneticIterations);

// The best vertex: its objective and parameters.
struct BestPoint {
  double value = kRejected;
  Point parameters;
};

// MultipleStart: runs `simplexCount` simplexes, each from random vertices in
// the ranges (inherit false) or from its block of the population (inherit
// true), and writes their final vertices into the population's blocks.
// `best` keeps the first vertex scoring below every earlier one.
void MultipleStart(CalibrationRun& run, Population& population, std::int64_t simplexCount, bool inherit,
                   std::int64_t allowance, CalibrationRandom& random, BestPoint& best);

// The whole genetic calibration; returns the best point over all
// generations and the number of generations run after the first.
BestPoint GeneticCalibration(CalibrationRun& run, CalibrationRandom& random, std::int64_t& generationsRun);

}  // namespace qelm::calibration
