/*
 * Tests the crop parameter checks against the example inputs, which carry the window's crop
 * defaults. Each case starts from a fresh example state, changes one or a few float fields through
 * a pointer to member, and compares the exact problem texts. The cases cover defaults passing, one
 * named message per unusable value (including NaN and both infinities), limits that are inclusive,
 * pre-emergence temperatures checked only when there is thermal time to emergence, fields renamed
 * by another window's namer, order faults naming both fields, and several problems reported at
 * once.
 */
#include <gtest/gtest.h>

#include <limits>

#include "main/window/run/CropParameterCheck.h"
#include "main/window/run/example/ExampleSeason.h"

using namespace qelm::window;

namespace {

// The example's inputs with one crop value changed.
RunState ExampleWith(float RunState::*field, float value) {
  // A new state per case means the defaults differ from the example in the one altered field only.
  RunState s;
  example::SetExampleInputs(s);
  s.*field = value;
  return s;
}

// The other tests expect exactly one problem per change, which holds only if the defaults
// themselves give none.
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
      // A number too large for a 32-bit value, as 1e39 becomes, is a number all the same.
      {&RunState::GDDLeafLife, std::numeric_limits<float>::infinity(),
       "Leaf life (°C-days) is beyond the range a value can hold (from -3.4E+38 to 3.4E+38)."},
      {&RunState::RUE, -std::numeric_limits<float>::infinity(),
       "Radiation use efficiency (g/MJ) is beyond the range a value can hold (from -3.4E+38 to 3.4E+38)."},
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
  // ASSERT stops the case before problems[0] is read from a list of the wrong size; the streamed
  // message identifies the failing case.
  for (const auto& c : cases) {
    const RunState s = ExampleWith(c.field, c.value);
    const auto problems = CropParameterProblems(s);
    ASSERT_EQ(problems.size(), 1u) << c.message;
    EXPECT_EQ(problems[0], c.message);
  }
}

// These sit on limits worded "must not be negative" or "must not be greater than 1", so equality
// passes.
TEST(CropParameterProblems, ValuesOnAnInclusiveLimitAreAccepted) {
  const struct {
    float RunState::*field;
    float value;
  } cases[] = {{&RunState::PanicleHmax, 0}, {&RunState::RipL0, 1}, {&RunState::TSUMEM, 0}};
  for (const auto& c : cases) {
    const RunState s = ExampleWith(c.field, c.value);
    EXPECT_TRUE(CropParameterProblems(s).empty()) << c.value;
  }
}

// Development reads the pre-emergence temperatures only before emergence: a
// crop with no thermal time to emergence (a transplanted one) never has a
// day before it, so placeholder temperatures out of order are no problem.
TEST(CropParameterProblems, ThePreEmergenceTemperaturesCountOnlyWithAThermalTimeToEmergence) {
  // -0.0f equals 0 in comparison, so it counts as no thermal time to emergence, like 0.
  const struct {
    float TSUMEM;
    bool refused;
  } cases[] = {{0, false}, {-0.0f, false}, {0.5f, true}, {80, true}};
  for (const auto& c : cases) {
    RunState s;
    example::SetExampleInputs(s);
    s.TSUMEM = c.TSUMEM;
    // A cutoff of 10 below a base of 12 is the out-of-order pair under test.
    s.Tbase = 12;
    s.Tcutoff = 10;
    const auto problems = CropParameterProblems(s);
    if (!c.refused) {
      // front() is only evaluated when the expectation fails, so problems is then non-empty.
      EXPECT_TRUE(problems.empty()) << c.TSUMEM << ": " << problems.front();
      continue;
    }
    EXPECT_EQ(problems, std::vector<std::string>{"Maximum T before emergence (°C) must be greater than Base T before "
                                                 "emergence (°C)."})
        << c.TSUMEM;
  }
}

// Another window names the fields by its own labels, both fields of an order
// alike; a field it does not name keeps the crop tab's label.
TEST(CropParameterProblems, AProblemNamesItsFieldsByAnotherWindowsLabels) {
  // Returning nullptr leaves a field under its crop tab label, as the RUE case shows.
  const CropFieldNamer sensitivity = [](CropField f) -> const char* {
    return f == &RunState::Topt ? "Opt T" : f == &RunState::K ? "Extinction" : nullptr;
  };
  // With defaults Tb 12, Topt 28 and TmaxG 35, Topt 11 breaks the lower order and Topt 40 the
  // upper, and each message renames only Topt.
  const struct {
    CropField field;
    float value;
    const char* text;
  } cases[] = {
      {&RunState::Topt, 11, "Opt T must be greater than Base T for biomass accumulation (°C)."},
      {&RunState::Topt, 40, "Maximum T for biomass accumulation (°C) must be greater than Opt T."},
      {&RunState::K, 0, "Extinction must be greater than 0."},
      {&RunState::RUE, 0, "Radiation use efficiency (g/MJ) must be greater than 0."},
  };
  for (const auto& c : cases) {
    const RunState s = ExampleWith(c.field, c.value);
    const auto faults = CropParameterFaults(s);
    ASSERT_EQ(faults.size(), 1u) << c.text;
    EXPECT_EQ(faults[0].textNaming(sensitivity), c.text);
  }
}

TEST(CropParameterProblems, AnOrderNamesBothFields) {
  RunState s;
  example::SetExampleInputs(s);
  // Equality fails the strict greater-than, and the fault lists the field tested first, Topt, then
  // Tb.
  s.Topt = s.Tb;
  const auto faults = CropParameterFaults(s);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].fields, (std::vector<CropField>{&RunState::Topt, &RunState::Tb}));
}

// Three unrelated faults give three messages, so checking continues past the first problem.
TEST(CropParameterProblems, EveryProblemIsListed) {
  RunState s;
  example::SetExampleInputs(s);
  s.TSUM1 = 0;
  s.TSUM2 = 0;
  s.C = -1;
  EXPECT_EQ(CropParameterProblems(s).size(), 3u);
}

}  // namespace
