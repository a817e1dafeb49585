// The engine-backed optional modules of the daily loop, each switched on
// alone over a small season, then all together.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/engine/Soil.h"
#include "main/engine/clsCalculateSterility.h"
#include "main/window/run/DailyLoop.h"
#include "main/window/run/EngineOptionalSteps.h"
#include "main/window/run/example/ExampleSeason.h"
#include "main/window/run/tests/RunTestSupport.h"
#include "platform/numeric/Numeric.h"

using namespace qelm::window;
using namespace qelm::window::testing;
using qelm::NumericError;

namespace {

// Crop defaults, unflooded, every module off, sown and started on day 100;
// temperatures change from day to day so that yesterday, today and tomorrow
// differ.
RunState smallSeason(int initial = 100, int final = 300) {
  RunState s;
  example::SetExampleInputs(s);
  s.InitialDate = s.SowingDate = initial;
  s.FinalDate = final;
  s.Flooded = 0;
  for (int d = 1; d <= 365; ++d) {
    s.Tmax[d] = s.TmaxAir[d] = 28.0f + float(d % 5);
    s.Tmin[d] = s.TminAir[d] = 16.0f + 0.5f * float(d % 3);
    s.Rad[d] = 20;
    s.RHmax[d] = 90;
    s.RHmin[d] = 50;
  }
  return s;
}

// ---- water regime ------------------------------------------------------------

TEST(WaterRegime, DynamicLevelWithoutSoilSimulationIsRefused) {
  RunState s = smallSeason();
  s.Flooded = 1;
  s.DynamicLevel = true;
  s.IniWaterLevel = 5;
  s.ResetRunStart();
  const auto problem = WaterRegimeProblem(s);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("\"Simulation of soil dynamics\" on the Control tab"), std::string::npos);
  EXPECT_NE(problem->find("\"Fixed water level\" on the Management tab"), std::string::npos);
  EXPECT_EQ(OptionalStepProblems(s), std::vector<std::string>{*problem});

  s.DailyWaterLevel[100] = -3;
  try {
    RunDailyLoop(s);
    FAIL() << "expected a refusal";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(e.what(), *problem);
  }
  EXPECT_EQ(s.Day, 100);  // no day ran
  EXPECT_EQ(s.PTR[100], 0.0);
  EXPECT_EQ(s.DailyWaterLevel[100], -3.0);
}

TEST(WaterRegime, OtherRegimesHaveTheirRule) {
  struct Case {
    int flooded;
    bool dynamic, soil;
  } cases[] = {{0, true, false}, {1, false, false}, {1, true, true}, {0, false, true}};
  for (const auto& c : cases) {
    RunState s;
    s.Flooded = c.flooded;
    s.DynamicLevel = c.dynamic;
    s.SoilSimulation = c.soil;
    EXPECT_FALSE(WaterRegimeProblem(s)) << c.flooded << c.dynamic << c.soil;
  }
}

TEST(InputHours, NearestWholeHourHalvesToEven) {
  const std::pair<double, std::int32_t> cases[] = {
      {2.5, 2},   {3.5, 4},  {0.5, 0},  {1.5, 2}, {-0.5, 0},
      {-1.5, -2}, {6.49, 6}, {6.51, 7}, {24, 24}, {1e12, std::numeric_limits<std::int32_t>::max()}};
  for (const auto& [hours, whole] : cases) EXPECT_EQ(InputHours(hours), whole) << hours;
  EXPECT_THROW(InputHours(std::nan("")), NumericError);
}

// ---- dynamic water level with soil simulation ----------------------------------

// Two layers whose hydraulic values are all estimated; a decimal comma in one.
void setSoil(RunState& s) {
  const example::SoilLayerTexts layers[] = {
      {"300", "1.35", "1.2", "35", "25", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1"},
      {"500", "1,5", "0.5", "40", "20", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1"}};
  example::SetSoilLayers(s, layers);
}

RunState dynamicSeason() {
  RunState s = smallSeason(100, 160);
  s.Flooded = 1;
  s.DynamicLevel = true;
  s.SoilSimulation = true;
  s.IniWaterLevel = 8;
  for (int d = 1; d <= 365; ++d) {
    s.Rain[d] = d % 11 == 0 ? 12.5f : 0;
    s.Winputmm[d] = d % 9 == 0 ? 30 : 0;
    s.WinputH[d] = d % 2 ? 2.5 : 3.5;
  }
  s.Winputmm[130] = 25;
  s.WinputH[130] = 0;  // no input hours: the water still enters
  return s;
}

TEST(DynamicWaterLevel, PondAloneKeepsInputMinusYesterdaysLosses) {
  // Without layers the pond only gains the day's rain and water input and
  // loses yesterday's evaporation and transpiration.
  RunState s = dynamicSeason();
  s.NLayers = 0;
  s.SoilCorrectlyOpen = true;
  RunPass(s);
  double level = s.IniWaterLevel;
  for (int d = 100; d <= 160; ++d) {
    const double losses = d == 100 ? 0 : s.PEV[d - 1] + s.PTR[d - 1];
    level += (double(s.Rain[d]) + s.Winputmm[d] - losses) / 10;
    ASSERT_NEAR(s.DailyWaterLevel[d], level, 1e-12) << d;
  }
  EXPECT_GT(s.PTR[150], 0.0);
}

TEST(DynamicWaterLevel, EachDayStartsFromYesterdaysLevelInMillimetres) {
  RunState s = dynamicSeason();
  setSoil(s);
  ASSERT_TRUE(OptionalStepProblems(s).empty());
  RunPass(s);
  // The same days through a profile of its own: rain plus input over the
  // rounded hours, the pond from 10 x the initial level, then from 10 x
  // yesterday's level, yesterday's evaporation and transpiration.
  qelm::engine::Soil soil;
  for (int i = 1; i <= 2; ++i) soil.SoilInitVal(i, SoilLayerValues(s, i));
  EXPECT_EQ(soil.Layer(2).BulkDensity(), 1.5);
  const int hoursOf[] = {2, 4};  // 2.5 and 3.5 hours
  for (int d = 100; d <= 160; ++d) {
    const double pond = d == 100 ? 80.0 : 10 * s.DailyWaterLevel[d - 1];
    soil.WaterBalanceDarcy(double(s.Rain[d]) + s.Winputmm[d], d == 130 ? 0 : hoursOf[d % 2 == 0], pond, s.PEV[d - 1],
                           s.PTR[d - 1]);
    ASSERT_EQ(s.DailyWaterLevel[d], soil.OutW(24) / 10) << d;
  }
}

TEST(DynamicWaterLevel, UnreadSoilSheetEndsThePassOnItsFirstDay) {
  RunState s = dynamicSeason();
  setSoil(s);
  s.SoilCorrectlyOpen = false;
  s.ResetRunStart();
  s.DailyWaterLevel[100] = -1;
  RunDailyLoop(s);
  EXPECT_EQ(s.Day, 100);
  EXPECT_NE(s.PTR[100], 0.0);               // evapotranspiration ran
  EXPECT_EQ(s.DailyWaterLevel[100], -1.0);  // the water balance did not
}

TEST(DynamicWaterLevel, UnusableLayersAreNamedBeforeAPass) {
  RunState s = dynamicSeason();
  setSoil(s);
  s.Clay[2] = "abc";
  s.Thickness[1] = "0";
  const auto problems = OptionalStepProblems(s);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("thickness"), std::string::npos);
  EXPECT_EQ(problems[1], "Soil layer 2: the clay value \"abc\" is not a number.");
  s.ResetRunStart();
  EXPECT_THROW(RunDailyLoop(s), std::invalid_argument);
  EXPECT_EQ(s.Day, 100);
  s.Clay.resize(2);
  EXPECT_EQ(OptionalStepProblems(s).back(), "Soil layer 2: the clay value is missing.");
}

// Checks the soil's account of every day the water balance runs.
class WaterAccount : public EngineOptionalSteps {
 public:
  double worst = 0;     // largest |input - output - change in storage|, mm
  double chainGap = 0;  // largest gap between one day's end and the next day's start
  double totalIn = 0, totalOut = 0, first = -1, last = 0;
  int days = 0, overdrawnDays = 0;

  bool DynamicWaterBalance(RunState& s, int d) override {
    const double layersBefore = soil().StoredWater();
    if (!EngineOptionalSteps::DynamicWaterBalance(s, d)) return false;
    const double before = layersBefore + soil().OutW(0);
    const double after = soil().StoredWater() + soil().OutW(24);
    const double in = soil().DailyInput();
    const double out = soil().DailyEvaporation() + soil().DailyTranspiration() + soil().DailyDrainage();
    EXPECT_NEAR(in, double(s.Rain[d]) + s.Winputmm[d], 1e-9) << d;  // every millimetre enters
    worst = std::max(worst, std::fabs(in - out - (after - before)));
    if (days > 0) chainGap = std::max(chainGap, std::fabs(before - last));
    if (s.PEV[d - 1] + s.PTR[d - 1] > soil().DailyEvaporation() + soil().DailyTranspiration() + 1e-9)
      ++overdrawnDays;  // the pond could not give all that was asked
    if (first < 0) first = before;
    last = after;
    totalIn += in;
    totalOut += out;
    ++days;
    return true;
  }
};

TEST(DynamicWaterLevel, WaterIsConservedOverTheSeason) {
  RunState s = dynamicSeason();
  setSoil(s);
  s.FinalDate = 260;
  s.IniWaterLevel = 1;
  for (int d = 150; d <= 200; ++d) s.Winputmm[d] = s.Rain[d] = 0;  // a dry spell empties the pond
  s.ResetRunStart();
  WaterAccount account;
  RunDailyLoop(s, account);
  EXPECT_EQ(account.days, 161);
  EXPECT_LE(account.worst, 1e-6);
  EXPECT_LE(account.chainGap, 1e-9);
  EXPECT_NEAR(account.totalIn - account.totalOut, account.last - account.first, 161e-6);
  EXPECT_GT(account.overdrawnDays, 0);
  EXPECT_GT(account.totalIn, 0.0);
}

// ---- floodwater temperature at the apex -------------------------------------------

// The empirical floodwater maximum by window of the day of the year.
double floodwaterMax(double a, double b, double c, int doy) {
  if (doy < 164) return 1.1 * a + 0.2 * b + 0.2 * c - 12;
  if (doy <= 199) return (1.1 * a + 0.2 * b + 0.2 * c) * 0.75 - 5;
  if (doy <= 212) return 0.36 * a + 0.27 * b + 0.27 * c + 1;
  return (1.1 * a + 0.2 * b + 0.2 * c) * 0.4 + 8;
}

TEST(ApexTemperature, SubmergedDaysSeeTheFloodwaterAndChartsKeepTheAir) {
  // A 200 cm level keeps the apex (at most 100 cm) under water once the crop
  // is active; the second season ends on day 365 with the apex submerged.
  const std::pair<int, int> seasons[] = {{150, 240}, {260, 365}};
  for (const auto& [initial, final] : seasons) {
    RunState s = smallSeason(initial, final);
    s.Flooded = 1;
    s.WaterLevel = 200;
    const RunState air = s;
    RunPass(s);
    int submerged = 0;
    for (int d = initial; d <= final; ++d) {
      ASSERT_EQ(s.TmaxAir[d], air.TmaxAir[d]);
      // Crop active as of yesterday's step: the stage of the day before yesterday.
      const bool under = d > initial && s.DVS[d - 2] > 0 && s.DVS[d - 2] <= 2;
      if (!under) {
        EXPECT_EQ(s.Tmax[d], s.TmaxAir[d]) << d;
        EXPECT_EQ(s.Tmin[d], s.TminAir[d]) << d;
        continue;
      }
      ++submerged;
      const int next = d < 365 ? d + 1 : d;
      EXPECT_FLOAT_EQ(s.Tmax[d], float(floodwaterMax(s.TmaxAir[d], s.Tmax[d - 1], s.TmaxAir[next], d))) << d;
      EXPECT_FLOAT_EQ(s.Tmin[d], float(0.6 * s.TminAir[d] + 0.2 * s.Tmin[d - 1] + 0.2 * s.TminAir[next] + 3)) << d;
    }
    EXPECT_GT(submerged, 60) << initial;
    if (final == 365) {
      ASSERT_TRUE(s.CropActive);
      EXPECT_NE(s.Tmax[365], s.TmaxAir[365]);
    }
  }
}

TEST(ApexTemperature, LevelExactlyAtThePanicleHeightCountsAsSubmerged) {
  // Maxima 30 (day), 28 (day before), 32 (day after), minima 18, 17, 19:
  // day 150 under water gives 1.1 x 30 + 0.2 x 28 + 0.2 x 32 - 12 = 33 and
  // 0.6 x 18 + 0.2 x 17 + 0.2 x 19 + 3 = 21.
  for (bool exact : {true, false}) {
    RunState s = smallSeason(100, 150);
    s.Flooded = 1;
    s.WaterLevel = 12.5f;
    s.TmaxAir[149] = 28;
    s.TmaxAir[150] = 30;
    s.TmaxAir[151] = 32;
    s.TminAir[149] = s.Tmin[149] = 17;
    s.TminAir[150] = 18;
    s.TminAir[151] = 19;
    s.Tmax[149] = 28;
    s.Day = 150;  // a restart with the crop active
    s.CropActive = true;
    s.DailyWaterLevel[149] = 12.5;
    s.PanicleHeight[149] = exact ? 12.5f : std::nextafter(12.5f, 13.0f);
    RunDailyLoop(s);
    EXPECT_EQ(s.Tmax[150], exact ? 33.0f : 30.0f) << exact;
    EXPECT_EQ(s.Tmin[150], exact ? 21.0f : 18.0f) << exact;
    EXPECT_EQ(s.TmaxAir[150], 30.0f);
  }
}

TEST(ApexTemperature, ARestartedPassStartsFromTheAirTemperatures) {
  // A pass restarted from a day of the season without any reset (as
  // leaf-area forcing restarts it) converts the air values once, as the
  // first pass did, and an unflooded restart sees the air values.
  RunState s = smallSeason(150, 240);
  s.Flooded = 1;
  s.WaterLevel = 200;
  RunPass(s);
  const RunState first = s;
  s.Day = 180;
  RunDailyLoop(s);
  for (int d = 150; d <= 240; ++d) {
    ASSERT_EQ(s.Tmax[d], first.Tmax[d]) << d;
    ASSERT_EQ(s.Tmin[d], first.Tmin[d]) << d;
    ASSERT_EQ(s.AGB[d], first.AGB[d]) << d;
  }
  s.Flooded = 0;
  s.Day = 180;
  RunDailyLoop(s);
  EXPECT_EQ(s.Tmax[179], first.Tmax[179]);  // before the restart: as the season left it
  for (int d = 180; d <= 240; ++d) ASSERT_EQ(s.Tmax[d], s.TmaxAir[d]) << d;
}

// ---- cold sterility ---------------------------------------------------------------

qelm::engine::clsCalculateSterility& sterilityOf(const RunState& s, int d, int tomorrow) {
  static qelm::engine::clsCalculateSterility model;
  model.CalculateSterilityKUVETday(s.TmaxAir[d], s.TminAir[d], s.TmaxAir[d - 1], s.TminAir[tomorrow], s.Latitude, d,
                                   s.StSen, s.TempStThreshold, s.SenDuration, s.DVS[d]);
  return model;
}

TEST(ColdSterility, SensitiveStagesOnlyAndZeroElsewhere) {
  const std::pair<int, int> seasons[] = {{100, 300}, {300, 365}};  // the second ends in the window
  for (const auto& [initial, final] : seasons) {
    RunState s = smallSeason(initial, final);
    s.SterilityActive = 1;
    s.TempStThreshold = 20;  // nights at 16 to 17 °C are cold
    RunPass(s);
    // Restart mid-season without a reset over days holding another pass's
    // sterility: only the model's days may hold any.
    const int restart = initial + 10;
    for (int d = restart; d <= 365; ++d) s.SterilityDay[d] = 5;
    s.Day = restart;
    s.Harvested = false;  // the crop of the restart day is in the field
    RunDailyLoop(s);
    int sterile = 0;
    double cum = s.SterilityCum[restart - 1];
    for (int d = restart; d <= final; ++d) {
      if (0.6f <= s.DVS[d] && s.DVS[d] <= 0.9f) {
        const float expected = sterilityOf(s, d, d < 365 ? d + 1 : d).GetSterilityDay(d);
        EXPECT_EQ(s.SterilityDay[d], expected) << d;
        sterile += expected > 0;
      } else {
        EXPECT_EQ(s.SterilityDay[d], 0.0f) << d;
      }
      cum = float(cum + s.SterilityDay[d]);
      if (s.Harvested && d == s.MaturityDay + 1) cum = 0;  // the harvest clears the total
      EXPECT_EQ(s.SterilityCum[d], float(cum)) << d;
    }
    EXPECT_GT(sterile, 3) << initial;
    if (final == 365) {
      EXPECT_GT(s.SterilityDay[365], 0.0f);
    }
  }
}

TEST(ColdSterility, DurationClassOutsideZeroAndOneIsRefused) {
  RunState s = smallSeason();
  s.SterilityActive = 1;
  s.SenDuration = 2;
  ASSERT_EQ(OptionalStepProblems(s).size(), 1u);
  EXPECT_NE(OptionalStepProblems(s)[0].find("2 was given"), std::string::npos);
  s.SterilityActive = 0;
  EXPECT_TRUE(OptionalStepProblems(s).empty());
}

// ---- blast ----------------------------------------------------------------------

TEST(BlastThreshold, VarietyClassOrFiveInsideProtectionWindows) {
  RunState s;
  s.BlastVarietyClass = "2";
  s.BlastProduct = "Beam (tricyclazole)";
  s.NumBeamDOY = 2;
  s.NoBlastWindowsStart = {0, 150, 200};
  s.NoBlastWindowsEnd = {0, 160, 210};
  const std::pair<int, int> treated[] = {{149, 2}, {150, 5}, {155, 5}, {160, 5}, {161, 2},
                                         {199, 2}, {200, 5}, {210, 5}, {211, 2}};
  for (const auto& [day, threshold] : treated) EXPECT_EQ(BlastThreshold(s, day), threshold) << day;
  s.BlastProduct = "No treatment applied";
  for (const auto& [day, threshold] : treated) EXPECT_EQ(BlastThreshold(s, day), 2) << day;
  s.BlastProduct = "";  // any other text counts as a product
  EXPECT_EQ(BlastThreshold(s, 155), 5);
  s.NumBeamDOY = 0;
  EXPECT_EQ(BlastThreshold(s, 155), 2);

  const std::pair<const char*, int> classes[] = {{"1", 1}, {"3", 3}, {" 2 ", 2}, {"2.5", 2}, {"3,5", 4}};
  for (const auto& [text, value] : classes) {
    s.BlastVarietyClass = text;
    EXPECT_EQ(BlastThreshold(s, 155), value) << text;
  }
  s.BlastVarietyClass = "high";
  EXPECT_THROW(BlastThreshold(s, 155), std::invalid_argument);
  s.BLASTsimulation = true;
  s.SLA035 = 18;
  ASSERT_EQ(OptionalStepProblems(s).size(), 1u);
  EXPECT_NE(OptionalStepProblems(s)[0].find("\"high\""), std::string::npos);
}

// Humid days of 25/18 °C without rain: every risk factor is 1 except the
// maximum temperature's, 0.0526 x 25 - 0.4737 = 0.8413, so the risk level is 3.
RunState humidSeason() {
  RunState s = smallSeason(100, 200);
  for (int d = 1; d <= 365; ++d) {
    s.Tmax[d] = s.TmaxAir[d] = 25;
    s.Tmin[d] = s.TminAir[d] = 18;
    s.RHmax[d] = 95;
    s.RHmin[d] = 75;
  }
  s.BLASTsimulation = true;
  s.BlastVarietyClass = "1";
  s.BlastProduct = "Beam (tricyclazole)";
  s.NumBeamDOY = 1;
  s.NoBlastWindowsStart = {0, 103};
  s.NoBlastWindowsEnd = {0, 106};
  return s;
}

// Keeps the blast state after every blast day.
class BlastLog : public EngineOptionalSteps {
 public:
  struct Day {
    int day;
    double latency;
    int infection, noBlast;
  };
  std::vector<Day> days;
  void Blast(RunState& s, int d) override {
    EngineOptionalSteps::Blast(s, d);
    days.push_back({d, s.Latency, s.Infection, s.NoBlast});
  }
};

TEST(Blast, LatencyAdvancesOnInfectionDaysOutsideProtection) {
  RunState s = humidSeason();
  s.ResetRunStart();
  s.ResetBlastState();
  BlastLog log;
  RunDailyLoop(s, log);
  ASSERT_EQ(log.days.front().day, 101);  // not on the first day
  EXPECT_EQ(s.RiskLevel[100], 0.0);
  // 1 / (20.8 - 0.6 x 21.5) a day; nothing on the protected days 103 to 106,
  // which count as days without infection.
  const double step = 1 / (20.8 - 0.6 * 21.5);
  double latency = 0;
  int noBlast = 0;
  for (const auto& day : log.days) {
    if (day.day > 112) break;
    const bool protectedDay = 103 <= day.day && day.day <= 106;
    if (protectedDay)
      ++noBlast;
    else
      latency += step;
    EXPECT_NEAR(day.latency, latency, 1e-12) << day.day;
    EXPECT_EQ(day.infection, 1) << day.day;
    EXPECT_EQ(day.noBlast, noBlast) << day.day;
    EXPECT_EQ(s.RiskLevel[day.day], 3.0) << day.day;
  }
  // Sporulation from latency above 1 (the ninth infection day) damages the crop.
  double damage = 0;
  for (int d = 101; d <= 200; ++d) damage = std::max(damage, s.MF4[d]);
  EXPECT_GT(damage, 0.0);
}

TEST(Blast, VarietyClassAtTheRiskLevelIsNeverInfected) {
  RunState s = humidSeason();
  s.BlastVarietyClass = "3";
  RunPass(s);
  EXPECT_EQ(s.Infection, 0);
  EXPECT_EQ(s.Latency, 0.0);
  EXPECT_EQ(s.RiskLevel[150], 3.0);
  RunState healthy = humidSeason();
  healthy.BLASTsimulation = false;
  RunPass(healthy);
  EXPECT_EQ(s.AGB[190], healthy.AGB[190]);
  s.BlastVarietyClass = "1";
  RunPass(s);
  EXPECT_LT(s.AGB[190], healthy.AGB[190]);  // infected: growth reduced, leaves respire
}

TEST(Blast, LeafAreaMaximumLooksOnlyAtThisSeasonUpToYesterday) {
  RunState clean = humidSeason();
  RunPass(clean);
  // Another pass left large leaf areas before the initial date and after
  // every day of this one; the epidemic must not see them.
  RunState s = humidSeason();
  s.ResetRunStart();
  s.ResetBlastState();
  for (int d = 1; d <= 365; ++d)
    if (d != 99) s.LAI[d] = 40;
  RunDailyLoop(s);
  for (int d = 100; d <= 200; ++d) {
    ASSERT_EQ(s.AGB[d], clean.AGB[d]) << d;
    ASSERT_EQ(s.LeavesAGB[d], clean.LeavesAGB[d]) << d;
    ASSERT_EQ(s.LAI[d], clean.LAI[d]) << d;
  }
}

TEST(Blast, LeafAreaMaximumOfAForcedRestartIncludesTheSeasonBeforeTheForcedDay) {
  RunState s;
  s.InitialDate = 120;
  s.ResetRunStart();
  // An ordinary pass: the season's days from the initial date to yesterday.
  auto span = LeafAreaSoFar(s, 121);
  EXPECT_EQ(span.data(), &s.LAI[120]);
  EXPECT_EQ(span.size(), 1u);
  // A pass restarted after a forced day 160 (InitialDate moved to it): the
  // leaf area of days 120 to 159 still counts, as in the run it continues.
  s.InitialDate = 160;
  span = LeafAreaSoFar(s, 165);
  EXPECT_EQ(span.data(), &s.LAI[120]);
  EXPECT_EQ(span.size(), 45u);
  span = LeafAreaSoFar(s, 365);
  EXPECT_EQ(span.data() + span.size(), &s.LAI[365]);
}

// ---- every module on --------------------------------------------------------------

RunState allModulesSeason() {
  RunState s = ExampleSeasonState();
  example::SwitchAllModulesOn(s);
  return s;
}

TEST(AllModules, EveryModuleActsOverTheExampleSeason) {
  RunState s = allModulesSeason();
  ASSERT_TRUE(OptionalStepProblems(s).empty());
  RunPass(s);
  ASSERT_TRUE(s.Harvested);
  double risk = 0, sterility = 0, lowest = 1e9, highest = 0;
  int apexDays = 0;
  for (int d = s.InitialDate; d <= s.MaturityDay; ++d) {
    risk = std::max(risk, s.RiskLevel[d]);
    sterility += s.SterilityDay[d];
    lowest = std::min(lowest, s.DailyWaterLevel[d]);
    highest = std::max(highest, s.DailyWaterLevel[d]);
    apexDays += s.Tmax[d] != s.TmaxAir[d];
  }
  EXPECT_EQ(risk, 3.0);
  EXPECT_GT(sterility, 0.0);
  EXPECT_GT(highest - lowest, 1.0);
  EXPECT_GT(apexDays, 10);
  for (int d = 200; d <= 215; ++d) EXPECT_EQ(BlastThreshold(s, d), 5);
}

TEST(AllModules, SameSeasonTwiceGivesIdenticalArrays) {
  RunState once = allModulesSeason();
  RunPass(once);
  RunState twice = allModulesSeason();
  RunPass(twice);
  RunPass(twice);
  ExpectSameDays(once, twice, once.InitialDate - 1, once.FinalDate);
  // A pass from another initial date in between changes nothing either.
  RunState other = allModulesSeason();
  other.InitialDate = 110;
  RunPass(other);
  other.InitialDate = 120;
  RunPass(other);
  ExpectSameDays(once, other, once.InitialDate - 1, once.FinalDate);
}

}  // namespace
