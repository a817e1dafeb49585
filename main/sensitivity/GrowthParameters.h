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

// The cumulative probabilities at which a normal factor is cut.
struct Truncation {
  double left = 0.01;
  double right = 0.99;
};

// The cut of growth row `row`'s normal of this mean and standard deviation.
// The set-up's default distribution of a row (its design-time mean and
// deviation) is cut where the crop values stop being usable, so none of its
// samples is refused by the sample runs; the defaults lie far enough apart
// that the temperatures keep their order too. A distribution of the user's
// own keeps the cut at 0.01 and 0.99, and the sample runs refuse the rows
// that reach a value the crop model cannot use.
Truncation truncationOf(int row, double mean, double deviation);

// The factor name of growth row `row` (1 to 11) in the files of the driver.
std::string factorName(int row);
// The growth row a factor name stands for, when it is one of them.
std::optional<int> rowOfFactor(const std::string& name);

}  // namespace qelm::sensitivity
