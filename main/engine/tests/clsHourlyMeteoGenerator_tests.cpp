/*
 * Checks three steps of hourly weather. First, clsRH estimates the day's humidity range from its
 * temperatures. Second, clsHourlyMeteoGenerator builds an hourly temperature curve from the day's
 * extremes and its neighbours' extremes. Third, WTHR fills hourly radiation, split into direct and
 * diffuse parts, along with hourly temperature, wind and humidity. The sunrise hour sets where the
 * minimum falls, and the expected numbers are worked from the cosine curves given in the comments.
 */
#include "main/engine/clsHourlyMeteoGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/engine/clsMeteo.h"
#include "main/engine/clsRH.h"

namespace qelm::engine {
namespace {

TEST(HumidityEstimate, TableOfCases) {
  struct Case {
    float tmin, tmax, rhmin;
    double tol;
  };
  // es(T) = 6.11*10^(a T/(T+273.3)); RHmin = es_min(Tmin)*100/es_max(Tmax), capped at 100.
  for (const Case c :
       {Case{10.0f, 10.0f, 100.0f, 0.0}, Case{0.0f, 0.0f, 100.0f, 0.0}, Case{9.99f, 10.01f, 99.8668f, 1e-3},
        Case{20.0f, 20.0f, 85.4694f, 1e-3}, Case{15.0f, 30.0f, 35.4378f, 1e-3}}) {
    clsRH rh;
    rh.STIMAUR2(c.tmin, c.tmax);
    EXPECT_EQ(rh.GetRHmax(), 100.0f);
    EXPECT_NEAR(rh.GetRHmin(), c.rhmin, c.tol) << c.tmin << " " << c.tmax;
  }
}

TEST(HumidityEstimate, MinimumNeverExceedsMaximum) {
  // Tmin = Tmax = 5: the raw ratio is 104.22 (8.5 against 7.5), above saturation.
  clsRH rh;
  rh.STIMAUR2(5.0f, 5.0f);
  EXPECT_EQ(rh.GetRHmin(), 100.0f);
  EXPECT_EQ(rh.GetRHmax(), 100.0f);
  // The sweep covers -10 to 40 in half-degree steps with a 0.25 spread, where the raw ratio can
  // exceed saturation before the cap applies.
  for (float t = -10.0f; t <= 40.0f; t += 0.5f) {
    rh.STIMAUR2(t, t + 0.25f);
    EXPECT_LE(rh.GetRHmin(), rh.GetRHmax()) << t;
  }
}

TEST(HourlyTemperature, SunriseFiveAt45North) {
  clsMeteo m;
  m.CalculateSunRiseAndSunsetHour(45.0f, 110);
  // The later hour indices depend on sunrise at 5 for day 110 at 45 N.
  ASSERT_EQ(m.GetSunriseHour(), 5.0f);
  clsHourlyMeteoGenerator g;
  g.CalculateHourlyTemp(30.0f, 15.0f, 28.0f, 17.0f, 45.0f, 110);
  // The minimum sits on the sunrise hour and the maximum on hour 14.
  EXPECT_EQ(g.GetHourlyT(5), 15.0f);
  EXPECT_EQ(g.GetHourlyT(14), 30.0f);
  // T(1) = 6.5 cos(pi 11/15) + 21.5; T(24) = 6.5 cos(pi 10/15) + 23.5; T(10) = 22.5 - 7.5 cos(pi 5/9)
  EXPECT_NEAR(g.GetHourlyT(1), 17.15065, 1e-4);
  EXPECT_NEAR(g.GetHourlyT(24), 20.25, 1e-4);
  EXPECT_NEAR(g.GetHourlyT(10), 23.80236, 1e-4);
  EXPECT_GT(g.GetHourlyT(1), 15.0f);
  EXPECT_LT(g.GetHourlyT(1), 28.0f);
  // Hours run from 1 to 24; slot 0 is never filled and reads 0.
  EXPECT_EQ(g.GetHourlyT(0), 0.0f);
}

TEST(HourlyTemperature, NeighbourDaysMoveOnlyTheirOwnHours) {
  clsHourlyMeteoGenerator base, warmEve, coldMorning;
  base.CalculateHourlyTemp(30.0f, 15.0f, 28.0f, 17.0f, 45.0f, 110);
  warmEve.CalculateHourlyTemp(30.0f, 15.0f, 24.0f, 17.0f, 45.0f, 110);
  coldMorning.CalculateHourlyTemp(30.0f, 15.0f, 28.0f, 10.0f, 45.0f, 110);
  for (int h = 1; h <= 24; ++h) {
    // The third argument (the previous day's maximum) moves only the hours before sunrise; the
    // fourth (the next day's minimum) moves only the hours after the peak at 14.
    EXPECT_EQ(h < 5, base.GetHourlyT(h) != warmEve.GetHourlyT(h)) << h;
    EXPECT_EQ(h > 14, base.GetHourlyT(h) != coldMorning.GetHourlyT(h)) << h;
  }
}

TEST(HourlyTemperature, EquatorSunriseIsSix) {
  clsHourlyMeteoGenerator g;
  g.CalculateHourlyTemp(30.0f, 15.0f, 28.0f, 17.0f, 0.0f, 200);
  EXPECT_EQ(g.GetHourlyT(6), 15.0f);
  // A sunrise at 6 stretches the night cosine over 16 hours instead of 15.
  EXPECT_NEAR(g.GetHourlyT(1), 17.88879, 1e-4);   // 6.5 cos(pi 11/16) + 21.5
  EXPECT_NEAR(g.GetHourlyT(20), 25.98744, 1e-4);  // 6.5 cos(pi 6/16) + 23.5
  EXPECT_THROW(g.GetHourlyT(25), std::out_of_range);
}

TEST(HourlyWeather, RadiationSplitAndNightHours) {
  clsHourlyMeteoGenerator g;
  // Arguments are sunrise 6, sunset 18, a daily radiation of 400, wind 2.5, the equator and day
  // 80.
  g.WTHR(6, 18, 30.0f, 29.0f, 31.0f, 20.0f, 19.0f, 21.0f, 400.0f, 0.0f, 2.5f, 0.0f, 80);
  double sum = 0.0;
  for (int h = 1; h <= 24; ++h) {
    const float r = g.GetWTHRhourlyRadCal(h);
    sum += r;
    EXPECT_GE(r, 0.0f);
    EXPECT_NEAR(g.GetWTHRhourlyRadDirCal(h) + g.GetWTHRhourlyRadDifCal(h), r, 1e-3) << h;
    if (h <= 6 || h > 18) {
      EXPECT_EQ(r, 0.0f) << h;
    }
    EXPECT_EQ(g.GetWTHRhourlyT(h), g.GetHourlyT(h));
    // Every hour gets the day's wind speed.
    EXPECT_EQ(g.GetWTHRhourlyWindSpeed(h), 2.5f) << h;
  }
  // The hourly shares add back to the daily total within 1%.
  EXPECT_NEAR(sum, 400.0, 4.0);
}

TEST(HourlyWeather, FullTransmissivityHasNoDiffuseLight) {
  const float P = 1056.78992f;  // the day's potential radiation in cal/cm2 at 45 N, worked out
  clsHourlyMeteoGenerator g;
  // Giving the actual radiation equal to the potential makes the sky fully clear, so each hour's
  // radiation is all direct and equals its potential share.
  g.WTHR(4, 20, 30.0f, 29.0f, 31.0f, 20.0f, 19.0f, 21.0f, P, P, 2.0f, 45.0f, 172);
  for (int h = 1; h <= 24; ++h) {
    EXPECT_NEAR(g.GetWTHRhourlyRadDifCal(h), 0.0, 1e-4) << h;
    EXPECT_EQ(g.GetWTHRhourlyPotRadCal(h), g.GetWTHRhourlyRadCal(h)) << h;
  }
}

TEST(HourlyWeather, PolarDayAndNightStayFinite) {
  // At 70 N the sun does not set around day 172 and does not rise around day 355; the hourly
  // values must stay finite in both cases.
  for (int doy : {172, 355}) {
    clsHourlyMeteoGenerator g;
    g.WTHR(1, 23, 10.0f, 9.0f, 11.0f, 2.0f, 1.0f, 3.0f, 200.0f, 0.0f, 1.0f, 70.0f, doy);
    double sum = 0.0;
    for (int h = 1; h <= 24; ++h) {
      EXPECT_TRUE(std::isfinite(g.GetWTHRhourlyRadCal(h))) << doy << " " << h;
      EXPECT_TRUE(std::isfinite(g.GetWTHRhourlyUnidRel(h))) << doy << " " << h;
      sum += g.GetWTHRhourlyRadCal(h);
    }
    if (doy == 355) {
      EXPECT_EQ(sum, 0.0);  // the sun never rises: no hourly radiation
    }
  }
}

TEST(HourlyWeather, HumidityCurvesAroundSunriseAndSunset) {
  // L and T are the sunrise and sunset hours handed to WTHR.
  const int L = 6, T = 18;
  const float tmax = 30.0f, tmin = 15.0f;
  clsHourlyMeteoGenerator g;
  g.WTHR(L, T, tmax, 29.0f, 31.0f, tmin, 14.0f, 16.0f, 400.0f, 0.0f, 2.0f, 0.0f, 80);
  // Worked out from the night curve N and the day curve D (real sunrise at 6 on
  // the equator): N before sunrise and after sunset, (N(L) + D(L + 2)) / 2 the
  // hour after sunrise, D through the day, (N(T - 1) + D(T - 3)) / 2 at sunset.
  const struct {
    int hour;
    double RH;
  } hours[] = {{3, 95.745285}, {L, 100.0}, {L + 1, 78.260437}, {12, 46.736187}, {T, 55.0945053}, {22, 78.2102585}};
  for (const auto& h : hours) EXPECT_NEAR(g.GetWTHRhourlyUnidRel(h.hour), h.RH, 1e-3) << h.hour;
}

}  // namespace
}  // namespace qelm::engine
