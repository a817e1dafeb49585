#include "main/window/run/CropParameterCheck.h"

#include <charconv>
#include <cmath>

#include "platform/format/NumberFormat.h"

namespace qelm::window {

namespace {

using Rule = CropBound::Rule;

struct Labelled {
  const char* label;
  CropField field;
};

constexpr Labelled kFields[] = {
    {"Base T before emergence (°C)", &RunState::Tbase},
    {"Maximum T before emergence (°C)", &RunState::Tcutoff},
    {"GDDs to reach emergence (°C-days)", &RunState::TSUMEM},
    {"Base T after emergence (°C)", &RunState::TbaseAfterEmerg},
    {"Maximum T after emergence (°C)", &RunState::TcutoffAfterEmerg},
    {"GDDs emergence - flowering (°C-days)", &RunState::TSUM1},
    {"GDDs flowering - maturity (°C-days)", &RunState::TSUM2},
    {"Development stage at harvest", &RunState::DVSEND},
    {"Radiation use efficiency (g/MJ)", &RunState::RUE},
    {"Extinction coefficient for solar radiation", &RunState::K},
    {"Base T for biomass accumulation (°C)", &RunState::Tb},
    {"Optimum T for biomass accumulation (°C)", &RunState::Topt},
    {"Maximum T for biomass accumulation (°C)", &RunState::TmaxG},
    {"Shape coefficient of the temperature response", &RunState::C},
    {"Leaf area index at emergence (m2/m2)", &RunState::LAIemerg},
    {"Specific leaf area at emergence (m2/kg)", &RunState::SLA0},
    {"Specific leaf area end tillering (m2/kg)", &RunState::SLA035},
    {"Fraction of biomass partitioned to leaves at emergence", &RunState::RipL0},
    {"Leaf life (°C-days)", &RunState::GDDLeafLife},
    {"Maximum panicle height (cm)", &RunState::PanicleHmax},
    {"kc full canopy", &RunState::KcFullCanopy},
};

// A value that must stay above another: a thermal-time window or a
// temperature response needs its upper temperature above its lower one.
// Development reads the pre-emergence window only while the thermal time
// since sowing is below the thermal time to emergence, which starts at 0: a
// crop with none (a transplanted one) emerges on its sowing day, and its
// pre-emergence temperatures are never read.
struct Order {
  CropField upper, lower;
  CropField readWhilePositive = nullptr;  // the pair matters only while this value is above 0
};

constexpr Order kOrders[] = {
    {&RunState::Tcutoff, &RunState::Tbase, &RunState::TSUMEM},
    {&RunState::TcutoffAfterEmerg, &RunState::TbaseAfterEmerg},
    {&RunState::Topt, &RunState::Tb},
    {&RunState::TmaxG, &RunState::Topt},
};

std::string orderRequirement(const std::string& lower) { return "must be greater than " + lower; }

// A limit on a field named as the crop tab labels it.
CropBound bound(CropField field, Rule rule, float limit) { return {field, CropFieldLabel(field), rule, limit}; }

std::string limitText(float limit) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, limit);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

const char* CropFieldLabel(CropField field) {
  for (const auto& [label, f] : kFields)
    if (f == field) return label;
  return "";
}

std::string CropProblem::textNaming(const CropFieldNamer& name) const {
  const auto named = [&](std::size_t i, const std::string& label) {
    const char* other = name ? name(fields.at(i)) : nullptr;
    return other ? std::string(other) : label;
  };
  if (fields.size() == 2) return named(0, subject) + " " + orderRequirement(named(1, CropFieldLabel(fields[1]))) + ".";
  return named(0, subject) + " " + requirement + ".";
}

// Each limit follows from the daily processes:
// - development divides by the phase lengths, and a negative thermal time to
//   emergence starts the crop past emergence on the sowing day;
// - a harvest stage of 0 or less harvests the crop on its first day;
// - biomass is RUE x PAR x (1 - exp(-K x LAI)): each factor must be positive,
//   and the leaf area at emergence is the only leaf area the crop starts
//   from (a negative one counts as none);
// - new leaf area is the specific leaf area times the leaf biomass, and the
//   leaf biomass a fraction of the day's biomass that must be one;
// - leaf area dies when the thermal time since it appeared reaches the leaf
//   life: with none, leaves never die or die as they appear;
// - the panicle height is a height.
const std::vector<CropBound>& CropBounds() {
  static const std::vector<CropBound> bounds{
      bound(&RunState::TSUMEM, Rule::kNotBelow, 0),
      bound(&RunState::TSUM1, Rule::kGreaterThan, 0),
      bound(&RunState::TSUM2, Rule::kGreaterThan, 0),
      bound(&RunState::DVSEND, Rule::kGreaterThan, 0),
      bound(&RunState::RUE, Rule::kGreaterThan, 0),
      bound(&RunState::K, Rule::kGreaterThan, 0),
      // The shape coefficient is no field of the crop tab (the reader sets it): its message names it in full.
      {&RunState::C, "The shape coefficient of the temperature response of growth", Rule::kGreaterThan, 0},
      bound(&RunState::LAIemerg, Rule::kGreaterThan, 0),
      bound(&RunState::SLA0, Rule::kGreaterThan, 0),
      bound(&RunState::SLA035, Rule::kGreaterThan, 0),
      bound(&RunState::RipL0, Rule::kGreaterThan, 0),
      bound(&RunState::RipL0, Rule::kNotAbove, 1),
      bound(&RunState::GDDLeafLife, Rule::kGreaterThan, 0),
      bound(&RunState::PanicleHmax, Rule::kNotBelow, 0),
  };
  return bounds;
}

bool CropBound::holds(float value) const {
  switch (rule) {
    case Rule::kGreaterThan:
      return value > limit;
    case Rule::kNotBelow:
      return value >= limit;
    case Rule::kNotAbove:
      return value <= limit;
  }
  return false;
}

std::string CropBound::requirement() const {
  switch (rule) {
    case Rule::kGreaterThan:
      return "must be greater than " + limitText(limit);
    case Rule::kNotBelow:
      return limit == 0 ? std::string("must not be negative") : "must not be less than " + limitText(limit);
    case Rule::kNotAbove:
      return "must not be greater than " + limitText(limit);
  }
  return {};
}

std::vector<CropProblem> CropParameterFaults(const RunState& s) {
  std::vector<CropProblem> problems;
  for (const auto& [label, field] : kFields)
    if (std::isnan(s.*field))
      problems.push_back({{field}, label, "is not a number"});
    else if (std::isinf(s.*field))  // a number too large for the value, as 1e39 becomes
      problems.push_back({{field}, label, "is " + platform::beyondRangeText(platform::ValueKind::Single)});
  if (!problems.empty()) return problems;

  for (const CropBound& b : CropBounds())
    if (!b.holds(s.*b.field)) problems.push_back({{b.field}, b.label, b.requirement()});
  for (const auto& [upper, lower, readWhilePositive] : kOrders) {
    if (readWhilePositive && !(s.*readWhilePositive > 0)) continue;
    if (!(s.*upper > s.*lower))
      problems.push_back({{upper, lower}, CropFieldLabel(upper), orderRequirement(CropFieldLabel(lower))});
  }
  return problems;
}

std::vector<std::string> CropParameterProblems(const RunState& s) {
  std::vector<std::string> texts;
  for (const CropProblem& p : CropParameterFaults(s)) texts.push_back(p.text());
  return texts;
}

}  // namespace qelm::window
