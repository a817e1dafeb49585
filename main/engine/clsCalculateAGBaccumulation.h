#pragma once
// Above-ground biomass of the day from intercepted radiation, the
// radiation-use efficiency and a beta-shaped temperature response.

namespace qelm::engine {

class clsCalculateAGBaccumulation {
 public:
  void CalculateAGBaccumRad(float RUE, float Rad, float k, float LAI, float Tb, float Topt, float TmaxG, float Tmax,
                            float Tmin, float c);
  void CalculateAGBaccum(float RUE, float Rad, float k, float LAI, float Tb, float Topt, float TmaxG, float Tmax,
                         float Tmin, float c, bool CropActive);
  // Temperature factor between 0 (at or below Tb) and 1 (at or above Topt).
  static float TlimBeta(float c, float Tmax, float Tmin, float Tb, float Topt, float TmaxG);

  float GetAGBdayRad() const { return AGBdayRad; }
  float GetAGBday() const { return AGBday; }

 private:
  float AGBdayRad = 0;
  float AGBday = 0;
};

}  // namespace qelm::engine
