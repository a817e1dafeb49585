/*
 * Forces one day of the last run from an observed leaf area index and re-simulates the season from
 * the day after it. ComputeForcedDay only reads the run's daily arrays and returns the forced
 * biomass or a reason. ContinueFromForcedDay writes that day into the state, moves InitialDate to
 * it for the pass and lets a guard restore the date. RefreshMainChartRows then copies the new
 * daily values into the main chart's rows.
 */
#include "main/window/forcing/LaiForcing.h"

#include <cmath>

#include "main/engine/clsCalculateLAIandPartitioning.h"
#include "main/engine/clsForcingLAI.h"
#include "main/window/run/DailyLoop.h"
#include "platform/format/NumberFormat.h"

namespace qelm::window {

namespace {

// Development stage 2 counts as maturity, both for the crop's activity before the first
// re-simulated day and for stopping the chart refresh.
constexpr float kMaturityStage = 2.0f;
constexpr double kPerHundred = 100;  // the chart shows biomass in t/ha

// Gives the season's initial date back however the pass ends.
class InitialDateGuard {
 public:
  // Copies InitialDate on construction and writes it back in the destructor, so the date is
  // restored when RunDailyLoop throws as well as when it returns.
  explicit InitialDateGuard(RunState& s) : s_(s), initial_(s.InitialDate) {}
  ~InitialDateGuard() { s_.InitialDate = initial_; }
  InitialDateGuard(const InitialDateGuard&) = delete;
  InitialDateGuard& operator=(const InitialDateGuard&) = delete;

 private:
  RunState& s_;
  int initial_;
};

}  // namespace

std::optional<ForcedDay> ComputeForcedDay(const RunState& s, int day, float lai, float SLA0, float SLA035,
                                          std::string& problem) {
  if (day < s.InitialDate || day > s.FinalDate) {
    problem = "day " + std::to_string(day) + " was not simulated by the last run (days " +
              std::to_string(s.InitialDate) + " to " + std::to_string(s.FinalDate) + ")";
    return std::nullopt;
  }
  // NaN fails lai >= 0, since any comparison with NaN is false, and isfinite rejects an infinite
  // value.
  if (!(lai >= 0) || !std::isfinite(lai)) {
    problem = "the leaf area index of day " + std::to_string(day) + " must be a number of 0 or more";
    return std::nullopt;
  }
  // The specific leaf area follows the forced day's simulated development stage.
  const float sla = engine::clsCalculateLAIandPartitioning::SLAfunction(SLA0, SLA035, s.DVS[day]);
  engine::clsForcingLAI forcing;
  if (!forcing.NDVItoForceLAI(lai, s.AGB[day], s.LeavesAGB[day], s.StemsAGB[day], s.PaniclesAGB[day], s.DVS[day],
                              sla)) {
    problem = "the simulated crop has no leaf biomass on day " + std::to_string(day) +
              " (before emergence or after harvest), so that day is left as simulated";
    return std::nullopt;
  }
  return ForcedDay{day,
                   lai,
                   forcing.GetndviAGB(),
                   forcing.GetndviAGBleaves(),
                   forcing.GetndviAGBstems(),
                   forcing.GetndviAGBpanicles()};
}

void ContinueFromForcedDay(RunState& s, const ForcedDay& f, OptionalSteps* steps) {
  InitialDateGuard guard(s);
  const int d = f.day;
  // The pass starts at the forced day: the loop's first simulated day is d + 1, and the forced
  // values in day d are its starting point.
  s.InitialDate = d;
  s.Day = d + 1;
  s.AGB[d] = f.total;
  s.LAI[d] = f.lai;
  s.LeavesAGB[d] = f.leaves;
  s.StemsAGB[d] = f.stems;
  s.PaniclesAGB[d] = f.panicles;
  s.Harvested = false;
  // Yesterday's activity as the season had it when it reached day d + 1,
  // not as the end of the last pass left it: the apex test of the first
  // re-simulated day reads it.
  s.CropActive = s.DVS[d - 1] > 0 && s.DVS[d - 1] <= kMaturityStage;
  if (steps)
    RunDailyLoop(s, *steps);
  else
    RunDailyLoop(s);
}

bool RefreshMainChartRows(RunState& s, bool stopAtMaturity) {
  // Converts g/m2 to t/ha for the chart: 450 g/m2 becomes 4.5.
  const auto perHundred = [](float v) { return static_cast<float>(double(v) / kPerHundred); };
  for (int d = s.InitialDate; d <= s.FinalDate; ++d) {
    // Row 0 is the initial date, so day InitialDate + 3 goes to row 3; days past the last chart
    // row are not written.
    const auto r = static_cast<std::size_t>(d - s.InitialDate);
    if (r >= s.ChartMainData.size()) break;
    auto& row = s.ChartMainData[r];
    row[1] = perHundred(s.AGB[d]);
    row[2] = perHundred(s.PaniclesAGB[d]);
    row[3] = perHundred(s.LeavesAGB[d]);
    row[4] = perHundred(s.StemsAGB[d]);
    row[5] = s.LAI[d];
    // Exact equality with 2.0: the maturity day's row is written before returning true, and later
    // rows keep their old values.
    if (stopAtMaturity && s.DVS[d] == kMaturityStage) return true;
  }
  return false;
}

// Halves round to even, so 100.5 gives 100 and 101.5 gives 102; toInt32 gives nothing when the
// rounded value does not fit an int.
std::optional<int> ForcingDayOf(double day) { return platform::toInt32(platform::roundHalfEven(day)); }

}  // namespace qelm::window
