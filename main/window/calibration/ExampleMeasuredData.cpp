/*
 * Makes up measurement sheets for the example seasons. The Set functions type the known parameter
 * values into the Crop tab. FillExampleMeasuredGrid samples a finished run's chart data every
 * kExampleStep days and scales each value by one plus a seeded normal draw times the CV. The same
 * seed therefore gives the same sheet.
 */
#include "main/window/calibration/ExampleMeasuredData.h"

#include <cmath>
#include <numbers>
#include <random>

#include "main/window/frmMain.h"

namespace qelm::calibration {

namespace {

// A standard normal draw by the Box-Muller transform on the 32-bit
// Mersenne twister, whose sequence the C++ standard fixes (the library's
// normal distribution may differ between implementations).
double StandardNormal(std::mt19937& engine) {
  // Adding 0.5 and dividing by 2^32 keeps u strictly inside (0, 1), so the log below stays finite.
  // A draw of 0 gives about 1.16e-10.
  const auto uniform = [&engine] { return (static_cast<double>(engine()) + 0.5) / 4294967296.0; };
  const double u1 = uniform(), u2 = uniform();
  return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

}  // namespace

void SetExampleTrueParameters(window::frmMain& form) {
  form.txtRUE.setText(kExampleTrueRUE);
  form.txtTopt.setText(kExampleTrueTopt);
}

void SetUnfloodedExampleTrueParameters(window::frmMain& form) {
  form.txtRUE.setText(kUnfloodedTrueRUE);
  form.txtLeafDuration.setText(kUnfloodedTrueLeafLife);
}

void FillExampleMeasuredGrid(const window::RunState& run, int variable, std::uint32_t seed, platform::Grid& grid,
                             double noiseCV) {
  std::mt19937 engine(seed);
  grid.clearAll();
  grid.setText(1, 1, "DOY");
  grid.setText(2, 1, run.OutputVariableNames[static_cast<std::size_t>(variable)]);
  int row = 2;
  for (int day = kExampleFirstDay; day <= kExampleLastDay; day += kExampleStep) {
    // The row is the day minus the run's InitialDate: with 100, day 130 is row 30. at() throws
    // when the day lies outside the run.
    const auto r = static_cast<std::size_t>(day - run.InitialDate);
    // Variables count from 1, columns from 0.
    const double simulated = run.ChartMainData.at(r).at(static_cast<std::size_t>(variable - 1));
    const double noisy = std::max(0.0, simulated * (1 + noiseCV * StandardNormal(engine)));
    grid.setNumber(1, row, day);
    // Rounds to two decimals: 3.14159 becomes 314.159, then 314, then 3.14.
    grid.setNumber(2, row, std::round(noisy * 100) / 100);
    ++row;
  }
}

}  // namespace qelm::calibration
