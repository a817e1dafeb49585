/*
 * Holds the fixed table of calibratable crop parameters and finds rows in it by exact label or
 * key. Each row ties a list label and a key to the run-state member pointer that evaluations
 * write, plus default range texts. Both lookups share one linear search over a chosen column.
 */
#include "main/calibration/CalibrationParameters.h"

#include <algorithm>

namespace qelm::calibration {

using window::RunState;

const std::array<CalibrationParameter, kCalibrationParameterCount>& CalibrationParameters() {
  // The table is built once, on the first call, as a function-local static, so row pointers handed
  // out by the lookups stay valid for the life of the program.
  static const std::array<CalibrationParameter, kCalibrationParameterCount> table = {{
      {"RUE", "myRUE", "txtRUE", &RunState::RUE, "1.5", "4"},
      {"Tb for growth", "myTb", "txtTb", &RunState::Tb, "7", "15"},
      {"Topt for growth", "myTopt", "txtTopt", &RunState::Topt, "20", "35"},
      {"Initial LAI", "myLAIemerg", "txtLAIemergence", &RunState::LAIemerg, "0.001", "0.1"},
      {"Initial SLA", "mySLA0", "txtSLA0", &RunState::SLA0, "20", "50"},
      {"Tillering SLA", "mySLA035", "txtSLA035", &RunState::SLA035, "13", "25"},
      {"Initial partition to leaves", "myRipL0", "txtRipL0", &RunState::RipL0, "0.4", "0.95"},
      {"Leaf Life", "myGDDLeafLife", "txtLeafDuration", &RunState::GDDLeafLife, "500", "1200"},
  }};
  return table;
}

namespace {

const CalibrationParameter* Find(std::string_view text, const char* CalibrationParameter::*column) {
  const auto& table = CalibrationParameters();
  // The member pointer selects which text column is compared, and the first row that matches is
  // returned.
  const auto it = std::find_if(table.begin(), table.end(), [&](const auto& p) { return text == p.*column; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace

const CalibrationParameter* ParameterOfLabel(std::string_view label) {
  return Find(label, &CalibrationParameter::label);
}

const CalibrationParameter* ParameterOfKey(std::string_view key) { return Find(key, &CalibrationParameter::key); }

std::string KeyOfLabel(std::string_view label) {
  const CalibrationParameter* p = ParameterOfLabel(label);
  // A text that names no row gives an empty string rather than a null.
  return p ? p->key : std::string();
}

}  // namespace qelm::calibration
