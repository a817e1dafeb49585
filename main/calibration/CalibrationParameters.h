#pragma once
// The eight crop parameters that a calibration can vary: the label of the
// set-up windows' lists, the key the calibration refers to them by, the name
// of the crop text box that receives the calibrated value (the window keeps
// its boxes in this table's order), the run-state field that an evaluation
// overwrites, and the default search range.
#include <array>
#include <string>
#include <string_view>

#include "main/window/run/RunState.h"

namespace qelm::calibration {

struct CalibrationParameter {
  const char* label;    // as listed: "RUE", "Tb for growth", ...
  const char* key;      // "myRUE", "myTb", ...
  const char* textBox;  // the main window's crop text box
  float window::RunState::*field;
  const char* defaultMinimum;  // as the range boxes receive them
  const char* defaultMaximum;
};

inline constexpr std::size_t kCalibrationParameterCount = 8;
const std::array<CalibrationParameter, kCalibrationParameterCount>& CalibrationParameters();

// The row whose label (or key) equals the text exactly, case included; none
// for any other text.
const CalibrationParameter* ParameterOfLabel(std::string_view label);
const CalibrationParameter* ParameterOfKey(std::string_view key);

// The key of a list choice; empty when the text is no label.
std::string KeyOfLabel(std::string_view label);

}  // namespace qelm::calibration
