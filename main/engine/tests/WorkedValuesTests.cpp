// The engine's formulas against values worked out independently of its code:
// main/engine/tests/worked_values.py types each formula from its mathematical
// statement and prints these tables (each is marked with the name it prints
// under). Results must match bit for bit: a formula's order of operations and
// its 32-bit roundings are part of the model, so a reordered expression or a
// missing rounding shows here.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "main/engine/PMETClass.h"
#include "main/engine/Soil.h"
#include "main/engine/clsBLAST.h"
#include "main/engine/clsCalculateSterility.h"
#include "main/engine/clsDRAL.h"
#include "main/engine/clsDRALcanopy.h"
#include "main/engine/clsHourlyMeteoGenerator.h"
#include "main/engine/clsMeteo.h"

namespace qelm::engine {
namespace {

// Runs each engine calculation on fixed tables of inputs and requires every reported result to
// equal the tabled value exactly, because EXPECT_EQ compares floats and doubles with == and allows
// no tolerance. Most tests build a fresh engine object for each row, make one computing call, then
// read the results back through getters after that call. The soil and canopy tests number layers
// from 1 when they pass inputs and read outputs. The BLAST test keeps one model for a whole season
// and feeds each day's outputs back as the next day's inputs, so its rows only make sense in
// order. The values streamed after each check only label the failing row.
TEST(WorkedValues, SunriseChain) {
  // One row: a latitude in degrees and a day of the year go in, and the three values clsMeteo
  // reports after the sunrise calculation come out.
  struct Case {
    float lat;
    int day;
    // Mirror dates check each other: at 45 degrees, days 172 and 355 expect declinations of
    // +0.4092962 and -0.4092962 and day lengths of 15.427816 and 8.572184, which add to 24.
    float declination, daylightFactor, dayLength;
  };
  // The rows cover both hemispheres, the equator, high latitudes (60.2 and -65.9) and the first
  // and last day of the year.
  const Case cases[] = {
      // worked_values.py: sunrise
      // clang-format off
      {45.0f, 172, 0.4092962f, 2.0194964f, 15.427816f},
      {45.0f, 355, -0.4092962f, 1.1220962f, 8.572184f},
      {0.0f, 80, -0.007045427f, 1.5707964f, 12.0f},
      {-33.9f, 15, -0.37124076f, 1.8354685f, 14.021947f},
      {60.2f, 200, 0.36348185f, 2.2972016f, 17.549328f},
      {-65.9f, 300, -0.2405805f, 2.1513019f, 16.434736f},
      {12.5f, 1, -0.40164873f, 1.4764944f, 11.279587f},
      {38.0f, 365, -0.40294513f, 1.2312727f, 9.406231f},
      // clang-format on
  };
  for (const Case& c : cases) {
    // A new clsMeteo for each row, so nothing stored by one row's call can reach the next.
    clsMeteo m;
    // The three getters below are read only after this call, which fills them for this latitude
    // and day.
    m.CalculateSunRiseAndSunsetHour(c.lat, c.day);
    EXPECT_EQ(m.GetSolarDeclination(), c.declination) << c.lat << " " << c.day;
    // The day length is the daylight factor scaled by 24/pi: at the equator 1.5707964 gives 12.0,
    // and at 45 degrees on day 172, 2.0194964 x 24/pi gives 15.427816.
    EXPECT_EQ(m.GetDaylightTimeFactor(), c.daylightFactor) << c.lat << " " << c.day;
    EXPECT_EQ(m.GetDaylenght(), c.dayLength) << c.lat << " " << c.day;
  }
}

// Checks the sun-position helpers one at a time on a single const clsMeteo. Because every call
// goes through a const object, m2, V2, L2, Alfa and T_2 are const members, and the shared object
// carries nothing from one row to the next.
TEST(WorkedValues, SunPositionSubCalculations) {
  const clsMeteo m;
  const struct {
    // In the second row the result crosses zero (-9.2081986e-10), so any change in rounding there
    // shows at once as a different value.
    float dayNumber, meanAnomaly;
  } anomalies[] = {
      // worked_values.py: meanAnomaly
      // clang-format off
      {0.0f, -0.053012475f},
      {3.0817678f, -9.2081986e-10f},
      {8767.0f, 150.75665f},
      {8938.5f, 153.70679f},
      {12345.25f, 212.3096f},
      {19999.0f, 343.96918f},
      // clang-format on
  };
  // Only a day number goes into m2, with no year or hour, unlike the four calls below.
  for (const auto& a : anomalies) EXPECT_EQ(m.m2(a.dayNumber), a.meanAnomaly) << a.dayNumber;

  // Year 2005; January and February take the other branch of the day number,
  // and the hour angle changes form with the sign of sin(longitude).
  struct Case {
    // day is the day of the year of month and dayOfMonth in 2005, for example 31 + 14 = 45 for 14
    // February and 31 + 28 + 31 + 10 = 100 for 10 April. Alfa and T_2 take both forms, so the two
    // must describe the same date.
    int day, month, dayOfMonth, hour;
    // V2 is compared with a double; the other three results are compared with floats.
    double trueAnomaly;
    // The expected hour angles include 386.12747, -0.54636 and -89.73015, so the result must match
    // exactly as computed, even outside 0 to 360.
    float longitude, rightAscension, hourAngle;
  };
  const Case cases[] = {
      // worked_values.py: sunPosition
      // clang-format off
      {10, 1, 10, 8, 7.154461579798864, 5.064618f, 68.141014f, 297.93567f},
      {45, 2, 14, 14, 42.95446579394532, 5.689475f, 31.588854f, 386.12747f},
      {100, 4, 10, 12, 97.688682130517, 6.6448126f, 19.330742f, -0.54636f},
      {172, 6, 21, 0, 166.70357530589297, 7.8494086f, 89.71442f, 179.54352f},
      {172, 6, 21, 18, 167.41935987234007, 7.8619018f, 90.494606f, 89.502556f},
      {250, 9, 7, 6, -118.31544240150856, 2.8749523f, 166.11472f, -89.73015f},
      {300, 10, 27, 23, -68.41440680037617, 3.7459314f, 147.42975f, 168.67717f},
      {360, 12, 26, 12, -8.226772989503408, 4.7964525f, 84.75078f, 359.8026f},
      // clang-format on
  };
  for (const Case& c : cases) {
    // The year is held at 2005, a year with a 28-day February, which the day numbers above follow.
    EXPECT_EQ(m.V2(2005, c.month, c.dayOfMonth, c.hour), c.trueAnomaly) << c.day << " " << c.hour;
    EXPECT_EQ(m.L2(2005, c.month, c.dayOfMonth, c.hour), c.longitude) << c.day << " " << c.hour;
    // Alfa takes the hour before the trailing 0.0f and T_2 takes it after. Because int and float
    // convert into each other silently, swapping the two would still compile and only fail here.
    EXPECT_EQ(m.Alfa(c.day, 2005, c.month, c.dayOfMonth, c.hour, 0.0f), c.rightAscension) << c.day << " " << c.hour;
    EXPECT_EQ(m.T_2(c.day, 2005, c.month, c.dayOfMonth, 0.0f, c.hour), c.hourAngle) << c.day << " " << c.hour;
  }
}

// ELEV_AZIMUT takes a latitude, a day and an hour, and its results are read back through GetElevaz
// and GetAzimut.
TEST(WorkedValues, ElevationAndAzimuth) {
  // Latitudes in degrees and minutes (45.30 is 45 degrees 30 minutes); hours up
  // to noon take the azimuth's other branch.
  struct Case {
    float lat;
    int day, hour;
    // Negative elevations, such as -0.41137192 at -5.3 degrees at hour 18 and -2.7885842 at 60.1
    // degrees at hour 22, are expected as computed, so a sun below the horizon is not raised to 0.
    float elevation, azimuth;
  };
  // At 45.3 on day 172, hour 10 gives azimuth 301.6465 and hour 15 gives 73.71854, one row on each
  // side of noon.
  const Case cases[] = {
      // worked_values.py: elevation
      // clang-format off
      {45.3f, 172, 10, 56.99103f, 301.6465f},
      {45.3f, 172, 15, 47.928337f, 73.71854f},
      {-33.45f, 15, 12, 77.35163f, 190.50435f},
      {10.05f, 300, 8, 29.743671f, 290.7344f},
      {52.0f, 80, 13, 36.69228f, 16.57405f},
      {-5.3f, 200, 18, -0.41137192f, 111.0831f},
      {38.59f, 1, 12, 27.934172f, 359.00122f},
      {60.1f, 172, 22, -2.7885842f, 152.31042f},
      // clang-format on
  };
  for (const Case& c : cases) {
    clsMeteo m;
    m.ELEV_AZIMUT(c.lat, c.day, c.hour, 0.0f);
    EXPECT_EQ(m.GetElevaz(), c.elevation) << c.lat << " " << c.day << " " << c.hour;
    EXPECT_EQ(m.GetAzimut(), c.azimuth) << c.lat << " " << c.day << " " << c.hour;
  }
}

// Named for the left-to-right order of its divisions: in floating point, a/b/c and a/(b*c) can
// differ in their last bits, and these exact checks would catch that.
TEST(WorkedValues, EvaporationDividesLeftToRight) {
  // A temperature below 0 enters the vapour pressures as 0.
  struct Case {
    // The rows include negative net radiation (-0.3 still gives 0.0061944216), calm air with no
    // radiation (0.038651995, not 0) and a temperature of -3.
    float RH, wind, T, Rn, evaporation;
  };
  const Case cases[] = {
      // worked_values.py: evaporation
      // clang-format off
      {60.0f, 2.0f, 25.0f, 1.5f, 0.11451789f},
      {95.0f, 0.5f, 12.0f, -0.3f, 0.0061944216f},
      {30.0f, 6.0f, 38.0f, 2.8f, 0.5142255f},
      {80.0f, 3.0f, -3.0f, 0.4f, 0.052274544f},
      {50.0f, 0.0f, 0.5f, 0.0f, 0.038651995f},
      {72.5f, 1.2f, 18.3f, 0.95f, 0.053195786f},
      // clang-format on
  };
  for (const Case& c : cases) {
    clsMeteo m;
    // The result is read back only through GetEVAP.
    m.Calculate_EVAP(c.RH, c.wind, c.T, c.Rn);
    EXPECT_EQ(m.GetEVAP(), c.evaporation) << c.RH << " " << c.wind << " " << c.T << " " << c.Rn;
  }
}

// Named for the canopy's single-precision working arrays. Every layer temperature is checked as a
// float down to its last bit, alongside the balance terms.
TEST(WorkedValues, CanopyWorkingArraysAreSingle) {
  // Sun up and down, one to six layers, no radiation at all (no latent heat).
  struct Case {
    // Hour 23 and the hour-6 row put the sun below or near the horizon, where Rs is 0 or small
    // (6321.565).
    int hour;
    float LAI, ET, height, radiation, T, RH, wind, cloud;
    // Indices up to layers are written into previous, which has kMaxLayers + 1 entries, so layers
    // must not exceed clsDRALcanopy::kMaxLayers; the rows use 1 to 6.
    int layers;
    float lat;
    int day;
    // Last hour's layer temperatures, one per layer. The copy loop reads exactly layers entries,
    // so a shorter vector would be read out of range.
    std::vector<float> previous;
    // Where Rs is 0, the residual equals the radiation given: 5000 in gives 5000 left, and 0 in
    // gives 0 left.
    float residual, Rs, RLfin, LE;
    std::vector<float> Tcan;
  };
  const Case cases[] = {
      // worked_values.py: canopy
      // clang-format off
      {12, 3.5f, 0.45f, 45.5f, 2100000.0f, 29.0f, 65.0f, 2.5f, 0.2f, 4, 45.0f, 200, {30.0f, 29.5f, 28.0f, 27.2f},
       424617.22f, 593674.0f, -92958.22f, -132463.36f, {29.120943f, 29.152094f, 29.156956f, 29.16383f}},
      {9, 6.2f, 0.3f, 60.0f, 1200000.0f, 24.0f, 80.0f, 1.1f, 0.6f, 6, 38.5f, 180, {24.0f, 24.5f, 23.0f, 23.5f, 22.0f,
       22.5f}, 118887.1f, 310892.0f, -62308.85f, -38275.816f, {23.944529f, 24.009497f, 24.02811f, 24.046711f, 24.04746f,
       24.048925f}},
      {15, 0.8f, 0.2f, 10.0f, 2500000.0f, 31.0f, 50.0f, 3.5f, 0.0f, 1, 20.0f, 120, {33.0f}, 1872148.5f, 505432.75f,
       -284259.03f, -490000.0f, {29.83826f}},
      {23, 4.0f, 0.02f, 40.0f, 5000.0f, 18.0f, 95.0f, 0.8f, 0.9f, 4, 45.0f, 200, {18.0f, 18.5f, 19.0f, 19.5f}, 5000.0f,
       0.0f, -35105.363f, -0.0f, {17.791895f, 17.851803f, 17.894585f, 17.925106f}},
      {11, 4.0f, 0.4f, 40.0f, 0.0f, 26.0f, 70.0f, 1.5f, 0.5f, 4, 45.0f, 200, {26.0f, 26.5f, 27.0f, 27.5f}, 0.0f, 0.0f,
       -80016.96f, 0.0f, {25.653591f, 25.754955f, 25.826937f, 25.877989f}},
      {6, 2.5f, 0.05f, 30.0f, 150000.0f, 16.0f, 90.0f, 0.4f, 0.3f, 3, 44.2f, 230, {15.5f, 16.0f, 16.5f}, 124609.33f,
       6321.565f, -128826.44f, -33893.617f, {14.491829f, 14.587267f, 14.617997f}},
      // clang-format on
  };
  for (const Case& c : cases) {
    // CANOPY reads previous from index 1, so slot 0 stays 0, and so do the slots past this row's
    // layer count.
    std::vector<float> previous(clsDRALcanopy::kMaxLayers + 1, 0.0f);
    for (int i = 1; i <= c.layers; ++i) previous[i] = c.previous[i - 1];
    clsDRALcanopy canopy;
    // The used layer count and the maximum are passed side by side; the trailing 0.0f is the same
    // in every row.
    canopy.CANOPY(c.hour, c.LAI, c.ET, c.height, c.radiation, c.T, c.RH, c.wind, c.cloud, c.layers,
                  clsDRALcanopy::kMaxLayers, c.lat, c.day, previous, 0.0f);
    EXPECT_EQ(canopy.GetTRHresidua(), c.residual) << c.hour;
    EXPECT_EQ(canopy.GetRs(), c.Rs) << c.hour;
    EXPECT_EQ(canopy.GetRLfin(), c.RLfin) << c.hour;
    // EXPECT_EQ compares with ==, so the -0.0f expected in the hour-23 row also matches +0.0f; the
    // sign of a zero is not checked.
    EXPECT_EQ(canopy.GetLE(), c.LE) << c.hour;
    // GetTcan is numbered from 1, like previous.
    for (int i = 1; i <= c.layers; ++i) EXPECT_EQ(canopy.GetTcan(i), c.Tcan[i - 1]) << c.hour << " layer " << i;
  }
}

// Builds a single layer 1 from texture, carbon and bulk density, then reads its hydraulic
// parameters back through soil.Layer(1). No water balance is run.
TEST(WorkedValues, SoilEstimatesAndStartingWater) {
  // Alpha, n, saturation and conductivity estimated (field capacity 0.3 given);
  // the starting water is handed over as (FC - WP + WP) x fraction x thickness.
  struct Case {
    double clay, sand, carbon, BD, WP, start, thick;
    // swc is what SWCdaily reports right after initialisation.
    double alpha, n, sat, ksat, swc;
  };
  // Each expected swc is 0.3 x start whatever the thickness: rows 1 (thickness 300) and 3
  // (thickness 500) give 0.3 and 0.36. Row 5 expects 0.22499999999999998, the double result, not
  // 0.225.
  const Case cases[] = {
      // worked_values.py: soilEstimates
      // clang-format off
      {20.0, 30.0, 1.2, 1.35, 0.08, 1.0, 300.0, 0.028807539910000533, 1.203663219067004, 0.4501516973215023,
       25.36744546655662, 0.3},
      {35.0, 25.0, 1.2, 1.35, 0.1, 0.5, 150.0, 0.03430968712804616, 1.1380556449362986, 0.45996938481758576,
       30.288193433725755, 0.15},
      {40.0, 20.0, 0.5, 1.5, 0.11, 1.2, 500.0, 0.027938517292265232, 1.1239853450297352, 0.4202718367245572,
       19.816833768440585, 0.36},
      {8.0, 42.0, 2.8, 1.15, 0.06, 0.0, 80.0, 0.027765065138321613, 1.246532563683564, 0.5004367146175025,
       27.94990570934714, 0.0},
      {44.0, 6.0, 0.35, 1.58, 0.12, 0.75, 220.0, 0.0158643585971152, 1.1082284746902, 0.3985655502373933,
       8.842903277755914, 0.22499999999999998},
      // clang-format on
  };
  for (const Case& c : cases) {
    Soil soil;
    soil.SoilInitVal(1,
                     SoilLayerInput{c.thick, c.BD, c.carbon, c.clay, c.sand, -1, -1, -1, 0.3, c.WP, -1, -1, c.start});
    // A const reference into soil, read only while soil is still alive.
    const SoilLayer& L = soil.Layer(1);
    EXPECT_EQ(L.Alpha(), c.alpha) << c.clay << " " << c.sand;
    EXPECT_EQ(L.n(), c.n) << c.clay << " " << c.sand;
    EXPECT_EQ(L.ThetaSat(), c.sat) << c.clay << " " << c.sand;
    EXPECT_EQ(L.ksat(), c.ksat) << c.clay << " " << c.sand;
    // Row 4, with a start of 0.0, expects exactly 0.0.
    EXPECT_EQ(soil.SWCdaily(1), c.swc) << c.clay << " " << c.sand;
  }
}

TEST(WorkedValues, InfiltrationOfTheFirstHour) {
  // Hour 1 has no input, evaporation or transpiration: the pond loses what
  // infiltrates, and no more than it holds.
  struct Case {
    // Only the starting pond, the conductivity, the thickness and the starting fraction vary; the
    // rest of the layer is fixed in the call below.
    double pond, ksat, thick, start, pondAfter;
  };
  // Rows 2 and 5 (a pond of 0.5 over ksat 40, and 2.0 over ksat 35) expect exactly 0.0, so the
  // pond is emptied but never driven below zero. Row 3, with ksat 0.05, loses only about 9e-5.
  const Case cases[] = {
      // worked_values.py: infiltration
      // clang-format off
      {50.0, 5.0, 150.0, 0.8, 49.96692738063248},
      {0.5, 40.0, 60.0, 0.3, 0.0},
      {120.0, 0.05, 300.0, 1.3, 119.99990987452598},
      {10.0, 12.0, 100.0, 1.0, 9.958164567338313},
      {2.0, 35.0, 50.0, 0.35, 0.0},
      // clang-format on
  };
  for (const Case& c : cases) {
    Soil soil;
    // A single layer, with alpha 0.02, n 1.5, residual 0.05, field capacity 0.2, wilting point
    // 0.07 and saturation 0.45 all given.
    soil.SoilInitVal(1, SoilLayerInput{c.thick, 1.4, 1.0, 20, 30, 0.02, 1.5, 0.05, 0.2, 0.07, 0.45, c.ksat, c.start});
    // The arguments are the input amount, the input hours, the starting pond, evaporation and
    // transpiration, in that order. The four zeros leave infiltration as the only change.
    soil.WaterBalanceDarcy(0, 0, c.pond, 0, 0);
    // OutW(t) is the pond at hour t; the water-balance table shows OutW(0) equal to the starting
    // pond.
    EXPECT_EQ(soil.OutW(1), c.pondAfter) << c.pond << " " << c.ksat;
  }
}

TEST(WorkedValues, HourlyTemperatures) {
  // Before sunrise, from sunrise to the peak at hour 14, and after it.
  struct Case {
    float Tmax, Tmin, TmaxYesterday, TminTomorrow, lat;
    int day;
    // Hours 1 to 24, stored at index hour - 1.
    std::array<float, 24> T;
  };
  // Every row peaks at exactly Tmax at hour 14 (index 13). The lowest value equals Tmin at an hour
  // that moves with latitude and day: hour 4 at 45 degrees on day 172, hour 6 at the equator on
  // day 80, and hour 7 in the other two rows.
  const Case cases[] = {
      // worked_values.py: hourlyTemperatures
      // clang-format off
      {30.0f, 15.0f, 28.0f, 17.0f, 45.0f, 172, {16.418095f, 15.6437025f, 15.162969f, 15.0f, 15.367076f, 16.432373f,
       18.09161f, 20.182373f, 22.5f, 24.817627f, 26.90839f, 28.567627f, 29.632923f, 30.0f, 29.837032f, 29.356298f,
       28.581905f, 27.552683f, 26.320244f, 24.946386f, 23.5f, 22.053614f, 20.679756f, 19.447317f}},
      {12.5f, 2.0f, 14.0f, -1.5f, 52.3f, 300, {5.3255696f, 4.384192f, 3.5659466f, 2.8986971f, 2.4051666f, 2.1021614f,
       2.0f, 2.5199134f, 3.9766786f, 6.081765f, 8.418235f, 10.523321f, 11.980086f, 12.5f, 12.380812f, 12.027306f,
       11.45152f, 10.673062f, 9.718443f, 8.620169f, 7.415641f, 6.1458783f, 4.8541217f, 3.5843592f}},
      {33.0f, 24.0f, 31.5f, 23.0f, 0.0f, 80, {25.66661f, 25.098349f, 24.631989f, 24.285452f, 24.072056f, 24.0f,
       24.342543f, 25.31802f, 26.777925f, 28.5f, 30.222075f, 31.68198f, 32.65746f, 33.0f, 32.903927f, 32.619396f,
       32.15735f, 31.535534f, 30.777851f, 29.913418f, 28.975452f, 28.0f, 27.024548f, 26.086582f}},
      {22.0f, 8.0f, 25.0f, 10.0f, -35.0f, 200, {12.711224f, 11.377605f, 10.218424f, 9.273154f, 8.573986f, 8.144729f,
       8.0f, 8.693218f, 10.6355715f, 13.442353f, 16.557646f, 19.36443f, 21.306782f, 22.0f, 21.897839f, 21.594833f,
       21.101303f, 20.434053f, 19.615808f, 18.67443f, 17.641977f, 16.55361f, 15.44639f, 14.358022f}},
      // clang-format on
  };
  for (const Case& c : cases) {
    clsHourlyMeteoGenerator g;
    // Fills the 24 values that GetHourlyT returns, numbered from 1.
    g.CalculateHourlyTemp(c.Tmax, c.Tmin, c.TmaxYesterday, c.TminTomorrow, c.lat, c.day);
    for (int h = 1; h <= 24; ++h) EXPECT_EQ(g.GetHourlyT(h), c.T[h - 1]) << c.lat << " " << c.day << " hour " << h;
  }
}

TEST(WorkedValues, SterilityOfADay) {
  // Both duration classes; a day with no hour below the threshold gives 0.
  struct Case {
    float Tmax, Tmin, TmaxYesterday, TminTomorrow, lat;
    int day;
    // Sensitivity, temperature threshold and development stage.
    float sensitivity, threshold, DVS;
    // Either 0 or 1. Rows 1 and 2 differ only here and give 0.018364822 and 0.25351873, so the
    // class alone changes the result about fourteenfold.
    int durationClass;
    // In row 5, Tmin (18) is already above the threshold (15), so no hour falls below it and the
    // result is exactly 0.0.
    float sterility;
  };
  const Case cases[] = {
      // worked_values.py: sterility
      // clang-format off
      {22.0f, 9.0f, 23.0f, 10.0f, 45.0f, 220, 1.0f, 15.0f, 0.7f, 0, 0.018364822f},
      {22.0f, 9.0f, 23.0f, 10.0f, 45.0f, 220, 1.0f, 15.0f, 0.7f, 1, 0.25351873f},
      {19.0f, 11.0f, 20.0f, 12.0f, 44.5f, 230, 2.5f, 16.5f, 0.65f, 0, 0.001053791f},
      {24.0f, 13.5f, 26.0f, 12.0f, 38.0f, 210, 0.7f, 18.0f, 0.88f, 1, 0.17000683f},
      {28.0f, 18.0f, 29.0f, 19.0f, 45.0f, 200, 1.0f, 15.0f, 0.8f, 1, 0.0f},
      // clang-format on
  };
  for (const Case& c : cases) {
    clsCalculateSterility s;
    // The call takes durationClass before DVS, the reverse of the struct's order. Both convert
    // silently between int and float, so a swap would compile and only fail here.
    s.CalculateSterilityKUVETday(c.Tmax, c.Tmin, c.TmaxYesterday, c.TminTomorrow, c.lat, c.day, c.sensitivity,
                                 c.threshold, c.durationClass, c.DVS);
    // The result is read back by the day of the year passed in.
    EXPECT_EQ(s.GetSterilityDay(c.day), c.sterility) << c.day << " class " << c.durationClass;
  }
}

TEST(WorkedValues, HourlyRadiationAndHumidity) {
  // Hours before sunrise, around it, the day, around sunset and after it.
  struct Hour {
    int hour;
    // Temperature, total radiation, its diffuse and direct parts, and relative humidity for the
    // hour. Diffuse plus direct equals the total up to float rounding, for example 0.8355293 +
    // 1.9495683 = 2.7850976.
    float T, radiation, diffuse, direct, RH;
  };
  struct Case {
    // Sunrise and sunset hours are given, not computed: 4 and 20 at 45 degrees on day 172, and 7
    // and 17 at -40 degrees on the same day.
    int sunrise, sunset;
    // Daily radiation is 0.7, 0.35 and 0.9 of potential in the three rows (739.7529 / 1056.7899 =
    // 0.7). The hourly diffuse share comes out at 0.3, 0.65 and 0.1, for example 4.9576073 /
    // 16.525356 = 0.3.
    float Tmax, TmaxYesterday, TmaxTomorrow, Tmin, TminYesterday, TminTomorrow, radiation, potential, lat;
    int day;
    // A subset of hours for each row, read through the WTHR getters, which are numbered from 1.
    std::vector<Hour> hours;
  };
  // The hour after sunrise and the sunset hour get the same radiation (2.7850976 at hours 5 and
  // 20), and so does the next pair inward. At the sunrise hour itself, radiation is 0, T equals
  // Tmin and RH is close to 100.
  const Case cases[] = {
      // worked_values.py: hourlyWeather
      // clang-format off
      {4, 20, 30.0f, 29.0f, 31.0f, 18.0f, 17.0f, 19.0f, 739.7529f, 1056.7899f, 45.0f, 172, {{1, 19.199926f, 0.0f, 0.0f,
       0.0f, 95.45713f}, {4, 18.0f, 0.0f, 0.0f, 0.0f, 99.96338f}, {5, 18.293661f, 2.7850976f, 0.8355293f, 1.9495683f,
       80.61122f}, {6, 19.145899f, 16.525356f, 4.9576073f, 11.567749f, 61.25907f}, {12, 28.854101f, 77.66251f,
       23.298756f, 54.363758f, 47.698112f}, {19, 26.88636f, 16.525356f, 4.9576073f, 11.567749f, 44.403984f}, {20,
       25.723866f, 2.7850976f, 0.8355293f, 1.9495683f, 59.57943f}, {21, 24.5f, 0.0f, 0.0f, 0.0f, 82.622406f}, {24,
       21.070807f, 0.0f, 0.0f, 0.0f, 92.60411f}}},
      {7, 17, 14.0f, 12.0f, 15.0f, 6.0f, 5.0f, 4.5f, 111.67174f, 319.0621f, -40.0f, 172, {{1, 7.662785f, 0.0f, 0.0f,
       0.0f, 89.6723f}, {7, 6.0f, 0.0f, 0.0f, 0.0f, 99.943016f}, {8, 6.3961244f, 0.55155545f, 0.35851106f, 0.19304441f,
       86.23462f}, {9, 7.5060406f, 7.2245517f, 4.6959586f, 2.528593f, 72.52622f}, {12, 12.493959f, 18.519966f,
       12.037978f, 6.481988f, 68.53361f}, {16, 13.679243f, 7.2245517f, 4.6959586f, 2.528593f, 61.382786f}, {17,
       13.288531f, 0.55155545f, 0.35851106f, 0.19304441f, 74.85188f}, {18, 12.760292f, 0.0f, 0.0f, 0.0f, 82.038376f},
       {24, 7.950101f, 0.0f, 0.0f, 0.0f, 87.31511f}}},
      {6, 18, 33.0f, 32.0f, 33.5f, 24.0f, 23.0f, 24.5f, 797.0949f, 885.661f, 5.0f, 60, {{1, 25.77772f, 0.0f, 0.0f, 0.0f,
       91.34348f}, {6, 24.0f, 0.0f, 0.0f, 0.0f, 99.99907f}, {7, 24.342543f, 12.5384655f, 1.2538469f, 11.284618f,
       82.835266f}, {8, 25.31802f, 39.384056f, 3.9384065f, 35.44565f, 65.671455f}, {12, 31.68198f, 104.19506f,
       10.419509f, 93.77555f, 57.990967f}, {17, 32.283745f, 39.384056f, 3.9384065f, 35.44565f, 49.276485f}, {18,
       31.755203f, 12.5384655f, 1.2538469f, 11.284618f, 64.547035f}, {19, 31.111174f, 0.0f, 0.0f, 0.0f, 77.37825f}, {24,
       27.123596f, 0.0f, 0.0f, 0.0f, 88.365395f}}},
      // clang-format on
  };
  for (const Case& c : cases) {
    clsHourlyMeteoGenerator g;
    // 1.5f is passed unchanged in every row.
    g.WTHR(c.sunrise, c.sunset, c.Tmax, c.TmaxYesterday, c.TmaxTomorrow, c.Tmin, c.TminYesterday, c.TminTomorrow,
           c.radiation, c.potential, 1.5f, c.lat, c.day);
    for (const Hour& h : c.hours) {
      EXPECT_EQ(g.GetWTHRhourlyT(h.hour), h.T) << c.day << " hour " << h.hour;
      EXPECT_EQ(g.GetWTHRhourlyRadCal(h.hour), h.radiation) << c.day << " hour " << h.hour;
      EXPECT_EQ(g.GetWTHRhourlyRadDifCal(h.hour), h.diffuse) << c.day << " hour " << h.hour;
      EXPECT_EQ(g.GetWTHRhourlyRadDirCal(h.hour), h.direct) << c.day << " hour " << h.hour;
      EXPECT_EQ(g.GetWTHRhourlyUnidRel(h.hour), h.RH) << c.day << " hour " << h.hour;
    }
  }
}

TEST(WorkedValues, FloodwaterEnergyBalanceDay) {
  // Without a canopy; a canopy in and out of the season it sets the extremes;
  // the apex in the water, in a middle layer and in the top layer of a canopy
  // held to its greatest height. Neighbouring days are a degree apart.
  struct Case {
    // maxHeight is 100 except in the last row, which lowers it to 70 under an apex height of 81.
    float Tmax, Tmin, lat, LAI, maxHeight;
    int day;
    float radiation;
    // waterLevel and ET0 are passed as doubles; the other inputs are floats.
    double waterLevel;
    float apexHeight;
    double ET0;
    // Rows 1 and 3 expect apex temperatures identical to the water temperatures.
    float Kc, TmaxWater, TminWater, TmaxApex, TminApex;
  };
  const Case cases[] = {
      // worked_values.py: floodwater
      // clang-format off
      {28.0f, 16.0f, 45.0f, 0.1f, 100.0f, 150, 21.516863f, 5.0, 13.0f, 4.5, 0.4f, 27.755796f, 15.982563f, 27.755796f,
       15.982563f},
      {31.0f, 19.0f, 45.0f, 3.0f, 100.0f, 200, 22.586208f, 8.0, 41.0f, 6.0, 0.5f, 32.705147f, 17.906677f, 32.590256f,
       18.110392f},
      {27.0f, 15.0f, 44.0f, 5.0f, 100.0f, 260, 12.490819f, 10.0, 22.0f, 3.5, 0.8333333f, 27.003305f, 14.49772f,
       27.003305f, 14.49772f},
      {26.0f, 14.0f, 40.0f, 2.0f, 100.0f, 150, 24.688969f, 4.0, 34.0f, 5.0, 0.4f, 23.805592f, 13.350932f, 28.951204f,
       12.6254635f},
      {29.0f, 17.0f, 45.5f, 6.5f, 70.0f, 230, 13.059856f, 6.0, 81.0f, 4.0, 1.0833334f, 29.126225f, 16.238789f,
       29.11123f, 16.420343f},
      // clang-format on
  };
  for (const Case& c : cases) {
    clsDRAL dral;
    // DRAL writes Kc through this reference. Starting it at 0 makes a row fail if Kc is never set,
    // because no row expects 0.
    float Kc = 0.0f;
    // The neighbouring days are Tmax - 1 and Tmax + 1, and Tmin - 1 and Tmin + 1, so only today's
    // values vary by row. The trailing zeros are the same in every row.
    dral.DRAL(c.Tmax, c.Tmax - 1, c.Tmax + 1, c.Tmin, c.Tmin - 1, c.Tmin + 1, c.day, c.radiation, c.waterLevel,
              c.apexHeight, c.LAI, Kc, c.lat, c.ET0, 0.0, c.maxHeight, 0.0f);
    // Expected values such as 0.8333333 and 1.0833334 are float roundings, so Kc must match them
    // to the last bit as well.
    EXPECT_EQ(Kc, c.Kc) << c.day;
    EXPECT_EQ(dral.GetTmaxWater(), c.TmaxWater) << c.day;
    EXPECT_EQ(dral.GetTminWater(), c.TminWater) << c.day;
    EXPECT_EQ(dral.GetTmaxAPEX(), c.TmaxApex) << c.day;
    EXPECT_EQ(dral.GetTminAPEX(), c.TminApex) << c.day;
  }
}

TEST(WorkedValues, WaterBalanceDayWithAFullPond) {
  // A pond deep enough never to be overdrawn and input hours that end by
  // midnight: one, two and four layers, saturated and below field capacity.
  struct Layer {
    // start is a multiple of field capacity: 0.32 x 1.3 = 0.416 is what layer 1 of the second row
    // still holds at the end of the day.
    double thick, alpha, n, res, fc, wp, sat, ksat, start;
  };
  struct Case {
    std::vector<Layer> layers;
    double Qing;
    // HQin is the number of input hours. The pond rises over hours 14 to 19 for 6 and over hours
    // 14 to 17 for 4, and the third row, with 0, never rises.
    int HQin;
    double pond, Evg, WUg;
    // The pond at hours 0 to 24; entry 0 equals the starting pond.
    std::array<double, 25> pondAtHour;
    // End-of-day water from SWCdaily, one value per layer. Layer 2 of the third row keeps exactly
    // 0.3 x 1.1 = 0.33.
    std::vector<double> swc;
  };
  const Case cases[] = {
      // worked_values.py: waterBalance
      // clang-format off
      {{{200.0, 0.02, 1.5, 0.05, 0.35, 0.15, 0.4, 5.0, 1.25}}, 30.0, 6, 250.0, 5.0, 4.0, {250.0, 249.9985,
       249.9709788562063, 249.94352640302003, 249.91614220988836, 249.8888258505782, 249.8615769031168,
       249.0843986997333, 248.30729081763312, 247.530252838234, 246.7532843471085, 245.9763849339274,
       245.19955419240415, 244.42279172024024, 248.64607211907142, 252.86939505398794, 257.0927601931234,
       261.3161672076167, 265.5396157715741, 270.5131018120328, 270.4866500177005, 270.4602600217267, 270.4339314607276,
       270.4076639747414, 270.381457207184}, {0.16047295007902687}},
      {{{150.0, 0.03, 1.8, 0.04, 0.32, 0.15, 0.48, 12.0, 1.3}, {250.0, 0.01, 1.3, 0.06, 0.35, 0.2, 0.44, 0.8, 1.3}},
       45.0, 4, 220.0, 6.0, 3.0, {220.0, 219.9942894878113, 219.98857904414874, 219.9828686690115, 219.9771583623988,
       219.97144812430975, 219.96573795474356, 219.2100368536994, 218.45434482106845, 217.6986618567419,
       216.9429879606109, 216.1873231325667, 215.4316673725004, 214.67602068030325, 225.17024805586638,
       235.664349500701, 246.15832501631832, 256.6521746042294, 255.89603326594545, 255.88989200135757,
       255.88375081046485, 255.87760969326644, 255.87146864976143, 255.86532767994893, 255.85918678382808},
       {0.41600000000000004, 0.01590999898847348}},
      {{{100.0, 0.05, 2.2, 0.02, 0.25, 0.1, 0.4, 20.0, 1.7}, {120.0, 0.02, 1.6, 0.05, 0.3, 0.15, 0.46, 3.0, 1.1},
       {180.0, 0.008, 1.2, 0.07, 0.36, 0.2, 0.5, 0.3, 1.0}, {300.0, 0.015, 1.4, 0.03, 0.28, 0.12, 0.42, 1.5, 0.6}}, 0.0,
       0, 300.0, 7.5, 5.5, {300.0, 299.993, 299.9823789055418, 299.97175802350546, 299.9611373538868, 299.9505168966815,
       299.93989665188536, 298.8459649528275, 297.7520551324036, 296.65816719017613, 295.56430112570746,
       294.4704569385601, 293.3766346282965, 292.28283419447905, 291.18905563667033, 290.09529895443274,
       289.0015641473288, 287.907851214921, 286.81416015677183, 286.8038026391105, 286.7934453285995,
       286.78308822523474, 286.772731329012, 286.7623746399272, 286.7520181579762}, {0.2945611447537093, 0.33,
       0.43153702781905146, 0.1693840078640791}},
      // clang-format on
  };
  for (const Case& c : cases) {
    Soil soil;
    // i starts at 0 and is incremented before use, so the layers are numbered 1, 2 and so on. The
    // same variable is reused by the check loop below.
    int i = 0;
    for (const Layer& l : c.layers)
      soil.SoilInitVal(++i, l.thick, 1.4, 1.0, 20, 30, l.alpha, l.n, l.res, l.fc, l.wp, l.sat, l.ksat, l.start);
    // One call covers the whole day; OutW and SWCdaily then read its hourly and end-of-day
    // results.
    soil.WaterBalanceDarcy(c.Qing, c.HQin, c.pond, c.Evg, c.WUg);
    // All 25 pond values are checked, so a change in any single hour fails the row.
    for (int t = 0; t <= 24; ++t) EXPECT_EQ(soil.OutW(t), c.pondAtHour[t]) << c.layers.size() << " hour " << t;
    for (i = 1; i <= static_cast<int>(c.swc.size()); ++i)
      EXPECT_EQ(soil.SWCdaily(i), c.swc[i - 1]) << c.layers.size() << " layer " << i;
  }
}

TEST(WorkedValues, BlastSeason) {
  // Variety class 2. A mild humid spell infects and starts a cycle, a cool dry
  // spell clears the infection after 14 days while the cycle runs to its end,
  // a warm dry spell has no risk, a warm humid spell infects again.
  struct Day {
    float RHmax, RHmin, Tmax, Tmin, rain, leaves, LAI;
    // level is the daily risk class (0 to 3 here). While infected, noBlast grows by one on each
    // day whose level is below 3, and latency grows only on level-3 days. sporulating turns to 1
    // on the first day latency reaches 1: 1.0091731898238745 on day 10, and 1.127699443545916 on
    // day 56.
    int level, infection, noBlast, sporulating;
    // Whenever sporulating is 0, stage, MF4 and respiration are 0 and MF12 is 1. All four return
    // to these values on day 32, when sporulation ends.
    double latency, stage, MF4, MF12, respiration;
  };
  // Days 0 to 17 are humid, 18 to 29 cool and dry, 30 to 45 warm and dry, and 46 to 59 warm and
  // humid. Infection, noBlast and latency all go back to 0 on day 24, the day after noBlast
  // reached 13.
  const Day days[] = {
      // worked_values.py: blast
      // clang-format off
      {96.0f, 70.0f, 26.0f, 19.0f, 0.0f, 40.0f, 0.5f, 3, 1, 0, 0, 0.136986301369863, 0.0, 0.0, 1.0, 0.0},
      {96.0f, 70.0f, 26.5f, 19.5f, 2.0f, 42.5f, 0.55f, 3, 1, 0, 0, 0.2798434442270058, 0.0, 0.0, 1.0, 0.0},
      {96.0f, 70.0f, 27.0f, 20.0f, 6.0f, 45.0f, 0.6f, 2, 1, 1, 0, 0.2798434442270058, 0.0, 0.0, 1.0, 0.0},
      {96.0f, 70.0f, 27.5f, 20.5f, 0.5f, 47.5f, 0.65f, 3, 1, 1, 0, 0.43609344422700574, 0.0, 0.0, 1.0, 0.0},
      {96.0f, 70.0f, 28.0f, 21.0f, 9.0f, 50.0f, 0.7f, 0, 1, 2, 0, 0.43609344422700574, 0.0, 0.0, 1.0, 0.0},
      {96.0f, 70.0f, 26.0f, 19.0f, 0.0f, 52.5f, 0.75f, 3, 1, 2, 0, 0.5730797455968688, 0.0, 0.0, 1.0, 0.0},
      {96.0f, 70.0f, 26.5f, 19.5f, 2.0f, 55.0f, 0.8f, 3, 1, 2, 0, 0.7159368884540116, 0.0, 0.0, 1.0, 0.0},
      {96.0f, 70.0f, 27.0f, 20.0f, 6.0f, 57.5f, 0.85f, 2, 1, 3, 0, 0.7159368884540116, 0.0, 0.0, 1.0, 0.0},
      {96.0f, 70.0f, 27.5f, 20.5f, 0.5f, 60.0f, 0.9f, 3, 1, 3, 0, 0.8721868884540116, 0.0, 0.0, 1.0, 0.0},
      {96.0f, 70.0f, 28.0f, 21.0f, 9.0f, 62.5f, 0.95f, 0, 1, 4, 0, 0.8721868884540116, 0.0, 0.0, 1.0, 0.0},
      {96.0f, 70.0f, 26.0f, 19.0f, 0.0f, 65.0f, 1.0f, 3, 1, 4, 1, 1.0091731898238745, 0.044444444444444446,
       0.0033333333333333327, 0.9660992216171331, 0.05052802650498111},
      {96.0f, 70.0f, 26.5f, 19.5f, 2.0f, 67.5f, 1.05f, 3, 1, 4, 1, 1.1520303326810173, 0.0898989898989899,
       0.006292929292929291, 0.9359994395984059, 0.10240128717039428},
      {96.0f, 70.0f, 27.0f, 20.0f, 6.0f, 70.0f, 1.1f, 2, 1, 5, 1, 1.1520303326810173, 0.13641061780596664,
       0.008866690157387828, 0.9098236905954544, 0.15469053911269628},
      {96.0f, 70.0f, 27.5f, 20.5f, 0.5f, 72.5f, 1.15f, 3, 1, 5, 1, 1.3082803326810173, 0.18402966542501425,
       0.011873955904560555, 0.8877025197379623, 0.20629012325968746},
      {96.0f, 70.0f, 28.0f, 21.0f, 9.0f, 75.0f, 1.2f, 0, 1, 6, 1, 1.3082803326810173, 0.2328101532298923,
       0.015078687221456928, 0.8697746507361904, 0.25589513993493135},
      {96.0f, 70.0f, 26.0f, 19.0f, 0.0f, 77.5f, 1.25f, 3, 1, 6, 1, 1.4452666340508804, 0.27725459767433674,
       0.029603664392895808, 0.7885191998937565, 0.37341266058098027},
      {96.0f, 70.0f, 26.5f, 19.5f, 2.0f, 80.0f, 1.3f, 3, 1, 6, 1, 1.5881237769080232, 0.3227091431288822,
       0.03286796555458154, 0.7702580859899211, 0.4330578932588858},
      {96.0f, 70.0f, 27.0f, 20.0f, 6.0f, 82.5f, 1.35f, 2, 1, 7, 1, 1.5881237769080232, 0.36922077103585893,
       0.035430818513307434, 0.7559210051018614, 0.49071270376619885},
      {80.0f, 45.0f, 22.0f, 14.0f, 0.5f, 85.0f, 1.4f, 0, 1, 8, 1, 1.5881237769080232, 0.4055844073994953,
       0.03235438489587553, 0.773131152671855, 0.3206795184391448},
      {80.0f, 45.0f, 23.0f, 15.0f, 9.0f, 87.5f, 1.45f, 0, 1, 9, 1, 1.5881237769080232, 0.4436796454947334,
       0.054312243651980466, 0.650294765963438, 0.5448974788864432},
      {80.0f, 45.0f, 24.0f, 16.0f, 0.0f, 90.0f, 1.5f, 0, 1, 10, 1, 1.5881237769080232, 0.48367964549473336,
       0.07973295955094252, 0.5080865058933831, 0.8442754428813064},
      {80.0f, 45.0f, 22.0f, 14.0f, 2.0f, 92.5f, 1.55f, 0, 1, 11, 1, 1.5881237769080232, 0.5200432818583697,
       0.039540356277854315, 0.7329314788622697, 0.40980392533486515},
      {80.0f, 45.0f, 23.0f, 15.0f, 6.0f, 95.0f, 1.6f, 0, 1, 12, 1, 1.5881237769080232, 0.5581385199536077,
       0.0530321448850285, 0.6574558789348274, 0.5781459403007422},
      {80.0f, 45.0f, 24.0f, 16.0f, 0.5f, 97.5f, 1.65f, 0, 1, 13, 1, 1.5881237769080232, 0.5981385199536078,
       0.06262821920648835, 0.6037736365392286, 0.7351017400594725},
      {80.0f, 45.0f, 22.0f, 14.0f, 9.0f, 100.0f, 1.7f, 0, 0, 0, 1, 0.0, 0.6345021563172442, 0.0266650205635686,
       0.8049585255050107, 0.3228753125780245},
      {80.0f, 45.0f, 23.0f, 15.0f, 0.0f, 102.5f, 1.75f, 0, 0, 0, 1, 0.0, 0.6725973944124822, 0.034889626378534995,
       0.7589485355677807, 0.43809970638952844},
      {80.0f, 45.0f, 24.0f, 16.0f, 2.0f, 105.0f, 1.8f, 0, 0, 0, 1, 0.0, 0.7125973944124823, 0.03921851790778707,
       0.7347319031623939, 0.5290030928941525},
      {80.0f, 45.0f, 22.0f, 14.0f, 6.0f, 107.5f, 1.85f, 0, 0, 0, 1, 0.0, 0.7489610307761186, 0.013789684849282878,
       0.876985572147752, 0.21852250136464793},
      {80.0f, 45.0f, 23.0f, 15.0f, 0.5f, 110.0f, 1.9f, 0, 0, 0, 1, 0.0, 0.7870562688713567, 0.01674710787204147,
       0.8604411922007342, 0.27173752445039034},
      {80.0f, 45.0f, 24.0f, 16.0f, 9.0f, 112.5f, 1.95f, 0, 0, 0, 1, 0.0, 0.8270562688713567, 0.01580881660908575,
       0.8656901697855595, 0.2865092454737883},
      {88.0f, 48.0f, 31.0f, 26.0f, 0.0f, 115.0f, 2.0f, 0, 0, 0, 1, 0.0, 0.8937278247854571, 0.0015333852975021967,
       0.9844051134561497, 0.061265972533001034},
      {88.0f, 48.0f, 31.5f, 26.5f, 2.0f, 117.5f, 2.05f, 0, 0, 0, 1, 0.0, 0.9637332852113704, 0.0004288539023755456,
       0.9956384556690819, 0.01811605531000423},
      {88.0f, 48.0f, 32.0f, 27.0f, 6.0f, 120.0f, 2.1f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 31.0f, 26.0f, 0.5f, 122.5f, 2.15f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 31.5f, 26.5f, 9.0f, 125.0f, 2.2f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 32.0f, 27.0f, 0.0f, 127.5f, 2.25f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 31.0f, 26.0f, 2.0f, 130.0f, 2.3f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 31.5f, 26.5f, 6.0f, 132.5f, 2.35f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 32.0f, 27.0f, 0.5f, 135.0f, 2.4f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 31.0f, 26.0f, 9.0f, 137.5f, 2.45f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 31.5f, 26.5f, 0.0f, 140.0f, 2.5f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 32.0f, 27.0f, 2.0f, 142.5f, 2.55f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 31.0f, 26.0f, 6.0f, 145.0f, 2.6f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 31.5f, 26.5f, 0.5f, 147.5f, 2.65f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 32.0f, 27.0f, 9.0f, 150.0f, 2.7f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {88.0f, 48.0f, 31.0f, 26.0f, 0.0f, 152.5f, 2.75f, 0, 0, 0, 0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 31.0f, 24.5f, 2.0f, 155.0f, 2.8f, 3, 1, 0, 0, 0.24096385542168663, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 31.5f, 25.0f, 6.0f, 157.5f, 2.85f, 0, 1, 1, 0, 0.24096385542168663, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 30.0f, 23.5f, 0.5f, 160.0f, 2.9f, 3, 1, 1, 0, 0.4514901712111603, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 30.5f, 24.0f, 9.0f, 162.5f, 2.95f, 0, 1, 2, 0, 0.4514901712111603, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 31.0f, 24.5f, 0.0f, 165.0f, 3.0f, 3, 1, 2, 0, 0.6924540266328469, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 31.5f, 25.0f, 2.0f, 167.5f, 3.05f, 2, 1, 3, 0, 0.6924540266328469, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 30.0f, 23.5f, 6.0f, 170.0f, 3.1f, 1, 1, 4, 0, 0.6924540266328469, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 30.5f, 24.0f, 0.5f, 172.5f, 3.15f, 3, 1, 4, 0, 0.9171731277564423, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 31.0f, 24.5f, 9.0f, 175.0f, 3.2f, 0, 1, 5, 0, 0.9171731277564423, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 31.5f, 25.0f, 0.0f, 177.5f, 3.25f, 2, 1, 6, 0, 0.9171731277564423, 0.0, 0.0, 1.0, 0.0},
      {97.0f, 75.0f, 30.0f, 23.5f, 2.0f, 180.0f, 3.3f, 3, 1, 6, 1, 1.127699443545916, 0.05714628592001236,
       0.0021808451364224712, 0.9778202957028367, 0.11984394944933262},
      {97.0f, 75.0f, 30.5f, 24.0f, 6.0f, 182.5f, 3.35f, 1, 1, 7, 1, 1.127699443545916, 0.1167245315194142,
       0.004078063319959534, 0.9585251437476261, 0.23518159421048945},
      {97.0f, 75.0f, 31.0f, 24.5f, 0.5f, 185.0f, 3.4f, 3, 1, 7, 1, 1.3686632989676026, 0.1789509298243671,
       0.0056749813620552425, 0.9422841143554196, 0.34339398883473526},
      {97.0f, 75.0f, 31.5f, 25.0f, 9.0f, 187.5f, 3.45f, 0, 1, 8, 1, 1.3686632989676026, 0.24407184308005464,
       0.006952996629743057, 0.9292864006474781, 0.44136914253147613},
      // clang-format on
  };
  // One model for the whole season, so each row depends on the days before it; the rows can be
  // neither reordered nor run alone.
  clsBLAST model;
  // The state carried from day to day: zero for day 0, then overwritten from the getters after
  // each day.
  std::int32_t noBlast = 0, infection = 0, spor = 0;
  double latency = 0, stage = 0;
  // The LAI of the days already run. It is empty on day 0, and today's LAI is passed separately.
  std::vector<float> laiSoFar;
  int d = 0;
  for (const Day& day : days) {
    // Variety class 2; 0.02f is the same every day.
    model.BLAST(2, noBlast, infection, spor, latency, day.RHmax, day.RHmin, day.Tmax, day.Tmin, day.rain, stage,
                day.leaves, laiSoFar, day.LAI, 0.02f);
    EXPECT_EQ(model.GetRiskLevel(), day.level) << "day " << d;
    EXPECT_EQ(model.GetInfection(), day.infection) << "day " << d;
    EXPECT_EQ(model.GetNoBlast(), day.noBlast) << "day " << d;
    EXPECT_EQ(model.GetSporLTN(), day.sporulating) << "day " << d;
    EXPECT_EQ(model.GetLatency(), day.latency) << "day " << d;
    EXPECT_EQ(model.GetBlastDVStoday(), day.stage) << "day " << d;
    EXPECT_EQ(model.GetMF4(), day.MF4) << "day " << d;
    EXPECT_EQ(model.GetMF12(), day.MF12) << "day " << d;
    EXPECT_EQ(model.GetLeavesRespBLAST(), day.respiration) << "day " << d;
    // The next day starts from exactly the values just checked, read back through the getters.
    noBlast = model.GetNoBlast();
    infection = model.GetInfection();
    spor = model.GetSporLTN();
    latency = model.GetLatency();
    stage = model.GetBlastDVStoday();
    // Appended only after the call, so a day's own LAI never appears in the history passed to it.
    laiSoFar.push_back(day.LAI);
    // d labels failures with the day index, counted from 0.
    ++d;
  }
}

}  // namespace
}  // namespace qelm::engine
