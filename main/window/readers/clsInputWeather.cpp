#include "main/window/readers/clsInputWeather.h"

#include <cmath>

#include "main/engine/clsRH.h"
#include "main/window/GridTitles.h"
#include "main/window/readers/FieldNumbers.h"

namespace qelm::window {

void clsInputWeather::Fail(const std::string& message) {
  services_.dialogs.show(message);
  WeatherCorrectlyOpen_ = false;
  for (auto* t : {&Rain_, &Tmax_, &Tmin_, &Rad_, &RHmax_, &RHmin_}) t->fill(0);
}

// Columns firstCol..lastCol of rows 2..366; stops at the first cell that is
// not a number.
bool clsInputWeather::ReadColumns(const platform::Grid& grid, int firstCol, int lastCol) {
  engine::DayArray<float>* tables[] = {nullptr, nullptr, &Rain_, &Tmax_, &Tmin_, &Rad_, &RHmax_, &RHmin_};
  for (int d = 1; d <= engine::LastDayOfYear; ++d) {
    for (int c = firstCol; c <= lastCol; ++c) {
      const auto v = grid.value(c, d + 1);
      if (!v || !std::isfinite(static_cast<float>(*v))) {
        const std::string field =
            "Weather, day " + std::to_string(d) + " (row " + std::to_string(d + 1) + "), " + kWeatherTitles[c - 1];
        // A cell's number too large for a 32-bit value is a number all the same.
        const std::string& text = grid.text(c, d + 1);
        constexpr auto kSingle = platform::ValueKind::Single;
        Fail(v && std::isinf(static_cast<float>(*v))
                 ? readers::BeyondRangeMessage(field, text, grid.numberFormat(), kSingle)
                 : readers::NoValueMessage(field, text, grid.numberFormat(), kSingle));
        return false;
      }
      (*tables[c])[static_cast<std::size_t>(d)] = static_cast<float>(*v);
    }
  }
  return true;
}

// Rows the model cannot take: a day-of-year cell that is not the row's day,
// a minimum temperature above the maximum, or negative radiation. Stops at
// the first, naming its row.
bool clsInputWeather::CheckDays(const platform::Grid& grid) {
  for (int d = 1; d <= engine::LastDayOfYear; ++d) {
    const int row = d + 1;
    const auto i = static_cast<std::size_t>(d);
    const std::string where = "Weather, day " + std::to_string(d) + " (row " + std::to_string(row) + "): ";
    std::string problem;
    if (grid.value(1, row) != static_cast<double>(d))
      problem = "the day of year reads \"" + grid.text(1, row) + "\", but this row is day " + std::to_string(d) + ".";
    else if (Tmin_[i] > Tmax_[i])
      problem = "the minimum temperature " + grid.text(4, row) + " is above the maximum " + grid.text(3, row) + ".";
    else if (Rad_[i] < 0)
      problem = "the radiation " + grid.text(5, row) + " is below 0.";
    if (!problem.empty()) {
      Fail(where + problem);
      return false;
    }
  }
  return true;
}

void clsInputWeather::ReadWeatherData(platform::Grid& grid) {
  engine::clsRH rh;
  WeatherCorrectlyOpen_ = true;
  if (grid.text(1, 1).empty()) {
    Fail("I notice something wrong with your weather file...");
    return;
  }
  if (!ReadColumns(grid, 2, 5) || !CheckDays(grid)) return;
  if (!grid.text(6, 1).empty()) {
    ReadColumns(grid, 6, 7);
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
