// The calibrations end to end on the example season: values recovered from
// measured biomass made with a known set, settings refused before any season,
// the genetic generations, the log and the window's yields, cancelling, the
// rounding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "main/calibration/CalibrationObjective.h"
#include "main/calibration/CalibrationParameters.h"
#include "main/calibration/GeneticSimplex.h"
#include "main/calibration/tests/RecoveryChecks.h"
#include "main/window/run/CropParameterCheck.h"
#include "main/window/run/EngineOptionalSteps.h"

using namespace qelm::calibration;
using namespace qelm::calibration::testing;
using qelm::window::RunState;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t Fields(const std::string& line) {
  return static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
}

class Calibrations : public ::testing::Test {
 protected:
  ExampleSeason example;
  RunState& state = *example.state;
  const std::vector<MeasuredRow> measured = KnownSetBiomass(state);

  CalibrationSettings RueAndLeafLife() const { return qelm::calibration::testing::RueAndLeafLife(measured); }

  // The example's weather at another start and latitude, with the biomass the
  // known set gives there.
  Experiment ExperimentAt(int initialDate, double latitude) const {
    RunState at = state;
    at.InitialDate = at.SowingDate = initialDate;
    at.Latitude = static_cast<float>(latitude);
    Experiment e;
    e.initialDate = e.sowingDate = initialDate;
    e.finalDate = state.FinalDate;
    e.latitude = latitude;
    e.weather = {state.Rain, state.TmaxAir, state.TminAir, state.Rad};
    e.measuredAGB = MeasuredBiomass(at, {{&RunState::RUE, kTrueRUE}, {&RunState::GDDLeafLife, kTrueLeafLife}});
    return e;
  }

  CalibrationSettings OnExperiments() const {
    CalibrationSettings s = RueAndLeafLife();
    s.measuredAGB.clear();
    s.experiments = {ExperimentAt(120, 45.2), ExperimentAt(128, 38.7)};
    return s;
  }
};

TEST_F(Calibrations, TheSimplexRecoversRueAndLeafLifeFromTheirBiomass) {
  ExpectRecovered(SubQELM_AutoCalibration(state, RueAndLeafLife()));
}

TEST_F(Calibrations, TheMultiExperimentSimplexRecoversTheSet) {
  ExpectRecovered(SubQELM_MultiPointAutoCalibration(state, OnExperiments()));
  EXPECT_EQ(state.Latitude, 38.7f);  // the last experiment's site, decimals kept
}

TEST_F(Calibrations, TheGeneticSimplexRecoversTheSet) {
  CalibrationControl control;
  control.seed = 11;
  const CalibrationResult r =
      Calibrate(state, Genetic(RueAndLeafLife(), 8, 2), Method::Genetic, Scope::MainWindowExperiment, control);
  ExpectRecovered(r);
  EXPECT_EQ(r.generations, 2);
  // The same seed gives the same calibration.
  const CalibrationResult again =
      Calibrate(state, Genetic(RueAndLeafLife(), 8, 2), Method::Genetic, Scope::MainWindowExperiment, control);
  EXPECT_EQ(again.values, r.values);
  EXPECT_EQ(again.evaluations, r.evaluations);
}

TEST_F(Calibrations, TheGeneticSimplexOnExperiments) {
  CalibrationControl control;
  control.seed = 5;
  ExpectRecovered(Calibrate(state, Genetic(OnExperiments(), 6, 1), Method::Genetic, Scope::Experiments, control));
}

TEST_F(Calibrations, TwoCalibrationsInARowAreIndependent) {
  const CalibrationResult first = SubQELM_AutoCalibration(state, RueAndLeafLife());
  const CalibrationResult second = SubQELM_AutoCalibration(state, RueAndLeafLife());
  EXPECT_EQ(first.values, second.values);
  EXPECT_EQ(first.evaluations, second.evaluations);
}

TEST_F(Calibrations, SettingsAreCheckedBeforeAnySeason) {
  struct Case {
    const char* what;
    Method method;
    Scope scope;
    std::function<void(CalibrationSettings&, RunState&)> change;
    const char* error;
  };
  using S = CalibrationSettings;
  const Case cases[] = {
      {"no experiment", Method::Simplex, Scope::Experiments, [](S& s, RunState&) { s.experiments.clear(); },
       "There is no experiment"},
      {"six experiments", Method::Simplex, Scope::Experiments,
       [](S& s, RunState&) { s.experiments.resize(6, s.experiments[0]); }, "At most five experiments"},
      {"incomplete main window", Method::Genetic, Scope::Experiments,
       [](S&, RunState& r) { r.AllInputsSpecified = false; }, "inputs of the main window are incomplete"},
      {"final date beyond the year", Method::Simplex, Scope::Experiments,
       [](S& s, RunState&) { s.experiments[1].finalDate = 366; }, "Data set 2: the initial and final dates"},
      {"initial date 0", Method::Simplex, Scope::Experiments, [](S& s, RunState&) { s.experiments[0].initialDate = 0; },
       "Data set 1: the initial and final dates"},
      {"initial after final", Method::Simplex, Scope::Experiments,
       [](S& s, RunState&) { s.experiments[0].initialDate = 301; }, "Data set 1: the initial and final dates"},
      {"sowing date", Method::Simplex, Scope::Experiments, [](S& s, RunState&) { s.experiments[0].sowingDate = 400; },
       "Data set 1: the sowing date"},
      {"latitude", Method::Simplex, Scope::Experiments, [](S& s, RunState&) { s.experiments[0].latitude = 91; },
       "Data set 1: the latitude"},
      {"experiment without biomass", Method::Simplex, Scope::Experiments,
       [](S& s, RunState&) { s.experiments[1].measuredAGB.clear(); }, "Data set 2: there are no measured biomass"},
      {"no measured data", Method::Simplex, Scope::MainWindowExperiment, [](S& s, RunState&) { s.measuredAGB.clear(); },
       "You have to open an excel measured data file"},
      {"leaf area without data", Method::Simplex, Scope::MainWindowExperiment,
       [](S& s, RunState&) { s.evaluateLAI = true; }, "no measured leaf area"},
      {"1001 simplexes", Method::Genetic, Scope::MainWindowExperiment,
       [](S& s, RunState&) { s.genetic.simplexCount = 1001; }, "Too many simplexes, 1000 is the maximum"},
      {"no simplex", Method::Genetic, Scope::MainWindowExperiment, [](S& s, RunState&) { s.genetic.simplexCount = 0; },
       "at least 1"},
      {"reduction above 1", Method::Genetic, Scope::MainWindowExperiment,
       [](S& s, RunState&) { s.genetic.reductionFactor = 1.5; }, "reduction factor"},
      {"other objective", Method::Simplex, Scope::MainWindowExperiment, [](S& s, RunState&) { s.objectiveName = "EF"; },
       "objective function must be"},
      {"one parameter", Method::Simplex, Scope::MainWindowExperiment, [](S& s, RunState&) { s.parameters.resize(1); },
       "two or three parameters"},
      {"reversed range", Method::Simplex, Scope::MainWindowExperiment,
       [](S& s, RunState&) { std::swap(s.parameters[1].minimum, s.parameters[1].maximum); },
       "minimum of parameter 2 must be below"},
      {"flooded", Method::Simplex, Scope::MainWindowExperiment, [](S&, RunState& r) { r.Flooded = 1; },
       "only under unflooded conditions\rTo run it, choose \"Unflooded\" as the Irrigation strategy on the Management "
       "tab."},
      // A name that is none of the keys once moved a coordinate that set no
      // crop value.
      {"a misspelt key", Method::Simplex, Scope::MainWindowExperiment,
       [](S& s, RunState&) { s.parameters[1].key = "Leaf life"; },
       "Parameter 2, \"Leaf life\", is none of the parameters that can be calibrated: myRUE, myTb"},
      {"an empty key", Method::Genetic, Scope::Experiments, [](S& s, RunState&) { s.parameters[0].key.clear(); },
       "Parameter 1, \"\", is none of the parameters"},
      // Weights of 0 and 0 wrote back an arbitrary value; a negative one
      // drove the search to its worst.
      {"weights 0 and 0", Method::Simplex, Scope::MainWindowExperiment,
       [](S& s, RunState&) {
         s.evaluateLAI = true;
         s.measuredLAI = s.measuredAGB;
         s.weightAGB = s.weightLAI = 0;
       },
       "weights must not be negative, and not both 0"},
      {"a negative weight", Method::Genetic, Scope::MainWindowExperiment,
       [](S& s, RunState&) {
         s.evaluateLAI = true;
         s.measuredLAI = s.measuredAGB;
         s.weightAGB = -1;
         s.weightLAI = 2;
       },
       "weights must not be negative, and not both 0"},
      // Generations that would run practically for ever.
      {"2^31 - 1 generations kept whole", Method::Genetic, Scope::MainWindowExperiment,
       [](S& s, RunState&) {
         s.genetic.generations = 2147483647;
         s.genetic.reductionFactor = 1;
       },
       "simplex iterations in all"},
      {"1000 simplexes of 10^5 iterations", Method::Genetic, Scope::Experiments,
       [](S& s, RunState&) {
         s.genetic.simplexCount = 1000;
         s.genetic.iterations = 100000;
         s.genetic.generations = 0;
       },
       "simplex iterations in all"},
  };
  for (const Case& c : cases) {
    CalibrationSettings s = c.scope == Scope::Experiments ? OnExperiments() : RueAndLeafLife();
    RunState copy = state;
    c.change(s, copy);
    const CalibrationResult r = Calibrate(copy, s, c.method, c.scope);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    EXPECT_EQ(r.evaluations, 0) << c.what;
  }
}

TEST(PlannedGeneticIterations, SimplexesTimesAllowanceOverTheGenerations) {
  GeneticSettings g;  // the window's defaults: 100 simplexes, 1000 iterations, 3 generations
  // Three vertices: 100 x 1000, then 50 x 1500, 25 x 2250 and 13 x 3375
  // (75 entries halved to 38, which make 13 simplexes).
  EXPECT_EQ(PlannedGeneticIterations(g, 3), 100 * 1000 + 50 * 1500 + 25 * 2250 + 13 * 3375);
  g.iterations = 0;  // the simplex's own limit, 500; 0 times the increase stays 0
  g.generations = 1;
  EXPECT_EQ(PlannedGeneticIterations(g, 3), 100 * 500 + 50 * 500);
  g.generations = 2147483647;
  g.reductionFactor = 1;
  EXPECT_GT(PlannedGeneticIterations(g, 3), kMaxGeneticIterations);
}

TEST_F(Calibrations, AThousandSimplexesAreAccepted) {
  std::atomic<bool> cancel{true};
  CalibrationControl control;
  control.cancel = &cancel;
  const CalibrationResult r =
      Calibrate(state, Genetic(RueAndLeafLife(), 1000, 1), Method::Genetic, Scope::MainWindowExperiment, control);
  EXPECT_EQ(r.error, "The calibration was cancelled.");
}

TEST_F(Calibrations, ALaterGenerationThatFindsNothingBetterKeepsTheEarlierBest) {
  const CalibrationSettings s = RueAndLeafLife();
  CalibrationControl control;
  CalibrationRun run(state, s, Scope::MainWindowExperiment, ObjectiveKind::RRMSE, control);
  CalibrationRandom random;
  random.Restart(3);
  BestPoint best{kRejected, {}};
  Population first = MakePopulation(3, 2);
  for (std::size_t r = 1; r <= 3; ++r) first[r] = {1, kTrueRUE + 0.01 * double(r), kTrueLeafLife, 0, 0};
  MultipleStart(run, first, 1, true, 50, random, best);
  ASSERT_LT(best.value, kRejected);
  const BestPoint earlier = best;
  // A generation of vertices outside the ranges scores nothing.
  Population later = MakePopulation(3, 2);
  for (std::size_t r = 1; r <= 3; ++r) later[r] = {1, 9, 9, 0, 0};
  MultipleStart(run, later, 1, true, 50, random, best);
  EXPECT_EQ(later[1][3], kRejected);
  EXPECT_EQ(best.value, earlier.value);
  EXPECT_EQ(best.parameters, earlier.parameters);
}

// Through the whole genetic loop: every objective the window was shown was
// evaluated, so the result can be no worse than any of them, and later
// generations that do worse than the first do not replace its best.
TEST_F(Calibrations, TheGeneticLoopKeepsTheBestPointOfAllGenerations) {
  CalibrationSettings s = Genetic(RueAndLeafLife(), 12, 1);
  s.genetic.iterations = 40;
  s.genetic.reductionFactor = 0.1;    // one simplex drawn from the first population
  s.genetic.iterationIncrease = 0.1;  // of four iterations
  std::map<std::int64_t, double> bestShown;
  CalibrationControl control;
  control.seed = 7;
  control.yield = [&](const CalibrationProgress& p) {
    auto [it, added] = bestShown.try_emplace(p.generation, p.objectiveAGB);
    if (!added) it->second = std::min(it->second, p.objectiveAGB);
  };
  const CalibrationResult r = Calibrate(state, s, Method::Genetic, Scope::MainWindowExperiment, control);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.generations, 1);
  ASSERT_EQ(bestShown.size(), 2u);
  // The case holds only when the later generation did worse.
  ASSERT_LT(bestShown[0], bestShown[1]);
  EXPECT_LE(r.objective, bestShown[0]);
}

// The multi-experiment simplex makes the folder "Trip" in the working folder
// at its contraction points and writes nothing into it; the main window's
// calibration does not.
TEST_F(Calibrations, TheMultiExperimentSimplexMakesTheTripFolder) {
  std::filesystem::remove_all(TripFolder());
  ASSERT_TRUE(SubQELM_AutoCalibration(state, RueAndLeafLife()).ok);
  EXPECT_FALSE(std::filesystem::exists(TripFolder()));
  // Stopped before its first contraction point: no folder yet.
  std::atomic<bool> cancel{true};
  CalibrationControl stopped;
  stopped.cancel = &cancel;
  ASSERT_FALSE(SubQELM_MultiPointAutoCalibration(state, OnExperiments(), stopped).ok);
  EXPECT_FALSE(std::filesystem::exists(TripFolder()));
  ASSERT_TRUE(SubQELM_MultiPointAutoCalibration(state, OnExperiments()).ok);
  ASSERT_TRUE(std::filesystem::is_directory(TripFolder()));
  EXPECT_TRUE(std::filesystem::is_empty(TripFolder()));
  // An existing folder, and what it holds, stay as they are.
  std::ofstream(TripFolder() / "kept.txt") << "kept";
  ASSERT_TRUE(SubQELM_MultiPointAutoCalibration(state, OnExperiments()).ok);
  EXPECT_TRUE(std::filesystem::exists(TripFolder() / "kept.txt"));
  EXPECT_EQ(TripFolder().filename(), "Trip");
}

TEST_F(Calibrations, ASeasonEndingOnTheYearsLastDayCalibrates) {
  state.FinalDate = 365;
  CalibrationSettings s = RueAndLeafLife();
  s.measuredAGB = KnownSetBiomass(state);
  ExpectRecovered(SubQELM_AutoCalibration(state, s));
}

TEST_F(Calibrations, GenerationsThatRoundToNoSimplexStopCleanly) {
  CalibrationControl control;
  control.seed = 2;
  for (double reduction : {0.5, 0.0}) {
    // One simplex of four vertices keeps two entries: half a simplex.
    CalibrationSettings s = Genetic(RueAndLeafLife(), 1, 3);
    s.parameters.push_back({"myTopt", 20, 33, 28});
    s.genetic.reductionFactor = reduction;
    const CalibrationResult r = Calibrate(state, s, Method::Genetic, Scope::MainWindowExperiment, control);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.generations, 0);
    EXPECT_LT(r.objective, kRejected);
  }
}

TEST_F(Calibrations, TheLogHoldsTheContractionPointsOneYieldEach) {
  for (bool three : {false, true}) {
    CalibrationSettings s = RueAndLeafLife();
    if (three) s.parameters.push_back({"myTopt", 20, 33, 28});
    std::ostringstream log;
    std::vector<CalibrationProgress> seen;
    CalibrationControl control;
    control.log = &log;
    control.yield = [&](const CalibrationProgress& p) { seen.push_back(p); };
    const CalibrationResult r = SubQELM_AutoCalibration(state, s, control);
    ASSERT_TRUE(r.ok) << r.error;
    const auto lines = Lines(log.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.size(), seen.size());
    EXPECT_LT(static_cast<std::int64_t>(lines.size()), r.evaluations);
    for (const std::string& line : lines) EXPECT_EQ(Fields(line), s.parameters.size() + 1) << line;
    // The window sees the objective of the point just logged.
    const std::string last = lines.back().substr(lines.back().rfind(',') + 1);
    EXPECT_EQ(qelm::platform::NumberFormat::classic().formatDouble(seen.back().objectiveAGB),
              last.substr(0, last.size() - 1));
    EXPECT_FALSE(seen.back().objectiveLAI.has_value());
    EXPECT_LE(seen.back().evaluations, r.evaluations);
  }
}

TEST_F(Calibrations, TheMultiExperimentSearchStopsAtItsTwentyNinthContractionPoint) {
  std::ostringstream log;
  int yields = 0;
  CalibrationControl control;
  control.log = &log;
  control.yield = [&](const CalibrationProgress& p) {
    ++yields;
    EXPECT_EQ(p.experimentObjectivesAGB.size(), 2u);
  };
  CalibrationSettings s = OnExperiments();
  s.parameters[0].initial = 1.7;  // far from the set: a long search
  s.parameters[1].initial = 600;
  const CalibrationResult r = SubQELM_MultiPointAutoCalibration(state, s, control);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Lines(log.str()).size(), 29u);
  EXPECT_EQ(yields, 28);  // the capped point is logged, not yielded on
}

// Biomass of a season far richer than the search may make with its RUE, so
// that only more partitioning to leaves than all of it comes near; and a
// leaf area at emergence whose every value rounds to 0 at three decimals.
// Neither a point nor a value a run refuses is scored or delivered; each
// value is delivered to three decimals unless a run refuses that value so
// rounded (the leaf area, not the RUE searched with it).
TEST_F(Calibrations, NoValueThatARunRefusesIsScoredOrDelivered) {
  const auto richSeason = MeasuredBiomass(state, {{&RunState::RUE, 3.4f}});
  CalibrationSettings partition;
  partition.parameters = {{"myRipL0", 0.5, 1.5, 1.0}, {"myRUE", 2.29, 2.31, 2.3}};
  partition.measuredAGB = richSeason;
  CalibrationSettings partitionOnExperiments = partition;
  partitionOnExperiments.measuredAGB.clear();
  partitionOnExperiments.experiments = {ExperimentAt(120, 45.2)};
  partitionOnExperiments.experiments[0].measuredAGB = richSeason;
  CalibrationSettings leafArea;
  leafArea.parameters = {{"myLAIemerg", 0.0001, 0.00049, 0.0003}, {"myRUE", 1.5, 4, 2.3}};
  leafArea.measuredAGB = MeasuredBiomass(state, {{&RunState::LAIemerg, 0.0004f}});
  const struct {
    const char* what;
    Method method;
    Scope scope;
    CalibrationSettings settings;
    bool rounded[2];  // each value delivered to three decimals
  } cases[] = {
      {"partitioning, simplex", Method::Simplex, Scope::MainWindowExperiment, partition, {true, true}},
      {"partitioning, genetic", Method::Genetic, Scope::MainWindowExperiment, Genetic(partition, 4, 1), {true, true}},
      {"partitioning, simplex on experiments",
       Method::Simplex,
       Scope::Experiments,
       partitionOnExperiments,
       {true, true}},
      {"partitioning, genetic on experiments",
       Method::Genetic,
       Scope::Experiments,
       Genetic(partitionOnExperiments, 3, 1),
       {true, true}},
      {"leaf area at emergence, simplex", Method::Simplex, Scope::MainWindowExperiment, leafArea, {false, true}},
      {"leaf area at emergence, genetic",
       Method::Genetic,
       Scope::MainWindowExperiment,
       Genetic(leafArea, 3, 1),
       {false, true}},
  };
  const auto refused = [&](const Point& x, const CalibrationSettings& s) {
    auto copy = std::make_unique<RunState>(state);
    SetParameters(x, s.parameters, *copy);
    return !qelm::window::CropParameterProblems(*copy).empty() || !qelm::window::CropModuleProblems(*copy).empty();
  };
  const auto& numbers = qelm::platform::NumberFormat::classic();
  for (const auto& c : cases) {
    std::ostringstream log;
    CalibrationControl control;
    control.log = &log;
    control.seed = 3;
    const CalibrationResult r = Calibrate(state, c.settings, c.method, c.scope, control);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_FALSE(refused(r.values, c.settings)) << c.what << ": " << r.values[0];
    ASSERT_EQ(r.values.size(), 2u) << c.what;
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_EQ(r.values[i] == RoundToThousandths(r.values[i]), c.rounded[i]) << c.what << ": " << r.values[i];
    EXPECT_LT(r.delivered.objectiveAGB, kRejected) << c.what;
    int refusedPoints = 0;
    for (std::string line : Lines(log.str())) {
      line.pop_back();  // the CR of the line end
      Point x;
      std::istringstream fields(line);
      for (std::string field; std::getline(fields, field, ',');) x.push_back(numbers.parse(field).value());
      const double objective = x.back();
      x.pop_back();
      if (!refused(x, c.settings)) continue;
      ++refusedPoints;
      EXPECT_EQ(objective, kRejected) << c.what << ": " << line;
    }
    // The searches over partitioning do reach beyond all of the biomass.
    EXPECT_EQ(refusedPoints > 0, c.settings.parameters[0].key == "myRipL0") << c.what;
  }
}

TEST(RoundToThousandths, NumericallyEvenBelowHalfAThousandth) {
  const std::pair<double, double> cases[] = {{2.34567, 2.346},  {10.0004, 10},       {0.5, 0.5},
                                             {0.0004, 0},       {0.0003, 0},         {0.0006, 0.001},
                                             {-1.2346, -1.235}, {950.12345, 950.123}};
  for (auto [value, rounded] : cases) EXPECT_EQ(RoundToThousandths(value), rounded) << value;
}

TEST(CalibrationDoneMessage, TwoLines) {
  EXPECT_EQ(CalibrationDoneMessage(),
            "Automatic calibration has been regularly carried out using the sinplex method.\rFinal results have been "
            "used to replace original values");
}

}  // namespace
