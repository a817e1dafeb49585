#pragma once
// Weather reader: 365 daily rows of a weather grid (row 1 the sheet's title
// row, day d in row d + 1) into day-of-year tables. Without humidity columns
// both humidities are estimated from the temperatures and written back into
// the grid. An empty grid, a cell that is not a number, or a row the model
// cannot take (its day of year not the row's, a minimum temperature above the
// maximum, a value beyond the bounds below) gets a message naming the row,
// clears the flag and leaves every table at 0.
#include <string>
#include <utility>

#include "main/engine/DayArray.h"
#include "platform/grid/Grid.h"
#include "platform/services/Services.h"

namespace qelm::window {

// Daily weather no place on earth gives: a value beyond is a slip, such as a
// date typed into the radiation column, which reads as its serial day (45076
// for 30.05.2023) and runs a season of nonsense. Each bound is the extreme
// rounded outwards:
// - about 48 MJ/m2 reach the top of the atmosphere at a pole on midsummer
//   day, the most sunlight any day brings;
// - relative humidity runs from 0 % (dry air) to 100 % (saturated air);
// - the most rain measured in a day is 1825 mm (La Réunion, 1966);
// - the air temperature records are 56.7 °C and -89.2 °C.
inline constexpr float kMinRadiation = 0, kMaxRadiation = 50;        // MJ/m2 a day
inline constexpr float kMinHumidity = 0, kMaxHumidity = 100;         // %
inline constexpr float kMinRain = 0, kMaxRain = 1900;                // mm a day
inline constexpr float kMinTemperature = -90, kMaxTemperature = 60;  // °C

// How a weather's messages name it: "Weather" where it is the only one read;
// beside others (a calibration on several data sets), which one it is.
inline constexpr const char* kOnlyWeather = "Weather";
inline constexpr const char* kMainWindowWeather = "Main window, Weather tab";
std::string DataSetWeather(int k);  // "Data set k + 1, weather"

class clsInputWeather {
 public:
  explicit clsInputWeather(platform::Services& services, std::string name = kOnlyWeather)
      : services_(services), name_(std::move(name)) {}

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
  engine::DayArray<float>& Table(int col);
  bool CheckDays(const platform::Grid& grid);
  bool CheckHumidities(const platform::Grid& grid);
  std::string BeyondEarth(const platform::Grid& grid, int day, int firstCol, int lastCol);
  bool Refuse(int day, const std::string& problem);
  void Fail(const std::string& message);

  std::string Row(int day) const;

  platform::Services& services_;
  std::string name_;
  engine::DayArray<float> Rain_{}, Tmax_{}, Tmin_{}, Rad_{}, RHmax_{}, RHmin_{};
  bool WeatherCorrectlyOpen_ = false;
};

}  // namespace qelm::window
