#include "main/engine/clsHourlyMeteoGenerator.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "main/engine/clsMeteo.h"
#include "main/engine/clsRH.h"
#include "platform/numeric/Numeric.h"

namespace qelm::engine {

namespace {
constexpr double kPi = clsMeteo::Pi;
constexpr double kTwoPi = clsMeteo::TwoPi;
constexpr double kPeakHour = 14.0;
constexpr double kPeakOffset = 24.0 - kPeakHour;
}  // namespace

float clsHourlyMeteoGenerator::at(const Hourly& a, int h) {
  if (h < 0 || h > kHours) throw std::out_of_range("Hour index " + std::to_string(h) + " is outside 0..24.");
  return a[static_cast<std::size_t>(h)];
}

void clsHourlyMeteoGenerator::CalculateHourlyTemp(float Tmax, float Tmin, float TmaxP, float TminS, float Lat,
                                                  int DOY) {
  const float m = static_cast<float>((static_cast<double>(Tmax) + Tmin) / 2.0);
  const float a = static_cast<float>((static_cast<double>(Tmax) - Tmin) / 2.0);
  const float m0 = static_cast<float>((static_cast<double>(Tmin) + TmaxP) / 2.0);
  const float a0 = static_cast<float>((static_cast<double>(TmaxP) - Tmin) / 2.0);
  const float m1 = static_cast<float>((static_cast<double>(Tmax) + TminS) / 2.0);
  const float a1 = static_cast<float>((static_cast<double>(Tmax) - TminS) / 2.0);

  clsMeteo meteo;
  meteo.CalculateSunRiseAndSunsetHour(Lat, DOY);
  const double R = std::nearbyint(meteo.GetSunriseHour());

  for (int h = 1; h <= kHours; ++h) {
    double T = 0.0;
    if (h < R) T = a0 * std::cos(kPi * (h + kPeakOffset) / (R + kPeakOffset)) + m0;
    if (h > kPeakHour) T = a1 * std::cos(kPi * (h - kPeakHour) / (R + kPeakOffset)) + m1;
    if (h >= R && h <= kPeakHour) T = m - a * std::cos(kPi * (h - R) / (kPeakHour - R));
    HourlyT_[static_cast<std::size_t>(h)] = storeSingle(T, "CalculateHourlyTemp", DOY);
  }
}

void clsHourlyMeteoGenerator::WTHR(int Hlev, int Htram, float AHday, float AHdayMeno1, float /*AHdayPiu1*/, float ALday,
                                   float /*ALdayMeno1*/, float ALdayPiu1, float RadCal, float RadPotCal,
                                   float WindSpeed, float LatDeg, int DOY) {
  const char* op = "WTHR";
  const double phi = static_cast<float>(LatDeg * kPi / 180.0);
  clsMeteo meteo;
  meteo.CalculateSolarDeclination(DOY);
  const double delta = meteo.GetSolarDeclination();

  const float x = storeSingle(-(std::sin(phi) / std::cos(phi)) * (std::sin(delta) / std::cos(delta)), op, DOY);
  const double ws = clsMeteo::ArCos(x);
  const double S = static_cast<float>(12.0 - 12.0 * ws / kPi);

  const double P = storeSingle(
      (ws * std::sin(phi) * std::sin(delta) + std::cos(delta) * std::cos(phi) * std::sin(ws)) * (24.0 / kPi) * 120.0,
      op, DOY);
  // A day without potential radiation (polar night) has no transmissivity to speak of.
  const double tau = P > 0.0 ? storeSingle(RadCal / P, op, DOY) : 0.0;

  for (int h = 1; h <= kHours; ++h) RadDirCal_[h] = RadDifCal_[h] = 0.0f;

  CalculateHourlyTemp(AHday, ALday, AHdayMeno1, ALdayPiu1, LatDeg, DOY);
  for (int h = 1; h <= kHours; ++h) WthrT_[h] = HourlyT_[h];

  clsRH rh;
  rh.STIMAUR2(ALday, AHday);
  const double Hx = rh.GetRHmax();
  const double Hn = rh.GetRHmin();

  // Share of a daily radiation total falling in hour h (middle of the hour).
  const double shape = std::sin(ws) - ws * std::cos(ws);
  auto hourlyShare = [&](int h, double daily) {
    const double omega = static_cast<float>((h - 0.5 - 12.0) * kTwoPi / 24.0);
    if (!(shape > 0.0)) return 0.0;  // the sun never rises
    const double r = (kPi / 24.0) * daily * (std::cos(omega) - std::cos(ws)) / shape;
    return r < 0.0 ? 0.0 : r;
  };
  for (int h = 1; h <= kHours; ++h) {
    const float R = storeSingle(hourlyShare(h, RadCal), op, DOY);
    RadCal_[h] = R;
    RadDifCal_[h] = storeSingle((1.0 - tau) * R, op, DOY);
    RadDirCal_[h] = storeSingle(tau * R, op, DOY);
    PotRadCal_[h] = storeSingle(hourlyShare(h, RadPotCal), op, DOY);
    // Hourly wind: the day's own wind speed in every hour.
    WindSpeed_[h] = WindSpeed;
  }

  const double X = Hn + 0.35 * (Hx - Hn);
  const double Y = Hx - 0.45 * (Hx - Hn);
  auto theta = [&](int h) { return (h - (S - 6.0)) * kPi / 12.0; };
  auto D = [&](int h) { return static_cast<float>(0.5 * (X - Hn) * std::sin(theta(h)) + 0.5 * (X + Hn)); };
  auto N = [&](int h) { return static_cast<float>(0.5 * (Hx - Y) * std::sin(theta(h)) + 0.5 * (Hx + Y)); };

  const int L = Hlev;
  const int T = Htram;
  for (int h = 1; h <= kHours; ++h) {
    double H = UnidRel_[h];
    if (h <= L || h > T) H = N(h);
    if (h >= L + 2 && h <= T - 1) H = D(h);
    if (h == L + 1) H = (static_cast<double>(N(L)) + D(L + 2)) / 2.0;
    if (h == T) H = (static_cast<double>(N(T - 1)) + D(T - 3)) / 2.0;
    UnidRel_[h] = storeSingle(H, op, DOY);
  }
}

}  // namespace qelm::engine
