/*
 * Holds the table of growth parameters with their run-state fields and design-time mean and
 * deviation texts, maps rows to the driver's factor names par1 to par11 and back, and computes
 * where a row's normal distribution is truncated. truncationOf turns each crop bound on the row's
 * field into a cumulative probability and pulls the 0.01/0.99 cut inward to the nearest 0.001
 * level strictly inside that bound; any mean or deviation other than the design-time ones keeps
 * the default cut.
 */
#include "main/sensitivity/GrowthParameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "main/window/run/CropParameterCheck.h"
#include "platform/format/NumberFormat.h"

namespace qelm::sensitivity {

using window::RunState;

namespace {

// The finest truncation level the toolbox takes is 0.001.
constexpr double kLevels = 1000;

// P(X ≤ x) for a normal of this mean and deviation, via erfc; x = mean gives 0.5 · erfc(0) = 0.5.
double normalCdf(double x, double mean, double deviation) {
  return 0.5 * std::erfc((mean - x) / (deviation * std::sqrt(2.0)));
}

}  // namespace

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
  // The whole tail must be the number, so "par3x" and "par12" fail, while "par03" reads as row 3
  // and "par-1" is refused by the range check.
  if (ec != std::errc() || end != last || row < 1 || row > kGrowthRows) return std::nullopt;
  return row;
}

Truncation truncationOf(int row, double mean, double deviation) {
  Truncation cut;
  if (row < 1 || row > kGrowthRows) return cut;
  const GrowthParameter& p = growthParameters()[static_cast<std::size_t>(row - 1)];
  const platform::NumberFormat& classic = platform::NumberFormat::classic();
  // Compared exactly with the parsed design-time text, so only the set-up's default distribution
  // gets the narrowed cut.
  if (classic.parse(p.mean) != mean || classic.parse(p.deviation) != deviation) return cut;
  // The cut lies one level inside the limit, so that not even the window's
  // edge reaches it.
  for (const window::CropBound& b : window::CropBounds()) {
    if (b.field != p.field) continue;
    const double at = normalCdf(b.limit, mean, deviation);
    // For an upper limit at 0.9734, ceil(973.4) − 1 gives 0.973; for a lower limit at 0.0123,
    // floor(12.3) + 1 gives 0.013. min and max only ever tighten the default.
    if (b.rule == window::CropBound::Rule::kNotAbove)
      cut.right = std::min(cut.right, (std::ceil(at * kLevels) - 1) / kLevels);
    else
      cut.left = std::max(cut.left, (std::floor(at * kLevels) + 1) / kLevels);
  }
  return cut;
}

}  // namespace qelm::sensitivity
