#pragma once
// Daily rice blast model: infection risk from the day's weather, latency of
// the pathogen, the epidemic cycle with its disease severity, and the damage
// multipliers and extra leaf respiration that follow from it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qelm::engine {

class clsBLAST {
 public:
  // Message for a crop parameter the model cannot use (the specific leaf area at
  // tillering divides the leaf-area loss), for the reader to refuse; nothing when usable.
  static std::optional<std::string> validateSLA035(float SLA035);

  // Progress a day through a period of `days` days (the latency period, the
  // epidemic cycle): 1 / days, and none for a period of 0 days, where the
  // step is undefined. No float mean temperature makes either period exactly
  // 0, so the guard is tried here rather than through a day's weather.
  static double DailyProgress(double days);

  // Largest element; ties keep the earlier one. An empty range has no maximum.
  static std::optional<float> ArrayMax(std::span<const float> values);

  // One day. LAIcum holds the leaf-area values whose maximum the leaf fraction
  // uses: the daily loop passes the current pass's days up to yesterday.
  void BLAST(std::int32_t VarRes, std::int32_t NoBlastYesterday, std::int32_t InfectionYesterday,
             std::int32_t SporLTNyesterday, double LatencyYesterday, float RHmax, float RHmin, float Tmax, float Tmin,
             float Rain, double& BlastDVSyesterday, float AGBleavesToday, std::span<const float> LAIcum, float LAItoday,
             float SLA035);

  double ComputeMF1(double DisSev) const;
  double ComputeMF2(double DisSev) const;
  double ComputeMF3(double DisSev) const;
  double ComputeMF4(double DisSev) const;
  double ComputeDisSev(float Tmax, float Tmin, double BlastDVStoday, double BlastDVSyesterday) const;
  double MxSev(double MaxBlastDVS) const;
  double ComputeBlastDVSrate(float Tmax, float Tmin) const;
  double CalcTeff(float Tmax, float Tmin) const;
  double CalcMndvs(float AGBleavesToday, std::span<const float> LAIcum, float LAItoday, float SLA035) const;

  double GetMF1() const { return MF1_; }
  double GetMF2() const { return MF2_; }
  double GetMF3() const { return MF3_; }
  double GetMF4() const { return MF4_; }
  double GetMF12() const { return MF12_; }
  double GetLeavesRespBLAST() const { return LeavesRespBLAST_; }
  double GetRiskLevel() const { return static_cast<double>(RiskLevel_); }
  double GetBlastDVSrate() const { return BlastDVSrate_; }
  double GetBlastDVStoday() const { return BlastDVStoday_; }
  std::int32_t GetNoBlast() const { return NoBlast_; }
  std::int32_t GetInfection() const { return Infection_; }
  std::int32_t GetSporLTN() const { return SporLTN_; }
  double GetLatency() const { return Latency_; }
  double GetDTempRisk() const { return DTempRisk_; }
  double GetMaxRhRisk() const { return MaxRhRisk_; }
  double GetDltRhRisk() const { return DltRhRisk_; }
  double GetMxTempRisk() const { return MxTempRisk_; }
  double GetRainRisk() const { return RainRisk_; }

 private:
  double ComputeDTempRisk(float Tmax, float Tmin) const;
  double ComputeMaxRhRisk(float RHmax) const;
  double ComputeDltRhRisk(float RHmax, float RHmin) const;
  double ComputeMxTempRisk(float Tmax) const;
  double ComputeRainRisk(float Rain) const;
  double ComputeLatency(float Tmax, float Tmin, double LatencyYesterday) const;

  double DTempRisk_ = 0, MaxRhRisk_ = 0, DltRhRisk_ = 0, MxTempRisk_ = 0, RainRisk_ = 0;
  std::int32_t RiskLevel_ = 0;
  double Latency_ = 0;
  std::int32_t Infection_ = 0;
  std::int32_t SporLTN_ = 0;
  std::int32_t NoBlast_ = 0;
  double BlastDVSrate_ = 0, BlastDVStoday_ = 0, DisSev_ = 0;
  double MF1_ = 0, MF2_ = 0, MF3_ = 0, MF4_ = 0;
  double LeavesRespBLAST_ = 0, MF12_ = 0, Teff_ = 0, Mndvs_ = 0;
};

}  // namespace qelm::engine
