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
        Fail(readers::NotANumberMessage(
            "Weather, day " + std::to_string(d) + " (row " + std::to_string(d + 1) + "), " + kWeatherTitles[c - 1],
            grid.text(c, d + 1)));
        return false;
      }
      (*tables[c])[static_cast<std::size_t>(d)] = static_cast<float>(*v);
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
  if (!ReadColumns(grid, 2, 5)) return;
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
    grid.setNumber(6, d + 1, readers::SingleAsShown(RHmax_[i]));
    grid.setNumber(7, d + 1, readers::SingleAsShown(RHmin_[i]));
    grid.setBackColor(6, d + 1, kEstimatedColour);
    grid.setBackColor(7, d + 1, kEstimatedColour);
  }
}

}  // namespace qelm::window
