#pragma once
// The eight crop parameters a calibration can vary: the name shown in the
// set-up windows' lists, the key the calibration refers to it by, its
// default search range and the Crop-tab text box that receives its
// calibrated value.
#include <array>
#include <optional>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/format/NumberFormat.h"

namespace qelm::window {
class frmMain;
}

namespace qelm::calwindow {

struct CalibratedParameter {
  const char* label;       // as the parameter lists show it
  const char* key;         // the calibration's name for it
  const char* defaultMin;  // the "Import default ranges" texts
  const char* defaultMax;
};

inline constexpr int kParameterKinds = 8;
const std::array<CalibratedParameter, kParameterKinds>& calibratedParameters();

// The row whose label equals the text exactly (case-sensitive); none for
// any other text, an empty one included.
const CalibratedParameter* parameterByLabel(const std::string& label);

// The key of a parameter choice; empty when the text names no parameter.
std::string keyOfLabel(const std::string& label);

// The Crop-tab text box of a key; null for a key that names no parameter.
platform::TextBox* cropTextBox(window::frmMain& form, const std::string& key);

// A calibrated value to three decimals, computed (not through a display
// pattern, which has no digit to show below 0.0005).
double roundToThousandths(double value);

// Writes the value, rounded to three decimals, into the text box of the key
// in the user's number format. False when the key names no parameter
// (nothing is written).
bool writeCalibratedValue(window::frmMain& form, const std::string& key, double value,
                          const platform::NumberFormat& numbers);

}  // namespace qelm::calwindow
