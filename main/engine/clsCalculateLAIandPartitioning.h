#pragma once
// Splits the day's biomass into leaves, panicles and stems by development
// stage and turns the new leaf biomass into new leaf area.

namespace qelm::engine {

class clsCalculateLAIandPartitioning {
 public:
  // New leaf area from the leaf biomass of the last CalculatePartitionedAGBs
  // call; AGBday and RipL0 are accepted and not used.
  void CalculateLAIdayZEP(float AGBday, float SLA0, float SLA035, float RipL0, float DVS);
  // Specific leaf area (m2/g) from the values at emergence and at stage 0.35 (m2/kg).
  static float SLAfunction(float SLA0, float SLA035, float DVS);
  static float RipLfunction(float RipL0, float DVS);
  static float RipPfunction(float DVS);
  // SLA0 and SLA035 are accepted and not used here.
  void CalculatePartitionedAGBs(float AGBday, float SLA0, float SLA035, float RipL0, float DVS, float SterilityCum);

  float GetLAIday() const { return LAIday; }
  float GetLeavesAGBday() const { return LeavesAGBday; }
  float GetPaniclesAGBday() const { return PaniclesAGBday; }
  float GetStemsAGBday() const { return StemsAGBday; }

 private:
  float LAIday = 0;
  float LeavesAGBday = 0;
  float PaniclesAGBday = 0;
  float StemsAGBday = 0;
};

}  // namespace qelm::engine
