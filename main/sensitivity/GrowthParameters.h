#pragma once
// The eleven growth parameters a sensitivity analysis can vary, in the order
// of the set-up window's growth rows, with the run-state field each sets.
#include <array>
#include <optional>
#include <string>

#include "main/window/run/RunState.h"

namespace qelm::sensitivity {

inline constexpr int kGrowthRows = 11;

struct GrowthParameter {
  const char* caption;
  float window::RunState::*field;
  const char* mean;  // design-time mean and standard deviation
  const char* deviation;
};

// Rows 1 to 11 at indices 0 to 10.
const std::array<GrowthParameter, kGrowthRows>& growthParameters();

// The factor name of growth row `row` (1 to 11) in the files of the driver.
std::string factorName(int row);
// The growth row a factor name stands for, when it is one of them.
std::optional<int> rowOfFactor(const std::string& name);

}  // namespace qelm::sensitivity
