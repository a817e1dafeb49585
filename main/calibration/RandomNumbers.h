#pragma once
// The random numbers of the genetic simplex: a portable uniform generator of
// three linear congruential generators behind a 97-entry shuffle table, so a
// seed gives the same sequence on every platform, and its scaling to an
// interval. The program keeps one sequence for its whole life: only the first
// draw (or an explicit restart) seeds it.
#include <array>
#include <cstdint>

namespace qelm::calibration {

class CalibrationRandom {
 public:
  // RandomUniform: a number in [0, 1). A negative seed, or the first draw of
  // this generator, restarts it from the seed and sets the seed to 1;
  // otherwise the seed is not read and the sequence goes on.
  double RandomUniform(std::int32_t& seed);

  // RandomInRange: lower + (upper - lower) * u. The first draw seeds the
  // generator from the time of day (0 to 9999); later draws go on.
  double RandomInRange(double lower, double upper);

  // Starts the sequence again from the seed (the restart of RandomUniform).
  void Restart(std::int32_t seed);

  bool started() const { return started_; }

 private:
  bool started_ = false;
  std::int32_t x1_ = 0, x2_ = 0, x3_ = 0;
  std::array<double, 98> table_{};  // positions 1 to 97
};

// The program's one generator.
CalibrationRandom& ProcessRandom();

}  // namespace qelm::calibration
