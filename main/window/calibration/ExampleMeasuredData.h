#pragma once
// Measured data for the bundled example season, made up rather than
// observed: the example run with a known parameter set, sampled every ten
// days, with seeded noise. A new user can evaluate the example (and
// calibrate it) against data whose true parameters are known.
#include <cstdint>

#include "main/window/frmMain.h"
#include "main/window/run/RunState.h"
#include "platform/grid/Grid.h"

namespace qelm::calibration {

// The parameters the example measurements come from; every other value is
// the example's own.
inline constexpr const char* kExampleTrueRUE = "2.6";
inline constexpr const char* kExampleTrueTopt = "26";
inline constexpr int kExampleFirstDay = 130, kExampleLastDay = 280, kExampleStep = 10;
inline constexpr double kExampleNoiseCV = 0.05;  // relative standard deviation of the noise
inline constexpr std::uint32_t kExampleSeedAGB = 2026, kExampleSeedGAI = 4052;

// Types the known parameters into the Crop tab.
void SetExampleTrueParameters(window::frmMain& form);

// A measured-data sheet of one output variable (1 to 6) of a finished run:
// heading row ("DOY" and the variable's name), then the sampled days with
// the simulated value times (1 + noise), noise normal with the given
// relative deviation, drawn from a seeded generator that gives the same
// numbers everywhere; values with two decimals, never below 0.
void FillExampleMeasuredGrid(const window::RunState& run, int variable, std::uint32_t seed, platform::Grid& grid);

}  // namespace qelm::calibration
