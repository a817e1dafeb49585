#include "main/window/run/CropParameterCheck.h"

#include <cmath>
#include <utility>

namespace qelm::window {

std::vector<std::string> CropParameterProblems(const RunState& s) {
  std::vector<std::string> problems;
  const std::pair<const char*, float> fields[] = {
      {"Base T before emergence (°C)", s.Tbase},
      {"Maximum T before emergence (°C)", s.Tcutoff},
      {"GDDs to reach emergence (°C-days)", s.TSUMEM},
      {"Base T after emergence (°C)", s.TbaseAfterEmerg},
      {"Maximum T after emergence (°C)", s.TcutoffAfterEmerg},
      {"GDDs emergence - flowering (°C-days)", s.TSUM1},
      {"GDDs flowering - maturity (°C-days)", s.TSUM2},
      {"Development stage at harvest", s.DVSEND},
      {"Radiation use efficiency (g/MJ)", s.RUE},
      {"Extinction coefficient for solar radiation", s.K},
      {"Base T for biomass accumulation (°C)", s.Tb},
      {"Optimum T for biomass accumulation (°C)", s.Topt},
      {"Maximum T for biomass accumulation (°C)", s.TmaxG},
      {"Shape coefficient of the temperature response", s.C},
      {"Leaf area index at emergence (m2/m2)", s.LAIemerg},
      {"Specific leaf area at emergence (m2/kg)", s.SLA0},
      {"Specific leaf area end tillering (m2/kg)", s.SLA035},
      {"Fraction of biomass partitioned to leaves at emergence", s.RipL0},
      {"Leaf life (°C-days)", s.GDDLeafLife},
      {"Maximum panicle height (cm)", s.PanicleHmax},
      {"kc full canopy", s.KcFullCanopy},
  };
  for (const auto& [label, value] : fields)
    if (!std::isfinite(value)) problems.push_back(std::string(label) + " is not a number.");
  if (!problems.empty()) return problems;

  auto mustExceed = [&](float value, float limit, const std::string& what, const std::string& than) {
    if (!(value > limit)) problems.push_back(what + " must be greater than " + than + ".");
  };
  mustExceed(s.TSUM1, 0, "GDDs emergence - flowering (°C-days)", "0");
  mustExceed(s.TSUM2, 0, "GDDs flowering - maturity (°C-days)", "0");
  mustExceed(s.Topt, s.Tb, "Optimum T for biomass accumulation (°C)", "Base T for biomass accumulation (°C)");
  mustExceed(s.TmaxG, s.Topt, "Maximum T for biomass accumulation (°C)", "Optimum T for biomass accumulation (°C)");
  mustExceed(s.C, 0, "The shape coefficient of the temperature response of growth", "0");
  return problems;
}

}  // namespace qelm::window
