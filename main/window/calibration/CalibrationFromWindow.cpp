#include "main/window/calibration/CalibrationFromWindow.h"

#include <stdexcept>
#include <string_view>

#include "main/window/readers/clsInputWeather.h"
#include "main/window/simulation/Simulation.h"

namespace qelm::calibration {

platform::TextBox& CropBoxOf(window::frmMain& form, const CalibrationParameter& parameter) {
  struct Box {
    std::string_view name;
    platform::TextBox window::frmMain::*box;
  };
  static constexpr Box boxes[] = {
      {"txtRUE", &window::frmMain::txtRUE},     {"txtTb", &window::frmMain::txtTb},
      {"txtTopt", &window::frmMain::txtTopt},   {"txtLAIemergence", &window::frmMain::txtLAIemergence},
      {"txtSLA0", &window::frmMain::txtSLA0},   {"txtSLA035", &window::frmMain::txtSLA035},
      {"txtRipL0", &window::frmMain::txtRipL0}, {"txtLeafDuration", &window::frmMain::txtLeafDuration},
  };
  for (const Box& b : boxes)
    if (b.name == parameter.textBox) return form.*(b.box);
  throw std::logic_error(std::string("No crop text box named ") + parameter.textBox);
}

CalibrationResult CalibrateFromWindow(window::frmMain& form, window::RunState& state,
                                      const CalibrationSettings& settings, Method method, Scope scope,
                                      const CalibrationControl& control) {
  window::ReadAllInputs(form, state);
  CalibrationResult result = Calibrate(state, settings, method, scope, control);
  WriteBackCalibratedValues(form, result, form.services().numbers);
  return result;
}

bool WriteBackCalibratedValues(window::frmMain& form, const CalibrationResult& result,
                               const platform::NumberFormat& numbers) {
  if (!result.ok || result.keys.size() != result.values.size()) return false;
  for (std::size_t k = 0; k < result.keys.size(); ++k)
    if (const CalibrationParameter* p = ParameterOfKey(result.keys[k]))
      CropBoxOf(form, *p).setText(numbers.formatDouble(result.values[k]));
  return true;
}

std::optional<WeatherTable> ReadExperimentWeather(platform::Grid& grid, platform::Services& services) {
  window::clsInputWeather reader(services);
  reader.ReadWeatherData(grid);
  if (!reader.GetWeatherCorrectlyOpen()) return std::nullopt;
  WeatherTable table;
  for (int d = 1; d <= engine::LastDayOfYear; ++d) {
    table.Rain[d] = reader.GetRain(d);
    table.Tmax[d] = reader.GetTmax(d);
    table.Tmin[d] = reader.GetTmin(d);
    table.Rad[d] = reader.GetRad(d);
  }
  return table;
}

}  // namespace qelm::calibration
