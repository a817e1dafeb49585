/*
 * Checks how clsInputWeather reads the weather grid of the fixture's form. fill() writes a title
 * row and 365 day rows, with or without the two humidity columns. read() builds a reader with the
 * fixture's services and a weather name and passes it the grid. Tests check the values by day, the
 * messages, and what the reader writes back into the grid. A single refused cell leaves every day
 * at zero and keeps its text. The weather name sets each message's prefix, and the comma fixture
 * shows that the range text follows the decimal separator.
 */
#include <cmath>

#include "main/window/readers/clsInputWeather.h"
#include "main/window/tests/WindowFixture.h"

using namespace qelm::window;
using qelm::window::testing::WindowTest;

namespace {

class WeatherReaderTest : public WindowTest {
 protected:
  // The separator goes to WindowTest, so the grid reads numbers in that format;
  // CommaWeatherReaderTest passes ','.
  explicit WeatherReaderTest(char decimalSeparator = '.') : WindowTest(decimalSeparator) {}

  // Title row and 365 days of constant weather (rain varies with the day).
  void fill(int columns, double tmax = 30, double tmin = 15) {
    auto& g = form.sprWeather;
    // Only the first `columns` titles are written, so a five-column grid has no humidity titles.
    const char* titles[] = {"DOY", "Rain", "Tmax", "Tmin", "Rad", "RHmax", "RHmin"};
    for (int c = 1; c <= columns; ++c) g.setText(c, 1, titles[c - 1]);
    for (int d = 1; d <= 365; ++d) {
      // Row 1 holds titles, so day d sits in row d + 1.
      g.setNumber(1, d + 1, d);
      // Rain differs each day (day 1 gives 0.1, day 365 gives 36.5), which lets a day be told from
      // its row.
      g.setNumber(2, d + 1, d / 10.0);
      g.setNumber(3, d + 1, tmax);
      g.setNumber(4, d + 1, tmin);
      g.setNumber(5, d + 1, 20.5);
      // With five columns, cells 6 and 7 stay empty for the reader to estimate.
      if (columns == 7) g.setNumber(6, d + 1, 90), g.setNumber(7, d + 1, 40);
    }
  }
  // With the default name, messages begin "Weather,"; other names change that prefix, as
  // ANamedWeathersMessagesNameIt shows.
  clsInputWeather read(const std::string& name = kOnlyWeather) {
    clsInputWeather w(services, name);
    w.ReadWeatherData(form.sprWeather);
    return w;
  }
};

// Saturation vapour pressure of the humidity estimate: 273.3 held as a
// 32-bit float, the exponent in 64-bit, the result rounded to 32 bits.
float es(float t, double a) { return static_cast<float>(6.11 * std::pow(10.0, a * t / (t + double(273.3f)))); }

// Missing humidities become RHmax 100 and RHmin = es(Tmin) × 100 / es(Tmax). The values are
// written into columns 6 and 7, and column 7 is coloured as estimated.
TEST_F(WeatherReaderTest, FiveColumnsGetEstimatedHumiditiesWrittenBack) {
  fill(5);
  const auto w = read();
  ASSERT_TRUE(w.GetWeatherCorrectlyOpen());
  // Tmin 15 uses a = 7.5, Tmax 30 uses a = 8.5: about 15.006 / 42.344 hPa.
  const float expected = static_cast<float>(double(es(15, 7.5)) * 100 / double(es(30, 8.5)));
  EXPECT_NEAR(expected, 35.44f, 0.01f);
  for (int d : {1, 180, 365}) {
    EXPECT_EQ(w.GetRHmax(d), 100.0f);
    EXPECT_FLOAT_EQ(w.GetRHmin(d), expected);
    EXPECT_EQ(form.sprWeather.value(6, d + 1), 100.0);
    EXPECT_EQ(static_cast<float>(*form.sprWeather.value(7, d + 1)), w.GetRHmin(d));
    EXPECT_EQ(form.sprWeather.backColor(7, d + 1), clsInputWeather::kEstimatedColour);
  }
  // The title of column 6 stays empty while its day cells are filled.
  EXPECT_TRUE(form.sprWeather.text(6, 1).empty());
  // The title cell stays empty, so a second reading estimates again alike.
  const auto again = read();
  EXPECT_EQ(again.GetRHmin(200), w.GetRHmin(200));
  EXPECT_TRUE(messages().empty());
}

TEST_F(WeatherReaderTest, HumidityColumnsAreTakenAsTheyAre) {
  fill(7);
  const auto w = read();
  EXPECT_EQ(w.GetRHmax(10), 90.0f);
  EXPECT_EQ(w.GetRHmin(10), 40.0f);
  // Humidities the user typed get no estimate colour.
  EXPECT_FALSE(form.sprWeather.backColor(7, 11).has_value());
}

TEST_F(WeatherReaderTest, DayDComesFromRowDPlusOne) {
  fill(5);
  // Row 367 would be day 366; it is not read.
  form.sprWeather.setNumber(2, 367, 99);  // a 366th day is ignored
  const auto w = read();
  EXPECT_EQ(w.GetRain(1), 0.1f);
  EXPECT_EQ(w.GetRain(365), 36.5f);
  // Day 0 has no row and reads as 0.
  EXPECT_EQ(w.GetRain(0), 0.0f);
  EXPECT_EQ(w.GetTmax(365), 30.0f);
  EXPECT_EQ(w.GetTmin(365), 15.0f);
  EXPECT_EQ(w.GetRad(365), 20.5f);
}

// An empty grid gives the general message only, and every value stays 0.
TEST_F(WeatherReaderTest, EmptyGridGivesTheMessageAndZeros) {
  const auto w = read();
  EXPECT_FALSE(w.GetWeatherCorrectlyOpen());
  EXPECT_EQ(messages(), std::vector<std::string>{"I notice something wrong with your weather file..."});
  EXPECT_EQ(w.GetTmax(100), 0.0f);
}

TEST_F(WeatherReaderTest, ARefusedCellIsNamedAndNothingIsKept) {
  struct Case {
    int col, row;
    const char* text;
    std::string message;
  };
  // The range of a 32-bit value, written with the point this fixture uses.
  const std::string beyond = "which is beyond the range a value can hold (from -3.4E+38 to 3.4E+38).";
  const std::string day10 = "Weather, day 10 (row 11): ";
  const std::string hotter = ", hotter than ever measured on earth.", colder = ", colder than ever measured on earth.";
  const std::string saturated = ", the humidity of saturated air.";
  for (const Case& c :
       {Case{4, 41, "n/a", "Weather, day 40 (row 41), Tmin(°C) holds \"n/a\", which is not a number."},
        Case{4, 41, "1e39", "Weather, day 40 (row 41), Tmin(°C) holds \"1e39\", " + beyond},
        Case{4, 41, "-1e400", "Weather, day 40 (row 41), Tmin(°C) holds \"-1e400\", " + beyond},
        Case{5, 366, "-0.5", "Weather, day 365 (row 366): the radiation -0.5 is below 0."},
        Case{5, 11, "50.1",
             day10 + "the radiation 50.1 is above 50, more than reaches the top of the atmosphere in a day."},
        Case{2, 11, "-0.1", day10 + "the rain -0.1 is below 0."},
        Case{2, 11, "1900.1", day10 + "the rain 1900.1 is above 1900, more than has ever fallen anywhere in a day."},
        Case{3, 11, "60.1", day10 + "the maximum temperature 60.1 is above 60" + hotter},
        Case{4, 11, "-90.1", day10 + "the minimum temperature -90.1 is below -90" + colder},
        // A bound is named before the minimum is found above the maximum.
        Case{3, 11, "-90.1", day10 + "the maximum temperature -90.1 is below -90" + colder},
        Case{4, 11, "60.1", day10 + "the minimum temperature 60.1 is above 60" + hotter},
        Case{4, 11, "30.1", day10 + "the minimum temperature 30.1 is above the maximum 30."},
        Case{6, 11, "100.1", day10 + "the maximum relative humidity 100.1 is above 100" + saturated},
        Case{7, 11, "-0.1", day10 + "the minimum relative humidity -0.1 is below 0."}}) {
    // Messages are cleared and the grid refilled for each case, so each case expects only its own
    // single message.
    doubles.dialogs.messages.clear();
    fill(7);
    form.sprWeather.setText(c.col, c.row, c.text);
    const auto w = read();
    EXPECT_FALSE(w.GetWeatherCorrectlyOpen());
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    // Day 10 reads 0 even when the bad cell is on day 40 or 365: a refusal keeps no day.
    EXPECT_EQ(w.GetRain(10), 0.0f);
    EXPECT_EQ(w.GetTmax(10), 0.0f);
    EXPECT_EQ(form.sprWeather.text(c.col, c.row), c.text);
  }
}

// Read beside other weathers, each message says which weather it is about.
TEST_F(WeatherReaderTest, ANamedWeathersMessagesNameIt) {
  struct Case {
    std::string name;
    int col, row;
    const char* text;  // none: an empty grid
    std::string message;
  };
  for (const Case& c : {
           // DataSetWeather(1) is named "Data set 2": the argument counts from 0 and the message
           // counts from 1.
           Case{DataSetWeather(1), 2, 151, "1900.1",
                "Data set 2, weather, day 150 (row 151): the rain 1900.1 is above 1900, more than has ever fallen "
                "anywhere in a day."},
           Case{DataSetWeather(4), 4, 41, "n/a",
                "Data set 5, weather, day 40 (row 41), Tmin(°C) holds \"n/a\", which is not a number."},
           Case{DataSetWeather(0), 0, 0, nullptr,
                "Data set 1, weather: I notice something wrong with your weather file..."},
           Case{kMainWindowWeather, 5, 151, "50.01",
                "Main window, Weather tab, day 150 (row 151): the radiation 50.01 is above 50, more than reaches the "
                "top of the atmosphere in a day."},
       }) {
    doubles.dialogs.messages.clear();
    // The grid is emptied first, so the null-text case reads an empty grid.
    form.sprWeather.clearAll();
    if (c.text) fill(7), form.sprWeather.setText(c.col, c.row, c.text);
    EXPECT_FALSE(read(c.name).GetWeatherCorrectlyOpen());
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
  }
}

// Runs the same reader with ',' as the decimal separator.
class CommaWeatherReaderTest : public WeatherReaderTest {
 protected:
  CommaWeatherReaderTest() : WeatherReaderTest(',') {}
};

// A number too large for a 32-bit value (1e39) and one too large for any
// (-1e400) are refused with the range in the region's writing.
TEST_F(CommaWeatherReaderTest, TheRangeOfAWeatherValueIsWrittenWithTheRegionsSeparator) {
  // With a comma, "3,5e38" reads as 3.5e38, above the 3.4e38 limit, so all three texts are refused
  // as out of range.
  for (const char* text : {"1e39", "-1e400", "3,5e38"}) {
    doubles.dialogs.messages.clear();
    fill(5);
    form.sprWeather.setText(4, 41, text);
    EXPECT_FALSE(read().GetWeatherCorrectlyOpen());
    EXPECT_EQ(messages(), std::vector<std::string>{"Weather, day 40 (row 41), Tmin(°C) holds \"" + std::string(text) +
                                                   "\", which is beyond the range a value can hold (from -3,4E+38 to "
                                                   "3,4E+38)."});
  }
}

TEST_F(WeatherReaderTest, AMissingDayIsNamed) {
  fill(5);
  // Clearing the whole last row names day 365 by its row; the cell named is Rain, not the day
  // column.
  form.sprWeather.clearRange(1, 366, 7, 366);
  const auto w = read();
  EXPECT_FALSE(w.GetWeatherCorrectlyOpen());
  EXPECT_EQ(messages(), std::vector<std::string>{"Weather, day 365 (row 366), Rain(mm) is empty: a number is needed."});
}

// Equal temperatures, and every value at a bound of what the earth gives.
TEST_F(WeatherReaderTest, ValuesAtTheBoundsAreDaysTheModelTakes) {
  // Tmax and Tmin both 12: a minimum equal to the maximum is accepted.
  fill(7, 12, 12);
  struct Cell {
    int day, col;
    const char* text;
    // The getter that should return the value typed on that day.
    float (clsInputWeather::*read)(int) const;
    float value;
  };
  const Cell cells[] = {
      {100, 2, "0", &clsInputWeather::GetRain, 0},      {101, 2, "1900", &clsInputWeather::GetRain, 1900},
      {102, 3, "60", &clsInputWeather::GetTmax, 60},    {103, 4, "-90", &clsInputWeather::GetTmin, -90},
      {104, 5, "0", &clsInputWeather::GetRad, 0},       {105, 5, "50", &clsInputWeather::GetRad, 50},
      {106, 6, "100", &clsInputWeather::GetRHmax, 100}, {107, 7, "0", &clsInputWeather::GetRHmin, 0}};
  // Each bound goes into its column on its own day's row (day + 1).
  for (const Cell& c : cells) form.sprWeather.setText(c.col, c.day + 1, c.text);
  const auto w = read();
  EXPECT_TRUE(w.GetWeatherCorrectlyOpen());
  EXPECT_TRUE(messages().empty());
  // Each getter returns the bound exactly, with no clamping or rounding.
  for (const Cell& c : cells) EXPECT_EQ((w.*c.read)(c.day), c.value) << c.day;
}

}  // namespace
