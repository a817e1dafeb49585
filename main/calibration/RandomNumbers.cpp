#include "main/calibration/RandomNumbers.h"

#include <chrono>
#include <cmath>
#include <random>

namespace qelm::calibration {

namespace {

// The three generators: modulus, multiplier and increment; the scales are
// these decimal constants, close to but not the moduli's reciprocals.
constexpr std::int32_t kM1 = 259200, kA1 = 7141, kC1 = 54773;
constexpr std::int32_t kM2 = 134456, kA2 = 8121, kC2 = 28411;
constexpr std::int32_t kM3 = 243000, kA3 = 4561, kC3 = 51349;
constexpr double kScale1 = 3.8580247e-6, kScale2 = 7.4373773e-6;
constexpr int kTableSize = 97;
constexpr double kTimeSeedSpan = 10000;

// Remainder with the sign of the dividend, as 32-bit arithmetic gives it.
std::int32_t Step(std::int32_t x, std::int32_t a, std::int32_t c, std::int32_t m) { return (a * x + c) % m; }

// A seed from the time of day: a uniform draw of a generator seeded with the
// seconds since midnight.
std::int32_t TimeOfDaySeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto secondsToday = std::chrono::duration_cast<std::chrono::seconds>(now).count() % 86400;
  std::minstd_rand engine(static_cast<std::uint32_t>(secondsToday) + 1);
  const double v = std::generate_canonical<double, 32>(engine);
  return static_cast<std::int32_t>(std::floor(v * kTimeSeedSpan));
}

}  // namespace

void CalibrationRandom::Restart(std::int32_t seed) {
  started_ = true;
  // In 64 bits and folded to 0..kM1 - 1, so that no seed overflows or
  // drives the generators negative (seeds up to kC1 give the same numbers).
  std::int64_t start = (std::int64_t{kC1} - seed) % kM1;
  if (start < 0) start += kM1;
  x1_ = static_cast<std::int32_t>(start);
  x1_ = Step(x1_, kA1, kC1, kM1);
  x2_ = x1_ % kM2;
  x1_ = Step(x1_, kA1, kC1, kM1);
  x3_ = x1_ % kM3;
  for (int j = 1; j <= kTableSize; ++j) {
    x1_ = Step(x1_, kA1, kC1, kM1);
    x2_ = Step(x2_, kA2, kC2, kM2);
    table_[static_cast<std::size_t>(j)] = (x1_ + x2_ * kScale2) * kScale1;
  }
}

double CalibrationRandom::RandomUniform(std::int32_t& seed) {
  if (seed < 0 || !started_) {
    Restart(seed);
    seed = 1;
  }
  x1_ = Step(x1_, kA1, kC1, kM1);
  x2_ = Step(x2_, kA2, kC2, kM2);
  x3_ = Step(x3_, kA3, kC3, kM3);
  const auto j = static_cast<std::size_t>(1 + (kTableSize * x3_) / kM3);
  const double result = table_[j];
  table_[j] = (x1_ + x2_ * kScale2) * kScale1;
  return result;
}

double CalibrationRandom::RandomInRange(double lower, double upper) {
  std::int32_t seed = started_ ? 1 : TimeOfDaySeed();
  return lower + (upper - lower) * RandomUniform(seed);
}

CalibrationRandom& ProcessRandom() {
  static CalibrationRandom generator;
  return generator;
}

}  // namespace qelm::calibration
