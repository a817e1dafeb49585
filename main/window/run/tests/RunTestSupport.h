#pragma once
// Shared by the run tests: the bundled example season, a pass started as a
// run starts it, and the day-by-day comparison of two run states.
#include <gtest/gtest.h>

#include "main/window/run/DailyLoop.h"
#include "main/window/run/RunState.h"
#include "main/window/run/example/ExampleSeason.h"

namespace qelm::window::testing {

// The example inputs over the bundled weather.
inline RunState ExampleSeasonState() {
  RunState s;
  example::ReadExampleSeason(QELM_EXAMPLE_SEASON, s);
  return s;
}

// Both resets, then the daily loop with the engine's optional modules.
inline void RunPass(RunState& s) {
  s.ResetRunStart();
  s.ResetBlastState();
  RunDailyLoop(s);
}

// Every day array a pass writes holds the same values on days from..to, and
// the season ends alike (maturity, harvest, blast carry-over).
inline void ExpectSameDays(const RunState& a, const RunState& b, int from, int to) {
  const SingleDays RunState::*singles[] = {&RunState::GDDday,
                                           &RunState::GDDcum,
                                           &RunState::DVS,
                                           &RunState::VarRUE,
                                           &RunState::AGBday,
                                           &RunState::AGB,
                                           &RunState::LeavesAGBday,
                                           &RunState::LeavesAGB,
                                           &RunState::StemsAGBday,
                                           &RunState::StemsAGB,
                                           &RunState::PaniclesAGBday,
                                           &RunState::PaniclesAGB,
                                           &RunState::LAIday,
                                           &RunState::LAI,
                                           &RunState::PanicleHeight,
                                           &RunState::SterilityDay,
                                           &RunState::SterilityCum,
                                           &RunState::Tmax,
                                           &RunState::Tmin};
  const DoubleDays RunState::*doubles[] = {&RunState::PTR,       &RunState::PEV,           &RunState::DailyWaterLevel,
                                           &RunState::RiskLevel, &RunState::BlastDVStoday, &RunState::MF4,
                                           &RunState::MF12};
  for (int d = from; d <= to; ++d) {
    for (std::size_t i = 0; i < std::size(singles); ++i)
      ASSERT_EQ((a.*singles[i])[d], (b.*singles[i])[d]) << "array " << i << " day " << d;
    for (std::size_t i = 0; i < std::size(doubles); ++i)
      ASSERT_EQ((a.*doubles[i])[d], (b.*doubles[i])[d]) << "array " << i << " day " << d;
  }
  EXPECT_EQ(a.MaturityDay, b.MaturityDay);
  EXPECT_EQ(a.Harvested, b.Harvested);
  EXPECT_EQ(a.NoBlast, b.NoBlast);
  EXPECT_EQ(a.Infection, b.Infection);
  EXPECT_EQ(a.SporLTN, b.SporLTN);
  EXPECT_EQ(a.Latency, b.Latency);
}

}  // namespace qelm::window::testing
