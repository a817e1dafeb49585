#pragma once
// Leaf-area forcing on the run state: the forced biomass of a day from an
// observed leaf area index, the restart of the season from that day, and
// the main chart's rows after the restart.
#include <optional>
#include <string>
#include <vector>

#include "main/window/run/OptionalSteps.h"
#include "main/window/run/RunState.h"

namespace qelm::window {

// A day's observed leaf area and the biomass it stands for (g/m2).
struct ForcedDay {
  int day = 0;
  float lai = 0;
  float total = 0, leaves = 0, stems = 0, panicles = 0;
};

// The forced biomass of `day` from the last run's state at the specific leaf
// area of the day's development stage (from the crop's values at emergence
// and at tillering, m2/kg). Nothing, with the reason in
// `problem`, when the day lies outside the last run, the leaf area index is
// not a number of 0 or more, or the simulated crop has no leaf biomass that
// day (its organ shares are undefined: the day stays as simulated). Throws
// qelm::NumericError when a result is not finite.
std::optional<ForcedDay> ComputeForcedDay(const RunState& state, int day, float lai, float SLA0, float SLA035,
                                          std::string& problem);

// Puts the forced values into the day and simulates the days after it to
// the final date (the engine's optional modules when `steps` is null).
// Everything else of the forced day stays as the last run left it; the
// initial date is the season's again afterwards, also when the pass throws.
void ContinueFromForcedDay(RunState& state, const ForcedDay& forced, OptionalSteps* steps);

// The biomass and leaf-area columns of ChartMainData from the run state, day
// by day from the initial date to the final date. With stopAtMaturity the
// rows end after the first day whose development stage is exactly 2, and
// the result says whether that happened.
bool RefreshMainChartRows(RunState& state, bool stopAtMaturity);

// The day a table row forces: its day rounded to the nearest whole number,
// halves to even; nothing when that is no whole number a day can hold.
std::optional<int> ForcingDayOf(double day);

}  // namespace qelm::window
