#include "main/engine/clsBLAST.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qelm::engine {
namespace {

// A day of blast weather.
struct Weather {
  float rhmax, rhmin, tmax, tmin, rain;
};

// Drives the model the way the daily loop does: yesterday's state goes back in.
struct Season {
  clsBLAST model;
  std::int32_t noBlast = 0, infection = 0, spor = 0;
  double latency = 0, stageYesterday = 0;
  std::vector<float> lai{1.0f};

  void day(const Weather& w, int varRes = 1, float leaves = 100.0f, float laiToday = 1.0f, float sla = 0.02f) {
    model.BLAST(varRes, noBlast, infection, spor, latency, w.rhmax, w.rhmin, w.tmax, w.tmin, w.rain, stageYesterday,
                leaves, lai, laiToday, sla);
    noBlast = model.GetNoBlast();
    infection = model.GetInfection();
    spor = model.GetSporLTN();
    latency = model.GetLatency();
    stageYesterday = model.GetBlastDVStoday();
  }
};

// Risk = 1 (RHmax 95) * 1 (range 10) * 0.875 (RH range 35) * 0.8413 (Tmax 25) * 1 (no rain) = 0.736: level 3.
constexpr Weather kBlastDay{95.0f, 60.0f, 25.0f, 15.0f, 0.0f};
constexpr Weather kDryDay{70.0f, 30.0f, 25.0f, 15.0f, 0.0f};

TEST(BlastRisk, FactorsAtTheirBreakpoints) {
  struct Case {
    Weather w;
    double dT, maxRh, dltRh, mxT, rain;
  };
  for (const Case c : {
           Case{{93.0f, 63.0f, 28.0f, 22.0f, 4.0f}, 1.0, 1.0, 1.0, 5.0 - 0.1429 * 28, 1.0},
           Case{{84.0f, 14.0f, 9.0f, 5.0f, 8.0f}, 0.0833 * 4 + 0.5, 0.0, 0.0, 0.0, 0.0},
           Case{{88.0f, 38.0f, 20.0f, 15.0f, 6.0f},
                0.0833 * 5 + 0.5,
                0.1111 * 88 - 9.3333,
                1.75 - 0.025 * 50,
                0.0526 * 20 - 0.4737,
                0.5},
           Case{{95.0f, 10.0f, 40.0f, 30.0f, 0.0f}, 1.0, 1.0, 0.0, 0.0, 1.0},  // hot: negative piece clipped
       }) {
    Season s;
    s.day(c.w);
    EXPECT_NEAR(s.model.GetDTempRisk(), c.dT, 1e-9);
    EXPECT_NEAR(s.model.GetMaxRhRisk(), c.maxRh, 1e-6);
    EXPECT_NEAR(s.model.GetDltRhRisk(), c.dltRh, 1e-9);
    EXPECT_NEAR(s.model.GetMxTempRisk(), c.mxT, 1e-6);
    EXPECT_NEAR(s.model.GetRainRisk(), c.rain, 1e-9);
  }
}

TEST(BlastRisk, LevelsAndThreshold) {
  Season s;
  s.day(kBlastDay, 3);
  EXPECT_EQ(s.model.GetRiskLevel(), 3.0);
  EXPECT_EQ(s.model.GetInfection(), 0);  // level equal to the class is no infection
  s.day(kBlastDay, 2);
  EXPECT_EQ(s.model.GetInfection(), 1);
  // Risk 0.875 * 0.8413 * 0.5 (rain 6) = 0.368: level 1.
  Season rainy;
  rainy.day({95.0f, 60.0f, 25.0f, 15.0f, 6.0f});
  EXPECT_EQ(rainy.model.GetRiskLevel(), 1.0);
}

TEST(BlastLatency, AdvancesOnInfectionDaysOnly) {
  Season s;
  s.day(kBlastDay);  // Tavg 20: latency step 1 / (20.8 - 0.6 * 20) = 1 / 8.8
  EXPECT_EQ(s.model.GetInfection(), 1);
  EXPECT_NEAR(s.model.GetLatency(), 1.0 / 8.8, 1e-12);
  s.day(kDryDay);
  EXPECT_NEAR(s.model.GetLatency(), 1.0 / 8.8, 1e-12);
  EXPECT_EQ(s.model.GetNoBlast(), 1);
  s.day(kBlastDay);
  EXPECT_NEAR(s.model.GetLatency(), 2.0 / 8.8, 1e-12);
  EXPECT_EQ(s.model.GetNoBlast(), 1);  // not cleared by a later infection day
}

TEST(BlastLatency, FungicideClassFiveNeverInfects) {
  Season s;
  s.day(kBlastDay);
  for (int d = 0; d < 5; ++d) s.day(kBlastDay, 5);
  EXPECT_NEAR(s.model.GetLatency(), 1.0 / 8.8, 1e-12);
  EXPECT_EQ(s.model.GetInfection(), 1);
  EXPECT_EQ(s.model.GetNoBlast(), 5);
}

TEST(BlastLatency, FourteenDaysWithoutInfectionReset) {
  Season s;
  s.day(kBlastDay);
  for (int d = 1; d <= 13; ++d) s.day(kDryDay);
  EXPECT_EQ(s.model.GetNoBlast(), 13);
  s.day(kDryDay);
  EXPECT_EQ(s.model.GetNoBlast(), 0);
  EXPECT_EQ(s.model.GetInfection(), 0);
  EXPECT_EQ(s.model.GetLatency(), 0.0);
}

TEST(BlastLatency, DailyProgressThroughAPeriodAndTheZeroDayGuard) {
  struct Case {
    double days, progress;
  };
  // 8.8 days: the latency at 20 degrees; -0.8 days: at 36 degrees, where the
  // latency falls; 0 days: no progress rather than a division by zero.
  for (const Case c : {Case{8.8, 1 / 8.8}, Case{25.0, 0.04}, Case{-0.8, -1.25}, Case{0.0, 0.0}, Case{-0.0, 0.0}})
    EXPECT_DOUBLE_EQ(clsBLAST::DailyProgress(c.days), c.progress) << c.days;
}

TEST(BlastCycle, SporulationSeverityAndMultipliers) {
  Season s;
  for (int d = 0; d < 8; ++d) s.day(kBlastDay);
  EXPECT_NEAR(s.model.GetLatency(), 8 / 8.8, 1e-12);
  EXPECT_EQ(s.model.GetSporLTN(), 0);
  s.lai = {1.0f, 2.0f, 3.0f, 2.5f};
  s.day(kBlastDay, 1, 100.0f, 2.5f, 0.02f);  // latency 9/8.8 > 1: first sporulating day
  EXPECT_EQ(s.model.GetSporLTN(), 1);
  // Tavg 20: cycle of 50 - 1.25*20 = 25 days, stage 0.04; severity (0.045*20 - 0.7) * MxSev(0.04) = 0.2 * 0.08.
  EXPECT_NEAR(s.model.GetBlastDVSrate(), 0.04, 1e-12);
  EXPECT_NEAR(s.model.GetBlastDVStoday(), 0.04, 1e-12);
  // Worked out at severity 0.016, the first multiplier form, Mndvs = 100 / (100 + (3 - 2.5) / 0.02) = 0.8
  // and Teff = 2^-0.5.
  EXPECT_NEAR(s.model.GetMF1(), 0.9552, 1e-9);
  EXPECT_NEAR(s.model.GetMF2(), 0.9594672, 1e-9);
  EXPECT_NEAR(s.model.GetMF3(), 1.0533328, 1e-9);
  EXPECT_NEAR(s.model.GetMF4(), 0.004, 1e-9);
  EXPECT_NEAR(s.model.GetMF12(), 0.9593190659405599, 1e-9);
  EXPECT_NEAR(s.model.GetLeavesRespBLAST(), 0.060339174993728255, 1e-9);
}

TEST(BlastCycle, StageAboveOneEndsTheCycle) {
  clsBLAST m;
  const std::array<float, 1> lai{1.0f};
  double stage = 0.98;  // cycle of 25 days: 0.98 + 0.04 > 1
  m.BLAST(1, 0, 1, 1, 2.0, 95.0f, 60.0f, 25.0f, 15.0f, 0.0f, stage, 100.0f, lai, 1.0f, 0.02f);
  EXPECT_EQ(m.GetBlastDVStoday(), 0.0);
  EXPECT_EQ(m.GetSporLTN(), 0);
  EXPECT_EQ(stage, 0.0);
  EXPECT_EQ(m.GetMF1(), 1.0);
  double exact = 0.96;  // 0.96 + 0.04 = 1: not above 1
  clsBLAST k;
  k.BLAST(1, 0, 1, 1, 2.0, 95.0f, 60.0f, 25.0f, 15.0f, 0.0f, exact, 100.0f, lai, 1.0f, 0.02f);
  EXPECT_NEAR(k.GetBlastDVStoday(), 1.0, 1e-12);
  EXPECT_EQ(exact, 0.96);
}

TEST(BlastFunctions, ShapesAndPieces) {
  clsBLAST m;
  EXPECT_EQ(m.MxSev(0.5), 1.0);
  EXPECT_NEAR(m.MxSev(0.9), 0.1, 1e-12);
  EXPECT_EQ(m.MxSev(1.0), 0.0);
  EXPECT_EQ(m.MxSev(1.2), 0.0);
  EXPECT_NEAR(m.ComputeMF4(0.04), 0.01, 1e-12);
  EXPECT_NEAR(m.ComputeMF4(0.0400001), 0.4545 * 0.0400001 - 0.0082, 1e-12);
  EXPECT_EQ(m.ComputeBlastDVSrate(25.0f, 15.0f), 25.0);  // Tavg 20
  EXPECT_EQ(m.ComputeBlastDVSrate(26.0f, 18.0f), 23.0);  // Tavg 22
  EXPECT_NEAR(m.ComputeBlastDVSrate(30.0f, 20.0f), 55.714 - 1.4286 * 25, 1e-9);
  EXPECT_NEAR(m.ComputeDisSev(25.0f, 15.0f, 0.5, 0.4), 0.2, 1e-12);
  EXPECT_NEAR(m.ComputeDisSev(25.0f, 15.0f, 0.4, 0.5), 0.2, 1e-12);  // the larger stage
  EXPECT_EQ(m.ComputeDisSev(20.0f, 10.0f, 0.5, 0.5), 0.0);           // Tavg 15: factor negative
  EXPECT_NEAR(m.CalcTeff(25.0f, 25.0f), 1.0, 1e-12);
  EXPECT_NEAR(m.CalcTeff(40.0f, 30.0f), 2.0, 1e-12);
}

TEST(BlastLeafFraction, MaximumComesFromTheGivenDaysOnly) {
  clsBLAST m;
  // The day arrays may hold larger values from another pass or from later days;
  // only the range handed in counts.
  const std::array<float, 6> arr{9.0f, 1.0f, 3.0f, 3.0f, 2.0f, 8.0f};
  const std::span<const float> pass(arr.data() + 1, 4);
  EXPECT_EQ(clsBLAST::ArrayMax(pass), 3.0f);
  EXPECT_NEAR(m.CalcMndvs(50.0f, pass, 2.0f, 0.02f), 50.0 / (50.0 + 1.0 / 0.02), 1e-7);
  EXPECT_FALSE(clsBLAST::ArrayMax({}));
  EXPECT_NEAR(m.CalcMndvs(50.0f, {}, 2.0f, 0.02f), 1.0, 1e-12);
  // No leaves and no leaf area lost: a zero denominator gives a zero factor, not a NaN.
  EXPECT_EQ(m.CalcMndvs(0.0f, pass, 3.0f, 0.02f), 0.0);
}

TEST(BlastLeafFraction, ZeroSpecificLeafAreaIsRefused) {
  EXPECT_FALSE(clsBLAST::validateSLA035(0.02f));
  ASSERT_TRUE(clsBLAST::validateSLA035(0.0f));
  clsBLAST m;
  const std::array<float, 1> lai{1.0f};
  EXPECT_THROW(m.CalcMndvs(10.0f, lai, 1.0f, 0.0f), std::invalid_argument);
}

}  // namespace
}  // namespace qelm::engine
