#include <gtest/gtest.h>

#include <stdexcept>

#include "main/window/run/RunState.h"

using qelm::window::DoubleDays;
using qelm::window::RunState;
using qelm::window::SingleDays;

namespace {

TEST(ResetRunStart, FirstRunAfterStart) {
  RunState s;
  s.InitialDate = 120;
  s.LAIemerg = 0.02f;
  s.CropPresent = true;
  s.Harvested = true;
  s.ResetRunStart();
  EXPECT_EQ(s.Day, 120);
  EXPECT_FALSE(s.CropPresent);
  EXPECT_FALSE(s.Harvested);
  EXPECT_EQ(s.DVS[119], 0.0f);
  EXPECT_EQ(s.AGB[119], 0.0f);
  EXPECT_EQ(s.DailyWaterLevel[119], 0.0);
  EXPECT_EQ(s.GDDcum[119], 0.0f);
  EXPECT_EQ(s.GDDcum[120], 0.0f);
  EXPECT_EQ(s.LAI[119], 0.02f);
  EXPECT_EQ(s.SterilityDay[120], 0.0f);
  EXPECT_EQ(s.SterilityCum[120], 0.0f);
}

TEST(ResetRunStart, StartingSlotsHoldNothingFromEarlierPasses) {
  RunState s;
  s.InitialDate = 120;
  s.LAIemerg = 0.03f;
  SingleDays* singles[] = {
      &s.GDDday,       &s.GDDcum,    &s.DVS,           &s.VarRUE,       &s.AGBday,         &s.AGB,
      &s.LeavesAGBday, &s.LeavesAGB, &s.StemsAGBday,   &s.StemsAGB,     &s.PaniclesAGBday, &s.PaniclesAGB,
      &s.LAIday,       &s.LAI,       &s.PanicleHeight, &s.SterilityDay, &s.SterilityCum};
  DoubleDays* doubles[] = {&s.PTR, &s.PEV, &s.DailyWaterLevel, &s.BlastDVStoday, &s.MF4, &s.MF12};
  for (auto* a : singles) a->fill(7);
  for (auto* a : doubles) a->fill(7);
  s.CropActive = true;
  s.RiskLevel.fill(7);
  s.ResetRunStart();
  EXPECT_EQ(s.RiskLevel[120], 0.0);
  EXPECT_EQ(s.RiskLevel[121], 7.0);
  for (auto* a : singles) {
    if (a == &s.LAI) continue;
    EXPECT_EQ((*a)[119], 0.0f) << a - &s.GDDday;
  }
  for (auto* a : doubles) EXPECT_EQ((*a)[119], 0.0);
  EXPECT_EQ(s.LAI[119], 0.03f);
  // Other days keep what they hold, except the slots the pass reads before
  // writing them: the first day's blast indicators and the daily sterility.
  EXPECT_EQ(s.DVS[118], 7.0f);
  EXPECT_EQ(s.DVS[120], 7.0f);
  EXPECT_EQ(s.PTR[121], 7.0);
  EXPECT_EQ(s.BlastDVStoday[121], 7.0);
  for (auto* a : {&s.BlastDVStoday, &s.MF4, &s.MF12}) EXPECT_EQ((*a)[120], 0.0);
  for (int d = 120; d <= 365; ++d) EXPECT_EQ(s.SterilityDay[d], 0.0f) << d;
  EXPECT_EQ(s.SterilityDay[118], 7.0f);
  EXPECT_FALSE(s.CropActive);
}

TEST(ResetRunStart, TemperaturesReturnToTheAirValues) {
  RunState s;
  s.InitialDate = 150;
  for (int d = 0; d < 366; ++d) {
    s.TmaxAir[d] = 30;
    s.TminAir[d] = 18;
    s.Tmax[d] = 25;  // floodwater values of an earlier pass
    s.Tmin[d] = 21;
  }
  s.ResetRunStart();
  EXPECT_EQ(s.Tmax[148], 25.0f);
  for (int d = 149; d <= 365; ++d) {
    EXPECT_EQ(s.Tmax[d], 30.0f) << d;
    EXPECT_EQ(s.Tmin[d], 18.0f) << d;
  }
}

TEST(ResetRunStart, FirstDayOfTheYearUsesSlotZero) {
  RunState s;
  s.InitialDate = 1;
  s.LAIemerg = 0.02f;
  s.ResetRunStart();
  EXPECT_EQ(s.LAI[0], 0.02f);
  EXPECT_EQ(s.GDDcum[0], 0.0f);
  EXPECT_EQ(s.Tmax[0], 0.0f);
}

TEST(ResetRunStart, DatesOutsideTheYearAreRefused) {
  for (int date : {0, -5, 366}) {
    RunState s;
    s.InitialDate = date;
    EXPECT_THROW(s.ResetRunStart(), std::out_of_range) << date;
  }
}

TEST(ResetBlastState, ClearsCarryOverAndRiskOfDaysOneTo365) {
  RunState s;
  s.Latency = 3.5;
  s.NoBlast = 1;
  s.Infection = 1;
  s.SporLTN = 4;
  s.RiskLevel.fill(2);
  s.ResetBlastState();
  EXPECT_EQ(s.Latency, 0.0);
  EXPECT_EQ(s.NoBlast, 0);
  EXPECT_EQ(s.Infection, 0);
  EXPECT_EQ(s.SporLTN, 0);
  EXPECT_EQ(s.RiskLevel[0], 2.0);
  for (int d = 1; d <= 365; ++d) EXPECT_EQ(s.RiskLevel[d], 0.0);
}

}  // namespace
