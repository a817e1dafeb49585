#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/engine/clsCalculateDevelopment.h"
#include "platform/numeric/Numeric.h"

using qelm::NumericError;
using qelm::engine::clsCalculateDevelopment;

namespace {

struct DevCase {
  const char* name;
  float GDDcum, Tmax, Tmin, IDSL;
  bool sown;
  float gdd, dvs;
};

void PrintTo(const DevCase& c, std::ostream* os) { *os << c.name; }

// TSUMEM 100, TSUM1 1000, TSUM2 500; base 10 / cut-off 40 before emergence,
// base 12 / cut-off 42 after it.
class DevelopmentDay : public ::testing::TestWithParam<DevCase> {};

TEST_P(DevelopmentDay, ThermalTimeAndStage) {
  const DevCase& c = GetParam();
  clsCalculateDevelopment dev;
  dev.CalculateDevelopmentDAY(c.GDDcum, 100, 1000, 500, 10, 40, 12, 42, c.Tmax, c.Tmin, c.IDSL, 0, 0, c.sown);
  EXPECT_FLOAT_EQ(dev.GetGDDday(), c.gdd);
  EXPECT_FLOAT_EQ(dev.GetDVSday(), c.dvs);
}

INSTANTIATE_TEST_SUITE_P(Cases, DevelopmentDay,
                         ::testing::Values(
                             // mean 25 with 500 degree-days cumulated: 25 - 12 and (500 - 100) / 1000
                             DevCase{"vegetative", 500, 30, 20, 0, true, 13, 0.4f},
                             DevCase{"not_sown", 500, 30, 20, 0, false, 0, 0},
                             DevCase{"pre_emergence_at_base", 50, 12, 8, 0, true, 0, 0},
                             DevCase{"pre_emergence_above_cutoff", 50, 48, 36, 0, true, 30, 0},
                             DevCase{"pre_emergence_mean_20", 50, 25, 15, 0, true, 10, 0},
                             DevCase{"at_emergence", 100, 30, 20, 0, true, 13, 0},
                             DevCase{"at_flowering", 1100, 30, 20, 0, true, 13, 1},
                             DevCase{"after_flowering", 1350, 30, 20, 0, true, 13, 1.5f},
                             DevCase{"past_maturity_unbounded", 1700, 30, 20, 0, true, 13, 2.2f},
                             DevCase{"above_cutoff_after_emergence", 500, 50, 40, 0, true, 30, 0.4f},
                             // Photoperiod modes develop on temperature like mode 0.
                             DevCase{"photoperiod_mode", 500, 30, 20, 1, true, 13, 0.4f},
                             DevCase{"both_mode", 1350, 30, 20, 2, true, 13, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Development, BeforeEmergenceTheStageKeepsItsLastValue) {
  clsCalculateDevelopment dev;
  dev.CalculateDevelopmentDAY(500, 100, 1000, 500, 10, 40, 12, 42, 30, 20, 0, 0, 0, true);
  dev.CalculateDevelopmentDAY(50, 100, 1000, 500, 10, 40, 12, 42, 25, 15, 0, 0, 0, true);
  EXPECT_FLOAT_EQ(dev.GetGDDday(), 10);
  EXPECT_FLOAT_EQ(dev.GetDVSday(), 0.4f);
}

TEST(Development, PhotoperiodModesAdvanceDayAfterDay) {
  // The stage must move on as thermal time accumulates, whatever the mode.
  for (float mode : {0.0f, 1.0f, 2.0f}) {
    clsCalculateDevelopment dev;
    float cum = 0, lastDvs = -1;
    for (int day = 0; day < 150; ++day) {
      dev.CalculateDevelopmentDAY(cum, 80, 900, 500, 12, 42, 12, 42, 30, 20, mode, 0, 0, true);
      cum += dev.GetGDDday();
      if (cum > 200) {
        EXPECT_GT(dev.GetDVSday(), lastDvs) << "mode " << mode << " day " << day;
      }
      lastDvs = dev.GetDVSday();
    }
    EXPECT_FLOAT_EQ(lastDvs, 1 + (149 * 13.0f - 80 - 900) / 500);
  }
}

TEST(Development, StageIsTakenIn64BitAndRoundedOnce) {
  // 1 + (1110 - 96.4 - 1013.2) / 487.3: chained in 32-bit it would end at
  // 1.00082076 instead of 1.00082088.
  clsCalculateDevelopment dev;
  dev.CalculateDevelopmentDAY(1110, 96.4f, 1013.2f, 487.3f, 10, 40, 12, 42, 30, 20, 0, 0, 0, true);
  const double expected = 1 + (1110.0 - double(96.4f) - double(1013.2f)) / double(487.3f);
  EXPECT_EQ(dev.GetDVSday(), static_cast<float>(expected));
}

TEST(Development, ZeroPhaseSumsRaiseNumericErrorNotNaN) {
  clsCalculateDevelopment dev;
  // TSUM2 = 0 after flowering: division by zero.
  EXPECT_THROW(dev.CalculateDevelopmentDAY(1200, 100, 1000, 0, 10, 40, 12, 42, 30, 20, 0, 0, 0, true), NumericError);
  // TSUM1 = 0 puts emergence at flowering, where 0 / TSUM2 = 0 / 0.
  try {
    dev.CalculateDevelopmentDAY(100, 100, 0, 0, 10, 40, 12, 42, 30, 20, 0, 0, 0, true);
    FAIL() << "expected NumericError";
  } catch (const NumericError& e) {
    EXPECT_EQ(e.operation(), "CalculateDevelopmentDAY");
    EXPECT_EQ(e.day(), -1);
    EXPECT_EQ(e.onDay(150).day(), 150);
  }
}

struct PhaseCase {
  float GDDcum, TSUMEM;
  const char* phase;
};

TEST(Development, PhenoPhaseNames) {
  const PhaseCase cases[] = {
      {50, 100, "pre emergence"},      {100, 100, "vegetative phase"},
      {1100, 100, "vegetative phase"}, {1100.5f, 100, "reproductive phase"},
      {1600, 100, "maturity"},         {2000, 100, "maturity"},
      {0, 100, "bare soil"},           {0, 0, "vegetative phase"},
  };
  for (const auto& c : cases) {
    clsCalculateDevelopment dev;
    dev.CalculatePhenoPhase(c.GDDcum, c.TSUMEM, 1000, 500);
    EXPECT_EQ(dev.GetPhenophase(), c.phase) << c.GDDcum << " / " << c.TSUMEM;
  }
}

TEST(Development, PhenoPhaseKeepsItsValueForNaN) {
  clsCalculateDevelopment dev;
  EXPECT_EQ(dev.GetPhenophase(), "");
  dev.CalculatePhenoPhase(50, 100, 1000, 500);
  dev.CalculatePhenoPhase(std::numeric_limits<float>::quiet_NaN(), 100, 1000, 500);
  EXPECT_EQ(dev.GetPhenophase(), "pre emergence");
}

TEST(Development, FreshObjectReturnsZero) {
  clsCalculateDevelopment dev;
  EXPECT_EQ(dev.GetGDDday(), 0);
  EXPECT_EQ(dev.GetDVSday(), 0);
}

}  // namespace
