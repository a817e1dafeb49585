#include "main/window/readers/clsInputWeather.h"

#include <cmath>
#include <iterator>

#include "main/engine/clsRH.h"
#include "main/window/GridTitles.h"
#include "main/window/readers/FieldNumbers.h"

namespace qelm::window {

namespace {

// What a column's values may be, its name in a message, and why a value
// beyond each bound cannot be weather (empty where "below 0" says it all).
struct ValueRange {
  const char* name;
  float low, high;
  const char* belowWhy;
  const char* aboveWhy;
};

// Columns 2 to 7, rain to minimum humidity.
constexpr ValueRange kRanges[] = {
    {"the rain", kMinRain, kMaxRain, "", ", more than has ever fallen anywhere in a day"},
    {"the maximum temperature", kMinTemperature, kMaxTemperature, ", colder than ever measured on earth",
     ", hotter than ever measured on earth"},
    {"the minimum temperature", kMinTemperature, kMaxTemperature, ", colder than ever measured on earth",
     ", hotter than ever measured on earth"},
    {"the radiation", kMinRadiation, kMaxRadiation, "", ", more than reaches the top of the atmosphere in a day"},
    {"the maximum relative humidity", kMinHumidity, kMaxHumidity, "", ", the humidity of saturated air"},
    {"the minimum relative humidity", kMinHumidity, kMaxHumidity, "", ", the humidity of saturated air"},
};
static_assert(std::size(kRanges) == std::size(kWeatherTitles) - 1);

}  // namespace

std::string DataSetWeather(int k) { return "Data set " + std::to_string(k + 1) + ", weather"; }

// "Weather, day 150 (row 151)", with the weather's name.
std::string clsInputWeather::Row(int day) const {
  return name_ + ", day " + std::to_string(day) + " (row " + std::to_string(day + 1) + ")";
}

engine::DayArray<float>& clsInputWeather::Table(int col) {
  engine::DayArray<float>* tables[] = {&Rain_, &Tmax_, &Tmin_, &Rad_, &RHmax_, &RHmin_};
  return *tables[col - 2];
}

void clsInputWeather::Fail(const std::string& message) {
  services_.dialogs.show(message);
  WeatherCorrectlyOpen_ = false;
  for (auto* t : {&Rain_, &Tmax_, &Tmin_, &Rad_, &RHmax_, &RHmin_}) t->fill(0);
}

// Columns firstCol..lastCol of rows 2..366; stops at the first cell that is
// not a number.
bool clsInputWeather::ReadColumns(const platform::Grid& grid, int firstCol, int lastCol) {
  for (int d = 1; d <= engine::LastDayOfYear; ++d) {
    for (int c = firstCol; c <= lastCol; ++c) {
      const auto v = grid.value(c, d + 1);
      if (!v || !std::isfinite(static_cast<float>(*v))) {
        const std::string field = Row(d) + ", " + kWeatherTitles[c - 1];
        // A cell's number too large for a 32-bit value is a number all the same.
        const std::string& text = grid.text(c, d + 1);
        constexpr auto kSingle = platform::ValueKind::Single;
        Fail(v && std::isinf(static_cast<float>(*v))
                 ? readers::BeyondRangeMessage(field, text, grid.numberFormat(), kSingle)
                 : readers::NoValueMessage(field, text, grid.numberFormat(), kSingle));
        return false;
      }
      Table(c)[static_cast<std::size_t>(d)] = static_cast<float>(*v);
    }
  }
  return true;
}

bool clsInputWeather::Refuse(int day, const std::string& problem) {
  Fail(Row(day) + ": " + problem);
  return false;
}

// The first value of columns firstCol..lastCol of a day that no weather
// gives, as the end of its message; empty when there is none.
std::string clsInputWeather::BeyondEarth(const platform::Grid& grid, int day, int firstCol, int lastCol) {
  const auto& numbers = grid.numberFormat();
  for (int c = firstCol; c <= lastCol; ++c) {
    const ValueRange& range = kRanges[c - 2];
    const float v = Table(c)[static_cast<std::size_t>(day)];
    const std::string value = std::string(range.name) + " " + grid.text(c, day + 1);
    if (v < range.low) return value + " is below " + numbers.formatSingle(range.low) + range.belowWhy + ".";
    if (v > range.high) return value + " is above " + numbers.formatSingle(range.high) + range.aboveWhy + ".";
  }
  return {};
}

// Rows the model cannot take: a day-of-year cell that is not the row's day,
// a rain, temperature or radiation beyond its bounds, or a minimum
// temperature above the maximum (after the bounds, so that a temperature
// beyond them is named rather than the sound one beside it). Stops at the
// first, naming its row.
bool clsInputWeather::CheckDays(const platform::Grid& grid) {
  for (int d = 1; d <= engine::LastDayOfYear; ++d) {
    const int row = d + 1;
    const auto i = static_cast<std::size_t>(d);
    std::string problem;
    if (grid.value(1, row) != static_cast<double>(d))
      problem = "the day of year reads \"" + grid.text(1, row) + "\", but this row is day " + std::to_string(d) + ".";
    if (problem.empty()) problem = BeyondEarth(grid, d, 2, 5);
    if (problem.empty() && Tmin_[i] > Tmax_[i])
      problem = "the minimum temperature " + grid.text(4, row) + " is above the maximum " + grid.text(3, row) + ".";
    if (!problem.empty()) return Refuse(d, problem);
  }
  return true;
}

// The humidities a weather gives, each within 0 to 100 %.
bool clsInputWeather::CheckHumidities(const platform::Grid& grid) {
  for (int d = 1; d <= engine::LastDayOfYear; ++d)
    if (const auto problem = BeyondEarth(grid, d, 6, 7); !problem.empty()) return Refuse(d, problem);
  return true;
}

void clsInputWeather::ReadWeatherData(platform::Grid& grid) {
  engine::clsRH rh;
  WeatherCorrectlyOpen_ = true;
  if (grid.text(1, 1).empty()) {
    const std::string message = "I notice something wrong with your weather file...";
    Fail(name_ == kOnlyWeather ? message : name_ + ": " + message);
    return;
  }
  if (!ReadColumns(grid, 2, 5) || !CheckDays(grid)) return;
  if (!grid.text(6, 1).empty()) {
    if (ReadColumns(grid, 6, 7)) CheckHumidities(grid);
    return;
  }
  platform::Grid::Batch batch(grid);
  for (int d = 1; d <= engine::LastDayOfYear; ++d) {
    const auto i = static_cast<std::size_t>(d);
    rh.STIMAUR2(Tmin_[i], Tmax_[i]);
    RHmax_[i] = rh.GetRHmax();
    RHmin_[i] = rh.GetRHmin();
    grid.setNumber(6, d + 1, platform::singleAsShown(RHmax_[i]));
    grid.setNumber(7, d + 1, platform::singleAsShown(RHmin_[i]));
    grid.setBackColor(6, d + 1, kEstimatedColour);
    grid.setBackColor(7, d + 1, kEstimatedColour);
  }
}

}  // namespace qelm::window
