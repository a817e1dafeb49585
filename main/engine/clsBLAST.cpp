#include "main/engine/clsBLAST.h"

#include <cmath>
#include <stdexcept>

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

namespace {
// Days without infection, once infected, after which the infection is cleared.
constexpr std::int32_t kDaysToClearInfection = 14;

double meanTemperature(float Tmax, float Tmin) { return static_cast<float>((static_cast<double>(Tmax) + Tmin) / 2.0); }
}  // namespace

std::optional<std::string> clsBLAST::validateSLA035(float SLA035) {
  if (SLA035 != 0.0f && std::isfinite(SLA035)) return std::nullopt;
  return "The specific leaf area at tillering must not be 0 when blast is simulated.";
}

std::optional<float> clsBLAST::ArrayMax(std::span<const float> values) {
  if (values.empty()) return std::nullopt;
  float best = values.front();
  for (float v : values.subspan(1))
    if (v > best) best = v;
  return best;
}

void clsBLAST::BLAST(std::int32_t VarRes, std::int32_t NoBlastYesterday, std::int32_t InfectionYesterday,
                     std::int32_t SporLTNyesterday, double LatencyYesterday, float RHmax, float RHmin, float Tmax,
                     float Tmin, float Rain, double& BlastDVSyesterday, float AGBleavesToday,
                     std::span<const float> LAIcum, float LAItoday, float SLA035) {
  DTempRisk_ = ComputeDTempRisk(Tmax, Tmin);
  MaxRhRisk_ = ComputeMaxRhRisk(RHmax);
  DltRhRisk_ = ComputeDltRhRisk(RHmax, RHmin);
  MxTempRisk_ = ComputeMxTempRisk(Tmax);
  RainRisk_ = ComputeRainRisk(Rain);

  const double risk = MaxRhRisk_ * DTempRisk_ * DltRhRisk_ * MxTempRisk_ * RainRisk_;
  RiskLevel_ = 0;
  if (risk > 0.3) RiskLevel_ = 1;
  if (risk > 0.4) RiskLevel_ = 2;
  if (risk > 0.5) RiskLevel_ = 3;

  const bool infectionDay = RiskLevel_ > VarRes;
  if (infectionDay)
    Infection_ = 1;
  else if (InfectionYesterday == 1)
    NoBlast_ = NoBlastYesterday + 1;
  if (infectionDay) Latency_ = ComputeLatency(Tmax, Tmin, LatencyYesterday);
  if (NoBlast_ == kDaysToClearInfection) {
    Latency_ = 0;
    NoBlast_ = 0;
    Infection_ = 0;
  }

  SporLTN_ = Latency_ > 1.0 ? 1 : SporLTNyesterday;
  if (SporLTN_ == 1) {
    BlastDVSrate_ = DailyProgress(ComputeBlastDVSrate(Tmax, Tmin));
    BlastDVStoday_ = BlastDVSrate_ + BlastDVSyesterday;
    DisSev_ = ComputeDisSev(Tmax, Tmin, BlastDVStoday_, BlastDVSyesterday);
  }
  if (BlastDVStoday_ > 1.0) {
    BlastDVStoday_ = BlastDVSrate_ = DisSev_ = 0.0;
    SporLTN_ = 0;
    BlastDVSyesterday = 0.0;
  }

  MF1_ = ComputeMF1(DisSev_);
  MF2_ = ComputeMF2(DisSev_);
  MF3_ = ComputeMF3(DisSev_);
  MF4_ = ComputeMF4(DisSev_);
  MF12_ = (0.551789 * MF2_ + 0.019844 * MF1_) / 0.571633;
  Teff_ = CalcTeff(Tmax, Tmin);
  Mndvs_ = CalcMndvs(AGBleavesToday, LAIcum, LAItoday, SLA035);
  LeavesRespBLAST_ = checkFinite((MF3_ - 1.0) * 0.02 * AGBleavesToday * Teff_ * Mndvs_, "BLAST");
}

double clsBLAST::ComputeMF1(double DisSev) const { return 1.0 - 2.8 * DisSev; }
double clsBLAST::ComputeMF2(double DisSev) const { return 1.0 - 2.5333 * DisSev; }
double clsBLAST::ComputeMF3(double DisSev) const { return 1.0 + 3.3333 * DisSev; }
double clsBLAST::ComputeMF4(double DisSev) const { return DisSev <= 0.04 ? 0.25 * DisSev : 0.4545 * DisSev - 0.0082; }

double clsBLAST::ComputeDisSev(float Tmax, float Tmin, double BlastDVStoday, double BlastDVSyesterday) const {
  const double stage = BlastDVSyesterday > BlastDVStoday ? BlastDVSyesterday : BlastDVStoday;
  const double Tavg = meanTemperature(Tmax, Tmin);
  double factor;
  if (Tavg <= 20.0)
    factor = 0.045 * Tavg - 0.7;
  else if (Tavg < 25.0)
    factor = 0.6 - 0.02 * Tavg;
  else
    factor = 0.4214 - 0.0129 * Tavg;
  const double severity = factor * MxSev(stage);
  return severity < 0.0 ? 0.0 : severity;
}

double clsBLAST::MxSev(double x) const {
  double s;
  if (x <= 0.5)
    s = 2.0 * x;
  else if (x < 0.9)
    s = 2.125 - 2.25 * x;
  else
    s = 1.0 - x;
  return s < 0.0 ? 0.0 : s;
}

double clsBLAST::ComputeBlastDVSrate(float Tmax, float Tmin) const {
  const double Tavg = meanTemperature(Tmax, Tmin);
  if (Tavg <= 20.0) return 50.0 - 1.25 * Tavg;
  if (Tavg < 25.0) return 45.0 - Tavg;
  return 55.714 - 1.4286 * Tavg;
}

double clsBLAST::CalcTeff(float Tmax, float Tmin) const {
  const double Tavg = (static_cast<double>(Tmax) + Tmin) / 2.0;
  return std::pow(2.0, (Tavg - 25.0) / 10.0);
}

double clsBLAST::CalcMndvs(float AGBleavesToday, std::span<const float> LAIcum, float LAItoday, float SLA035) const {
  if (auto problem = validateSLA035(SLA035)) throw std::invalid_argument(*problem);
  const double M = ArrayMax(LAIcum).value_or(LAItoday);
  const double denominator = AGBleavesToday + (M - LAItoday) / SLA035;
  // No leaves and no lost leaf area: the extra respiration, proportional to the
  // leaf biomass, is 0 whatever this factor is.
  if (denominator == 0.0) return 0.0;
  return checkFinite(AGBleavesToday / denominator, "CalcMndvs");
}

double clsBLAST::ComputeDTempRisk(float Tmax, float Tmin) const {
  const double dT = static_cast<double>(Tmax) - Tmin;
  return dT >= 6.0 ? 1.0 : 0.0833 * dT + 0.5;
}

double clsBLAST::ComputeMaxRhRisk(float RHmax) const {
  if (RHmax <= 84.0f) return 0.0;
  if (RHmax >= 93.0f) return 1.0;
  return 0.1111 * RHmax - 9.3333;
}

double clsBLAST::ComputeDltRhRisk(float RHmax, float RHmin) const {
  const double dRH = static_cast<float>(static_cast<double>(RHmax) - RHmin);
  if (dRH <= 30.0) return 1.0;
  if (dRH >= 70.0) return 0.0;
  return 1.75 - 0.025 * dRH;
}

double clsBLAST::ComputeMxTempRisk(float Tmax) const {
  double r;
  if (Tmax <= 9.0f)
    r = 0.0;
  else if (Tmax < 28.0f)
    r = 0.0526 * Tmax - 0.4737;
  else
    r = 5.0 - 0.1429 * Tmax;
  return r < 0.0 ? 0.0 : r;
}

double clsBLAST::ComputeRainRisk(float Rain) const {
  if (Rain <= 4.0f) return 1.0;
  if (Rain >= 8.0f) return 0.0;
  return 2.0 - 0.25 * Rain;
}

double clsBLAST::ComputeLatency(float Tmax, float Tmin, double LatencyYesterday) const {
  return LatencyYesterday + DailyProgress(20.8 - 0.6 * meanTemperature(Tmax, Tmin));
}

double clsBLAST::DailyProgress(double days) { return days != 0.0 ? 1.0 / days : 0.0; }

}  // namespace qelm::engine
