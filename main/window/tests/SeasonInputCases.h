#pragma once
// Season inputs typed into the example window (days 120 to 300, sown on day
// 120): values the model cannot take, each with the one message that refuses
// it, and a season with every optional module on.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "main/window/GridTitles.h"
#include "main/window/frmMain.h"

namespace qelm::window::testing {

struct ImpossibleInput {
  std::string name;
  std::function<void(frmMain&)> type;
  std::string message;
};

inline void PrintTo(const ImpossibleInput& input, std::ostream* os) { *os << input.name; }

inline std::vector<ImpossibleInput> ImpossibleSeasonInputs() {
  const auto sowing = [](const char* day) { return [=](frmMain& f) { f.txtSowingDate.setText(day); }; };
  const auto latitude = [](const char* degrees) { return [=](frmMain& f) { f.txtLatitude.setText(degrees); }; };
  // Weather cells of one day: the day is in row day + 1.
  const auto weather = [](int day, int col, const char* text) {
    return [=](frmMain& f) { f.sprWeather.setText(col, day + 1, text); };
  };
  // The same with humidity columns given (90 and 50 % every day).
  const auto humid = [=](int day, int col, const char* text) {
    return [=](frmMain& f) {
      SetWeatherTitles(f.sprWeather, 1);
      for (int row = 2; row <= 366; ++row) f.sprWeather.setText(6, row, "90"), f.sprWeather.setText(7, row, "50");
      weather(day, col, text)(f);
    };
  };
  const auto day150 = [](const std::string& problem) { return "Weather, day 150 (row 151): " + problem; };
  const auto inYear = [](const char* day) {
    return "The sowing date must be a day of the year from 1 to 365 (it is " + std::string(day) + ")";
  };
  return {
      {"SowingDayZero", sowing("0"), inYear("0")},
      {"SowingDay366", sowing("366"), inYear("366")},
      {"SowingAfterTheFinalDate", sowing("301"), "The sowing date (301) comes after the Final date (300)"},
      {"LatitudeAboveTheNorthPole", latitude("95"), "The latitude must lie within -90 to 90 degrees (it is 95)"},
      {"LatitudeBelowTheSouthPole", latitude("-90.5"), "The latitude must lie within -90 to 90 degrees (it is -90.5)"},
      {"NegativeRadiation", weather(150, 5, "-3"), "Weather, day 150 (row 151): the radiation -3 is below 0."},
      {"MinimumAboveMaximum",
       [=](frmMain& f) {
         weather(200, 3, "20")(f);
         weather(200, 4, "25")(f);
       },
       "Weather, day 200 (row 201): the minimum temperature 25 is above the maximum 20."},
      {"DayOfYearNotTheRow", weather(100, 1, "101"),
       "Weather, day 100 (row 101): the day of year reads \"101\", but this row is day 100."},
      // 30.05.2023 typed as radiation: a workbook gives its serial day.
      {"DateInRadiation", weather(150, 5, "45076"),
       day150("the radiation 45076 is above 50, more than reaches the top of the atmosphere in a day.")},
      {"RadiationAboveTheTopOfTheAtmosphere", weather(150, 5, "50.1"),
       day150("the radiation 50.1 is above 50, more than reaches the top of the atmosphere in a day.")},
      {"NegativeRain", weather(150, 2, "-0.1"), day150("the rain -0.1 is below 0.")},
      {"RainAboveTheRecord", weather(150, 2, "1900.1"),
       day150("the rain 1900.1 is above 1900, more than has ever fallen anywhere in a day.")},
      {"MaximumAboveTheRecord", weather(150, 3, "60.1"),
       day150("the maximum temperature 60.1 is above 60, hotter than ever measured on earth.")},
      {"MinimumBelowTheRecord", weather(150, 4, "-90.1"),
       day150("the minimum temperature -90.1 is below -90, colder than ever measured on earth.")},
      {"HumidityAboveSaturation", humid(150, 6, "100.1"),
       day150("the maximum relative humidity 100.1 is above 100, the humidity of saturated air.")},
      {"NegativeHumidity", humid(150, 7, "-0.1"), day150("the minimum relative humidity -0.1 is below 0.")},
  };
}

// Every optional module of the example season on: sterility (the example's
// own), a dynamic water level from the soil water balance of a two-layer
// profile fed every ten days, the floodwater temperature at the panicle apex,
// and blast (the window's variety class 1) with one fungicide treatment.
// The blast inputs are not part of the configuration file: TypeBlast types
// just those.
inline void TypeBlast(frmMain& f) {
  f.chkDiseases.setValue(1);
  f.cmbBlastProduct.setText("Beam (tricyclazole)");
  f.sprBlastTreatment.setText(1, 1, "200");
}

inline void TypeEveryModule(frmMain& f) {
  f.txtStTempThreshold.setText("18");
  f.chkSoil.setValue(1);
  const char* layers[][13] = {{"300", "1.35", "1.2", "35", "25"}, {"500", "1.5", "0.5", "40", "20"}};
  for (int l = 0; l < 2; ++l)
    for (int c = 1; c <= 5; ++c) f.sprSoilPhysics.setText(c, l + 1, layers[l][c - 1]);
  f.OptionFixWlevel.setValue(false);
  f.OptionDynamicWlevel.setValue(true);
  f.txtInitialWaterLevel.setText("5");
  int row = 0;
  for (int day = 130; day <= 290; day += 10) {
    ++row;
    for (int c = 1; c <= 4; ++c) f.sprDynWaterInput.setText(c, row, c <= 2 ? std::to_string(day) : c == 3 ? "40" : "6");
  }
  TypeBlast(f);
}

// A transplanted crop: no thermal time to emergence, and placeholder
// pre-emergence temperatures (the cut-off below the base) that development
// never reads.
inline void TypeTransplantedCrop(frmMain& f) {
  f.txtTSUMEM.setText("0");
  f.txtTcutoff.setText("10");
}

}  // namespace qelm::window::testing
