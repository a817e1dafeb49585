// The downhill simplex: its starting vertices, its moves, its stopping rules
// and the contraction points it reports.
#include <gtest/gtest.h>

#include <cmath>

#include "main/calibration/Calibration.h"
#include "main/calibration/CalibrationRun.h"
#include "main/calibration/DownhillSimplex.h"

using namespace qelm::calibration;

namespace {

// Sizes are checked with ASSERT so a short vertex is never indexed. The messages count vertices
// and parameters from 1.
void ExpectVertices(const Simplex& s, const std::vector<Point>& expected, double tolerance) {
  ASSERT_EQ(s.vertices.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(s.vertices[i].size(), expected[i].size());
    for (std::size_t j = 0; j < expected[i].size(); ++j)
      EXPECT_NEAR(s.vertices[i][j], expected[i][j], tolerance) << "vertex " << i + 1 << " parameter " << j + 1;
  }
}

TEST(StartingSimplex, VerticesAroundTheInitialValues) {
  // The last argument is the parameter count, which gives count + 1 vertices. Each offset grows
  // with its initial value: 10 moves by 2.165064, and 2 moves by 0.433013.
  ExpectVertices(StartingSimplex(2, 10, 25, 3),
                 {{2, 10, 26.275776},
                  {2, 7.834936, 23.724224},
                  {2.433013, 12.165064, 23.724224},
                  {1.566987, 12.165064, 23.724224}},
                 5e-7);
  // With two parameters the vertices are the first three of the three-parameter case without the
  // third coordinate, and the 25 is not used.
  ExpectVertices(StartingSimplex(2, 10, 25, 2), {{2, 10}, {2, 7.834936}, {2.433013, 12.165064}}, 5e-7);
  // The expected values are given to four decimals, so the tolerance is wider. The offset 4.3301
  // for 20 is twice the 2.165064 for 10.
  ExpectVertices(StartingSimplex(3, 20, 0, 2), {{3, 20}, {3, 15.6699}, {3.6495, 24.3301}}, 5e-5);
  // An initial value of 0 has no offset: the parameter is 0 in every vertex.
  for (const Point& v : StartingSimplex(0, 10, 25, 3).vertices) EXPECT_EQ(v[0], 0);
}

// Its minimum is 0 at the origin, so each move can be traced by hand.
double Bowl(const Point& x) { return x[0] * x[0] + x[1] * x[1]; }

// Every point the objective was asked for, and every point reported.
struct Recorder {
  // Points are kept in call order, so tests can compare the exact sequence of evaluations and
  // reports.
  std::vector<Point> evaluated, reported;
  std::vector<double> reportedValues;
  SimplexObjective objective(double (*f)(const Point&)) {
    // The lambda captures this, so the Recorder must outlive the objective it hands out.
    return [this, f](const Point& x) {
      evaluated.push_back(x);
      return f(x);
    };
  }
  ContractionHook hook(bool stop = false) {
    // Returning true asks the search to stop after this report.
    return [this, stop](const Point& p, double v) {
      reported.push_back(p);
      reportedValues.push_back(v);
      return stop;
    };
  }
};

// The values are computed from the vertices, so each value belongs to the vertex at the same
// index, as the search expects.
Simplex Scored(std::vector<Point> vertices, double (*f)(const Point&)) {
  Simplex s{std::move(vertices), {}};
  for (const Point& v : s.vertices) s.values.push_back(f(v));
  return s;
}

TEST(AmoebaQELM, ReflectsThenContractsAndReportsOnlyTheContraction) {
  // (0,0), (1,0), (0,1) on a bowl: vertices 2 and 3 tie as the worst and
  // vertex 2 is taken; its reflection (-1,1) is no better, so the search
  // contracts to (0.5, 0.25).
  Simplex s = Scored({{0, 0}, {1, 0}, {0, 1}}, Bowl);
  Recorder rec;
  std::int64_t itmax = 1;
  // The return value is the number of iterations used: 1 out of the allowed 1.
  EXPECT_EQ(AmoebaQELM(s, rec.objective(Bowl), kSimplexTolerance, itmax, rec.hook()), 1);
  // The centroid of (0,0) and (0,1) is (0,0.5), which reflects (1,0) to (-1,1) with value 2.
  // Contracting halfway back toward (1,0) gives (0.5,0.25), with value 0.25 + 0.0625.
  EXPECT_EQ(rec.evaluated, (std::vector<Point>{{-1, 1}, {0.5, 0.25}}));
  EXPECT_EQ(rec.reported, (std::vector<Point>{{0.5, 0.25}}));
  EXPECT_EQ(rec.reportedValues, (std::vector<double>{0.3125}));
  // The contraction point takes the place of the worst vertex, the second one.
  EXPECT_EQ(s.vertices[1], (Point{0.5, 0.25}));
  EXPECT_EQ(s.values[1], 0.3125);
}

// A plane has no minimum, so the search keeps reflecting and expanding and never contracts.
double Slope(const Point& x) { return x[0] + x[1]; }

TEST(AmoebaQELM, ASearchThatOnlyReflectsAndExpandsReportsNothing) {
  Simplex s = Scored({{0, 0}, {1, 0}, {0, 1}}, Slope);
  Recorder rec;
  std::int64_t itmax = 0;  // stands for 500
  EXPECT_EQ(AmoebaQELM(s, rec.objective(Slope), kSimplexTolerance, itmax, rec.hook()), 500);
  // itmax is passed by reference and is given back as the limit actually used.
  EXPECT_EQ(itmax, 500);
  // Each iteration evaluates at least once.
  EXPECT_GE(rec.evaluated.size(), 500u);
  EXPECT_TRUE(rec.reported.empty());
}

TEST(AmoebaQELM, EqualValuesEndTheSearchBeforeAnyEvaluation) {
  // All values are equal, so the relative spread is 0 and the search returns before it evaluates
  // anything.
  Simplex s{{{1, 2}, {3, 4}, {5, 6}}, {7, 7, 7}};
  Recorder rec;
  std::int64_t itmax = 100;
  EXPECT_EQ(AmoebaQELM(s, rec.objective(Bowl), kSimplexTolerance, itmax, rec.hook()), 0);
  EXPECT_TRUE(rec.evaluated.empty());
  // Near 0 the tolerance is almost absolute.
  Simplex near{{{1, 2}, {3, 4}, {5, 6}}, {0.00004, 0, 0}};
  EXPECT_EQ(AmoebaQELM(near, rec.objective(Bowl), kSimplexTolerance, itmax, rec.hook()), 0);
}

TEST(AmoebaQELM, FindsTheBottomOfABowl) {
  Simplex s = StartingSimplex(2, 3, 0, 2);
  // The starting simplex's values are overwritten with Bowl, so they match its vertices.
  for (std::size_t i = 0; i < s.vertices.size(); ++i) s.values[i] = Bowl(s.vertices[i]);
  Recorder rec;
  std::int64_t itmax = 0;
  // The tight tolerance keeps the search going until the vertex mean is within 1e-4 of the origin.
  AmoebaQELM(s, Bowl, 1e-12, itmax, rec.hook());
  for (double m : VertexMean(s)) EXPECT_NEAR(m, 0, 1e-4);
  EXPECT_FALSE(rec.reported.empty());
}

TEST(AmoebaQELM, AHookThatStopsLeavesTheContractionPointUnused) {
  Simplex s = Scored({{0, 0}, {1, 0}, {0, 1}}, Bowl);
  Recorder rec;
  std::int64_t itmax = 10;
  // The hook stops the search at the first contraction.
  AmoebaQELM(s, rec.objective(Bowl), kSimplexTolerance, itmax, rec.hook(true));
  ASSERT_EQ(rec.reported.size(), 1u);
  // The reported point is thrown away, so vertex 2 keeps (1,0).
  EXPECT_EQ(s.vertices[1], (Point{1, 0}));
}

// 1E+38 outside the unit box, a bowl centred outside it.
double BoxedBowl(const Point& x) {
  // 0 is outside the box and 1 is inside it.
  for (double v : x)
    if (v <= 0 || v > 1) return kRejected;
  // The minimum (3,3) lies outside the box, so the search keeps trying rejected points.
  return (x[0] - 3) * (x[0] - 3) + (x[1] - 3) * (x[1] - 3);
}

TEST(AmoebaQELM, ARejectedPointNeverTakesThePlaceOfAScoredVertex) {
  Simplex s = Scored({{0.2, 0.2}, {0.3, 0.2}, {0.2, 0.3}}, BoxedBowl);
  std::int64_t itmax = 200;
  AmoebaQELM(s, BoxedBowl, kSimplexTolerance, itmax, {});
  // Every remaining value stays below kRejected.
  for (double v : s.values) EXPECT_LT(v, kRejected);
}

TEST(CalibrationLog, ParametersThenTheObjectiveCommaSeparated) {
  const auto& classic = qelm::platform::NumberFormat::classic();
  // The parameters come first, then the objective, separated by commas and ended with CR LF.
  EXPECT_EQ(CalibrationRun::LogLine({2.35, 11.5, 26.8}, 17.2388, classic), "2.35,11.5,26.8,17.2388\r\n");
  EXPECT_EQ(CalibrationRun::LogLine({2.35, 11.5}, kRejected, classic), "2.35,11.5,1E+38\r\n");
}

}  // namespace
