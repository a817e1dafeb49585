/*
 * Checks the cold-sterility calculation of clsCalculateSterility: a bell-shaped weight over
 * development stage, hourly cooling degrees below a threshold, and a daily value stored per day of
 * year. The daily test chains them. Degrees below 15 are summed over 24 generated hours. The sum
 * is multiplied by the factor 1.5 and by the bell weight, then divided by 100. The tests also
 * cover refusing bad duration classes and days.
 */
#include "main/engine/clsCalculateSterility.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelm::engine {
namespace {

TEST(SterilityBell, PeakAndEdgesOfTheWindow) {
  clsCalculateSterility s;
  struct Case {
    float sigma, dvs, delta;
    double expected, tol;
  };
  const double peak = 0.1 / (0.04 * std::sqrt(2 * 3.14159265358979));  // 0.99735
  // Each case is the peak times exp(-(dvs - 0.8)^2 / (2 sigma^2)); for example, sigma 0.04 at
  // stage 0.6 is 5 widths away, so the exponent is -12.5.
  for (const Case c : {Case{0.04f, 0.8f, 0.1f, 0.99735, 1e-5}, Case{0.1f, 0.8f, 0.25f, 0.99735, 1e-5},
                       Case{0.04f, 0.6f, 0.1f, peak * std::exp(-12.5), 1e-7}, Case{0.04f, 0.9f, 0.1f, 0.04382, 1e-4},
                       Case{0.1f, 0.6f, 0.25f, 0.99735 * std::exp(-2.0), 1e-4},
                       Case{0.1f, 0.9f, 0.25f, 0.99735 * std::exp(-0.5), 1e-4}}) {
    EXPECT_NEAR(s.BellFactor(c.sigma, c.dvs, c.delta), c.expected, c.tol) << c.sigma << " " << c.dvs;
  }
}

TEST(SterilityHour, CoolingDegrees) {
  clsCalculateSterility s;
  // Below the threshold the hourly factor is threshold minus temperature, 15 - 12 = 3; at or above
  // it the factor is zero.
  EXPECT_EQ(s.SterilityFactorOrario(12.0f, 15.0f), 3.0f);
  EXPECT_EQ(s.SterilityFactorOrario(15.0f, 15.0f), 0.0f);
  EXPECT_EQ(s.SterilityFactorOrario(18.0f, 15.0f), 0.0f);
}

TEST(SterilityDay, OneColdDayOnTheEquator) {
  // Sunrise 6; hourly temperatures from Tmax 20, Tmin 10, yesterday's max 22, tomorrow's min 9;
  // degrees below 15 summed over the 24 hours = 38.739; long period at stage 0.8: B = 0.99736.
  clsCalculateSterility s;
  s.CalculateSterilityKUVETday(20.0f, 10.0f, 22.0f, 9.0f, 0.0f, 200, 1.5f, 15.0f, 1, 0.8f);
  EXPECT_NEAR(s.GetSterilityDay(200), 38.73897 * 1.5 * 0.9973557 / 100, 1e-5);
  // The neighbouring days stay zero, so a day's result lands only in its own slot.
  EXPECT_EQ(s.GetSterilityDay(199), 0.0f);
  EXPECT_EQ(s.GetSterilityDay(201), 0.0f);
}

TEST(SterilityDay, WarmDayGivesZero) {
  clsCalculateSterility s;
  // A minimum of 20 keeps every hour above the 15 threshold.
  s.CalculateSterilityKUVETday(30.0f, 20.0f, 30.0f, 20.0f, 45.0f, 200, 1.0f, 15.0f, 0, 0.8f);
  EXPECT_EQ(s.GetSterilityDay(200), 0.0f);
}

TEST(SterilityDay, DurationClassOutsideZeroAndOneIsRefused) {
  EXPECT_FALSE(clsCalculateSterility::validateDurationClass(0));
  EXPECT_FALSE(clsCalculateSterility::validateDurationClass(1));
  for (int bad : {-1, 2, 7}) {
    const auto message = clsCalculateSterility::validateDurationClass(bad);
    ASSERT_TRUE(message) << bad;
    EXPECT_NE(message->find(std::to_string(bad)), std::string::npos);
    clsCalculateSterility s;
    EXPECT_THROW(s.CalculateSterilityKUVETday(20.0f, 10.0f, 20.0f, 10.0f, 45.0f, 200, 1.0f, 15.0f, bad, 0.8f),
                 std::invalid_argument);
    // The refused call leaves the day's slot at zero.
    EXPECT_EQ(s.GetSterilityDay(200), 0.0f);
  }
}

TEST(SterilityDay, DayOutsideTheYearIsRefused) {
  clsCalculateSterility s;
  // Day 366 is refused on reading, and day -1 is refused on writing.
  EXPECT_THROW(s.GetSterilityDay(366), std::out_of_range);
  EXPECT_THROW(s.CalculateSterilityKUVETday(20.0f, 10.0f, 20.0f, 10.0f, 45.0f, -1, 1.0f, 15.0f, 0, 0.8f),
               std::out_of_range);
}

}  // namespace
}  // namespace qelm::engine
