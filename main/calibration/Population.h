#pragma once
// The population of the genetic simplex: one row per finished vertex, in
// blocks of P + 1 rows per simplex (row 0 unused), columns 0 the simplex's
// number, 1 to P the parameters, P + 1 the objective and P + 2 the simplex's
// iterations. The next generation is drawn from it by rank, refilled at
// random and regrouped by random row swaps.
#include <cstdint>
#include <functional>
#include <vector>

#include "main/calibration/RandomNumbers.h"

namespace qelm::calibration {

using PopulationRow = std::vector<double>;
using Population = std::vector<PopulationRow>;

// Rows 0 to `rows` of P + 3 zeros.
Population MakePopulation(std::int64_t rows, int parameterCount);

// Column of the objective and of the iteration count.
inline int ObjectiveColumn(int parameterCount) { return parameterCount + 1; }
inline int IterationColumn(int parameterCount) { return parameterCount + 2; }

// SortPopulation: rows first to last by keyColumn, ascending or descending,
// whole rows moving (a Shell sort with the gaps 1, 4, 13, ...). `yield` is
// called once per gap. A range outside the matrix is cut to it; an empty
// range is left alone.
void SortPopulation(Population& matrix, std::int64_t first, std::int64_t last, int keyColumn, bool descending,
                    const std::function<void()>& yield = {});

// NextGeneration: sorts rows 1 to (P + 1) * simplexCount of the population
// by objective (cut to the rows it has) and fills rows 1 to survivorCount of
// nextPopulation (rows 0 to survivorCount): by rank (rank i survives when a
// draw exceeds (i + 0.5) / N), then with random non-survivors, then with
// survivorCount / 5 random exchanges of two rows. When nothing failed the
// selection nothing is refilled.
void NextGeneration(int parameterCount, std::int64_t simplexCount, std::int64_t survivorCount, Population& population,
                    Population& nextPopulation, CalibrationRandom& random, const std::function<void()>& yield = {});

}  // namespace qelm::calibration
