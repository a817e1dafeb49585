#pragma once
// Solar geometry and micrometeorological formulas of the crop engine.
//
// Each operation is one calculation; those of lasting interest store their
// result in a field read through a Get... accessor. Storage is 32-bit, the
// arithmetic 64-bit with one rounding on store.
#include <cstdint>

namespace qelm::engine {

class clsMeteo {
 public:
  static constexpr double Pi = 3.14159265358979;
  static constexpr double TwoPi = 6.28318530717958;

  void CalculateSolarDeclination(int DOY);
  float Delta(float T) const;
  float Gamma() const;
  float QS(float T, float p) const;
  float Es(float T) const;
  // 6.11 x 10^(a T / (T + 273.3)), hPa: the saturation form Es and the humidity
  // estimate share, each with its own coefficient; `operation` names the caller in errors.
  static float SaturationPressure(float T, double a, const char* operation);
  void Calculate_EVAP(float RH, float Wv, float AT, float RN);
  void CalculateDayLightTimeFactor(float Lat, int DOY);
  void CalculateDayLenght(float Lat, int DOY);
  void CalculateSunRiseAndSunsetHour(float Lat, int DOY);
  void StimaCoperturaNuvolosa(float GroundRad, float MaxRad, int DOY);
  void ELEV_AZIMUT(float Lat, int DOY, int Ora, float Lon);
  float Azimut(int DOY, int c, int a, int b, int Ora, float C1, float Lat3, float T2rad) const;
  float Elev(int DOY, int c, int a, int b, float C1, float Lat3, float T2rad) const;
  float T_2(int DOY, int c, int a, int b, float C1, int Ora) const;
  float Alfa(int DOY, int c, int a, int b, int Ora, float C1) const;
  float L2(int c, int a, int b, int Ora) const;
  float TS21(int c, int a, int b, int Ora) const;
  float n2(int C2, int a, int b, int Ora) const;
  double V2(int c, int a, int b, int Ora) const;
  float m2(float n2) const;
  float Declin(int DOY) const;
  static float ArcSin(float X);
  void RL_BRUNT(float AT, float UO, float CO);
  float Hu_Ora(float U) const;
  float ea1(float Ta, float UR) const;
  // The temperature is taken by value: a frost clamps a local copy, never the caller's.
  float es1(float Ta) const;
  void DOYtoMMeGG(int DOY);
  static float ArCos(float X);

  float GetSolarDeclination() const { return SolarDeclination_; }
  float GetSunriseHour() const { return static_cast<float>(SunriseHour_); }
  float GetSunsetHour() const { return static_cast<float>(SunsetHour_); }
  float GetDaylenght() const { return Daylenght_; }
  float GetDaylightTimeFactor() const { return DaylightTimeFactor_; }
  float GetCopNuv() const { return CopNuv_; }
  float GetElevaz() const { return Elevaz_; }
  float GetAzimut() const { return Azimut_; }
  float GetRL() const { return RL_; }
  float GetEVAP() const { return EVAP_; }
  std::int32_t GetMM() const { return MM_; }
  std::int32_t GetGG() const { return GG_; }

 private:
  std::int32_t SunriseHour_ = 0;
  std::int32_t SunsetHour_ = 0;
  float SolarDeclination_ = 0;
  float Daylenght_ = 0;
  float DaylightTimeFactor_ = 0;
  float CopNuv_ = 0;
  float Elevaz_ = 0;
  float Azimut_ = 0;
  float RL_ = 0;
  float EVAP_ = 0;
  std::int32_t MM_ = 0;
  std::int32_t GG_ = 0;
};

}  // namespace qelm::engine
