/*
 * Supplies two uniform generators. uniformRandom advances the caller's state word as one
 * congruential generator, steps a second one kept in file scope, and mixes them through a 32-entry
 * shuffle table chosen by the previous output. multiplicativeRandom has its own single
 * process-wide state.
 */
#include "toolbox/numerics/Random.h"

namespace pelmux {
namespace {

constexpr std::int32_t kM1 = 2147483563, kM2 = 2147483399;
constexpr std::int32_t kA1 = 40014, kA2 = 40692;
constexpr std::int32_t kQ1 = 53668, kQ2 = 52774;
constexpr std::int32_t kR1 = 12211, kR2 = 3791;
constexpr std::int32_t kTableSize = 32;
// Maps last, from 1 to kM1 - 1, onto a table slot from 0 to 31.
constexpr std::int32_t kDivisor = 1 + (kM1 - 1) / kTableSize;
constexpr double kScale = 4.656613057391769e-10;
constexpr double kLargest = static_cast<double>(0.99999988f);

std::int32_t second = 123456789;
std::int32_t table[kTableSize] = {};
std::int32_t last = 0;
std::int32_t multiplicativeState = 5648423;

// state = 40014 * state mod 2147483563 without overflow (Schrage).
void stepFirst(std::int32_t &state) {
  std::int32_t k = state / kQ1;
  state = kA1 * (state - k * kQ1) - k * kR1;
  if (state < 0) state += kM1;
}

}  // namespace

double uniformRandom(std::int32_t *state) {
  // Seeding runs 40 steps, discards the first 8, and fills the table from slot 31 down to 0.
  if (*state <= 0) {
    *state = -*state < 1 ? 1 : -*state;
    second = *state;
    for (std::int32_t j = kTableSize + 7; j >= 0; --j) {
      stepFirst(*state);
      if (j < kTableSize) table[j] = *state;
    }
    last = table[0];
  }
  stepFirst(*state);
  std::int32_t k = second / kQ2;
  second = kA2 * (second - k * kQ2) - k * kR2;
  if (second < 0) second += kM2;
  std::int32_t j = last / kDivisor;
  last = table[j] - second;
  table[j] = *state;
  if (last < 1) last += kM1 - 1;
  double result = kScale * last;
  return result > kLargest ? kLargest : result;
}

double multiplicativeRandom() {
  // Multiplies by 65539 modulo 2^32 through unsigned wrap and folds a negative result to positive
  // before scaling by 2^-31.
  auto product = static_cast<std::uint32_t>(multiplicativeState) * 65539u;
  auto value = static_cast<std::int32_t>(product);
  if (value < 0) value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
  multiplicativeState = value;
  return multiplicativeState * (1.0 / 2147483648.0);
}

}  // namespace pelmux
