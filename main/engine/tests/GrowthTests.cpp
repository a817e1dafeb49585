#include <gtest/gtest.h>

#include <cmath>

#include "main/engine/clsCalculateAGBaccumulation.h"
#include "main/engine/clsRUE.h"
#include "platform/numeric/Numeric.h"

using qelm::NumericError;
using qelm::engine::clsCalculateAGBaccumulation;
using qelm::engine::clsRUE;

namespace {

struct RueCase {
  float radiation, dvs;
  float radRUE, dvsRUE, varRUE;  // for RUEmax 2
};

TEST(VariableRUE, ReductionsForRadiationAndStage) {
  const RueCase cases[] = {
      {20, 0.5f, 0, 0, 2},
      {30, 0.5f, 0, 0, 2},             // exactly 30: no reduction
      {30.5f, 0.5f, 0.44f, 0, 1.56f},  // 2 * (0.04 * 30.5 - 1)
      {50, 0.5f, 2, 0, 0},             // 50 MJ/m2 takes it all
      {60, 0.5f, 2.8f, 0, -0.8f},      // no lower bound
      {20, 1, 0, 0, 2},                // exactly flowering: no reduction
      {20, 2, 0, 0.5f, 1.5f},          // 0.25 * RUEmax at maturity
      {40, 1.5f, 1.2f, 0.25f, 0.55f},
  };
  for (const auto& c : cases) {
    clsRUE rue;
    rue.VariableRUE(2, c.dvs, c.radiation);
    EXPECT_NEAR(rue.GetRadRUE(), c.radRUE, 1e-6) << c.radiation << " " << c.dvs;
    EXPECT_NEAR(rue.GetDVSRUE(), c.dvsRUE, 1e-6) << c.radiation << " " << c.dvs;
    EXPECT_NEAR(rue.GetVarRUE(), c.varRUE, 1e-6) << c.radiation << " " << c.dvs;
  }
}

TEST(VariableRUE, JumpJustAbove30IsAFifthOfTheMaximum) {
  clsRUE rue;
  rue.VariableRUE(2.3f, 0.2f, 30.0001f);
  EXPECT_NEAR(rue.GetRadRUE(), 0.2 * 2.3, 1e-4);
}

TEST(TlimBeta, WorkedValues) {
  // T = 22, a = 14/16, u = 10/16, v = 20/14: 0.625 * (20/14)^0.875 = 0.853924
  EXPECT_NEAR(clsCalculateAGBaccumulation::TlimBeta(1, 30, 14, 12, 28, 42), 0.853924, 1e-6);
  // With c = 1.8 the same day gives 0.853924^1.8.
  EXPECT_NEAR(clsCalculateAGBaccumulation::TlimBeta(1.8f, 30, 14, 12, 28, 42), std::pow(0.853924, 1.8), 2e-6);
  // At or below the base: 0; at or above the optimum: 1.
  EXPECT_EQ(clsCalculateAGBaccumulation::TlimBeta(1.8f, 14, 10, 12, 28, 35), 0.0f);
  EXPECT_EQ(clsCalculateAGBaccumulation::TlimBeta(1.8f, 12, 2, 12, 28, 35), 0.0f);
  EXPECT_FLOAT_EQ(clsCalculateAGBaccumulation::TlimBeta(1.8f, 30, 26, 12, 28, 35), 1.0f);
  EXPECT_FLOAT_EQ(clsCalculateAGBaccumulation::TlimBeta(1.8f, 40, 36, 12, 28, 35), 1.0f);
}

TEST(TlimBeta, InvalidShapesRaiseNumericError) {
  // Topt = Tb and TmaxG = Topt divide by zero.
  EXPECT_THROW(clsCalculateAGBaccumulation::TlimBeta(1.8f, 30, 14, 28, 28, 35), NumericError);
  EXPECT_THROW(clsCalculateAGBaccumulation::TlimBeta(1.8f, 30, 14, 12, 28, 28), NumericError);
  // A zero factor raised to a shape coefficient of 0 has no value either.
  EXPECT_THROW(clsCalculateAGBaccumulation::TlimBeta(0, 10, 6, 12, 28, 35), NumericError);
  // A zero factor raised to a negative shape coefficient.
  try {
    clsCalculateAGBaccumulation::TlimBeta(-1, 10, 6, 12, 28, 35);
    FAIL() << "expected NumericError";
  } catch (const NumericError& e) {
    EXPECT_EQ(e.operation(), "TlimBeta");
  }
}

TEST(AGBaccumulation, BiomassFromInterceptedRadiation) {
  clsCalculateAGBaccumulation agb;
  agb.CalculateAGBaccum(2, 20, 0.5f, 2, 12, 28, 42, 30, 14, 1, true);
  const double expected = 2 * 0.5 * 20 * (1 - std::exp(-1.0)) * 0.853924;
  EXPECT_NEAR(agb.GetAGBday(), expected, 1e-4);
  EXPECT_FLOAT_EQ(agb.GetAGBdayRad(), agb.GetAGBday());
}

TEST(AGBaccumulation, ProductIsTakenIn64BitAndRoundedOnce) {
  // Worked out: chained in 32-bit this day would give 12.5694695 instead of 12.5694714.
  clsCalculateAGBaccumulation agb;
  agb.CalculateAGBaccumRad(2.2f, 17.3f, 0.55f, 2.7f, 12, 28, 42, 30, 14, 1);
  EXPECT_EQ(agb.GetAGBdayRad(), 12.5694714f);
}

TEST(AGBaccumulation, InactiveCropGrowsNothingAndKeepsRadiationValue) {
  clsCalculateAGBaccumulation agb;
  agb.CalculateAGBaccum(2, 20, 0.5f, 2, 12, 28, 42, 30, 14, 1, true);
  const float before = agb.GetAGBdayRad();
  agb.CalculateAGBaccum(2, 25, 0.5f, 2, 12, 28, 42, 30, 14, 1, false);
  EXPECT_EQ(agb.GetAGBday(), 0.0f);
  EXPECT_EQ(agb.GetAGBdayRad(), before);
}

TEST(AGBaccumulation, NoLeafAreaInterceptsNothing) {
  clsCalculateAGBaccumulation agb;
  agb.CalculateAGBaccumRad(2, 20, 0.5f, 0, 12, 28, 42, 30, 14, 1);
  EXPECT_EQ(agb.GetAGBdayRad(), 0.0f);
}

TEST(AGBaccumulation, FreshObjectReturnsZero) {
  clsCalculateAGBaccumulation agb;
  EXPECT_EQ(agb.GetAGBday(), 0.0f);
  EXPECT_EQ(agb.GetAGBdayRad(), 0.0f);
  clsRUE rue;
  EXPECT_EQ(rue.GetVarRUE(), 0.0f);
}

}  // namespace
