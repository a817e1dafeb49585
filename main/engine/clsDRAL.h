#pragma once
// Floodwater temperature models: the empirical daily regression the daily loop
// uses while the panicle apex is under water, and the hourly energy balance of
// the water and the canopy above it.
namespace qelm::engine {

class clsDRAL {
 public:
  // Day's maximum and minimum floodwater temperature from three days of air extremes.
  void DRALempiric(float TmaxD, float TmaxDmeno1, float TmaxDpiu1, float TminD, float TminDmeno1, float TminDpiu1,
                   int DOY);

  // Hourly energy balance of one day. Kc is replaced by the crop coefficient the
  // balance derives from the leaf area; cropPET is not read.
  void DRAL(float TmaxD, float TmaxDmeno1, float TmaxDpiu1, float TminD, float TminDmeno1, float TminDpiu1, int DOY,
            float Rad, double Wlevel, float apexH, float LAI, float& Kc, float Latit, double ET0, double cropPET,
            float hMax_Canopy, float Lon);

  float GetTmaxWater() const { return TmaxWater_; }
  float GetTminWater() const { return TminWater_; }
  float GetTmaxAPEX() const { return TmaxAPEX_; }
  float GetTminAPEX() const { return TminAPEX_; }
  float GetTmaxWaterE() const { return TmaxWaterE_; }
  float GetTminWaterE() const { return TminWaterE_; }

 private:
  float TmaxWater_ = 0, TminWater_ = 0, TmaxAPEX_ = 0, TminAPEX_ = 0, TmaxWaterE_ = 0, TminWaterE_ = 0;
};

}  // namespace qelm::engine
