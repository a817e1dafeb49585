// The objective of one candidate: the parameter keys, the range test, the
// season simulated with the candidate, the pairing in t/ha, and the
// multi-experiment sum.
#include <gtest/gtest.h>

#include "main/calibration/CalibrationObjective.h"
#include "main/calibration/CalibrationParameters.h"
#include "main/calibration/tests/CalibrationFixture.h"

using namespace qelm::calibration;
using namespace qelm::calibration::testing;
using qelm::window::RunState;

namespace {

// Walks the calibration list by index, so the label and key arrays must follow its order: each
// label maps through KeyOfLabel to the key at the same position, and ParameterOfKey of that key
// returns the address of that very entry.
TEST(CalibrationParameters, LabelsKeysBoxesAndFieldsInListOrder) {
  const char* labels[] = {"RUE",
                          "Tb for growth",
                          "Topt for growth",
                          "Initial LAI",
                          "Initial SLA",
                          "Tillering SLA",
                          "Initial partition to leaves",
                          "Leaf Life"};
  const char* keys[] = {"myRUE", "myTb", "myTopt", "myLAIemerg", "mySLA0", "mySLA035", "myRipL0", "myGDDLeafLife"};
  for (std::size_t i = 0; i < kCalibrationParameterCount; ++i) {
    EXPECT_STREQ(CalibrationParameters()[i].label, labels[i]);
    EXPECT_EQ(KeyOfLabel(labels[i]), keys[i]);
    EXPECT_EQ(ParameterOfKey(keys[i]), &CalibrationParameters()[i]);
  }
  EXPECT_STREQ(ParameterOfKey("myLAIemerg")->textBox, "txtLAIemergence");
  EXPECT_STREQ(ParameterOfKey("myGDDLeafLife")->textBox, "txtLeafDuration");
  // KeyOfLabel matches a label exactly: a lower-case label, a near wording, the empty string and a
  // key passed as a label all give the empty key.
  for (const char* other : {"", "initial lai", "rue", "Initial partitioning to leaves", "myRUE"})
    EXPECT_EQ(KeyOfLabel(other), "") << other;
}

// Each test starts from a freshly read example season; the fixture members are initialised in
// declaration order, so `measured` is simulated from `state` only after `example` has read it.
class Objective : public ::testing::Test {
 protected:
  ExampleSeason example;
  RunState& state = *example.state;
  // RUE ranges over 1.5 to 4 and Topt over 20 to 33; the initial values of 0 are never used by
  // these tests.
  std::vector<ParameterChoice> rueAndTopt{{"myRUE", 1.5, 4, 0}, {"myTopt", 20, 33, 0}};
  std::vector<MeasuredRow> measured = MeasuredBiomass(state, {{&RunState::RUE, 2.6f}, {&RunState::Topt, 26}});
};

TEST_F(Objective, TheKnownSetScoresZeroAndOthersMore) {
  // The known set reproduces the series it made, so its RRMSE is exactly 0; with no leaf-area
  // series passed, `lai` stays empty, and the candidate's values remain in the state afterwards.
  const Objectives exact = QELM_eval({2.6f, 26}, rueAndTopt, ObjectiveKind::RRMSE, measured, nullptr, state);
  EXPECT_FALSE(exact.rejected);
  EXPECT_EQ(exact.agb, 0);
  EXPECT_FALSE(exact.lai.has_value());
  EXPECT_EQ(state.RUE, 2.6f);
  EXPECT_EQ(state.Topt, 26.f);
  const Objectives off = QELM_eval({2.3, 28}, rueAndTopt, ObjectiveKind::RRMSE, measured, nullptr, state);
  EXPECT_GT(off.agb, 1);
  // The same off candidate must score higher under RRMSEcvLastPoint than under plain RRMSE.
  const Objectives cv = QELM_eval({2.3, 28}, rueAndTopt, ObjectiveKind::RRMSEcvLastPoint, measured, nullptr, state);
  EXPECT_GT(cv.agb, off.agb);
}

// The simulated series runs through the final date: a measured point on
// that day is paired and counts in the objective, also when the season ends
// on the year's last day.
TEST_F(Objective, AMeasuredPointOnTheFinalDayCounts) {
  // Covers the example's own final date and day 365, the last index of the day arrays.
  for (int finalDate : {state.FinalDate, 365}) {
    RunState season = state;
    season.FinalDate = finalDate;
    const auto truth = SimulateWith(season, {{&RunState::RUE, 2.6f}, {&RunState::Topt, 26}});
    std::vector<MeasuredRow> rows = Sample(truth->AGB, 100);
    const Objectives without = QELM_eval({2.6f, 26}, rueAndTopt, ObjectiveKind::RRMSE, rows, nullptr, season);
    ASSERT_FALSE(without.rejected) << finalDate;
    EXPECT_EQ(without.agb, 0) << finalDate;
    const float last = static_cast<float>(truth->AGB[finalDate] / 100);
    ASSERT_GT(last, 0) << finalDate;
    // The extra point is twice the simulated value and continues Sample's grid numbering, which
    // starts at 2. Only a paired final-day point can lift the objective above 0.
    rows.push_back({static_cast<int>(rows.size()) + 2, static_cast<float>(finalDate), 2 * last});
    const Objectives with = QELM_eval({2.6f, 26}, rueAndTopt, ObjectiveKind::RRMSE, rows, nullptr, season);
    ASSERT_FALSE(with.rejected) << finalDate;
    EXPECT_GT(with.agb, 0) << finalDate;
  }
}

// A candidate's objective does not hang on the blast epidemic that the
// season before (the main window's run, the previous candidate) left behind.
TEST_F(Objective, EachSeasonStartsItsBlastEpidemicAfresh) {
  for (int d = 1; d <= 365; ++d) {  // humid days all year: blast infects
    state.TmaxAir[d] = 25;
    state.TminAir[d] = 18;
    state.RHmax[d] = 95;
    state.RHmin[d] = 75;
  }
  state.BLASTsimulation = true;
  const Objectives first = QELM_eval({2.6f, 26}, rueAndTopt, ObjectiveKind::RRMSE, measured, nullptr, state);
  // The first season leaves Infection at 1 in the state; an equal score on the second evaluation
  // shows the epidemic is reset rather than carried over.
  ASSERT_EQ(state.Infection, 1);
  const Objectives again = QELM_eval({2.6f, 26}, rueAndTopt, ObjectiveKind::RRMSE, measured, nullptr, state);
  ASSERT_FALSE(first.rejected);
  EXPECT_EQ(again.agb, first.agb);
}

TEST_F(Objective, BiomassIsComparedInTonnesPerHectare) {
  QELM_eval({2.6f, 26}, rueAndTopt, ObjectiveKind::RRMSE, measured, nullptr, state);
  // Sample divides AGB by 100, so with the known set each measured value equals the simulated AGB
  // of its day divided by 100.
  for (const MeasuredRow& m : measured) EXPECT_EQ(*m.value, static_cast<float>(state.AGB[int(*m.day)] / 100));
}

TEST_F(Objective, TheRangeExcludesItsMinimumAndIncludesItsMaximum) {
  struct Case {
    Point x;
    bool rejected;
  };
  // Worked bounds: RUE 1.5 (the minimum) is rejected and 4 (the maximum) accepted; Topt 20 is
  // rejected and 33 accepted; 4.0001 and 19 fall outside; 1.6 and 32.9 fall inside.
  const Case cases[] = {{{1.5, 26}, true},    {{4, 26}, false}, {{2, 20}, true},     {{2, 33}, false},
                        {{4.0001, 26}, true}, {{2, 19}, true},  {{1.6, 32.9}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(QELM_eval(c.x, rueAndTopt, ObjectiveKind::RRMSE, measured, nullptr, state).rejected, c.rejected)
        << c.x[0] << ", " << c.x[1];
}

TEST_F(Objective, ARejectedCandidateChangesNothing) {
  // This evaluation leaves a valid candidate's season in the state; the next one, with RUE 5 above
  // the maximum of 4, must score kRejected without touching RUE, Topt or AGB.
  QELM_eval({2.0, 30}, rueAndTopt, ObjectiveKind::RRMSE, measured, nullptr, state);
  const RunState before = state;
  const Objectives o = QELM_eval({5, 30}, rueAndTopt, ObjectiveKind::RRMSE, measured, nullptr, state);
  EXPECT_TRUE(o.rejected);
  EXPECT_EQ(o.agb, kRejected);
  EXPECT_EQ(state.RUE, before.RUE);
  EXPECT_EQ(state.Topt, before.Topt);
  EXPECT_EQ(state.AGB, before.AGB);
}

TEST_F(Objective, ARejectedCandidateScoresTheRejectionWhateverTheWeights) {
  CalibrationSettings s;
  s.parameters = rueAndTopt;
  s.measuredAGB = measured;
  // The leaf area comes from a season with only RUE changed, so its objective need not be 0. With
  // weightAGB 0 the score equals the leaf-area objective alone, while the logged value adds both
  // objectives.
  s.measuredLAI = Sample(SimulateWith(state, {{&RunState::RUE, 2.6f}})->LAI, 1);
  s.evaluateLAI = true;
  s.weightAGB = 0;  // only the leaf area counts
  s.weightLAI = 1;
  CalibrationObjective f(state, s, Scope::MainWindowExperiment, ObjectiveKind::RRMSE, nullptr);
  const PointScore inside = f.Evaluate({2.6f, 26});
  ASSERT_TRUE(inside.objectives.lai.has_value());
  EXPECT_EQ(inside.value, *inside.objectives.lai);
  EXPECT_EQ(inside.logged, inside.objectives.agb + *inside.objectives.lai);
  const PointScore outside = f.Evaluate({9, 26});
  EXPECT_EQ(outside.value, kRejected);
  EXPECT_EQ(outside.logged, kRejected);
  // A rejected candidate is still counted as an evaluation.
  EXPECT_EQ(f.evaluations(), 2);
}

TEST_F(Objective, KeysSetTheirFieldsALaterPositionWinsOthersSetNothing) {
  const RunState before = state;
  // The values apply in list order: the third, 11, overwrites the 10 given to myTb, and the 50
  // under the unknown key sets nothing.
  const std::vector<ParameterChoice> keys{{"myTb", 0, 100, 0}, {"misspelt", 0, 100, 0}, {"myTb", 0, 100, 0}};
  SetParameters({10, 50, 11}, keys, state);
  EXPECT_EQ(state.Tb, 11.f);
  EXPECT_EQ(state.RUE, before.RUE);
  EXPECT_EQ(state.Topt, before.Topt);
  const std::vector<ParameterChoice> all{{"myLAIemerg", 0, 1, 0}, {"mySLA0", 0, 100, 0}, {"myRipL0", 0, 1, 0}};
  SetParameters({0.05, 31, 0.7}, all, state);
  EXPECT_EQ(state.LAIemerg, 0.05f);
  EXPECT_EQ(state.SLA0, 31.f);
  EXPECT_EQ(state.RipL0, 0.7f);
}

TEST_F(Objective, ACalibratedInitialLeafAreaStartsTheSeason) {
  const std::vector<ParameterChoice> lai{{"myLAIemerg", 0.001, 0.1, 0}, {"myRUE", 1.5, 4, 0}};
  QELM_eval({0.037, 2.3}, lai, ObjectiveKind::RRMSE, measured, nullptr, state);
  // The calibrated initial leaf area appears on the day before InitialDate.
  EXPECT_EQ(state.LAI[state.InitialDate - 1], 0.037f);
}

TEST_F(Objective, LeafAreaOnlyWhenAsked) {
  // Leaf area measured from the known set itself, so its objective is 0 once it is passed in.
  const auto lai = Sample(SimulateWith(state, {{&RunState::RUE, 2.6f}, {&RunState::Topt, 26}})->LAI, 1);
  const Objectives o = QELM_eval({2.6f, 26}, rueAndTopt, ObjectiveKind::RRMSE, measured, &lai, state);
  ASSERT_TRUE(o.lai.has_value());
  EXPECT_EQ(*o.lai, 0);
}

TEST_F(Objective, MeasuredDaysOutsideTheSeasonCannotBeScored) {
  // Both values are within range; only the days make the candidate unscorable.
  const std::vector<MeasuredRow> outside{{2, 20.f, 1.f}, {3, 30.f, 2.f}};
  EXPECT_TRUE(QELM_eval({2.6f, 26}, rueAndTopt, ObjectiveKind::RRMSE, outside, nullptr, state).rejected);
}

// Builds an experiment from a state, using the same day for initial and sowing dates and taking
// the air maxima (TmaxAir) as its Tmax.
Experiment FromState(const RunState& s, int initialDate, double latitude) {
  Experiment e;
  e.initialDate = e.sowingDate = initialDate;
  e.finalDate = s.FinalDate;
  e.latitude = latitude;
  e.weather = {s.Rain, s.TmaxAir, s.TminAir, s.Rad};
  return e;
}

TEST_F(Objective, AnExperimentKeepsTheDecimalsOfItsLatitude) {
  // Includes a negative latitude; the state holds latitude as a float, so the comparison casts it.
  for (double latitude : {45.5, 44.5, 45.3, -12.25}) {
    LoadExperiment(FromState(state, 125, latitude), state);
    EXPECT_EQ(state.Latitude, static_cast<float>(latitude));
    EXPECT_EQ(state.InitialDate, 125);
    EXPECT_EQ(state.SowingDate, 125);
  }
}

TEST_F(Objective, AnExperimentBringsItsWeatherButNotItsHumidity) {
  Experiment e = FromState(state, 120, 40);
  // Each day's Tmax is raised by 1 and its rain set to 0 so that the loaded weather differs from
  // the state's; the humidity is copied before loading and must come out unchanged.
  for (int d = 1; d <= 365; ++d) e.weather.Tmax[d] += 1, e.weather.Rain[d] = 0;
  const auto humidity = state.RHmax;
  LoadExperiment(e, state);
  EXPECT_EQ(state.Tmax, e.weather.Tmax);
  EXPECT_EQ(state.TmaxAir, e.weather.Tmax);
  EXPECT_EQ(state.Rain, e.weather.Rain);
  EXPECT_EQ(state.RHmax, humidity);
}

TEST_F(Objective, SeveralExperimentsAddTheirBiomassObjectivesOnly) {
  CalibrationSettings s;
  s.parameters = rueAndTopt;
  // Two experiments that differ in start day and latitude but share the same measured biomass.
  Experiment first = FromState(state, 120, state.Latitude), second = FromState(state, 130, 38.5);
  first.measuredAGB = measured;
  second.measuredAGB = measured;
  second.measuredLAI = Sample(state.LAI, 1);  // never scored: the sum is biomass alone
  s.experiments = {first, second};
  CalibrationObjective f(state, s, Scope::Experiments, ObjectiveKind::RRMSE, nullptr);
  const PointScore score = f.Evaluate({2.5, 27});
  ASSERT_EQ(score.experimentObjectivesAGB.size(), 2u);
  // Scores each experiment on its own; evaluating `second` last leaves its latitude of 38.5
  // loaded, as the check on the state below expects.
  const double one = QELM_evalMPAC({2.5, 27}, rueAndTopt, ObjectiveKind::RRMSE, first, state).agb;
  const double two = QELM_evalMPAC({2.5, 27}, rueAndTopt, ObjectiveKind::RRMSE, second, state).agb;
  EXPECT_EQ(score.experimentObjectivesAGB, (std::vector<double>{one, two}));
  EXPECT_EQ(score.value, one + two);
  EXPECT_EQ(score.logged, one + two);
  EXPECT_EQ(state.Latitude, 38.5f);                 // the last experiment stays loaded
  // RUE 1 is below its minimum of 1.5, so the score is kRejected itself, not the rejection summed
  // over both experiments.
  EXPECT_EQ(f.Evaluate({1, 27}).value, kRejected);  // not once per experiment
}

TEST_F(Objective, ACancelStopsBeforeTheNextSeason) {
  CalibrationSettings s;
  s.parameters = rueAndTopt;
  s.measuredAGB = measured;
  // The flag is already set, so Evaluate throws before any season runs and the count of
  // evaluations stays at 0.
  std::atomic<bool> cancel{true};
  CalibrationObjective f(state, s, Scope::MainWindowExperiment, ObjectiveKind::RRMSE, &cancel);
  EXPECT_THROW(f.Evaluate({2.5, 27}), CalibrationCancelled);
  EXPECT_EQ(f.evaluations(), 0);
}

}  // namespace
