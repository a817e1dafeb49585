#include "main/engine/clsDRAL.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "main/engine/clsDRALcanopy.h"

namespace qelm::engine {
namespace {

TEST(FloodwaterEmpirical, SeasonalWindows) {
  struct Case {
    int doy;
    float tmax;
  };
  // Maxima 30 (day), 28 (before), 32 (after); minima 18, 17, 19.
  for (const Case c : {Case{150, 33.0f}, Case{180, 28.75f}, Case{205, 28.0f}, Case{220, 26.0f}}) {
    clsDRAL d;
    d.DRALempiric(30.0f, 28.0f, 32.0f, 18.0f, 17.0f, 19.0f, c.doy);
    EXPECT_NEAR(d.GetTmaxWaterE(), c.tmax, 1e-5) << c.doy;
    EXPECT_NEAR(d.GetTminWaterE(), 21.0f, 1e-5) << c.doy;
  }
}

TEST(FloodwaterEmpirical, WindowBoundariesWithEqualTemperatures) {
  const float t = 20.0f;
  struct Case {
    int doy;
    double expected;
  };
  for (const Case c : {Case{163, 1.5 * t - 12}, Case{164, 1.125 * t - 5}, Case{199, 1.125 * t - 5},
                       Case{200, 0.9 * t + 1}, Case{212, 0.9 * t + 1}, Case{213, 0.6 * t + 8}}) {
    clsDRAL d;
    d.DRALempiric(t, t, t, t, t, t, c.doy);
    EXPECT_NEAR(d.GetTmaxWaterE(), c.expected, 1e-5) << c.doy;
    EXPECT_NEAR(d.GetTminWaterE(), t + 3, 1e-5) << c.doy;
  }
}

// One day of the energy balance at 45 N with a given leaf area and apex position.
clsDRAL balance(int doy, float lai, float apexAboveWater, float& kc, float hMax = 100.0f) {
  clsDRAL d;
  d.DRAL(30.0f, 29.0f, 31.0f, 18.0f, 17.0f, 19.0f, doy, 22.0f, 10.0, 10.0f + apexAboveWater, lai, kc, 45.0f, 5.0, 4.0,
         hMax, 9.0f);
  return d;
}

TEST(FloodwaterEnergyBalance, NoCanopyInSummerTracksTheWater) {
  float kc = 1.0f;
  for (int doy : {191, 192, 230, 273, 274}) {
    const clsDRAL d = balance(doy, 0.1f, -2.0f, kc);
    EXPECT_LT(d.GetTmaxWater(), 100.0f) << doy;  // never the 9999 marker
    EXPECT_GT(d.GetTminWater(), -50.0f) << doy;
    EXPECT_GE(d.GetTmaxWater(), d.GetTminWater()) << doy;
    EXPECT_EQ(d.GetTmaxAPEX(), d.GetTmaxWater()) << doy;
    EXPECT_EQ(d.GetTminAPEX(), d.GetTminWater()) << doy;
  }
  EXPECT_EQ(kc, 0.4f);
}

TEST(FloodwaterEnergyBalance, CropCoefficientFollowsLeafArea) {
  float kc = 1.0f;
  balance(150, 0.5f, 0.0f, kc);
  EXPECT_EQ(kc, 0.4f);
  balance(150, 3.0f, 0.0f, kc);
  EXPECT_FLOAT_EQ(kc, 0.5f);
}

TEST(FloodwaterEnergyBalance, ApexUnderOrJustAboveWaterReadsTheWater) {
  float kc = 0;
  for (float above : {-2.0f, 5.0f}) {
    const clsDRAL d = balance(150, 3.0f, above, kc);
    EXPECT_EQ(d.GetTmaxAPEX(), d.GetTmaxWater()) << above;
    EXPECT_EQ(d.GetTminAPEX(), d.GetTminWater()) << above;
  }
}

TEST(FloodwaterEnergyBalance, ApexAboveTheCanopyReadsTheLastLayer) {
  float kc = 0;
  // LAI 3: canopy 45.5 cm, four layers. An apex 200 cm up would ask for layer 20.
  const clsDRAL high = balance(150, 3.0f, 200.0f, kc);
  const clsDRAL top = balance(150, 3.0f, 45.0f, kc);  // layer 4
  EXPECT_TRUE(std::isfinite(high.GetTmaxAPEX()));
  EXPECT_EQ(high.GetTmaxAPEX(), top.GetTmaxAPEX());
  EXPECT_EQ(high.GetTminAPEX(), top.GetTminAPEX());
  EXPECT_GE(high.GetTmaxAPEX(), high.GetTminAPEX());
}

TEST(FloodwaterEnergyBalance, CanopySeasonTracksTheTopLayer) {
  float kc = 0;
  // With the apex in layer 1 the apex series is the top layer's, which from 11 July
  // to 30 September is also what the water extremes track.
  for (int doy : {192, 273}) {
    const clsDRAL d = balance(doy, 3.0f, 12.0f, kc);
    EXPECT_EQ(d.GetTmaxAPEX(), d.GetTmaxWater()) << doy;
    EXPECT_EQ(d.GetTminAPEX(), d.GetTminWater()) << doy;
  }
  for (int doy : {191, 274}) {
    const clsDRAL d = balance(doy, 3.0f, 12.0f, kc);
    EXPECT_NE(d.GetTmaxAPEX(), d.GetTmaxWater()) << doy;
  }
}

// Every layer's previous-hour temperature at t (999 marks a layer not yet computed).
std::array<float, clsDRALcanopy::kMaxLayers + 1> previousHour(float t) {
  std::array<float, clsDRALcanopy::kMaxLayers + 1> prev;
  prev.fill(t);
  return prev;
}

TEST(CanopyBalance, NightHourLeavesAllLightForTheWater) {
  clsDRALcanopy c;
  auto prev = previousHour(20.0f);
  c.CANOPY(0, 3.0f, 0.4f, 45.5f, 1000.0f, 20.0f, 80.0f, 2.0f, 0.5f, 4, 30, 45.0f, 172, prev, 0.0f);
  EXPECT_FLOAT_EQ(c.GetTRHresidua(), 1000.0f);
  EXPECT_EQ(c.GetRs(), 0.0f);
  EXPECT_EQ(c.GetLE(), 0.0f);                                        // no transpiration or evaporation shares at night
  for (int i = 1; i <= 4; ++i) EXPECT_LT(c.GetTcan(i), 20.0f) << i;  // long-wave loss only
}

TEST(CanopyBalance, OneLayerWindAndInterception) {
  clsDRALcanopy c;
  auto prev = previousHour(999.0f);
  c.CANOPY(12, 0.5f, 0.3f, 10.0f, 2.0e6f, 25.0f, 70.0f, 2.0f, 0.2f, 1, 30, 45.0f, 172, prev, 0.0f);
  EXPECT_NEAR(c.GetU(1), 2.0 * std::exp(-2.25 * 0.5), 1e-6);
  EXPECT_EQ(prev[1], 25.0f);  // the marker became the air temperature, in the caller's array too
  EXPECT_EQ(c.GetTcan_old(1), 25.0f);
  EXPECT_LT(c.GetTRHresidua(), 2.0e6f);
  EXPECT_GT(c.GetTRHresidua(), 0.0f);
  EXPECT_LT(c.GetLE(), 0.0f);
}

TEST(CanopyBalance, NoLightNoLatentHeatAndCalmAir) {
  clsDRALcanopy c;
  auto prev = previousHour(20.0f);
  c.CANOPY(12, 3.0f, 0.4f, 45.5f, 0.0f, 20.0f, 80.0f, 0.0f, 0.5f, 4, 30, 45.0f, 172, prev, 0.0f);
  EXPECT_EQ(c.GetLE(), 0.0f);
  // Calm air: every layer's wind becomes 0.0001 and ra = 200 * sqrt(400) = 4000;
  // top layer: Tcan = RLl(1) * 3600 * 4000 / 8683200 + 20.
  EXPECT_FLOAT_EQ(c.GetU(1), 0.0001f);
  EXPECT_NEAR(c.GetTcan(1), c.GetRLfin() * 4000.0 / 8683200.0 + 20.0, 1e-4);
  EXPECT_THROW(c.CANOPY(12, 3.0f, 0.4f, 45.5f, 0.0f, 20.0f, 80.0f, 0.0f, 0.5f, 0, 30, 45.0f, 172, prev, 0.0f),
               std::invalid_argument);
}

}  // namespace
}  // namespace qelm::engine
