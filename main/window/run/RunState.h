#pragma once
// The main window's one record of a simulation: inputs, day-of-year state
// arrays, carry-over scalars and chart tables. Every simulating operation
// works on this single instance; engine classes never see it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "main/engine/DayArray.h"

namespace qelm::window {

// The line added to the refusals of the analyses that run only unflooded
// seasons, so the user knows where to change the regime.
inline constexpr const char* kUnfloodedChoiceHint =
    "To run it, choose \"Unflooded\" as the Irrigation strategy on the Management tab.";

using engine::DayArray;
using SingleDays = DayArray<float>;
using DoubleDays = DayArray<double>;

struct RunState {
  // ---- control -------------------------------------------------------------
  std::int32_t InitialDate = 0;
  std::int32_t FinalDate = 0;
  bool SoilSimulation = false;
  bool BLASTsimulation = false;
  std::int32_t OptReportFile = 0;
  bool AllInputsSpecified = false;

  // ---- crop parameters -----------------------------------------------------
  float Tbase = 0, Tcutoff = 0, TSUMEM = 0;
  float DLC = 0, DLO = 0;  // never set by the crop reader
  float IDSL = 0;          // 0 temperature based, 1 photoperiod based, 2 both
  float TbaseAfterEmerg = 0, TcutoffAfterEmerg = 0;
  float TSUM1 = 0, TSUM2 = 0, DVSEND = 0;
  float RUE = 0, K = 0;
  float Tb = 0, Topt = 0, TmaxG = 0, C = 0;
  float LAIemerg = 0, SLA0 = 0, SLA035 = 0, RipL0 = 0;
  float GDDLeafLife = 0, PanicleHmax = 0;
  std::int32_t SterilityActive = 0;
  float StSen = 0, TempStThreshold = 0;
  std::int32_t SenDuration = 0;
  float KcFullCanopy = 0;

  // ---- management ----------------------------------------------------------
  std::int32_t SowingDate = 0;
  std::int32_t Flooded = 0;  // 1 flooded, 0 not
  float WaterLevel = 0;      // cm
  float Latitude = 0;        // degrees
  std::int32_t AvoidSterility = 0;
  float PreFlowWaterLevel = 0;
  bool DynamicLevel = false;
  double IniWaterLevel = 0;
  DoubleDays Winputmm{};
  DoubleDays WinputH{};
  std::int32_t NumBeamDOY = 0;
  // 1-based rows 1..NumBeamDOY (element 0 unused); empty when NumBeamDOY is 0.
  std::vector<std::int32_t> NoBlastWindowsStart;
  std::vector<std::int32_t> NoBlastWindowsEnd;
  // The window's blast settings, read on every blast day: the variety's
  // susceptibility class (caption of the hidden label TempLong, "1" at start)
  // and the fungicide chosen in cmbBlastProduct ("No treatment applied"
  // switches the protection windows off).
  std::string BlastVarietyClass = "1";
  std::string BlastProduct;

  // ---- weather (days 1..365) -------------------------------------------------
  SingleDays Rain{};
  SingleDays Tmax{}, Tmin{};  // the crop's view: floodwater values on submerged-apex days
  SingleDays Rad{};
  SingleDays RHmax{}, RHmin{};
  SingleDays TmaxAir{}, TminAir{};  // air temperatures as read, for the charts

  // ---- soil (1-based rows 1..NLayers of decimal texts) ------------------------
  bool SoilCorrectlyOpen = false;
  std::int32_t NLayers = 0;
  std::vector<std::string> Thickness, BulkDensity, Carbon, Clay, Sand, Alpha, n, SWCres, FieldCapacity, WiltingPoint,
      Sat, SatK, SWCstartmm;
  // The thirteen layer columns above, in this order (a soil sheet row's).
  std::array<std::vector<std::string>*, 13> SoilColumns();
  std::array<const std::vector<std::string>*, 13> SoilColumns() const;

  // ---- crop state written by the daily loop ---------------------------------
  SingleDays GDDday{}, GDDcum{};
  SingleDays DVS{};
  SingleDays VarRUE{};
  SingleDays AGBday{}, AGB{};
  SingleDays LeavesAGBday{}, LeavesAGB{};
  SingleDays StemsAGBday{}, StemsAGB{};
  SingleDays PaniclesAGBday{}, PaniclesAGB{};
  SingleDays LAIday{}, LAI{};
  SingleDays PanicleHeight{};
  SingleDays SterilityDay{}, SterilityCum{};
  DoubleDays PTR{}, PEV{};
  DoubleDays DailyWaterLevel{};
  DoubleDays RiskLevel{}, BlastDVStoday{}, MF4{}, MF12{};

  // ---- carry-over scalars -----------------------------------------------------
  std::int32_t Day = 0;
  bool CropPresent = false;
  bool Harvested = false;
  bool CropActive = false;  // yesterday's development stage above 0 and at most 2
  std::int32_t MaturityDay = 0;
  std::int32_t NoBlast = 0, Infection = 0, SporLTN = 0;
  double Latency = 0;
  // InitialDate as ResetRunStart last saw it: the first day of the season the
  // arrays hold. Leaf-area forcing moves InitialDate to the forced day while
  // its pass runs and resets nothing, so this still names the season's start.
  std::int32_t SeasonInitialDate = 0;
  // A whole season was simulated and charted by the last run: what the
  // evaluation and the leaf-area forcing work on. A run that stops clears it.
  bool RunCompleted = false;

  // ---- output tables (rows 0..FinalDate - InitialDate + 1) ----------------
  std::vector<std::array<float, 6>> ChartMainData;
  std::vector<std::array<float, 7>> ChartSIData;
  std::array<std::string, 14> OutputVariableNames;  // 1..13, element 0 unused

  // Prepares a pass that starts at InitialDate: crop flags cleared (CropActive
  // too), Day set, the slots of day InitialDate - 1 that the first day reads
  // hold the starting values (thermal time 0, leaf area LAIemerg, everything
  // else 0), the first day's blast indicators and the daily sterility from
  // InitialDate on are 0, and the temperatures are back to the air values:
  // a pass never depends on what earlier passes left. The blast carry-over
  // scalars are ResetBlastState's. Throws std::out_of_range unless
  // 1 <= InitialDate <= 365.
  void ResetRunStart();

  // Clears the blast carry-over and RiskLevel of days 1..365.
  void ResetBlastState();
};

// First day of the season being simulated, whose days so far decide leaf death
// and the blast model's largest leaf area: SeasonInitialDate during a forced
// restart, else (no reset yet, or InitialDate moved earlier) InitialDate.
int SeasonFirstDay(const RunState& state);

}  // namespace qelm::window
