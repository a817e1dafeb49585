/*
 * Tests for clsObjectiveFunctions, which scores a simulated series against an observed one. It
 * gives RMSE, RRMSE, EF, CRM, and RRMSE plus a last-point term. Both series are one-based, with
 * slot 0 holding no pair. Each getter returns an Index that stays empty when its divisor is zero
 * or there are no pairs. Score runs ObjectiveFunction once on a new object.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "main/calibration/ObjectiveFunctions.h"

using qelm::calibration::clsObjectiveFunctions;
using qelm::calibration::Index;

namespace {

// One-based series from the values given.
std::vector<double> Series(std::initializer_list<double> values) {
  // Slot 0 is filled with 0 and is never scored; a series that holds only this slot has no pairs
  // at all.
  std::vector<double> v{0};
  v.insert(v.end(), values);
  return v;
}

clsObjectiveFunctions Score(std::initializer_list<double> sim, std::initializer_list<double> obs) {
  clsObjectiveFunctions f;
  f.ObjectiveFunction(Series(sim), Series(obs));
  return f;
}

void ExpectNear(const Index& actual, double expected, const char* what) {
  ASSERT_TRUE(actual.has_value()) << what;
  EXPECT_NEAR(*actual, expected, 5e-6) << what;
}

// Worked by hand from the formulas (checked with a short script):
// S = 2, 4, 6 against O = 1, 4, 7: squares 1, 0, 1, mean O 4,
// deviations of O 9, 0, 9; last pair 6 and 7, mean 6.5, deviation 0.5.
TEST(ObjectiveFunctions, WorkedExample) {
  // RMSE is sqrt(2/3) = 0.816497, and RRMSE is 100 x 0.816497 / 4 = 20.41241. EF is 1 - 2/18 =
  // 0.888889, and CRM is 1 - 12/12 = 0. The last pair adds 100 x 1 / 13 = 7.69231, for 28.10472.
  const auto f = Score({2, 4, 6}, {1, 4, 7});
  ExpectNear(f.GetRMSE(), 0.816497, "RMSE");
  ExpectNear(f.GetRRMSE(), 20.41241, "RRMSE");
  ExpectNear(f.GetEF(), 0.888889, "EF");
  ExpectNear(f.GetCRM(), 0, "CRM");
  ExpectNear(f.GetRRMSEcvLastPoint(), 28.10472, "RRMSE + CV");
}

TEST(ObjectiveFunctions, IdenticalSeriesAgreePerfectly) {
  const auto f = Score({1.5, 2, 8}, {1.5, 2, 8});
  ExpectNear(f.GetRMSE(), 0, "RMSE");
  ExpectNear(f.GetRRMSE(), 0, "RRMSE");
  ExpectNear(f.GetEF(), 1, "EF");
  ExpectNear(f.GetCRM(), 0, "CRM");
  ExpectNear(f.GetRRMSEcvLastPoint(), 0, "RRMSE + CV");
}

TEST(ObjectiveFunctions, EfficiencyAndResidualMassFollowTheFit) {
  // Squares 4, 0, 4 equal the deviations 4, 0, 4 of O, so EF is 1 - 8/8 = 0.
  ExpectNear(Score({4, 4, 4}, {2, 4, 6}).GetEF(), 0, "the observed mean everywhere");
  EXPECT_LT(*Score({6, 4, 2}, {2, 4, 6}).GetEF(), 0);
  // CRM is 1 - sum(S) / sum(O), so it is negative when the simulated series is too high and
  // positive when it is too low.
  ExpectNear(Score({3, 5, 7}, {2, 4, 6}).GetCRM(), 1 - 15.0 / 12.0, "overestimated");
  ExpectNear(Score({1, 3, 5}, {2, 4, 6}).GetCRM(), 1 - 9.0 / 12.0, "underestimated");
}

// The last-point term is 100 * |S(n) - O(n)| / (S(n) + O(n)): 50 for 3 and 1,
// whatever the earlier pairs.
TEST(ObjectiveFunctions, OnlyTheLastPairEntersTheLastPointTerm) {
  const auto a = Score({2, 3}, {2, 1});
  // 100 x |3 - 1| / (3 + 1) = 50.
  ExpectNear(*a.GetRRMSEcvLastPoint() - *a.GetRRMSE(), 50, "last pair 3 / 1");
  const auto b = Score({9, 3}, {2, 1});
  ExpectNear(*b.GetRRMSEcvLastPoint() - *b.GetRRMSE(), 50, "an earlier mismatch");
  EXPECT_GT(*b.GetRRMSE(), *a.GetRRMSE());
}

TEST(ObjectiveFunctions, ZeroDivisorsLeaveTheIndexWithoutValue) {
  const struct {
    std::vector<double> sim, obs;
    bool rrmse, ef, crm, last;
  } cases[] = {
      {Series({1, 2}), Series({0, 0}), false, false, false, true},   // observed mean and sum 0
      {Series({1, 2}), Series({3, 3}), true, false, true, true},     // all observed equal
      {Series({1, 0}), Series({2, 0}), true, true, true, false},     // last pair (0, 0)
      {Series({1}), Series({2}), true, false, true, true},           // one pair
      {Series({1, -1}), Series({1, -1}), false, true, false, true},  // observed sum 0
  };
  for (const auto& c : cases) {
    clsObjectiveFunctions f;
    f.ObjectiveFunction(c.sim, c.obs);
    EXPECT_TRUE(f.GetRMSE().has_value());
    EXPECT_EQ(f.GetRRMSE().has_value(), c.rrmse);
    EXPECT_EQ(f.GetEF().has_value(), c.ef);
    EXPECT_EQ(f.GetCRM().has_value(), c.crm);
    // The combined index needs RRMSE as well as a nonzero last-pair sum.
    EXPECT_EQ(f.GetRRMSEcvLastPoint().has_value(), c.last && c.rrmse);
  }
}

TEST(ObjectiveFunctions, NoPairsGiveNoValues) {
  clsObjectiveFunctions f;
  // Only slot 0 is given, so there is no pair to score.
  f.ObjectiveFunction({0}, {0});
  EXPECT_FALSE(f.GetRMSE() || f.GetRRMSE() || f.GetEF() || f.GetCRM() || f.GetRRMSEcvLastPoint());
}

TEST(ObjectiveFunctions, SeriesOfDifferentLengthAreRefused) {
  clsObjectiveFunctions f;
  // A simulated series longer than the observed one throws before any index is computed.
  EXPECT_THROW(f.ObjectiveFunction(Series({1, 2}), Series({1})), std::invalid_argument);
}

TEST(ObjectiveFunctions, ASecondCallReplacesEveryResult) {
  clsObjectiveFunctions f;
  f.ObjectiveFunction(Series({2, 4, 6}), Series({1, 4, 7}));
  // Zero observed values leave RRMSE and EF empty, not holding the first call's values.
  f.ObjectiveFunction(Series({1, 2}), Series({0, 0}));
  EXPECT_FALSE(f.GetRRMSE().has_value());
  EXPECT_FALSE(f.GetEF().has_value());
}

}  // namespace
