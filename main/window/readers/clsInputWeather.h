#pragma once
// Weather reader: 365 daily rows of a weather grid (row 1 the sheet's title
// row, day d in row d + 1) into day-of-year tables. Without humidity columns
// both humidities are estimated from the temperatures and written back into
// the grid. An empty grid, a cell that is not a number, or a row the model
// cannot take (its day of year not the row's, a minimum temperature above the
// maximum, negative radiation) gets a message naming the row, clears the flag
// and leaves every table at 0.
#include <string>

#include "main/engine/DayArray.h"
#include "platform/grid/Grid.h"
#include "platform/services/Services.h"

namespace qelm::window {

class clsInputWeather {
 public:
  explicit clsInputWeather(platform::Services& services) : services_(services) {}

  // Reads the given weather grid (the main window's sprWeather for a run).
  void ReadWeatherData(platform::Grid& grid);

  float GetRain(int day) const { return Rain_.at(static_cast<std::size_t>(day)); }
  float GetTmax(int day) const { return Tmax_.at(static_cast<std::size_t>(day)); }
  float GetTmin(int day) const { return Tmin_.at(static_cast<std::size_t>(day)); }
  float GetRad(int day) const { return Rad_.at(static_cast<std::size_t>(day)); }
  float GetRHmax(int day) const { return RHmax_.at(static_cast<std::size_t>(day)); }
  float GetRHmin(int day) const { return RHmin_.at(static_cast<std::size_t>(day)); }
  bool GetWeatherCorrectlyOpen() const { return WeatherCorrectlyOpen_; }

  // Background of the estimated humidity cells (red 192, green 255, blue 255).
  static constexpr platform::Rgb kEstimatedColour{192, 255, 255};

 private:
  bool ReadColumns(const platform::Grid& grid, int firstCol, int lastCol);
  bool CheckDays(const platform::Grid& grid);
  void Fail(const std::string& message);

  platform::Services& services_;
  engine::DayArray<float> Rain_{}, Tmax_{}, Tmin_{}, Rad_{}, RHmax_{}, RHmin_{};
  bool WeatherCorrectlyOpen_ = false;
};

}  // namespace qelm::window
