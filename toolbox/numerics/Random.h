// Uniform random numbers shared by the sampling designs and correlation
// methods. Each caller owns its state word; the second generator and the
// shuffle table are shared by the whole process, so draw order matters.
#pragma once

#include <cstdint>

namespace pelmux {

// A double in (0, 1). A state word <= 0 restarts the generator from -state
// (1 when that is below 1).
double uniformRandom(std::int32_t *state);
// A double in [0, 1) from a process-wide multiplicative generator.
double multiplicativeRandom();

}  // namespace pelmux
