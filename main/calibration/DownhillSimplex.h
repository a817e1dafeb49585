#pragma once
// The downhill simplex of the calibrations: reflection 1, contraction 0.5,
// expansion 2 and shrink 0.5 towards the best vertex, until the relative
// spread of the vertex values falls below a tolerance or an iteration limit
// is reached. Only contraction points are reported to the caller (who logs
// them and lets the window run).
#include <cstdint>
#include <functional>
#include <vector>

namespace qelm::calibration {

using Point = std::vector<double>;

// P + 1 vertices of P parameters with their values.
struct Simplex {
  std::vector<Point> vertices;
  std::vector<double> values;
};

inline constexpr double kSimplexTolerance = 0.0001;
inline constexpr std::int64_t kDefaultIterationLimit = 500;

using SimplexObjective = std::function<double(const Point&)>;
// Called once per contraction point, after its evaluation; returning true
// ends the run at once, the point unused.
using ContractionHook = std::function<bool(const Point& point, double value)>;

// The starting simplex around the initial values: offsets initial1 and
// initial2 times sqrt(3) / 8 and initial3 times sqrt(6) / 48, vertices
// (i1, i2, i3 + d3), (i1, i2 - d2, i3 - d3), (i1 + d1, i2 + d2, i3 - d3) and,
// with three parameters, (i1 - d1, i2 + d2, i3 - d3). Values are unset.
Simplex StartingSimplex(double initial1, double initial2, double initial3, int parameterCount);

// Moves the simplex (values already computed with f) and returns the
// iterations made. A limit of 0 stands for kDefaultIterationLimit and is set
// to it.
std::int64_t AmoebaQELM(Simplex& simplex, const SimplexObjective& f, double ftol, std::int64_t& itmax,
                        const ContractionHook& onContraction);

// The mean of each parameter over the vertices.
Point VertexMean(const Simplex& simplex);

}  // namespace qelm::calibration
