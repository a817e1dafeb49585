#include <gtest/gtest.h>

#include <limits>

#include "main/window/run/CropParameterCheck.h"
#include "main/window/run/example/ExampleSeason.h"

using namespace qelm::window;

namespace {

TEST(CropParameterProblems, WindowDefaultsAreAccepted) {
  RunState s;
  example::SetExampleInputs(s);
  EXPECT_TRUE(CropParameterProblems(s).empty());
}

TEST(CropParameterProblems, ValuesTheModelCannotUseAreNamed) {
  struct Case {
    float RunState::*field;
    float value;
    const char* message;
  } cases[] = {
      {&RunState::TSUM1, 0, "GDDs emergence - flowering (°C-days) must be greater than 0."},
      {&RunState::TSUM2, 0, "GDDs flowering - maturity (°C-days) must be greater than 0."},
      {&RunState::TSUM2, -5, "GDDs flowering - maturity (°C-days) must be greater than 0."},
      {&RunState::Topt, 12,
       "Optimum T for biomass accumulation (°C) must be greater than Base T for biomass "
       "accumulation (°C)."},
      {&RunState::TmaxG, 28,
       "Maximum T for biomass accumulation (°C) must be greater than Optimum T for biomass "
       "accumulation (°C)."},
      {&RunState::C, 0, "The shape coefficient of the temperature response of growth must be greater than 0."},
      {&RunState::RUE, std::numeric_limits<float>::quiet_NaN(), "Radiation use efficiency (g/MJ) is not a number."},
      {&RunState::GDDLeafLife, std::numeric_limits<float>::infinity(), "Leaf life (°C-days) is not a number."},
      // Values that grow no crop, or grow one the processes cannot follow.
      {&RunState::LAIemerg, -0.001f, "Leaf area index at emergence (m2/m2) must be greater than 0."},
      {&RunState::LAIemerg, 0, "Leaf area index at emergence (m2/m2) must be greater than 0."},
      {&RunState::RUE, -1, "Radiation use efficiency (g/MJ) must be greater than 0."},
      {&RunState::RUE, 0, "Radiation use efficiency (g/MJ) must be greater than 0."},
      {&RunState::K, -0.5f, "Extinction coefficient for solar radiation must be greater than 0."},
      {&RunState::SLA0, -27, "Specific leaf area at emergence (m2/kg) must be greater than 0."},
      {&RunState::SLA035, 0, "Specific leaf area end tillering (m2/kg) must be greater than 0."},
      {&RunState::RipL0, 0, "Fraction of biomass partitioned to leaves at emergence must be greater than 0."},
      {&RunState::RipL0, 1.2f, "Fraction of biomass partitioned to leaves at emergence must not be greater than 1."},
      {&RunState::GDDLeafLife, -700, "Leaf life (°C-days) must be greater than 0."},
      {&RunState::PanicleHmax, -1, "Maximum panicle height (cm) must not be negative."},
      {&RunState::DVSEND, 0, "Development stage at harvest must be greater than 0."},
      {&RunState::TSUMEM, -10, "GDDs to reach emergence (°C-days) must not be negative."},
      {&RunState::Tcutoff, 12, "Maximum T before emergence (°C) must be greater than Base T before emergence (°C)."},
      {&RunState::TcutoffAfterEmerg, 10,
       "Maximum T after emergence (°C) must be greater than Base T after emergence (°C)."},
  };
  for (const auto& c : cases) {
    RunState s;
    example::SetExampleInputs(s);
    s.*c.field = c.value;
    const auto problems = CropParameterProblems(s);
    ASSERT_EQ(problems.size(), 1u) << c.message;
    EXPECT_EQ(problems[0], c.message);
  }
}

TEST(CropParameterProblems, ValuesOnAnInclusiveLimitAreAccepted) {
  const struct {
    float RunState::*field;
    float value;
  } cases[] = {{&RunState::PanicleHmax, 0}, {&RunState::RipL0, 1}, {&RunState::TSUMEM, 0}};
  for (const auto& c : cases) {
    RunState s;
    example::SetExampleInputs(s);
    s.*c.field = c.value;
    EXPECT_TRUE(CropParameterProblems(s).empty()) << c.value;
  }
}

TEST(CropParameterProblems, AnOrderNamesBothFields) {
  RunState s;
  example::SetExampleInputs(s);
  s.Topt = s.Tb;
  const auto faults = CropParameterFaults(s);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].fields, (std::vector<CropField>{&RunState::Topt, &RunState::Tb}));
}

TEST(CropParameterProblems, EveryProblemIsListed) {
  RunState s;
  example::SetExampleInputs(s);
  s.TSUM1 = 0;
  s.TSUM2 = 0;
  s.C = -1;
  EXPECT_EQ(CropParameterProblems(s).size(), 3u);
}

}  // namespace
