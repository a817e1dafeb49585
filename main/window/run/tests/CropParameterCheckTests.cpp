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

TEST(CropParameterProblems, EveryProblemIsListed) {
  RunState s;
  example::SetExampleInputs(s);
  s.TSUM1 = 0;
  s.TSUM2 = 0;
  s.C = -1;
  EXPECT_EQ(CropParameterProblems(s).size(), 3u);
}

}  // namespace
