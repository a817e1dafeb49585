#pragma once
// What a calibration of the example season must give back: the known set its
// measured series were made with, to within kRecovered.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "main/calibration/tests/CalibrationFixture.h"

namespace qelm::calibration::testing {

// The known set the measured series are made with, and how close a
// calibration must come back to it.
inline constexpr float kTrueRUE = 2.6f, kTrueLeafLife = 820.f;
inline constexpr double kRecovered = 0.01;  // relative

// The measured biomass of a season run with the known set.
inline std::vector<MeasuredRow> KnownSetBiomass(const window::RunState& state) {
  return MeasuredBiomass(state, {{&window::RunState::RUE, kTrueRUE}, {&window::RunState::GDDLeafLife, kTrueLeafLife}});
}

// RUE and leaf life calibrated from the given measured biomass, each from a
// start away from the known set.
inline CalibrationSettings RueAndLeafLife(std::vector<MeasuredRow> measured) {
  CalibrationSettings s;
  s.parameters = {{"myRUE", 1.5, 4, 2.2}, {"myGDDLeafLife", 500, 1200, 950}};
  s.measuredAGB = std::move(measured);
  return s;
}

// The settings with a genetic search of the given size.
inline CalibrationSettings Genetic(CalibrationSettings s, std::int64_t simplexes, std::int64_t generations) {
  s.genetic.simplexCount = simplexes;
  s.genetic.iterations = 100;
  s.genetic.generations = generations;
  return s;
}

// RUE and leaf life recovered to within kRecovered.
inline void ExpectRecovered(const CalibrationResult& r) {
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.values.size(), 2u);
  EXPECT_NEAR(r.values[0], kTrueRUE, kRecovered * kTrueRUE);
  EXPECT_NEAR(r.values[1], kTrueLeafLife, kRecovered * kTrueLeafLife);
}

}  // namespace qelm::calibration::testing
