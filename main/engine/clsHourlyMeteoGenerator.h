#pragma once
// Turns one day's weather into 24 hourly values (index h = hour h; index 0 holds no hour).
#include <array>

namespace qelm::engine {

class clsHourlyMeteoGenerator {
 public:
  static constexpr int kHours = 24;
  using Hourly = std::array<float, kHours + 1>;

  // Hourly air temperatures from the day's extremes, yesterday's maximum and
  // tomorrow's minimum, around the sunrise hour and a peak at hour 14.
  void CalculateHourlyTemp(float Tmax, float Tmin, float TmaxP, float TminS, float Lat, int DOY);

  // A whole hourly weather set: temperature, global radiation split into
  // direct and diffuse parts, relative humidity and wind speed.
  void WTHR(int Hlev, int Htram, float AHday, float AHdayMeno1, float AHdayPiu1, float ALday, float ALdayMeno1,
            float ALdayPiu1, float RadCal, float RadPotCal, float WindSpeed, float LatDeg, int DOY);

  float GetHourlyT(int h) const { return at(HourlyT_, h); }
  float GetWTHRhourlyT(int h) const { return at(WthrT_, h); }
  float GetWTHRhourlyRadCal(int h) const { return at(RadCal_, h); }
  float GetWTHRhourlyPotRadCal(int h) const { return at(PotRadCal_, h); }
  float GetWTHRhourlyRadDirCal(int h) const { return at(RadDirCal_, h); }
  float GetWTHRhourlyRadDifCal(int h) const { return at(RadDifCal_, h); }
  float GetWTHRhourlyUnidRel(int h) const { return at(UnidRel_, h); }
  float GetWTHRhourlyWindSpeed(int h) const { return at(WindSpeed_, h); }

 private:
  static float at(const Hourly& a, int h);

  Hourly HourlyT_{};
  Hourly WthrT_{};
  Hourly RadCal_{};
  Hourly PotRadCal_{};
  Hourly RadDirCal_{};
  Hourly RadDifCal_{};
  Hourly UnidRel_{};
  Hourly WindSpeed_{};
};

}  // namespace qelm::engine
