#include "main/sensitivity/GrowthParameters.h"

#include <charconv>

namespace qelm::sensitivity {

using window::RunState;

const std::array<GrowthParameter, kGrowthRows>& growthParameters() {
  static const std::array<GrowthParameter, kGrowthRows> table{{
      {"Radiation use efficiency (g/MJ)", &RunState::RUE, "3", "0.5"},
      {"Extinction coeff for solar radiation", &RunState::K, "0.5", "0.04"},
      {"Base T for biomass accumulation (°C)", &RunState::Tb, "12", "0.6"},
      {"Opt T for biomass accumulation (°C)", &RunState::Topt, "28", "2"},
      {"Max T for biomass accumulation (°C)", &RunState::TmaxG, "42", "2"},
      {"LAI at emergence (m2/m2)", &RunState::LAIemerg, "0.01", "0.005"},
      {"SLA at emergence (m2/kg)", &RunState::SLA0, "27", "2"},
      {"SLA at tillering (m2/kg)", &RunState::SLA035, "18", "2"},
      {"Biomass to leaves at emergence", &RunState::RipL0, "0.7", "0.1"},
      {"Leaf life (°C-days)", &RunState::GDDLeafLife, "700", "80"},
      {"Maximum panicle height (cm)", &RunState::PanicleHmax, "100", "20"},
  }};
  return table;
}

std::string factorName(int row) { return "par" + std::to_string(row); }

std::optional<int> rowOfFactor(const std::string& name) {
  if (!name.starts_with("par") || name.size() < 4) return std::nullopt;
  int row = 0;
  const char* first = name.data() + 3;
  const char* last = name.data() + name.size();
  const auto [end, ec] = std::from_chars(first, last, row);
  if (ec != std::errc() || end != last || row < 1 || row > kGrowthRows) return std::nullopt;
  return row;
}

}  // namespace qelm::sensitivity
