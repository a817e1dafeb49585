#include <gtest/gtest.h>

#include <limits>

#include "main/engine/clsForcingLAI.h"
#include "platform/numeric/Numeric.h"

using qelm::engine::clsForcingLAI;

namespace {

struct ForcingCase {
  const char* name;
  float lai, agb, leaves, stems, panicles, sla;
  float forcedTotal, forcedLeaves, forcedStems, forcedPanicles;
};

// The shares of the simulated state are kept; the leaves follow the observed
// leaf area through the specific leaf area.
TEST(clsForcingLAI, KeepsTheOrganSharesOfTheSimulatedState) {
  const ForcingCase cases[] = {
      {"worked example", 3, 400, 100, 200, 100, 0.02f, 600, 150, 300, 150},
      {"lower leaf area", 1, 400, 100, 200, 100, 0.02f, 200, 50, 100, 50},
      {"no panicles yet", 2, 300, 150, 150, 0, 0.025f, 160, 80, 80, 0},
      {"observed leaf area 0", 0, 400, 100, 200, 100, 0.02f, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    clsForcingLAI forcing;
    ASSERT_TRUE(forcing.NDVItoForceLAI(c.lai, c.agb, c.leaves, c.stems, c.panicles, 0.5f, c.sla)) << c.name;
    EXPECT_FLOAT_EQ(forcing.GetndviAGB(), c.forcedTotal) << c.name;
    EXPECT_FLOAT_EQ(forcing.GetndviAGBleaves(), c.forcedLeaves) << c.name;
    EXPECT_FLOAT_EQ(forcing.GetndviAGBstems(), c.forcedStems) << c.name;
    EXPECT_FLOAT_EQ(forcing.GetndviAGBpanicles(), c.forcedPanicles) << c.name;
  }
}

TEST(clsForcingLAI, TheDevelopmentStageTakesNoPart) {
  clsForcingLAI early, late;
  ASSERT_TRUE(early.NDVItoForceLAI(3, 400, 100, 200, 100, 0.1f, 0.02f));
  ASSERT_TRUE(late.NDVItoForceLAI(3, 400, 100, 200, 100, 1.9f, 0.02f));
  EXPECT_EQ(early.GetndviAGB(), late.GetndviAGB());
  EXPECT_EQ(early.GetndviAGBstems(), late.GetndviAGBstems());
}

// Without leaf biomass the shares are undefined: the day is not forced and
// nothing of an earlier forcing is kept.
TEST(clsForcingLAI, AStateWithoutLeafBiomassIsNotForced) {
  const struct {
    const char* name;
    float agb, leaves, sla;
  } cases[] = {{"no biomass at all", 0, 0, 0.02f},
               {"biomass but no leaves", 50, 0, 0.02f},
               {"no specific leaf area", 400, 100, 0},
               {"negative specific leaf area", 400, 100, -0.01f},
               {"not a number", std::numeric_limits<float>::quiet_NaN(), 100, 0.02f}};
  for (const auto& c : cases) {
    clsForcingLAI forcing;
    ASSERT_TRUE(forcing.NDVItoForceLAI(3, 400, 100, 200, 100, 0.5f, 0.02f));
    EXPECT_FALSE(forcing.NDVItoForceLAI(3, c.agb, c.leaves, 0, 0, 0.5f, c.sla)) << c.name;
    EXPECT_EQ(forcing.GetndviAGB(), 0.0f) << c.name;
    EXPECT_EQ(forcing.GetndviAGBleaves(), 0.0f) << c.name;
    EXPECT_EQ(forcing.GetndviAGBstems(), 0.0f) << c.name;
    EXPECT_EQ(forcing.GetndviAGBpanicles(), 0.0f) << c.name;
  }
}

TEST(clsForcingLAI, AResultBeyondSinglePrecisionIsRefused) {
  clsForcingLAI forcing;
  EXPECT_THROW(forcing.NDVItoForceLAI(3e38f, 400, 1e-30f, 200, 100, 0.5f, 1e-30f), qelm::NumericError);
}

}  // namespace
