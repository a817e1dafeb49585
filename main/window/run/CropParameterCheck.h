#pragma once
// Crop values the model cannot work with (zero phase lengths, a temperature
// response without a rising or falling limb, a non-positive shape
// coefficient, values that are not finite numbers). The input reading shows
// these problems and starts no pass while there is one.
#include <string>
#include <vector>

#include "main/window/run/RunState.h"

namespace qelm::window {

// One message per problem, naming the field as the crop tab labels it;
// empty when the crop values can be simulated.
std::vector<std::string> CropParameterProblems(const RunState& state);

}  // namespace qelm::window
