#pragma once
// Measured data for the bundled example seasons, made up rather than
// observed: an example run with a known parameter set, sampled every ten
// days, with seeded noise. A new user can evaluate the flooded example, and
// calibrate the unflooded one (calibration and sensitivity analysis accept
// only that regime), against data whose true parameters are known.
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

// The unflooded example's measurements come from the two parameters a
// calibration of it recovers (the example's own are 2.3 and 950).
inline constexpr const char* kUnfloodedTrueRUE = "2.6";
inline constexpr const char* kUnfloodedTrueLeafLife = "820";
inline constexpr double kUnfloodedNoiseCV = 0.02;
inline constexpr std::uint32_t kUnfloodedSeedAGB = 3039, kUnfloodedSeedGAI = 6078;

// One bundled measured-data workbook: the output variable (1 to 6) sampled,
// the noise seed and deviation, and the file name in examples/.
struct ExampleMeasuredSheet {
  int variable;
  std::uint32_t seed;
  double noiseCV;
  const char* file;
};
inline constexpr ExampleMeasuredSheet kExampleSheets[] = {
    {2, kExampleSeedAGB, kExampleNoiseCV, "example-measured-agb.xlsx"},
    {6, kExampleSeedGAI, kExampleNoiseCV, "example-measured-gai.xlsx"}};
inline constexpr ExampleMeasuredSheet kUnfloodedSheets[] = {
    {2, kUnfloodedSeedAGB, kUnfloodedNoiseCV, "example-unflooded-measured-agb.xlsx"},
    {6, kUnfloodedSeedGAI, kUnfloodedNoiseCV, "example-unflooded-measured-gai.xlsx"}};

// Types the known parameters into the Crop tab.
void SetExampleTrueParameters(window::frmMain& form);
void SetUnfloodedExampleTrueParameters(window::frmMain& form);

// A measured-data sheet of one output variable (1 to 6) of a finished run:
// heading row ("DOY" and the variable's name), then the sampled days with
// the simulated value times (1 + noise), noise normal with the given
// relative deviation, drawn from a seeded generator that gives the same
// numbers everywhere; values with two decimals, never below 0.
void FillExampleMeasuredGrid(const window::RunState& run, int variable, std::uint32_t seed, platform::Grid& grid,
                             double noiseCV = kExampleNoiseCV);

}  // namespace qelm::calibration
