#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "main/window/run/example/ExampleSeason.h"
#include "main/window/run/tests/RunTestSupport.h"

using namespace qelm::window;
using namespace qelm::window::testing;
using example::WeatherFileError;

namespace {

std::string fullYear(int skipDay = 0, const std::string& extra = "") {
  std::ostringstream out;
  out << "# example\nDOY,Rain,Tmax,Tmin,Rad,RHmax,RHmin\n";
  for (int d = 1; d <= 365; ++d)
    if (d != skipDay) out << d << ",0.5," << 20 + d % 7 << ",10.5,15,90,40\n";
  out << extra;
  return out.str();
}

std::string errorOf(const std::string& text) {
  RunState s;
  std::istringstream in(text);
  try {
    example::ReadExampleSeason(in, "w.csv", s);
  } catch (const WeatherFileError& e) {
    return e.what();
  }
  return "";
}

TEST(ExampleWeather, ReadsEveryDayWithAirCopies) {
  RunState s;
  std::istringstream in(fullYear());
  example::ReadExampleSeason(in, "w.csv", s);
  EXPECT_EQ(s.Tmax[3], 23.0f);
  EXPECT_EQ(s.TmaxAir[3], 23.0f);
  EXPECT_EQ(s.Tmin[365], 10.5f);
  EXPECT_EQ(s.TminAir[365], 10.5f);
  EXPECT_EQ(s.Rain[1], 0.5f);
  EXPECT_EQ(s.Rad[200], 15.0f);
  EXPECT_EQ(s.RHmax[200], 90.0f);
  EXPECT_EQ(s.RHmin[200], 40.0f);
  EXPECT_EQ(s.Tmax[0], 0.0f);
}

TEST(ExampleWeather, BadFilesGetAMessageNamingTheLine) {
  EXPECT_EQ(errorOf(fullYear(0, "12,0,abc,1,1,1,1\n")), "w.csv, line 368: \"abc\" is not a number.");
  EXPECT_EQ(errorOf(fullYear(0, "12,0,1,1\n")), "w.csv, line 368: expected 7 comma-separated values, found 4.");
  EXPECT_EQ(errorOf(fullYear(0, "12,0,1,1,1,1,1\n")), "w.csv, line 368: day 12 appears twice.");
  EXPECT_EQ(errorOf(fullYear(0, "366,0,1,1,1,1,1\n")),
            "w.csv, line 368: the day of year must be a whole number from 1 to 365.");
  EXPECT_EQ(errorOf(fullYear(0, "2.5,0,1,1,1,1,1\n")),
            "w.csv, line 368: the day of year must be a whole number from 1 to 365.");
  EXPECT_EQ(errorOf(fullYear(0, "12,0,1,,1,1,1\n")), "w.csv, line 368: \"\" is not a number.");
  EXPECT_EQ(errorOf(fullYear(40)), "w.csv: day 40 is missing.");
  EXPECT_EQ(errorOf(""), "w.csv: day 1 is missing.");
  RunState s;
  EXPECT_THROW(example::ReadExampleSeason("/nonexistent/weather.csv", s), WeatherFileError);
}

TEST(ExampleSeason, BundledSeasonRunsFromSowingToMaturity) {
  RunState s = ExampleSeasonState();
  RunPass(s);
  ASSERT_TRUE(s.Harvested);
  // About 150 days from sowing on day 120 (the benchmark relies on it).
  EXPECT_GT(s.MaturityDay - s.SowingDate, 120);
  EXPECT_LT(s.MaturityDay - s.SowingDate, 190);
  EXPECT_GE(s.DVS[s.MaturityDay], 1.9f);
  // Organ totals add up to the total biomass, less the last day's biomass
  // still waiting to be partitioned.
  const int m = s.MaturityDay;
  EXPECT_NEAR(s.LeavesAGB[m] + s.StemsAGB[m] + s.PaniclesAGB[m] + s.AGBday[m], s.AGB[m], 1e-3 * s.AGB[m]);

  std::ostringstream table;
  example::PrintSeasonTable(s, table);
  const std::string text = table.str();
  EXPECT_EQ(text.rfind("  DOY  stage  biomass (t/ha)   LAI\n", 0), 0u);
  EXPECT_NE(text.find("\n  120   0.00"), std::string::npos);
  EXPECT_NE(text.find("\n  127 "), std::string::npos);
  EXPECT_NE(text.find("Maturity on day " + std::to_string(m)), std::string::npos);
}

}  // namespace
