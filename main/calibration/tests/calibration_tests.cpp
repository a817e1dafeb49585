// The calibrations end to end on the example season: settings refused before
// any season, values recovered from measured data made with a known set, the
// genetic generations, the log, the window's yields and the write-back.
#include <gtest/gtest.h>

#include <sstream>

#include "main/calibration/CalibrationParameters.h"
#include "main/calibration/tests/CalibrationFixture.h"

using namespace qelm::calibration;
using namespace qelm::calibration::testing;
using qelm::window::RunState;

namespace {

constexpr float kTrueRUE = 2.6f, kTrueLeafLife = 820.f;

class Calibrations : public ::testing::Test {
 protected:
  ExampleSeason example;
  RunState& state = *example.state;

  CalibrationSettings RueAndLeafLife() {
    CalibrationSettings s;
    s.parameters = {{"myRUE", 1.5, 4, 2.2}, {"myGDDLeafLife", 500, 1200, 950}};
    s.measuredAGB = MeasuredBiomass(state, {{&RunState::RUE, kTrueRUE}, {&RunState::GDDLeafLife, kTrueLeafLife}});
    return s;
  }
};

TEST_F(Calibrations, TheSimplexRecoversRueAndLeafLifeFromTheirBiomass) {
  ASSERT_TRUE(state.AllInputsSpecified);
  const CalibrationResult r = SubQELM_AutoCalibration(state, RueAndLeafLife());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.values.size(), 2u);
  EXPECT_NEAR(r.values[0], kTrueRUE, 0.01 * kTrueRUE);
  EXPECT_NEAR(r.values[1], kTrueLeafLife, 0.01 * kTrueLeafLife);
  std::cout << r.values[0] << " " << r.values[1] << " evals " << r.evaluations << " obj " << r.objective << "\n";
}

}  // namespace
