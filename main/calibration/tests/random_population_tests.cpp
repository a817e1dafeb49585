// The genetic simplex's random numbers, population sort, selection of the
// next generation and generation sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "main/calibration/GeneticSimplex.h"
#include "main/calibration/Population.h"
#include "main/calibration/RandomNumbers.h"

using namespace qelm::calibration;

namespace {

// The first five draws after a restart from each seed, worked out by hand
// from the three congruential generators and the shuffle table (a separate
// transcription in exact integer arithmetic).
struct FirstDraws {
  std::int32_t seed;
  double draws[5];
};
const FirstDraws kFirstDraws[] = {
    {3, {0.09038856767156284, 0.27159156132799017, 0.17769156147001242, 0.5627435566583564, 0.969806674952841}},
    {1234, {0.2765592148883594, 0.6988476965661086, 0.37728320020695766, 0.21332067514827693, 0.8926540204994322}},
    {0, {0.27427201583647964, 0.5690608579643835, 0.32530293804623783, 0.05608891981881555, 0.7483756520509107}},
    {-7, {0.5098943870275969, 0.9660169043153601, 0.5117233827787083, 0.1715381362306561, 0.3487234537630524}},
};

TEST(RandomUniform, FirstDrawsFromASeed) {
  for (const FirstDraws& c : kFirstDraws) {
    CalibrationRandom g;
    std::int32_t seed = c.seed;
    for (double expected : c.draws) EXPECT_DOUBLE_EQ(g.RandomUniform(seed), expected) << "seed " << c.seed;
  }
}

TEST(RandomUniform, ARestartSetsTheSeedToOneAndTheSequenceGoesOn) {
  CalibrationRandom g;
  std::int32_t seed = 3;
  g.RandomUniform(seed);
  EXPECT_EQ(seed, 1);
  EXPECT_DOUBLE_EQ(g.RandomUniform(seed), kFirstDraws[0].draws[1]);
  // A positive seed does not restart a started generator.
  seed = 1234;
  EXPECT_DOUBLE_EQ(g.RandomUniform(seed), kFirstDraws[0].draws[2]);
  EXPECT_EQ(seed, 1234);
  // A negative one does.
  seed = -7;
  EXPECT_DOUBLE_EQ(g.RandomUniform(seed), kFirstDraws[3].draws[0]);
}

TEST(RandomUniform, AnyRestartSeedGivesNumbersInTheUnitInterval) {
  for (std::int32_t seed :
       {54774, 100000, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
    CalibrationRandom g;
    g.Restart(seed);
    std::int32_t s = 1;
    for (int i = 0; i < 1000; ++i) {
      const double u = g.RandomUniform(s);
      ASSERT_GE(u, 0.0) << seed;
      ASSERT_LT(u, 1.0) << seed;
    }
  }
}

TEST(RandomInRange, ScalesTheNextDrawToTheInterval) {
  CalibrationRandom g;
  g.Restart(3);
  EXPECT_DOUBLE_EQ(g.RandomInRange(10, 20), 10 + 10 * kFirstDraws[0].draws[0]);
  EXPECT_EQ(g.RandomInRange(4.5, 4.5), 4.5);
  CalibrationRandom fresh;
  const double v = fresh.RandomInRange(-1, 1);  // seeded from the time of day
  EXPECT_TRUE(fresh.started());
  EXPECT_GE(v, -1);
  EXPECT_LT(v, 1);
}

// A population of rows numbered by column 0 with the given objectives.
Population WithObjectives(std::initializer_list<double> objectives, int p = 2) {
  Population m = MakePopulation(static_cast<std::int64_t>(objectives.size()), p);
  std::size_t r = 1;
  for (double o : objectives) {
    m[r][0] = static_cast<double>(r);
    m[r][static_cast<std::size_t>(ObjectiveColumn(p))] = o;
    ++r;
  }
  return m;
}

std::vector<double> Column(const Population& m, int column) {
  std::vector<double> c;
  for (std::size_t r = 1; r < m.size(); ++r) c.push_back(m[r][static_cast<std::size_t>(column)]);
  return c;
}

TEST(SortPopulation, OrdersWholeRowsByTheKey) {
  struct Case {
    bool descending;
    std::vector<double> objectives, rows;
  };
  const Case cases[] = {
      {false, {5, 1, 4, 2, 3, 9, 0, 7, 8, 6, 11, 10, 12, 13}, {7, 2, 4, 5, 3, 1, 10, 8, 9, 6, 12, 11, 13, 14}},
      {true, {5, 1, 4, 2, 3}, {1, 3, 5, 4, 2}},
  };
  for (const Case& c : cases) {
    Population m = MakePopulation(static_cast<std::int64_t>(c.objectives.size()), 2);
    for (std::size_t r = 1; r <= c.objectives.size(); ++r) m[r][0] = double(r), m[r][3] = c.objectives[r - 1];
    int yields = 0;
    SortPopulation(m, 1, static_cast<std::int64_t>(c.objectives.size()), 3, c.descending, [&] { ++yields; });
    EXPECT_EQ(Column(m, 0), c.rows);
    EXPECT_GE(yields, 1);
  }
}

TEST(SortPopulation, EqualKeysInTheLastPass) {
  // Ascending: an equal key stays behind; descending: it moves ahead.
  Population up = WithObjectives({1, 1});
  SortPopulation(up, 1, 2, 3, false);
  EXPECT_EQ(Column(up, 0), (std::vector<double>{1, 2}));
  Population down = WithObjectives({1, 1});
  SortPopulation(down, 1, 2, 3, true);
  EXPECT_EQ(Column(down, 0), (std::vector<double>{2, 1}));
}

TEST(SortPopulation, EmptyOrOutsideRangesAreCutToTheMatrix) {
  Population m = WithObjectives({3, 2, 1});
  const Population before = m;
  int yields = 0;
  EXPECT_NO_THROW(SortPopulation(m, 1, 0, 3, false, [&] { ++yields; }));  // empty
  EXPECT_NO_THROW(SortPopulation(m, 2, 2, 3, false));                     // one row
  EXPECT_EQ(m, before);
  EXPECT_EQ(yields, 0);
  EXPECT_NO_THROW(SortPopulation(m, 0, 10, 3, false));  // beyond both ends
  EXPECT_EQ(Column(m, 0), (std::vector<double>{3, 2, 1}));
}

TEST(NextGeneration, FillsTheSurvivorsFromThePopulationNeverTheWorst) {
  for (std::int32_t seed : {1, 17, 503, 9999}) {
    CalibrationRandom g;
    g.Restart(seed);
    Population population = WithObjectives({8, 3, 12, 1, 7, 5, 9, 2, 11, 4, 6, 10});  // 4 simplexes of 3
    Population next = MakePopulation(12, 2);
    NextGeneration(2, 4, 12, population, next, g);
    EXPECT_EQ(Column(population, 3), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    for (std::size_t r = 1; r <= 12; ++r) {
      EXPECT_GE(next[r][3], 1) << seed;   // every place filled from the population
      EXPECT_LT(next[r][3], 12) << seed;  // the worst-ranked row is never drawn
      EXPECT_EQ(next[r][0], population[static_cast<std::size_t>(next[r][3])][0]);
    }
  }
}

TEST(NextGeneration, NoSwapsBelowFiveSurvivors) {
  // With four places every draw is a selection or a refill; the same draws
  // made by hand give the same rows in the same order.
  CalibrationRandom g, h;
  g.Restart(42);
  h.Restart(42);
  Population population = WithObjectives({1, 2, 3, 4, 5, 6});
  Population next = MakePopulation(4, 2);
  NextGeneration(2, 2, 4, population, next, g);
  std::vector<double> expected, rest;
  std::int32_t seed = 1;
  for (int i = 1; i <= 6 && expected.size() < 4; ++i)
    (h.RandomUniform(seed) > (i + 0.5) / 6 ? expected : rest).push_back(i);
  while (expected.size() < 4)
    expected.push_back(rest[static_cast<std::size_t>(h.RandomInRange(1, double(rest.size()))) - 1]);
  EXPECT_EQ(Column(next, 3), expected);
}

TEST(NextGeneration, AnEmptyGenerationOrPopulationTouchesNothing) {
  CalibrationRandom g;
  g.Restart(5);
  Population population = WithObjectives({3, 1, 2});
  const Population before = population;
  Population next = MakePopulation(4, 2);
  EXPECT_NO_THROW(NextGeneration(2, 0, 4, population, next, g));  // no simplex
  EXPECT_EQ(population, before);
  EXPECT_EQ(next, MakePopulation(4, 2));
  Population empty = MakePopulation(0, 2);
  EXPECT_NO_THROW(NextGeneration(2, 3, 4, empty, next, g));  // nothing to draw from
  // More simplexes than rows: only the rows there are take part.
  EXPECT_NO_THROW(NextGeneration(2, 5, 4, population, next, g));
  for (std::size_t r = 1; r <= 4; ++r) EXPECT_GE(next[r][3], 1);
}

TEST(GenerationSizes, FollowTheReductionAndTheIterationIncrease) {
  struct Step {
    std::int64_t kept, simplexes, allowance;
  };
  struct Case {
    std::int64_t simplexes;
    int parameters;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {100, 3, {{200, 50, 1500}, {100, 25, 2250}, {52, 12, 3375}}},
      {7, 3, {{16, 4, 1500}}},
      {100, 2, {{150, 50, 1500}, {75, 25, 2250}, {39, 13, 3375}}},
  };
  for (const Case& c : cases) {
    std::int64_t s = c.simplexes, allowance = 1000;
    for (const Step& expected : c.steps) {
      const GenerationSize next = NextGenerationSize(s, c.parameters + 1, 0.5, allowance, 1.5);
      EXPECT_EQ(next.kept, expected.kept);
      EXPECT_EQ(next.simplexes, expected.simplexes);
      EXPECT_EQ(next.allowance, expected.allowance);
      s = next.simplexes;
      allowance = next.allowance;
    }
  }
}

TEST(GenerationSizes, AllowancesBeyondSixteenBitsAndRoundingToNoSimplex) {
  std::int64_t allowance = 1000;
  for (int g = 0; g < 9; ++g) allowance = NextGenerationSize(100, 4, 0.5, allowance, 1.5).allowance;
  EXPECT_EQ(allowance, 38442);  // 1000 x 1.5^9, each step rounded half to even
  EXPECT_EQ(NextGenerationSize(100, 4, 0.5, std::numeric_limits<std::int64_t>::max() / 2, 1e6).allowance,
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(NextGenerationSize(1, 4, 0.5, 1000, 1.5).simplexes, 0);  // 2 entries, half a simplex
  EXPECT_EQ(NextGenerationSize(50, 3, 0.0, 1000, 1.5).simplexes, 0);
}

}  // namespace
