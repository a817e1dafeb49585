/*
 * Minimises an objective over two or three parameters with the downhill simplex. Each pass of
 * AmoebaQELM ranks the vertices and reflects the worst one through the centroid of the others. It
 * expands a good reflection, contracts a poor one, and shrinks every vertex toward the best when
 * the contraction fails too. It stops on the relative spread of values, on the iteration limit, or
 * when the contraction hook asks.
 */
#include "main/calibration/DownhillSimplex.h"

#include <cmath>
#include <stdexcept>

namespace qelm::calibration {

namespace {

constexpr double kReflection = 1.0, kContraction = 0.5, kExpansion = 2.0, kShrink = 0.5;

struct Ranking {
  std::size_t ilo = 0, ihi = 0, inhi = 0;
};

// Best, worst and second-worst vertex; on a tie of the first two the second
// is the worst, and the first of equal best values stays the best.
Ranking Rank(const std::vector<double>& y) {
  Ranking r;
  // Seeding ihi and inhi from the first two vertices keeps them distinct. For example, values {3,
  // 3, 1} give ihi 1, inhi 0 and ilo 2.
  if (y[0] > y[1]) {
    r.ihi = 0, r.inhi = 1;
  } else {
    r.ihi = 1, r.inhi = 0;
  }
  for (std::size_t i = 0; i < y.size(); ++i) {
    if (y[i] < y[r.ilo]) r.ilo = i;
    if (y[i] > y[r.ihi]) {
      r.inhi = r.ihi;
      r.ihi = i;
    } else if (y[i] > y[r.inhi] && i != r.ihi) {
      r.inhi = i;
    }
  }
  return r;
}

Point Centroid(const Simplex& s, std::size_t except, std::size_t dims) {
  Point c(dims, 0.0);
  for (std::size_t i = 0; i < s.vertices.size(); ++i)
    if (i != except)
      for (std::size_t j = 0; j < dims; ++j) c[j] += s.vertices[i][j];
  // Every vertex but the excluded one is summed, which is dims vertices, so dividing by dims gives
  // their mean.
  for (double& v : c) v /= static_cast<double>(dims);
  return c;
}

// a * u + b * v, element by element.
Point Combine(double a, const Point& u, double b, const Point& v) {
  Point r(u.size());
  for (std::size_t j = 0; j < u.size(); ++j) r[j] = a * u[j] + b * v[j];
  return r;
}

void Replace(Simplex& s, std::size_t i, const Point& point, double value) {
  s.vertices[i] = point;
  s.values[i] = value;
}

}  // namespace

Simplex StartingSimplex(double initial1, double initial2, double initial3, int parameterCount) {
  // The offsets scale with the initial values: an initial 2 gives d1 ≈ 0.433, and an initial 3
  // gives d3 ≈ 0.153.
  const double d1 = initial1 * 0.5 * 0.5 / 2 * std::sqrt(3.0);
  const double d2 = initial2 * 0.5 * 0.5 / 2 * std::sqrt(3.0);
  const double d3 = initial3 * 0.5 * 0.5 * std::sqrt(6.0) / 12;
  Simplex s;
  s.vertices = {{initial1, initial2, initial3 + d3},
                {initial1, initial2 - d2, initial3 - d3},
                {initial1 + d1, initial2 + d2, initial3 - d3},
                {initial1 - d1, initial2 + d2, initial3 - d3}};
  const auto dims = static_cast<std::size_t>(parameterCount);
  // For two parameters, three vertices remain and the third coordinate is dropped: {i1, i2}, {i1,
  // i2 − d2}, {i1 + d1, i2 + d2}.
  s.vertices.resize(dims + 1);
  for (Point& v : s.vertices) v.resize(dims);
  // The values start at 0, so the caller must score every vertex before running AmoebaQELM.
  s.values.assign(dims + 1, 0.0);
  return s;
}

std::int64_t AmoebaQELM(Simplex& s, const SimplexObjective& f, double ftol, std::int64_t& itmax,
                        const ContractionHook& onContraction) {
  if (s.vertices.size() < 2 || s.values.size() != s.vertices.size())
    throw std::invalid_argument("A simplex needs one value per vertex and at least two vertices.");
  // The limit is written back through the reference, so the caller sees the limit that was
  // actually used.
  if (itmax == 0) itmax = kDefaultIterationLimit;
  const std::size_t dims = s.vertices.empty() ? 0 : s.vertices[0].size();
  std::int64_t iter = 0;
  for (;;) {
    const Ranking r = Rank(s.values);
    const double yhi = s.values[r.ihi], ylo = s.values[r.ilo];
    // With worst 0.3 and best 0.2 the spread is 2 × 0.1 / 1.5 ≈ 0.133. A vertex at kRejected keeps
    // the spread near 2, so the run goes on.
    const double rtol = 2 * std::fabs(yhi - ylo) / (std::fabs(yhi) + std::fabs(ylo) + 1);
    if (rtol < ftol || iter == itmax) return iter;
    ++iter;

    const Point pbar = Centroid(s, r.ihi, dims);
    const Point pr = Combine(1 + kReflection, pbar, -kReflection, s.vertices[r.ihi]);
    const double ypr = f(pr);
    if (ypr <= s.values[r.ilo]) {
      const Point prr = Combine(kExpansion, pr, 1 - kExpansion, pbar);
      const double yprr = f(prr);
      if (yprr < s.values[r.ilo])
        Replace(s, r.ihi, prr, yprr);
      else
        Replace(s, r.ihi, pr, ypr);
      continue;
    }
    if (ypr < s.values[r.inhi]) {
      Replace(s, r.ihi, pr, ypr);
      continue;
    }
    // A reflected point that beats the worst replaces it first, so the contraction starts from the
    // better of the two.
    if (ypr < s.values[r.ihi]) Replace(s, r.ihi, pr, ypr);
    const Point prr = Combine(kContraction, s.vertices[r.ihi], 1 - kContraction, pbar);
    const double yprr = f(prr);
    // The hook sees each contraction point after it is evaluated but before it enters the simplex.
    if (onContraction && onContraction(prr, yprr)) return iter;
    if (yprr < s.values[r.ihi]) {
      Replace(s, r.ihi, prr, yprr);
      continue;
    }
    // The best vertex is copied because the loop rewrites the others. Each other vertex moves
    // halfway toward it and is evaluated again, which costs dims objective calls.
    const Point best = s.vertices[r.ilo];
    for (std::size_t i = 0; i < s.vertices.size(); ++i) {
      if (i == r.ilo) continue;
      const Point shrunk = Combine(kShrink, s.vertices[i], 1 - kShrink, best);
      s.vertices[i] = shrunk;
      s.values[i] = f(shrunk);
    }
  }
}

Point VertexMean(const Simplex& s) {
  const std::size_t dims = s.vertices.empty() ? 0 : s.vertices[0].size();
  Point mean(dims, 0.0);
  for (const Point& v : s.vertices)
    for (std::size_t j = 0; j < dims; ++j) mean[j] += v[j];
  for (double& m : mean) m /= static_cast<double>(s.vertices.size());
  return mean;
}

}  // namespace qelm::calibration
