#pragma once
// The daily loop: simulates day RunState.Day through FinalDate, calling the
// crop engine and the evapotranspiration component in a fixed order and
// storing their results in the run state's day arrays.
#include "main/window/run/OptionalSteps.h"
#include "main/window/run/RunState.h"

namespace qelm::window {

// Runs the pass with the engine's optional modules (EngineOptionalSteps).
// The pass starts from the air temperatures (TmaxAir, TminAir) of its days.
// Throws std::out_of_range when Day < 1 or FinalDate > 365,
// std::invalid_argument before any day when the water regime has no rule
// (WaterRegimeProblem) or a module cannot use its inputs, and
// qelm::NumericError (naming the operation and the day) when a result is
// not a finite number; the days before the failing one stay written.
void RunDailyLoop(RunState& state);

// Runs the pass, calling the given optional modules at their places in the day.
void RunDailyLoop(RunState& state, OptionalSteps& steps);

// Whether the apex is under water for day `day`: flooded field, crop active
// and yesterday's water level (as a 32-bit float) at or above yesterday's
// panicle height.
bool ApexUnderWater(const RunState& state, int day);

}  // namespace qelm::window
