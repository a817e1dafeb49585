#pragma once
// The calibration's window adapters: the main window read into the run
// state before a calibration, the calibrated values written back into the
// crop text boxes, and an experiment's weather sheet read by the weather
// reader.
#include <optional>

#include "main/calibration/Calibration.h"
#include "main/calibration/CalibrationParameters.h"
#include "main/window/frmMain.h"

namespace qelm::calibration {

// The crop text box that receives a parameter's calibrated value.
platform::TextBox& CropBoxOf(window::frmMain& form, const CalibrationParameter& parameter);

// Reads the main window through its input readers (which report their own
// problems), calibrates and, on success, writes the values into the crop
// text boxes by key. Nothing is written when the result is an error.
CalibrationResult CalibrateFromWindow(window::frmMain& form, window::RunState& state,
                                      const CalibrationSettings& settings, Method method, Scope scope,
                                      const CalibrationControl& control = {});

// The values of a successful result into the crop text boxes of their keys,
// each in the shortest decimal form of the given format. False, writing
// nothing, for an error result.
bool WriteBackCalibratedValues(window::frmMain& form, const CalibrationResult& result,
                               const platform::NumberFormat& numbers);

// Data set k's weather sheet (the weather grid's layout) read by the weather
// reader, whose messages report a problem naming the data set; none then.
std::optional<WeatherTable> ReadExperimentWeather(platform::Grid& grid, int k, platform::Services& services);

}  // namespace qelm::calibration
