/*
 * Connects the calibration to the main window. CropBoxOf finds a parameter's crop text box through
 * a table of member pointers kept in the order of CalibrationParameters(). CalibrateFromWindow
 * reads every input into the run state, calibrates, and hands the result to
 * WriteBackCalibratedValues. ReadExperimentWeather copies a data set's weather reader into a
 * WeatherTable, one day at a time.
 */
#include "main/window/calibration/CalibrationFromWindow.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "main/window/readers/clsInputWeather.h"
#include "main/window/simulation/Simulation.h"

namespace qelm::calibration {

namespace {

// The crop text boxes in the order of CalibrationParameters().
constexpr platform::TextBox window::frmMain::*kCropBoxes[] = {
    &window::frmMain::txtRUE,          &window::frmMain::txtTb,           &window::frmMain::txtTopt,
    &window::frmMain::txtLAIemergence, &window::frmMain::txtSLA0,         &window::frmMain::txtSLA035,
    &window::frmMain::txtRipL0,        &window::frmMain::txtLeafDuration,
};
// Keeps the table as long as the parameter list, so a parameter added without its text box fails
// to compile.
static_assert(std::size(kCropBoxes) == kCalibrationParameterCount);

}  // namespace

platform::TextBox& CropBoxOf(window::frmMain& form, const CalibrationParameter& parameter) {
  const CalibrationParameter* row = ParameterOfKey(parameter.key);
  // A key outside the parameter list is a programming error here, not a user's mistake, so it
  // throws.
  if (!row) throw std::logic_error(std::string("No crop text box for the key ") + parameter.key);
  // The row's distance from the start of the parameter array is its index: the third row, for
  // example, picks txtTopt.
  return form.*kCropBoxes[row - CalibrationParameters().data()];
}

CalibrationResult CalibrateFromWindow(window::frmMain& form, window::RunState& state,
                                      const CalibrationSettings& settings, Method method, Scope scope,
                                      const CalibrationControl& control) {
  window::ReadAllInputs(form, state);
  CalibrationResult result = Calibrate(state, settings, method, scope, control);
  // This is called even for a failed calibration, because WriteBackCalibratedValues itself writes
  // nothing then.
  WriteBackCalibratedValues(form, result, form.services().numbers);
  return result;
}

bool WriteBackCalibratedValues(window::frmMain& form, const CalibrationResult& result,
                               const platform::NumberFormat& numbers) {
  // Key and value counts that differ are treated like an error. A key that matches no parameter is
  // skipped.
  if (!result.ok || result.keys.size() != result.values.size()) return false;
  for (std::size_t k = 0; k < result.keys.size(); ++k)
    if (const CalibrationParameter* p = ParameterOfKey(result.keys[k]))
      CropBoxOf(form, *p).setText(numbers.formatDouble(result.values[k]));
  return true;
}

std::optional<WeatherTable> ReadExperimentWeather(platform::Grid& grid, int k, platform::Services& services) {
  window::clsInputWeather reader(services, window::DataSetWeather(k));
  reader.ReadWeatherData(grid);
  // The reader has already reported what went wrong.
  if (!reader.GetWeatherCorrectlyOpen()) return std::nullopt;
  WeatherTable table;
  // Days are indexed from 1 to LastDayOfYear, as the reader gives them.
  for (int d = 1; d <= engine::LastDayOfYear; ++d) {
    table.Rain[d] = reader.GetRain(d);
    table.Tmax[d] = reader.GetTmax(d);
    table.Tmin[d] = reader.GetTmin(d);
    table.Rad[d] = reader.GetRad(d);
  }
  return table;
}

}  // namespace qelm::calibration
