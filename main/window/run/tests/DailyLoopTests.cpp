#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "evapotranspiration/PAVU_dll.h"
#include "evapotranspiration/component/PAVU_dllComponent.h"
#include "main/window/run/DailyLoop.h"
#include "main/window/run/example/ExampleSeason.h"
#include "main/window/run/tests/RunTestSupport.h"
#include "platform/component/ComponentFactory.h"
#include "platform/numeric/Numeric.h"

using namespace qelm::window;
using namespace qelm::window::testing;
using qelm::NumericError;

namespace {

// Crop defaults, sown and started on day 100, constant weather: mean 25 °C
// gives 13 degree-days every day before and after emergence.
RunState constantSeason() {
  RunState s;
  example::SetExampleInputs(s);
  s.InitialDate = 100;
  s.SowingDate = 100;
  s.FinalDate = 300;
  s.Flooded = 0;
  for (int d = 1; d <= 365; ++d) {
    s.Tmax[d] = s.TmaxAir[d] = 30;
    s.Tmin[d] = s.TminAir[d] = 20;
    s.Rad[d] = 20;
  }
  return s;
}

double tlim25() {  // TlimBeta(1.8, 30, 20, Tb 12, Topt 28, TmaxG 35)
  const double a = 7.0 / 16, u = 13.0 / 16, v = double(float(10.0 / 7));
  return std::pow(u * std::pow(v, a), 1.8);
}

TEST(DailyLoop, FirstDaysWorkedByHand) {
  RunState s = constantSeason();
  s.ResetRunStart();
  RunDailyLoop(s);
  for (int d = 100; d <= 106; ++d) {
    EXPECT_EQ(s.GDDday[d], 13.0f) << d;
    EXPECT_EQ(s.DVS[d], 0.0f) << d;
    EXPECT_EQ(s.GDDcum[d], 13.0f * (d - 99)) << d;
  }
  EXPECT_FLOAT_EQ(s.DVS[107], 11.0f / 900);
  EXPECT_EQ(s.AGBday[107], 0.0f);  // yesterday's stage was 0: crop not active
  EXPECT_FLOAT_EQ(s.LAI[107], 0.02f);
  const double agb108 = 2.3 * 0.5 * 20 * (1 - std::exp(-0.5 * 0.02f)) * tlim25();
  EXPECT_NEAR(s.AGBday[108], agb108, 1e-6);
  EXPECT_FLOAT_EQ(s.VarRUE[108], 2.3f);
  // Day 109 partitions day 108's biomass at day 108's stage.
  const double dvs108 = 24.0 / 900;
  const double leaves = 0.8 * (1 - dvs108 * dvs108) * agb108;
  const double sla = (27 - 9 * dvs108 * dvs108 / (0.35 * 0.35)) / 1000;
  EXPECT_NEAR(s.LeavesAGBday[109], leaves, 1e-6);
  EXPECT_NEAR(s.StemsAGBday[109], agb108 - leaves, 1e-6);
  EXPECT_EQ(s.PaniclesAGBday[109], 0.0f);
  EXPECT_NEAR(s.LAIday[109], sla * leaves, 1e-7);
  EXPECT_NEAR(s.LAI[109], 0.02 + sla * leaves, 1e-7);
  EXPECT_EQ(s.Day, 301);
}

TEST(DailyLoop, TranspirationAndEvaporationFromTheComponent) {
  RunState s = constantSeason();
  s.ResetRunStart();
  RunDailyLoop(s);
  for (int d : {100, 150, 200}) {
    qelm::evapotranspiration::ET_QXinputs r{};
    r.ET_Method = qelm::evapotranspiration::PRIESTLEY_TAYLOR;
    r.DOY = static_cast<std::int16_t>(d);
    r.Tmax = 30;
    r.Tmin = 20;
    r.RAD = 20;
    r.PTconstant = 1.26;
    r.latitude = 45;
    r.k = 0.5f;
    r.Kc = 1.05f;
    r.LAI = s.LAI[d - 1];
    qelm::evapotranspiration::PAVU_dll p;
    p.start_PET(r);
    EXPECT_EQ(s.PTR[d], p.get_PTR()) << d;
    EXPECT_EQ(s.PEV[d], p.get_PEV()) << d;
  }
}

// The component registered under the evapotranspiration class identifier,
// counting the objects created, while it lives; the library's own after.
class CountedEvapotranspiration {
 public:
  CountedEvapotranspiration() {
    namespace et = qelm::evapotranspiration;
    qelm::platform::ComponentFactory::instance().registerClass(et::PAVU_dll::ClassId, et::PAVU_dll::ProgId, [this] {
      ++created;
      return std::make_shared<et::component::PAVU_dllComponent>();
    });
  }
  ~CountedEvapotranspiration() { qelm::evapotranspiration::component::RegisterPAVU_dll(); }
  CountedEvapotranspiration(const CountedEvapotranspiration&) = delete;
  CountedEvapotranspiration& operator=(const CountedEvapotranspiration&) = delete;

  int created = 0;
};

TEST(DailyLoop, ANewEvapotranspirationObjectEveryDayGivesTheSameResults) {
  RunState once = constantSeason();
  once.ResetRunStart();
  RunDailyLoop(once);

  RunState daily = constantSeason();
  daily.ResetRunStart();
  CountedEvapotranspiration counted;
  RunDailyLoop(daily);
  EXPECT_EQ(counted.created, daily.FinalDate - daily.InitialDate + 1);
  EXPECT_EQ(daily.PTR, once.PTR);
  EXPECT_EQ(daily.PEV, once.PEV);
  EXPECT_EQ(daily.AGB, once.AGB);
}

TEST(DailyLoop, OneDayWhenInitialAndFinalDateAgree) {
  RunState s = constantSeason();
  s.FinalDate = 100;
  s.GDDday[101] = -1;
  s.ResetRunStart();
  RunDailyLoop(s);
  EXPECT_EQ(s.Day, 101);
  EXPECT_EQ(s.GDDday[100], 13.0f);
  EXPECT_EQ(s.GDDday[101], -1.0f);
}

TEST(DailyLoop, HarvestAtTheEndStage) {
  RunState s = constantSeason();
  s.ResetRunStart();
  RunDailyLoop(s);
  // GDDcum[d - 1] = 13 (d - 100) first reaches 80 + 900 + 500 on day 214.
  EXPECT_TRUE(s.Harvested);
  EXPECT_EQ(s.MaturityDay, 213);
  EXPECT_FLOAT_EQ(s.DVS[213], 1 + (1469.0f - 980) / 500);
  EXPECT_FLOAT_EQ(s.DVS[214], 1 + (1482.0f - 980) / 500);
  EXPECT_GT(s.AGB[213], 0.0f);
  for (SingleDays* a :
       {&s.GDDcum, &s.AGB, &s.LAI, &s.LeavesAGB, &s.PaniclesAGB, &s.StemsAGB, &s.PanicleHeight, &s.SterilityCum})
    EXPECT_EQ((*a)[214], 0.0f);
  for (int d = 215; d <= 300; ++d) {
    EXPECT_EQ(s.DVS[d], 0.0f) << d;
    EXPECT_EQ(s.GDDcum[d], 0.0f) << d;
    EXPECT_EQ(s.AGB[d], 0.0f) << d;
    EXPECT_EQ(s.LAI[d], 0.0f) << d;
    // The harvest day's growth is not partitioned the day after: the organ
    // totals stay at the zeros of the harvest.
    for (SingleDays* a :
         {&s.LeavesAGB, &s.PaniclesAGB, &s.StemsAGB, &s.LeavesAGBday, &s.PaniclesAGBday, &s.StemsAGBday, &s.LAIday})
      EXPECT_EQ((*a)[d], 0.0f) << d;
  }
  EXPECT_GT(s.AGBday[214], 0.0f);  // there was growth on the harvest day to partition
}

TEST(DailyLoop, WaterRegime) {
  struct Case {
    int flooded;
    bool dynamic;
    int avoid;
    float dvsYesterday;
    double level;
  } cases[] = {
      {0, false, 1, 0.7f, 0},   // unflooded
      {1, false, 0, 0.7f, 10},  // fixed level
      {1, false, 1, 0.6f, 15},  // pre-flowering level, both ends inclusive
      {1, false, 1, 0.9f, 15}, {1, false, 1, 0.5999f, 10}, {1, false, 1, 0.9001f, 10},
  };
  for (const auto& c : cases) {
    RunState s = constantSeason();
    s.Flooded = c.flooded;
    s.DynamicLevel = c.dynamic;
    s.AvoidSterility = c.avoid;
    s.PreFlowWaterLevel = 15;
    s.IniWaterLevel = 7.5;
    s.FinalDate = 100;
    s.ResetRunStart();
    s.DVS[99] = c.dvsYesterday;
    RunDailyLoop(s);
    EXPECT_EQ(s.DailyWaterLevel[100], c.level) << c.flooded << c.dynamic << c.avoid << " " << c.dvsYesterday;
  }
}

TEST(DailyLoop, NegativeLeafAreaIsClearedBeforeEvapotranspiration) {
  RunState s = constantSeason();
  s.FinalDate = 100;
  s.ResetRunStart();
  s.LAI[99] = -0.5f;
  RunDailyLoop(s);
  EXPECT_EQ(s.LAI[99], 0.0f);
  EXPECT_EQ(s.PTR[100], 0.0);
}

TEST(DailyLoop, DeadLeafAreaAboveYesterdaysIsNotTaken) {
  // A pass restarted on day 150 of a season begun on day 100 (as leaf-area
  // forcing restarts it). GDDcum[149] = 1000 and leaf life 950: day 102
  // (GDDcum 60) is the first within 50..68, so the leaf area born on day
  // 101 dies, unless it exceeds yesterday's leaf area index.
  auto run = [](float laiYesterday, float born) {
    RunState s = constantSeason();
    s.Day = 150;
    s.FinalDate = 150;
    for (int d = 100; d < 150; ++d) s.GDDcum[d] = 20.0f * (d - 99);
    s.LAIday[101] = born;
    s.LAI[149] = laiYesterday;
    s.DVS[149] = 0.5f;
    s.AGBday[149] = 0;
    RunDailyLoop(s);
    return s.LAI[150];
  };
  EXPECT_FLOAT_EQ(run(1.0f, 0.4f), 0.6f);  // dies
  EXPECT_FLOAT_EQ(run(0.3f, 0.4f), 0.3f);  // more than there is: nothing dies
}

TEST(DailyLoop, CoreStepsAloneTouchNoOptionalResults) {
  RunState s = constantSeason();
  s.NoBlast = 3;
  s.ResetRunStart();
  // Blast results the pass starts with stay there; the daily sterility of a
  // day without the sterility model is 0.
  s.SterilityDay.fill(5);
  s.RiskLevel.fill(5);
  RunDailyLoop(s);
  for (int d = 100; d <= 300; ++d) {
    EXPECT_EQ(s.DailyWaterLevel[d], 0.0);
    EXPECT_EQ(s.SterilityDay[d], 0.0f) << d;
    if (d != s.MaturityDay + 1) {
      EXPECT_EQ(s.RiskLevel[d], 5.0) << d;  // the harvest day clears it
    }
  }
  EXPECT_EQ(s.NoBlast, 3);
}

// Records where the loop calls the optional modules.
class RecordingSteps : public OptionalSteps {
 public:
  std::vector<std::string> calls;
  bool endOnWaterBalance = false;
  void StartPass(RunState&) override { calls.push_back("start"); }
  bool DynamicWaterBalance(RunState& s, int d) override {
    calls.push_back("water " + std::to_string(d));
    s.DailyWaterLevel[d] = 20;
    return !endOnWaterBalance;
  }
  void ApexTemperature(RunState&, int d) override { calls.push_back("apex " + std::to_string(d)); }
  void Blast(RunState& s, int d) override {
    calls.push_back("blast " + std::to_string(d));
    s.Infection = 1;
  }
  void BlastGrowthReduction(RunState&, int d) override { calls.push_back("growth " + std::to_string(d)); }
  void ColdSterility(RunState&, int d) override { calls.push_back("sterility " + std::to_string(d)); }
  void BlastSenescence(RunState&, int d, float&) override { calls.push_back("senescence " + std::to_string(d)); }
};

TEST(DailyLoop, OptionalStepsRunAtTheirPlaces) {
  RunState s = constantSeason();
  s.Flooded = 1;
  s.DynamicLevel = true;
  s.SoilSimulation = true;
  s.BLASTsimulation = true;
  s.FinalDate = 102;
  s.ResetRunStart();
  RecordingSteps steps;
  RunDailyLoop(s, steps);
  // Day 100: no blast on the first day; the crop is not active yet, so the
  // apex step waits. Blast sets Infection, which turns on its effects.
  const std::vector<std::string> expected{"start",          "water 100", "water 101", "blast 101",  "growth 101",
                                          "senescence 101", "water 102", "blast 102", "growth 102", "senescence 102"};
  EXPECT_EQ(steps.calls, expected);
}

TEST(DailyLoop, ApexAndSterilityStepsFollowTheStage) {
  RunState s = constantSeason();
  s.Flooded = 1;
  s.WaterLevel = 10;
  s.SterilityActive = 1;
  s.ResetRunStart();
  RecordingSteps steps;
  RunDailyLoop(s, steps);
  int apex = 0, sterility = 0;
  for (const auto& c : steps.calls) {
    if (c.rfind("apex ", 0) == 0) {
      const int d = std::stoi(c.substr(5));
      EXPECT_GE(float(s.DailyWaterLevel[d - 1]), s.PanicleHeight[d - 1]) << d;
      ++apex;
    }
    if (c.rfind("sterility ", 0) == 0) {
      const int d = std::stoi(c.substr(10));
      EXPECT_GE(s.DVS[d], 0.6f) << d;
      EXPECT_LE(s.DVS[d], 0.9f) << d;
      ++sterility;
    }
  }
  // Panicles rise above 10 cm between stage 0.6 and 1: the apex step stops.
  EXPECT_GT(apex, 10);
  EXPECT_LT(apex, s.MaturityDay - 100);
  // Stage 0.6 to 0.9 at 13/900 a day: 21 or 22 days.
  EXPECT_GE(sterility, 20);
  EXPECT_LE(sterility, 22);
}

TEST(DailyLoop, FailedWaterBalanceEndsThePass) {
  RunState s = constantSeason();
  s.Flooded = 1;
  s.DynamicLevel = true;
  s.SoilSimulation = true;
  s.GDDday[100] = -1;
  s.ResetRunStart();
  RecordingSteps steps;
  steps.endOnWaterBalance = true;
  RunDailyLoop(s, steps);
  EXPECT_EQ(s.Day, 100);
  EXPECT_EQ(s.GDDday[100], -1.0f);  // development of day 100 never ran
  EXPECT_NE(s.PTR[100], 0.0);       // evapotranspiration came first
}

TEST(DailyLoop, FloodedValueOtherThanZeroOrOneSkipsTheApexStep) {
  // A restart with the crop active and yesterday's level above the panicles:
  // only a flooded field (1) gets the floodwater step. The day's level is 0,
  // as for an unflooded field, never a level an earlier pass left.
  for (int flooded : {1, 2, -1}) {
    RunState s = constantSeason();
    s.Flooded = flooded;
    s.WaterLevel = 10;
    s.Day = 150;
    s.FinalDate = 150;
    s.CropActive = true;
    s.DailyWaterLevel[149] = 10;
    s.PanicleHeight[149] = 5;
    s.DailyWaterLevel[150] = 7;
    RecordingSteps steps;
    RunDailyLoop(s, steps);
    const bool apex = std::find(steps.calls.begin(), steps.calls.end(), "apex 150") != steps.calls.end();
    EXPECT_EQ(apex, flooded == 1) << flooded;
    EXPECT_EQ(s.DailyWaterLevel[150], flooded == 1 ? 10.0 : 0.0) << flooded;
  }
}

// Records the days the sterility step runs and gives each a fixed sterility.
class SterilityDays : public OptionalSteps {
 public:
  std::vector<int> days;
  void ColdSterility(RunState& s, int d) override {
    days.push_back(d);
    s.SterilityDay[d] = 0.01f;
  }
};

TEST(DailyLoop, ColdSterilityWindowIncludesStagesOfExactly06And09) {
  // Mean 22 °C gives 10 degree-days a day; with 100 to emergence and 1000 to
  // flowering the stage of day d is (10 (d - 100) - 100) / 1000: exactly 0.6
  // on day 170 and 0.9 on day 200. With 99.9 to emergence every stage is
  // 0.0001 higher: day 200's 0.9001 falls outside.
  struct Case {
    float tsumem;
    int first, last;
  } cases[] = {{100.0f, 170, 200}, {99.9f, 170, 199}};
  for (const auto& c : cases) {
    RunState s = constantSeason();
    s.FinalDate = 210;
    s.SterilityActive = 1;
    s.TSUMEM = c.tsumem;
    s.TSUM1 = 1000;
    for (int d = 1; d <= 365; ++d) {
      s.Tmax[d] = s.TmaxAir[d] = 27;
      s.Tmin[d] = s.TminAir[d] = 17;
    }
    s.ResetRunStart();
    s.SterilityDay.fill(5);  // an earlier pass's sterility
    SterilityDays steps;
    RunDailyLoop(s, steps);
    if (c.tsumem == 100.0f) {
      ASSERT_EQ(s.DVS[170], 0.6f);
      ASSERT_EQ(s.DVS[200], 0.9f);
    } else {
      ASSERT_GT(s.DVS[200], 0.9f);
      ASSERT_LT(s.DVS[200], 0.9002f);
    }
    std::vector<int> expected;
    for (int d = c.first; d <= c.last; ++d) expected.push_back(d);
    EXPECT_EQ(steps.days, expected) << c.tsumem;
    // Days outside the window hold no sterility of their own nor an earlier pass's.
    for (int d = 100; d <= 210; ++d)
      EXPECT_EQ(s.SterilityDay[d], c.first <= d && d <= c.last ? 0.01f : 0.0f) << c.tsumem << " " << d;
  }
}

TEST(DailyLoop, FirstDayOfTheYearTakesSlotZeroAsYesterday) {
  // An earlier pass left values in slot 0; the reset gives them their
  // starting values, so day 1 starts from leaf area LAIemerg, stage 0, no
  // biomass to partition and no losses from the pond (weather of slot 0 is 0).
  RunState s = constantSeason();
  s.InitialDate = s.SowingDate = 1;
  s.FinalDate = 2;
  s.Flooded = 1;
  s.DynamicLevel = true;
  s.SoilSimulation = true;
  s.SoilCorrectlyOpen = true;  // no layers: the pond alone
  s.IniWaterLevel = 5;
  s.Rain[1] = 3;
  s.Winputmm[1] = 7;
  s.WinputH[1] = 2;
  s.DVS[0] = 1.5f;
  s.AGBday[0] = 50;
  s.LAI[0] = 3;
  s.PEV[0] = s.PTR[0] = 4;
  s.ResetRunStart();
  RunDailyLoop(s);
  EXPECT_EQ(s.Tmax[0], 0.0f);
  EXPECT_EQ(s.GDDday[1], 13.0f);
  EXPECT_EQ(s.GDDcum[1], 13.0f);
  EXPECT_EQ(s.GDDcum[2], 26.0f);
  EXPECT_EQ(s.DVS[1], 0.0f);
  EXPECT_EQ(s.AGBday[1], 0.0f);  // yesterday's stage 0: the crop is not active
  EXPECT_EQ(s.LAIday[1], 0.0f);
  EXPECT_EQ(s.LAI[1], 0.02f);
  // 50 mm of pond plus 10 mm of rain and input, no losses of "day 0".
  EXPECT_DOUBLE_EQ(s.DailyWaterLevel[1], 6.0);
  EXPECT_EQ(s.Day, 3);
}

TEST(ApexUnderWater, LevelAtOrAbovePanicleHeight) {
  RunState s;
  s.Flooded = 1;
  s.CropActive = true;
  s.DailyWaterLevel[9] = 12.5;
  s.PanicleHeight[9] = 12.5f;
  EXPECT_TRUE(ApexUnderWater(s, 10));
  s.PanicleHeight[9] = 12.6f;
  EXPECT_FALSE(ApexUnderWater(s, 10));
  s.PanicleHeight[9] = 0;
  s.CropActive = false;
  EXPECT_FALSE(ApexUnderWater(s, 10));
  s.CropActive = true;
  s.Flooded = 0;
  EXPECT_FALSE(ApexUnderWater(s, 10));
}

TEST(DailyLoop, NonFiniteResultNamesOperationAndDay) {
  RunState s = constantSeason();
  s.TSUM2 = 0;
  s.ResetRunStart();
  try {
    RunDailyLoop(s);
    FAIL() << "expected NumericError";
  } catch (const NumericError& e) {
    // GDDcum[d - 1] = 13 (d - 100) reaches 980 (flowering) on day 176.
    EXPECT_EQ(e.day(), 176);
    EXPECT_EQ(e.operation(), "CalculateDevelopmentDAY");
    EXPECT_NE(std::string(e.what()).find("day 176"), std::string::npos);
  }
  EXPECT_EQ(s.Day, 176);
  EXPECT_GT(s.AGB[175], 0.0f);
}

TEST(DailyLoop, DatesOutsideTheYearAreRefused) {
  RunState s = constantSeason();
  s.FinalDate = 366;
  s.ResetRunStart();
  EXPECT_THROW(RunDailyLoop(s), std::out_of_range);
  s.FinalDate = 300;
  s.Day = 0;
  EXPECT_THROW(RunDailyLoop(s), std::out_of_range);
}

// Leaf-area forcing restarts a season at the day after a forced day D with
// InitialDate moved to D and no reset. Forcing the values the run already
// had must leave every later day as the run had it: the leaf area born
// before D still dies on time.
TEST(DailyLoop, ForcedRestartSeesTheWholeSeasonSoFar) {
  RunState run = constantSeason();
  run.ResetRunStart();
  RunDailyLoop(run);
  for (int forced : {150, 190}) {
    RunState s = run;
    s.InitialDate = forced;
    s.Day = forced + 1;
    s.Harvested = false;
    RunDailyLoop(s);
    s.InitialDate = run.InitialDate;
    for (int d = forced + 1; d <= 300; ++d) {
      ASSERT_EQ(s.LAI[d], run.LAI[d]) << forced << " day " << d;
      ASSERT_EQ(s.AGB[d], run.AGB[d]) << forced << " day " << d;
    }
  }
}

TEST(SeasonFirstDay, TheInitialDateOfTheLastResetWhileAForcedPassRuns) {
  RunState s;
  s.InitialDate = 120;
  EXPECT_EQ(SeasonFirstDay(s), 120);  // no reset yet: the pass's own initial date
  s.ResetRunStart();
  EXPECT_EQ(SeasonFirstDay(s), 120);
  s.InitialDate = 160;  // a forced day
  EXPECT_EQ(SeasonFirstDay(s), 120);
  s.InitialDate = 110;  // moved before the season without a reset
  EXPECT_EQ(SeasonFirstDay(s), 110);
}

// ---- a run never depends on earlier runs -----------------------------------

void runFrom(RunState& s, int initialDate) {
  s.InitialDate = initialDate;
  RunPass(s);
}

TEST(DailyLoopRepeatability, SameSeasonTwiceGivesIdenticalArrays) {
  RunState fresh = ExampleSeasonState();
  runFrom(fresh, 120);
  RunState twice = ExampleSeasonState();
  runFrom(twice, 120);
  runFrom(twice, 120);
  ExpectSameDays(fresh, twice, 119, 320);
  EXPECT_TRUE(fresh.Harvested);
}

TEST(DailyLoopRepeatability, EarlierOrLaterStartBeforeGivesIdenticalArrays) {
  RunState fresh = ExampleSeasonState();
  runFrom(fresh, 120);
  for (int other : {100, 110, 119, 121, 140}) {
    RunState s = ExampleSeasonState();
    runFrom(s, other);
    runFrom(s, 120);
    ExpectSameDays(fresh, s, 119, 320);
  }
}

// Cold sterility stand-in: a fixed daily sterility on the days it runs.
class FixedSterility : public OptionalSteps {
 public:
  void ColdSterility(RunState& s, int d) override { s.SterilityDay[d] = 0.02f; }
};

TEST(DailyLoopRepeatability, SterilityOfAnEarlierPassDoesNotCarryOver) {
  RunState fresh = constantSeason();
  runFrom(fresh, 100);
  RunState s = constantSeason();
  s.SterilityActive = 1;
  FixedSterility sterility;
  s.ResetRunStart();
  RunDailyLoop(s, sterility);
  ASSERT_GT(s.SterilityCum[200], 0.2f);
  s.SterilityActive = 0;
  runFrom(s, 100);
  ExpectSameDays(fresh, s, 99, 300);
}

TEST(DailyLoopRepeatability, ApexStepOnTheFirstDayDoesNotDependOnTheLastPass) {
  // A pass that ends with the crop active must not make the next pass's
  // first day see a submerged apex.
  RunState s = constantSeason();
  s.Flooded = 1;
  s.FinalDate = 150;
  s.ResetRunStart();
  RunDailyLoop(s);
  ASSERT_TRUE(s.CropActive);
  s.ResetRunStart();
  RecordingSteps steps;
  RunDailyLoop(s, steps);
  ASSERT_GE(steps.calls.size(), 2u);
  EXPECT_EQ(steps.calls[1], "apex 109");  // as in a fresh program: once the crop is active
}

TEST(DailyLoopRepeatability, EarlierSownPassBeforeDoesNotDecideLeafDeath) {
  // A pass sown on day 60 with another efficiency (as a calibration step
  // tries) leaves cumulated thermal time (13 a day) and new leaf area in
  // days 60..118; a season started on day 120 must not find its leaf-death
  // day among them.
  RunState fresh = constantSeason();
  fresh.SowingDate = 120;
  runFrom(fresh, 120);
  RunState s = constantSeason();
  s.SowingDate = 60;
  s.RUE = 3.0f;
  runFrom(s, 60);
  s.SowingDate = 120;
  s.RUE = 2.3f;
  runFrom(s, 120);
  ExpectSameDays(fresh, s, 119, 300);
}

}  // namespace
