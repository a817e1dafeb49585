#include "main/window/run/RunState.h"

#include <stdexcept>

namespace qelm::window {

void RunState::ResetRunStart() {
  if (InitialDate < 1 || InitialDate > engine::LastDayOfYear)
    throw std::out_of_range("The initial date must be a day of the year from 1 to 365 (it is " +
                            std::to_string(InitialDate) + ").");
  CropPresent = false;
  Day = InitialDate;
  SeasonInitialDate = InitialDate;
  Harvested = false;
  // Yesterday's activity as a fresh program has it; the first day's apex
  // test reads it before the day sets it.
  CropActive = false;

  const int y = InitialDate - 1;  // "yesterday" of the first day
  GDDcum[y] = 0;
  GDDcum[InitialDate] = 0;
  LAI[y] = LAIemerg;
  SterilityDay[InitialDate] = 0;
  SterilityCum[InitialDate] = 0;

  // The other slots the first day reads start from 0, as after program start,
  // instead of what an earlier pass wrote for that day.
  for (SingleDays* a : {&GDDday, &DVS, &VarRUE, &AGBday, &AGB, &LeavesAGBday, &LeavesAGB, &StemsAGBday, &StemsAGB,
                        &PaniclesAGBday, &PaniclesAGB, &LAIday, &PanicleHeight, &SterilityDay, &SterilityCum})
    (*a)[y] = 0;
  for (DoubleDays* a : {&PTR, &PEV, &DailyWaterLevel, &BlastDVStoday, &MF4, &MF12}) (*a)[y] = 0;

  // Slots the pass reads without writing them first: the first day's blast
  // indicators (blast starts on the second day) and the daily sterility of
  // days the sterility step skips.
  for (DoubleDays* a : {&BlastDVStoday, &MF4, &MF12, &RiskLevel}) (*a)[InitialDate] = 0;
  for (int d = InitialDate; d <= engine::LastDayOfYear; ++d) SterilityDay[d] = 0;

  // Floodwater temperatures written over Tmax/Tmin by an earlier pass give
  // way to the air temperatures read with the weather.
  for (int d = y; d <= engine::LastDayOfYear; ++d) {
    Tmax[d] = TmaxAir[d];
    Tmin[d] = TminAir[d];
  }
}

namespace {

// One list for the const and the non-const columns.
template <class State>
auto SoilColumnsOf(State& s) {
  return std::array{&s.Thickness, &s.BulkDensity,   &s.Carbon,       &s.Clay, &s.Sand, &s.Alpha,     &s.n,
                    &s.SWCres,    &s.FieldCapacity, &s.WiltingPoint, &s.Sat,  &s.SatK, &s.SWCstartmm};
}

}  // namespace

std::array<std::vector<std::string>*, 13> RunState::SoilColumns() { return SoilColumnsOf(*this); }

std::array<const std::vector<std::string>*, 13> RunState::SoilColumns() const { return SoilColumnsOf(*this); }

int SeasonFirstDay(const RunState& s) {
  const bool started = s.SeasonInitialDate >= 1 && s.SeasonInitialDate <= s.InitialDate;
  return started ? s.SeasonInitialDate : s.InitialDate;
}

void RunState::ResetBlastState() {
  Latency = 0;
  NoBlast = 0;
  Infection = 0;
  SporLTN = 0;
  for (int d = 1; d <= engine::LastDayOfYear; ++d) RiskLevel[d] = 0;
}

}  // namespace qelm::window
