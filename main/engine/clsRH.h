#pragma once
// Daily relative humidity estimated from the daily temperature extremes, for
// weather data that carry no humidity.
namespace qelm::engine {

class clsRH {
 public:
  // Maximum taken as saturation; minimum as the ratio of the saturation vapour
  // pressures at the minimum and at the maximum temperature, never above the maximum.
  void STIMAUR2(float Tmin, float Tmax);
  float GetRHmax() const { return RHmax_; }
  float GetRHmin() const { return RHmin_; }

 private:
  float RHminEstimate(float Tmax, float Tmin) const;
  float SatVapPressTmin(float T) const;
  float SatVapPressTmax(float T) const;

  float RHmax_ = 0;
  float RHmin_ = 0;
};

}  // namespace qelm::engine
