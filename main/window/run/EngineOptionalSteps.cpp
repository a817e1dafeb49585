#include "main/window/run/EngineOptionalSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <string_view>

#include "main/engine/DayArray.h"
#include "main/window/run/CropParameterCheck.h"
#include "platform/format/NumberFormat.h"
#include "platform/numeric/Numeric.h"

namespace qelm::window {

using qelm::storeSingle;

namespace {

// A threshold above every risk level the blast model gives: no infection under protection.
constexpr std::int32_t kProtectedThreshold = 5;
constexpr double kMmPerCm = 10;  // levels are cm in the run state and mm in the soil profile

// A decimal text as the input copy writes it, with the window's decimal
// separator: a point, or a comma when the text holds no point.
std::optional<double> parseDecimal(std::string_view text) {
  static const platform::NumberFormat comma(',');
  const bool point = text.find('.') != std::string_view::npos;
  return (point ? platform::NumberFormat::classic() : comma).parse(text);
}

std::int32_t toInt32Saturated(double x) {
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(x < lo ? lo : (x > hi ? hi : x));
}

std::int32_t VarietyClass(const RunState& s) {
  const auto value = parseDecimal(s.BlastVarietyClass);
  if (!value)
    throw std::invalid_argument("The variety's susceptibility class \"" + s.BlastVarietyClass +
                                "\" is not a number: choose it again in the diseases window.");
  return toInt32Saturated(platform::roundHalfEven(*value));
}

// Tomorrow of the last day of the year is the day itself: the arrays end there.
int Tomorrow(int d) { return d < engine::LastDayOfYear ? d + 1 : d; }

}  // namespace

std::span<const float> LeafAreaSoFar(const RunState& s, int d) {
  const int first = SeasonFirstDay(s);
  return {s.LAI.data() + first, static_cast<std::size_t>(std::max(d - first, 0))};
}

std::int32_t InputHours(double WinputH) {
  if (!std::isfinite(WinputH)) throw qelm::NumericError("water input hours");
  return toInt32Saturated(platform::roundHalfEven(WinputH));
}

std::int32_t BlastThreshold(const RunState& s, int d) {
  std::int32_t threshold = VarietyClass(s);
  if (s.BlastProduct != "No treatment applied" && s.NumBeamDOY != 0) {
    for (int i = 1; i <= s.NumBeamDOY; ++i) {
      const auto row = static_cast<std::size_t>(i);
      if (s.NoBlastWindowsStart.at(row) <= d && d <= s.NoBlastWindowsEnd.at(row)) {
        threshold = kProtectedThreshold;
        break;
      }
    }
  }
  return threshold;
}

engine::SoilLayerInput SoilLayerValues(const RunState& s, int layer) {
  static constexpr const char* names[] = {"thickness",
                                          "bulk density",
                                          "organic carbon",
                                          "clay",
                                          "sand",
                                          "Alpha",
                                          "n",
                                          "residual water content",
                                          "field capacity",
                                          "wilting point",
                                          "saturation",
                                          "saturated conductivity",
                                          "starting water"};
  const auto columns = s.SoilColumns();
  static_assert(std::size(names) == std::tuple_size_v<decltype(columns)>);
  double v[std::size(names)];
  const auto row = static_cast<std::size_t>(layer);
  for (std::size_t c = 0; c < std::size(names); ++c) {
    const std::vector<std::string>& texts = *columns[c];
    const std::string at = "Soil layer " + std::to_string(layer) + ": the " + names[c] + " value ";
    if (layer < 1 || row >= texts.size()) throw std::invalid_argument(at + "is missing.");
    const auto value = parseDecimal(texts[row]);
    if (!value) throw std::invalid_argument(at + "\"" + texts[row] + "\" is not a number.");
    v[c] = *value;
  }
  return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]};
}

std::optional<std::string> WaterRegimeProblem(const RunState& s) {
  if (s.Flooded == 1 && s.DynamicLevel && !s.SoilSimulation)
    return std::string(
        "A dynamic water level is computed by the soil water balance, and soil simulation is "
        "off. Tick \"Simulation of soil dynamics\" on the Control tab, or choose \"Fixed water "
        "level\" on the Management tab.");
  return std::nullopt;
}

bool RunsSoilWaterBalance(const RunState& s) { return s.Flooded == 1 && s.DynamicLevel && s.SoilSimulation; }

std::vector<std::string> CropModuleProblems(const RunState& s) {
  std::vector<std::string> problems;
  // Transpiration and evaporation scale with the crop coefficient; the soil
  // water balance would take a negative one as water added to the soil.
  if (RunsSoilWaterBalance(s) && s.KcFullCanopy < 0)
    problems.push_back(std::string(CropFieldLabel(&RunState::KcFullCanopy)) +
                       " must not be negative when the soil water balance computes the water level.");
  if (s.SterilityActive == 1)
    if (auto p = engine::clsCalculateSterility::validateDurationClass(s.SenDuration)) problems.push_back(*p);
  if (s.BLASTsimulation)
    if (auto p = engine::clsBLAST::validateSLA035(s.SLA035)) problems.push_back(*p);
  return problems;
}

std::vector<std::string> RunCropProblems(const RunState& s) {
  auto problems = CropParameterProblems(s);
  // A module's own check of a value adds nothing to the value's own limit.
  if (!problems.empty()) return problems;
  return CropModuleProblems(s);
}

std::vector<std::string> OptionalStepProblems(const RunState& s) {
  std::vector<std::string> problems;
  if (auto p = WaterRegimeProblem(s)) problems.push_back(*p);
  const auto crop = CropModuleProblems(s);
  problems.insert(problems.end(), crop.begin(), crop.end());
  if (s.BLASTsimulation) {
    try {
      VarietyClass(s);
    } catch (const std::invalid_argument& e) {
      problems.push_back(e.what());
    }
  }
  // Every pass builds the profile from the layers read, used or not.
  for (int i = 1; i <= s.NLayers; ++i) {
    try {
      if (auto p = engine::Soil::validateInputLayer(i, SoilLayerValues(s, i))) problems.push_back(*p);
    } catch (const std::invalid_argument& e) {
      problems.push_back(e.what());
    }
  }
  return problems;
}

void EngineOptionalSteps::StartPass(RunState& s) {
  soil_ = engine::Soil{};
  dral_ = engine::clsDRAL{};
  blast_ = engine::clsBLAST{};
  sterility_ = engine::clsCalculateSterility{};
  LeavesRespBLAST_ = 0;
  for (int i = 1; i <= s.NLayers; ++i) soil_.SoilInitVal(i, SoilLayerValues(s, i));
}

bool EngineOptionalSteps::DynamicWaterBalance(RunState& s, int d) {
  // The soil reader has already told the user why the sheet is unusable.
  if (!s.SoilCorrectlyOpen) return false;
  const double pond = d == s.InitialDate ? kMmPerCm * s.IniWaterLevel : kMmPerCm * s.DailyWaterLevel[d - 1];
  soil_.WaterBalanceDarcy(double(s.Rain[d]) + s.Winputmm[d], InputHours(s.WinputH[d]), pond, s.PEV[d - 1],
                          s.PTR[d - 1]);
  s.DailyWaterLevel[d] = soil_.OutW(engine::Soil::kHours) / kMmPerCm;
  return true;
}

void EngineOptionalSteps::ApexTemperature(RunState& s, int d) {
  const int next = Tomorrow(d);
  dral_.DRALempiric(s.Tmax[d], s.Tmax[d - 1], s.Tmax[next], s.Tmin[d], s.Tmin[d - 1], s.Tmin[next], d);
  s.Tmax[d] = dral_.GetTmaxWaterE();
  s.Tmin[d] = dral_.GetTminWaterE();
}

void EngineOptionalSteps::Blast(RunState& s, int d) {
  const std::span<const float> seasonSoFar = LeafAreaSoFar(s, d);
  blast_.BLAST(BlastThreshold(s, d), s.NoBlast, s.Infection, s.SporLTN, s.Latency, s.RHmax[d], s.RHmin[d], s.Tmax[d],
               s.Tmin[d], s.Rain[d], s.BlastDVStoday[d - 1], s.LeavesAGB[d - 1], seasonSoFar, s.LAIday[d - 1],
               s.SLA035);
  s.RiskLevel[d] = blast_.GetRiskLevel();
  s.BlastDVStoday[d] = blast_.GetBlastDVStoday();
  s.MF4[d] = blast_.GetMF4();
  s.MF12[d] = blast_.GetMF12();
  s.NoBlast = blast_.GetNoBlast();
  s.Infection = blast_.GetInfection();
  s.SporLTN = blast_.GetSporLTN();
  s.Latency = blast_.GetLatency();
  LeavesRespBLAST_ = blast_.GetLeavesRespBLAST();
}

void EngineOptionalSteps::BlastGrowthReduction(RunState& s, int d) {
  s.AGBday[d] = storeSingle(double(s.AGBday[d]) * s.MF12[d], "blast reduction of growth", d);
}

void EngineOptionalSteps::ColdSterility(RunState& s, int d) {
  sterility_.CalculateSterilityKUVETday(s.Tmax[d], s.Tmin[d], s.Tmax[d - 1], s.Tmin[Tomorrow(d)], s.Latitude, d,
                                        s.StSen, s.TempStThreshold, s.SenDuration, s.DVS[d]);
  s.SterilityDay[d] = sterility_.GetSterilityDay(d);
}

void EngineOptionalSteps::BlastSenescence(RunState& s, int d, float& DeadLAIday) {
  const char* op = "blast effect on senescence";
  DeadLAIday = storeSingle((s.MF4[d] + 1) * DeadLAIday, op, d);
  s.LeavesAGBday[d] = storeSingle(double(s.LeavesAGBday[d]) - LeavesRespBLAST_, op, d);
  s.AGBday[d] = storeSingle(double(s.AGBday[d]) - LeavesRespBLAST_, op, d);
}

}  // namespace qelm::window
