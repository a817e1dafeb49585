/*
 * Checks single Penman-Monteith terms of PMETClass and the unit conversions of clsConvert against
 * worked values: vapour pressures, extraterrestrial radiation with its clamped arc cosine, net
 * radiation, aerodynamic resistance, latent heat, the psychrometric constant, the slope of the
 * vapour pressure curve, and the radiation and aerodynamic evapotranspiration terms. Each test
 * builds its own object.
 */
#include "main/engine/PMETClass.h"

#include <gtest/gtest.h>

namespace qelm::engine {
namespace {

TEST(PenmanMonteithTerms, VapourPressures) {
  PMETClass p;
  EXPECT_NEAR(p.SatVP(20.0), 2.338, 5e-4);
  // The expected value pairs the second pressure with the first humidity and the first pressure
  // with the second: (1.8 + 1.2) / 2 = 1.5.
  EXPECT_NEAR(p.VP(3.0, 2.0, 90.0, 40.0), (2.0 * 0.9 + 3.0 * 0.4) / 2, 1e-12);
  EXPECT_NEAR(p.VPD(2.0, 2.0, 1.5), 0.5, 1e-12);
}

TEST(PenmanMonteithTerms, ExtraterrestrialRadiation) {
  PMETClass p;
  EXPECT_NEAR(p.PotRad(0.0, 80.0), 37.82, 0.01);
  // Inside the polar night and day the arc cosine is clamped, never a NaN.
  EXPECT_EQ(p.PotRad(80.0, 355.0), 0.0);
  EXPECT_GT(p.PotRad(80.0, 172.0), 0.0);
  EXPECT_EQ(p.f_arccos(1.5), 0.0);
  // At -1 the result equals the literal 3.14159, not full-precision pi, so exact comparison holds
  // only against that value.
  EXPECT_EQ(p.f_arccos(-1.0), 3.14159);
  EXPECT_NEAR(p.f_arccos(0.0), 3.14159265358979 / 2, 1e-12);
}

TEST(PenmanMonteithTerms, RadiationResistanceAndPsychrometrics) {
  PMETClass p;
  EXPECT_NEAR(p.NetRad(35.0, 20.0, 1.5, 30.0, 18.0), 11.02642, 1e-5);
  EXPECT_NEAR(p.AeroRes(2.0, 2.0), 0.001201759664397493, 1e-15);
  EXPECT_NEAR(p.AeroRes(2.0, 10.0) * 0.74795, p.AeroRes(2.0, 2.0), 1e-8);  // wind scaled by 4.87/ln(672.58)
  EXPECT_NEAR(p.Lambda(20.0), 2.45378, 1e-12);
  EXPECT_NEAR(p.Gamma(2.45, 0.0), 0.0673, 1e-4);
  EXPECT_NEAR(p.Delta(20.0, 2.338), 0.14472277737254446, 1e-12);
  // Delta 0.145, gamma 0.0673, lambda 2.45, rc 70 and ra 200 (1 + rc/ra = 1.35); sea level.
  const double d = 0.145, g = 0.0673, l = 2.45;
  EXPECT_NEAR(p.ETRadTerm(d, g, l, 12.0, 70.0, 200.0), 3.01118942414896, 1e-12);
  EXPECT_NEAR(p.ETAeroTerm(d, g, l, 70.0, 200.0, 1.2, 20.0, 0.0), 1.2551549925367541e-05, 1e-12);
}

TEST(UnitConversions, RadiationAndEvaporation) {
  clsConvert c;
  EXPECT_NEAR(c.MJtoCAL(1.0f), 23.8846, 1e-4);
  EXPECT_NEAR(c.CalToJoule(1.0f), 4.1868, 1e-6);
  EXPECT_NEAR(c.ToJoule(1.0f), 41868.0, 0.01);
  // 607.5 giving 10 means one millimetre per 60.75 input units.
  EXPECT_NEAR(c.CALTOMM(607.5f), 10.0, 1e-6);
}

}  // namespace
}  // namespace qelm::engine
