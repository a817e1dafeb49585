#include "main/window/run/DailyLoop.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "evapotranspiration/PAVU_dll.h"
#include "main/engine/clsCalculateAGBaccumulation.h"
#include "main/engine/clsCalculateDevelopment.h"
#include "main/engine/clsCalculateLAIandPartitioning.h"
#include "main/engine/clsCalculateLeafLife.h"
#include "main/engine/clsCalculatePanicleHeight.h"
#include "main/engine/clsRUE.h"
#include "main/window/run/EngineOptionalSteps.h"
#include "platform/component/ComponentFactory.h"
#include "platform/numeric/Numeric.h"

namespace qelm::window {

namespace et = qelm::evapotranspiration;
using qelm::storeSingle;

namespace {

// The day's evapotranspiration: Priestley-Taylor with its usual coefficient, at sea level.
constexpr double kPriestleyTaylorCoefficient = 1.26;
constexpr double kSiteElevationM = 0;

std::shared_ptr<et::PAVU_dll> CreateEvapotranspiration() {
  auto pet = platform::createAs<et::PAVU_dll>(et::PAVU_dll::ClassId);
  if (!pet) throw std::runtime_error("The evapotranspiration component could not be created.");
  return pet;
}

// The engine objects of one pass; they keep their fields from day to day.
struct PassObjects {
  engine::clsCalculateDevelopment development;
  engine::clsCalculateAGBaccumulation biomass;
  engine::clsCalculateLAIandPartitioning partitioning;
  engine::clsCalculateLeafLife leafLife;
  engine::clsCalculatePanicleHeight panicleHeight;
  engine::clsRUE rue;
  // One record for the pass; each day sets the same fields of it.
  et::ET_QXinputs etInputs{};
};

bool inStageWindow(float dvs) { return 0.6f <= dvs && dvs <= 0.9f; }

// Day step 1. Every day has an evapotranspiration component of its own,
// which keeps nothing of another day.
void Evapotranspiration(RunState& s, PassObjects& o, int d) {
  if (s.LAI[d - 1] < 0) s.LAI[d - 1] = 0;
  et::ET_QXinputs& r = o.etInputs;
  r.ET_Method = et::PRIESTLEY_TAYLOR;
  r.DOY = static_cast<std::int16_t>(d);
  r.Tmax = s.Tmax[d];
  r.Tmin = s.Tmin[d];
  r.RAD = s.Rad[d];
  r.PTconstant = kPriestleyTaylorCoefficient;
  r.latitude = s.Latitude;
  r.elevation = kSiteElevationM;
  r.k = s.K;
  r.Kc = s.KcFullCanopy;
  r.LAI = s.LAI[d - 1];
  const std::shared_ptr<et::PAVU_dll> pet = CreateEvapotranspiration();
  pet->start_PET(r);
  s.PTR[d] = pet->get_PTR();
  s.PEV[d] = pet->get_PEV();
}

// Day step 2. Returns false when the pass must end. A dynamic level without
// soil simulation never gets here (the pass start refuses it).
bool WaterRegime(RunState& s, OptionalSteps& steps, int d) {
  if (s.Flooded != 1) {
    s.DailyWaterLevel[d] = 0;
    return true;
  }
  if (s.DynamicLevel) return steps.DynamicWaterBalance(s, d);
  const bool raise = s.AvoidSterility == 1 && inStageWindow(s.DVS[d - 1]);
  s.DailyWaterLevel[d] = raise ? s.PreFlowWaterLevel : s.WaterLevel;
  return true;
}

void Development(RunState& s, PassObjects& o, int d) {
  o.development.CalculateDevelopmentDAY(s.GDDcum[d - 1], s.TSUMEM, s.TSUM1, s.TSUM2, s.Tbase, s.Tcutoff,
                                        s.TbaseAfterEmerg, s.TcutoffAfterEmerg, s.Tmax[d], s.Tmin[d], s.IDSL, s.DLC,
                                        s.DLO, s.CropPresent);
  s.GDDday[d] = o.development.GetGDDday();
  s.DVS[d] = o.development.GetDVSday();
}

void Biomass(RunState& s, PassObjects& o, OptionalSteps& steps, int d) {
  o.rue.VariableRUE(s.RUE, s.DVS[d], s.Rad[d]);
  s.VarRUE[d] = o.rue.GetVarRUE();
  o.biomass.CalculateAGBaccum(s.VarRUE[d], s.Rad[d], s.K, s.LAI[d - 1], s.Tb, s.Topt, s.TmaxG, s.Tmax[d], s.Tmin[d],
                              s.C, s.CropActive);
  s.AGBday[d] = o.biomass.GetAGBday();
  if (s.Infection == 1) steps.BlastGrowthReduction(s, d);
}

// Day step 11: yesterday's biomass is partitioned today. From the harvest on
// nothing is: the harvest day's growth left the field with the crop.
void Partitioning(RunState& s, PassObjects& o, int d) {
  if (s.Harvested) {
    s.LAIday[d] = s.LeavesAGBday[d] = s.StemsAGBday[d] = s.PaniclesAGBday[d] = 0;
    return;
  }
  o.partitioning.CalculatePartitionedAGBs(s.AGBday[d - 1], s.SLA0, s.SLA035, s.RipL0, s.DVS[d - 1],
                                          s.SterilityCum[d - 1]);
  o.partitioning.CalculateLAIdayZEP(s.AGBday[d - 1], s.SLA0, s.SLA035, s.RipL0, s.DVS[d - 1]);
  s.LAIday[d] = o.partitioning.GetLAIday();
  s.LeavesAGBday[d] = o.partitioning.GetLeavesAGBday();
  s.StemsAGBday[d] = o.partitioning.GetStemsAGBday();
  s.PaniclesAGBday[d] = o.partitioning.GetPaniclesAGBday();
}

float Senescence(RunState& s, PassObjects& o, OptionalSteps& steps, int d) {
  o.leafLife.CalculateDeadLAI(s.GDDcum, s.LAIday, s.GDDLeafLife, d, SeasonFirstDay(s));
  float dead = o.leafLife.GetDeadLAI();
  if (dead > s.LAI[d - 1]) dead = 0;  // not capped: nothing dies that day
  if (s.Infection == 1) steps.BlastSenescence(s, d, dead);
  return dead;
}

void Totals(RunState& s, int d, float DeadLAIday) {
  const char* op = "daily totals";
  s.GDDcum[d] = storeSingle(double(s.GDDcum[d - 1]) + s.GDDday[d], op);
  s.AGB[d] = storeSingle(double(s.AGB[d - 1]) + s.AGBday[d], op);
  s.SterilityCum[d] = storeSingle(double(s.SterilityDay[d]) + s.SterilityCum[d - 1], op);
  s.LAI[d] = storeSingle(double(s.LAI[d - 1]) + s.LAIday[d] - DeadLAIday, op);
  s.LeavesAGB[d] = storeSingle(double(s.LeavesAGB[d - 1]) + s.LeavesAGBday[d], op);
  s.PaniclesAGB[d] = storeSingle(double(s.PaniclesAGB[d - 1]) + s.PaniclesAGBday[d], op);
  s.StemsAGB[d] = storeSingle(double(s.StemsAGB[d - 1]) + s.StemsAGBday[d], op);
}

void Harvest(RunState& s, int d) {
  if (!(s.DVS[d] >= s.DVSEND)) return;
  s.Harvested = true;
  s.MaturityDay = d - 1;
  for (SingleDays* a :
       {&s.GDDcum, &s.AGB, &s.LAI, &s.LeavesAGB, &s.PaniclesAGB, &s.StemsAGB, &s.PanicleHeight, &s.SterilityCum})
    (*a)[d] = 0;
  s.RiskLevel[d] = 0;
}

// One day; returns false when the pass must end.
bool SimulateDay(RunState& s, PassObjects& o, OptionalSteps& steps, int d) {
  Evapotranspiration(s, o, d);                                    // 1
  if (!WaterRegime(s, steps, d)) return false;                    // 2
  if (ApexUnderWater(s, d)) steps.ApexTemperature(s, d);          // 3
  if (d > s.InitialDate && s.BLASTsimulation) steps.Blast(s, d);  // 4
  s.CropPresent = d >= s.SowingDate && !s.Harvested;              // 5
  Development(s, o, d);                                           // 6
  s.CropActive = s.DVS[d - 1] > 0 && s.DVS[d - 1] <= 2;           // 7
  Biomass(s, o, steps, d);                                        // 8, 9
  if (inStageWindow(s.DVS[d]) && s.SterilityActive == 1)          // 10
    steps.ColdSterility(s, d);
  else
    s.SterilityDay[d] = 0;                              // an earlier pass's value must not enter the total
  Partitioning(s, o, d);                                // 11
  const float DeadLAIday = Senescence(s, o, steps, d);  // 12
  o.panicleHeight.CalculatePanicleHeightVORNA(s.PanicleHmax, s.DVS[d]);  // 13
  s.PanicleHeight[d] = o.panicleHeight.GetPanicleHeight();
  Totals(s, d, DeadLAIday);  // 14
  Harvest(s, d);             // 15
  return true;
}

}  // namespace

bool ApexUnderWater(const RunState& s, int d) {
  return s.Flooded == 1 && s.CropActive && static_cast<float>(s.DailyWaterLevel[d - 1]) >= s.PanicleHeight[d - 1];
}

void RunDailyLoop(RunState& state) {
  EngineOptionalSteps engineSteps;
  RunDailyLoop(state, engineSteps);
}

void RunDailyLoop(RunState& s, OptionalSteps& steps) {
  if (s.Day < 1 || s.FinalDate > engine::LastDayOfYear)
    throw std::out_of_range("The simulation period must lie within days 1 to 365 (from day " + std::to_string(s.Day) +
                            " to day " + std::to_string(s.FinalDate) + ").");
  if (s.InitialDate < 1 || s.InitialDate > s.Day)
    throw std::out_of_range("The pass must start on or after the initial date.");
  if (auto problem = WaterRegimeProblem(s)) throw std::invalid_argument(*problem);
  PAVU_dll_EnsureRegistered();
  // Every pass sees the air temperatures from its first day on, however it was
  // started (a restart from a forced day calls no reset): floodwater values an
  // earlier pass wrote are never converted again.
  for (int d = s.Day; d <= engine::LastDayOfYear; ++d) {
    s.Tmax[d] = s.TmaxAir[d];
    s.Tmin[d] = s.TminAir[d];
  }
  PassObjects objects;
  steps.StartPass(s);
  for (int d = s.Day; d <= s.FinalDate; ++d) {
    try {
      if (!SimulateDay(s, objects, steps, d)) return;
    } catch (const qelm::NumericError& e) {
      throw e.onDay(d);
    }
    s.Day = d + 1;  // 16
  }
}

}  // namespace qelm::window
