/*
 * Unit tests that fix the numbers clsMeteo gives: sunrise, sunset and day length from latitude and
 * day of year, the arc functions at and beyond their domain, the vapour-pressure and evaporation
 * forms, cloud cover from a radiation ratio, the day-of-year calendar and the sun's position. Each
 * case builds a fresh clsMeteo, calls one calculating method and reads the results back through
 * getters, so every expectation rests on the state that call leaves behind. A bisection helper
 * finds latitudes whose day length is exactly 13 or 15 hours, so that the rounding of half hours
 * can be tested.
 */
#include "main/engine/clsMeteo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelm::engine {
namespace {

TEST(MeteoSunrise, SummerSolsticeAt45North) {
  clsMeteo m;
  m.CalculateSunRiseAndSunsetHour(45.0f, 172);
  // delta = 0.4093 sin(2pi/365*456) = 0.40929; ws = acos(-tan45 tan delta) = 2.01950; L = ws*24/pi
  EXPECT_NEAR(m.GetSolarDeclination(), 0.40929, 1e-4);
  EXPECT_NEAR(m.GetDaylightTimeFactor(), 2.01950, 1e-4);
  EXPECT_NEAR(m.GetDaylenght(), 15.43, 0.01);
  // Half of 15.43 h is 7.715 h, so sunrise falls at 12 − 7.715 = 4.285 and sunset at 19.715; the
  // exact comparisons show both are rounded to whole hours, here 4 and 20.
  EXPECT_EQ(m.GetSunriseHour(), 4.0f);
  EXPECT_EQ(m.GetSunsetHour(), 20.0f);
}

TEST(MeteoSunrise, WinterSolsticeAt45North) {
  clsMeteo m;
  m.CalculateSunRiseAndSunsetHour(45.0f, 355);
  // Half of 8.57 h is 4.285 h, so sunrise at 7.715 and sunset at 16.285 round to 8 and 16.
  EXPECT_NEAR(m.GetDaylenght(), 8.57, 0.01);
  EXPECT_EQ(m.GetSunriseHour(), 8.0f);
  EXPECT_EQ(m.GetSunsetHour(), 16.0f);
}

TEST(MeteoSunrise, EquatorHasTwelveHourDaysAllYear) {
  for (int doy : {1, 80, 172, 265, 355}) {
    clsMeteo m;
    m.CalculateSunRiseAndSunsetHour(0.0f, doy);
    // With latitude 0, tan(lat) is 0, so the factor is acos(0) = pi/2 whatever the declination,
    // and pi/2 · 24/pi gives 12 hours, with sunrise at 6 and sunset at 18.
    EXPECT_NEAR(m.GetDaylightTimeFactor(), clsMeteo::Pi / 2, 1e-6) << doy;
    EXPECT_NEAR(m.GetDaylenght(), 12.0, 1e-5) << doy;
    EXPECT_EQ(m.GetSunriseHour(), 6.0f) << doy;
    EXPECT_EQ(m.GetSunsetHour(), 18.0f) << doy;
  }
}

// Here −tan(lat)·tan(delta) leaves [−1, 1]; at 70 degrees, for example, 2.747 · 0.434 ≈ 1.19. A
// fresh object is expected to report a day length of 0, sunrise and sunset both at 12, and a
// finite factor.
TEST(MeteoSunrise, PolarLatitudesKeepPreviousDayLengthAndStayFinite) {
  for (float lat : {66.5f, -66.5f, 70.0f, -80.0f}) {
    clsMeteo m;
    m.CalculateSunRiseAndSunsetHour(lat, 172);
    EXPECT_EQ(m.GetDaylenght(), 0.0f) << lat;
    EXPECT_EQ(m.GetSunriseHour(), 12.0f) << lat;
    EXPECT_EQ(m.GetSunsetHour(), 12.0f) << lat;
    EXPECT_TRUE(std::isfinite(m.GetDaylightTimeFactor())) << lat;
  }
  // CalculateDayLenght alone: a polar call made after a valid one must leave the earlier day
  // length untouched, so the 0 seen above is a fresh object's value kept.
  clsMeteo m;
  m.CalculateDayLenght(45.0f, 172);
  const float before = m.GetDaylenght();
  m.CalculateDayLenght(70.0f, 10);
  EXPECT_EQ(m.GetDaylenght(), before);
}

// Smallest latitude (0..60 N) whose day length on day d reaches the given hours.
float latitudeReaching(float hours, int d) {
  // Bisection on float latitudes, which relies on day length growing with latitude on the given
  // day of northern summer: hi always reaches the wanted hours and lo never does.
  float lo = 0.0f, hi = 60.0f;
  auto length = [d](float lat) {
    clsMeteo m;
    m.CalculateDayLenght(lat, d);
    return m.GetDaylenght();
  };
  // Stops once lo and hi are adjacent floats, so hi is the first representable latitude whose
  // computed length reaches the target.
  while (std::nextafter(lo, hi) < hi) {
    const float mid = lo + (hi - lo) / 2;
    // A midpoint that rounding lands on an end would make no progress and loop forever, so the
    // loop ends there instead.
    if (mid <= lo || mid >= hi) break;
    (length(mid) >= hours ? hi : lo) = mid;
  }
  return hi;
}

TEST(MeteoSunrise, HalfHoursRoundToTheEvenHour) {
  // A day of exactly 13 h: sunrise 5.5 and sunset 18.5 go to 6 and 18;
  // one of exactly 15 h: 4.5 and 19.5 go to 4 and 20.
  struct Case {
    float hours;
    float sunrise, sunset;
  };
  for (const Case c : {Case{13.0f, 6.0f, 18.0f}, Case{15.0f, 4.0f, 20.0f}}) {
    const float lat = latitudeReaching(c.hours, 150);
    clsMeteo m;
    m.CalculateSunRiseAndSunsetHour(lat, 150);
    // Bisection only meets the target exactly if the float day length hits it; the ASSERT ends the
    // case when it does not, rather than testing rounding on a different length.
    ASSERT_EQ(m.GetDaylenght(), c.hours) << lat;
    EXPECT_EQ(m.GetSunriseHour(), c.sunrise) << lat;
    EXPECT_EQ(m.GetSunsetHour(), c.sunset) << lat;
  }
}

// ArCos is clamped: arguments at or above 1 give 0, and at or below −1 give Pi. ArcSin gives 0
// outside [−1, 1] and ±pi/2 as a float exactly at ±1.
TEST(MeteoTrig, ArcFunctionsAreClampedToTheirDomain) {
  EXPECT_EQ(clsMeteo::ArCos(1.0f), 0.0f);
  EXPECT_EQ(clsMeteo::ArCos(1.2f), 0.0f);
  EXPECT_FLOAT_EQ(clsMeteo::ArCos(-1.0f), static_cast<float>(clsMeteo::Pi));
  EXPECT_FLOAT_EQ(clsMeteo::ArCos(-3.0f), static_cast<float>(clsMeteo::Pi));
  EXPECT_NEAR(clsMeteo::ArCos(0.5f), clsMeteo::Pi / 3, 1e-6);
  EXPECT_EQ(clsMeteo::ArcSin(1.5f), 0.0f);
  EXPECT_EQ(clsMeteo::ArcSin(-1.5f), 0.0f);
  EXPECT_EQ(clsMeteo::ArcSin(0.0f), 0.0f);
  EXPECT_EQ(clsMeteo::ArcSin(1.0f), 1.5707964f);
  EXPECT_EQ(clsMeteo::ArcSin(-1.0f), static_cast<float>(-1.5707963267949));
  EXPECT_NEAR(clsMeteo::ArcSin(0.5f), clsMeteo::Pi / 6, 1e-6);
}

TEST(MeteoVapour, SaturationForms) {
  clsMeteo m;
  EXPECT_NEAR(m.es1(20.0f), 23.40, 0.005);
  EXPECT_NEAR(m.es1(0.0f), 6.123, 0.001);
  // Below 0 degrees the formula is taken at 0; just above 0 it is not.
  for (const float frost : {-5.0f, -0.01f}) EXPECT_EQ(m.es1(frost), m.es1(0.0f)) << frost;
  EXPECT_NEAR(m.es1(0.5f), 6.349, 0.001);
  EXPECT_NEAR(m.Es(10.0f), 11.24, 0.005);  // a = 7.5
  EXPECT_NEAR(m.Es(20.0f), 23.21, 0.005);  // a = 8.5
  EXPECT_NEAR(m.ea1(20.0f, 50.0f), 11.70, 0.005);
  EXPECT_NEAR(m.QS(20.0f, 1013.0f), 14.374, 0.002);
  EXPECT_NEAR(m.Gamma(), 66.806, 0.001);
  // Delta is checked as the one-degree difference es1(T) − es1(T − 1).
  EXPECT_NEAR(m.Delta(20.0f), m.es1(20.0f) - m.es1(19.0f), 1e-5);
  EXPECT_EQ(m.Delta(-0.5f), 0.0f);  // both ends frozen to 0 degrees
  EXPECT_NEAR(m.Hu_Ora(0.0f), 26666.666, 0.01);
  // The values at 0 and 1, together with 26666.666 · 2.08 for 2 in the comment below, match
  // 26666.666 · (1 + 0.54 · argument).
  EXPECT_NEAR(m.Hu_Ora(1.0f), 26666.666 * 1.54, 0.01);
}

TEST(MeteoVapour, EvaporationAndLongWave) {
  clsMeteo m;
  // es1(20) = 23.3997, delta = es1(20)-es1(19), gamma/100 = 0.66806, f = 26666.666*2.08
  m.Calculate_EVAP(60.0f, 2.0f, 20.0f, 0.5e6f);
  EXPECT_NEAR(m.GetEVAP(), 0.240462, 1e-5);
  m.RL_BRUNT(20.0f, 50.0f, 0.0f);
  EXPECT_NEAR(m.GetRL(), -119.704, 0.01);
  m.RL_BRUNT(20.0f, 50.0f, 1.0f);
  // RL_BRUNT's third argument scales the result: 0 keeps −119.704, and 1 leaves 0.15 of it.
  EXPECT_NEAR(m.GetRL(), -119.704 * 0.15, 0.01);
}

TEST(MeteoCloud, CoverFromRadiationRatio) {
  struct Case {
    float ground, max, cover;
  };
  // Cover depends on the ratio ground/max alone (15/30 gives the same as 0.5/1). A ratio of 0.75
  // or more gives 0, 0.2 gives 1, and 1.2 is held at 0.
  for (const Case c : {Case{0.75f, 1.0f, 0.0f}, Case{0.5f, 1.0f, 0.5f}, Case{0.2f, 1.0f, 1.0f}, Case{1.2f, 1.0f, 0.0f},
                       Case{15.0f, 30.0f, 0.5f}}) {
    clsMeteo m;
    m.StimaCoperturaNuvolosa(c.ground, c.max, 100);
    EXPECT_NEAR(m.GetCopNuv(), c.cover, 1e-6) << c.ground << "/" << c.max;
  }
  clsMeteo dark;
  dark.StimaCoperturaNuvolosa(0.0f, 0.0f, 1);
  // A zero maximum still gives a defined cover of 1.
  EXPECT_EQ(dark.GetCopNuv(), 1.0f);
}

TEST(MeteoCalendar, DayOfYearToMonthAndDay) {
  struct Case {
    int doy, month, day;
  };
  // The calendar has no leap day: day 59 is 28 February and day 60 is 1 March.
  for (const Case c : {Case{1, 1, 1}, Case{31, 1, 31}, Case{32, 2, 1}, Case{59, 2, 28}, Case{60, 3, 1},
                       Case{192, 7, 11}, Case{273, 9, 30}, Case{365, 12, 31}}) {
    clsMeteo m;
    m.DOYtoMMeGG(c.doy);
    EXPECT_EQ(m.GetMM(), c.month) << c.doy;
    EXPECT_EQ(m.GetGG(), c.day) << c.doy;
  }
  clsMeteo m;
  m.DOYtoMMeGG(60);
  // Day 366 changes nothing, so the month and day from the day-60 call (3 and 1) remain.
  m.DOYtoMMeGG(366);
  EXPECT_EQ(m.GetMM(), 3);
  EXPECT_EQ(m.GetGG(), 1);
}

TEST(MeteoSunPosition, DayNumber) {
  clsMeteo m;
  EXPECT_EQ(m.n2(1981, 1, 1, 0), 1.0f);
  EXPECT_EQ(m.n2(2005, 6, 21, 12), 8938.5f);
  EXPECT_EQ(m.n2(2005, 1, 1, 0), 8767.0f);
}

TEST(MeteoSunPosition, ElevationAtNoonAndMidnight) {
  clsMeteo m;
  // 45 deg N on 21 June at 12 h (longitude 0): about 90 - 45 + 23.4 degrees.
  m.ELEV_AZIMUT(45.0f, 172, 12, 0.0f);
  EXPECT_NEAR(m.GetElevaz(), 68.4, 1.0);
  // ELEV_AZIMUT also sets the month and day for the day of year it is given.
  EXPECT_EQ(m.GetMM(), 6);
  EXPECT_EQ(m.GetGG(), 21);
  m.ELEV_AZIMUT(45.0f, 172, 0, 0.0f);
  EXPECT_LT(m.GetElevaz(), 0.0f);
  // Degrees and minutes: 45.30 is 45.5 degrees, half a degree lower sun at noon.
  clsMeteo dm;
  dm.ELEV_AZIMUT(45.30f, 172, 12, 0.0f);
  clsMeteo deg45;
  deg45.ELEV_AZIMUT(45.0f, 172, 12, 0.0f);
  EXPECT_NEAR(dm.GetElevaz(), deg45.GetElevaz() - 0.5, 0.02);
}

// On the equator the azimuth must stay finite and lie within 0.2 of its value at 0.06 (0 degrees 6
// minutes), in the morning, at noon and in the afternoon.
TEST(MeteoSunPosition, AzimuthOnTheEquatorIsFiniteAndContinuous) {
  for (int hour : {7, 9, 12, 15, 17}) {
    clsMeteo eq;
    eq.ELEV_AZIMUT(0.0f, 100, hour, 0.0f);
    clsMeteo near;
    near.ELEV_AZIMUT(0.06f, 100, hour, 0.0f);  // 0 deg 6 min
    EXPECT_TRUE(std::isfinite(eq.GetAzimut())) << hour;
    EXPECT_NEAR(eq.GetAzimut(), near.GetAzimut(), 0.2) << hour;
  }
}

}  // namespace
}  // namespace qelm::engine
