// Formulas written out again, operation by operation in the order they are read
// (x * pi / 180 multiplies first, then divides), and compared bit for bit with the
// engine on many random inputs: results must match the original program exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "main/engine/Soil.h"
#include "main/engine/clsDRALcanopy.h"
#include "main/engine/clsMeteo.h"

namespace qelm::engine {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr int kSamples = 3000;

float f32(double v) { return static_cast<float>(v); }

float arCos(float x) {
  if (x >= 1.0f) return 0.0f;
  if (x <= -1.0f) return f32(kPi);
  return f32(std::atan(-static_cast<double>(x) / std::sqrt(1.0 - static_cast<double>(x) * x)) + 2.0 * std::atan(1.0));
}

float arcSin(float x) {
  if (x < -1.0f || x > 1.0f || x == 0.0f) return 0.0f;
  if (x == 1.0f) return 1.5707964f;
  if (x == -1.0f) return f32(-1.5707963267949);
  return f32(std::atan(x / std::sqrt(1.0 - static_cast<double>(x) * x)));
}

float dayNumber(int Y, int M, int D, int H) {
  const int y = Y - 1900;
  const double n = M > 2 ? std::floor(y * 365.25) + std::floor((M + 1) * 30.6) + D - 29648 + H / 24.0
                         : std::floor((y - 1) * 365.25) + std::floor((M + 13) * 30.6) + D - 29648 + H / 24.0;
  return f32(n);
}

float meanAnomaly(float n) { return f32((n - 3.081767851) * 0.985600262 * kPi / 180); }

double trueAnomaly(int Y, int M, int D, int H) {
  const float Mr = meanAnomaly(dayNumber(Y, M, D, H));
  const float Mdeg = f32(Mr * 180.0 / kPi);
  float E = f32(Mdeg + 0.957905219 * std::sin(static_cast<double>(Mr)));
  for (int k = 0; k < 9; ++k) E = f32(Mdeg + 0.957905219 * std::sin(E * kPi / 180));
  return 2 * std::atan(1.016860722 * std::tan(E * kPi / 180 / 2)) * 180.0 / kPi;
}

float eclipticLongitude(int Y, int M, int D, int H) {
  const double n = dayNumber(Y, M, D, H);
  const double V = f32(trueAnomaly(Y, M, D, H));
  return f32((n * 4.7076e-5 + (V + 282.6136286)) * kPi / 180);
}

float siderealTime(int Y, int M, int D, int H) {
  const double t = static_cast<double>(dayNumber(Y, M, D, H)) * 1.0027379 - 0.723411511;
  return f32((t - std::floor(t)) * 360);
}

float declination(int d) {
  return arcSin(f32(0.39785 * std::sin(0.0172 * d + 4.869 + 0.03345 * std::sin(0.0172 * d + 6.224))));
}

float rightAscension(int d, int Y, int M, int D, int H) {
  const double L = eclipticLongitude(Y, M, D, H);
  return f32(arCos(f32(std::cos(L) / std::cos(static_cast<double>(declination(d))))) * 180.0 / kPi);
}

float hourAngleDeg(int d, int Y, int M, int D, int H) {
  const double L = eclipticLongitude(Y, M, D, H);
  const double ts = siderealTime(Y, M, D, H);
  const double a = rightAscension(d, Y, M, D, H);
  return f32(std::sin(L) >= 0 ? ts - a : a + ts);
}

float elevation(int d, float phi, float h) {
  const double dl = declination(d);
  return arcSin(f32(std::cos(static_cast<double>(phi)) * std::cos(dl) * std::cos(static_cast<double>(h)) +
                    std::sin(static_cast<double>(phi)) * std::sin(dl)));
}

float azimuth(int d, int hour, float phi, float h) {
  const double e = elevation(d, phi, h);
  const double dl = declination(d);
  const double x = (std::cos(dl) * std::cos(static_cast<double>(h)) - std::cos(static_cast<double>(phi)) * std::sin(e)) /
                   (std::sin(static_cast<double>(phi)) * std::cos(e));
  double A = arCos(f32(x));
  if (hour <= 12) A = kTwoPi - A;
  return f32(A);
}

TEST(FormulaTranscription, SunriseChainDayLightTimeFactor) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> lat(-66.0f, 66.0f);
  std::uniform_int_distribution<int> day(1, 365);
  for (int k = 0; k < kSamples; ++k) {
    const float phi = lat(rng);
    const int d = day(rng);
    const float delta = f32(0.4093 * std::sin(kTwoPi / 365 * (d + 284)));
    const float x = f32(-std::tan(phi * kPi / 180) * std::tan(static_cast<double>(delta)));
    const float ws = arCos(x);
    clsMeteo m;
    m.CalculateSunRiseAndSunsetHour(phi, d);
    ASSERT_EQ(m.GetSolarDeclination(), delta) << phi << " " << d;
    ASSERT_EQ(m.GetDaylightTimeFactor(), ws) << phi << " " << d;
    ASSERT_EQ(m.GetDaylenght(), f32(ws * 24.0 / kPi)) << phi << " " << d;
  }
}

TEST(FormulaTranscription, SunPositionSubCalculations) {
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> day(1, 365), hour(0, 24);
  std::uniform_real_distribution<float> n(0.0f, 20000.0f);
  const clsMeteo m;
  for (int k = 0; k < kSamples; ++k) {
    const float nn = n(rng);
    ASSERT_EQ(m.m2(nn), meanAnomaly(nn)) << nn;
    clsMeteo cal;
    const int d = day(rng), H = hour(rng);
    cal.DOYtoMMeGG(d);
    const int M = cal.GetMM(), D = cal.GetGG();
    ASSERT_EQ(m.V2(2005, M, D, H), trueAnomaly(2005, M, D, H)) << d << " " << H;
    ASSERT_EQ(m.L2(2005, M, D, H), eclipticLongitude(2005, M, D, H)) << d << " " << H;
    ASSERT_EQ(m.Alfa(d, 2005, M, D, H, 0.0f), rightAscension(d, 2005, M, D, H)) << d << " " << H;
    ASSERT_EQ(m.T_2(d, 2005, M, D, 0.0f, H), hourAngleDeg(d, 2005, M, D, H)) << d << " " << H;
  }
}

TEST(FormulaTranscription, ElevationAndAzimuth) {
  std::mt19937 rng(13);
  std::uniform_int_distribution<int> day(1, 365), hour(1, 24), deg(-60, 60), minutes(0, 59);
  for (int k = 0; k < kSamples; ++k) {
    const int wholeDeg = deg(rng);
    const float lat = f32(wholeDeg + (wholeDeg < 0 ? -1 : 1) * minutes(rng) / 100.0);
    if (wholeDeg == 0) continue;  // the equator takes the guarded azimuth form
    const int d = day(rng), H = hour(rng);
    clsMeteo m;
    m.ELEV_AZIMUT(lat, d, H, 0.0f);
    const double whole = std::trunc(static_cast<double>(lat));
    const float phi = f32((whole + (lat - whole) * 100 / 60) * kPi / 180);
    const float h = f32(hourAngleDeg(d, 2005, m.GetMM(), m.GetGG(), H) * kPi / 180);
    ASSERT_EQ(m.GetElevaz(), f32(elevation(d, phi, h) * 180.0 / kPi)) << lat << " " << d << " " << H;
    ASSERT_EQ(m.GetAzimut(), f32(azimuth(d, H, phi, h) * 180.0 / kPi)) << lat << " " << d << " " << H;
  }
}

TEST(FormulaTranscription, EvaporationDividesLeftToRight) {
  std::mt19937 rng(14);
  std::uniform_real_distribution<float> rh(20.0f, 100.0f), wind(0.0f, 8.0f), temp(-5.0f, 40.0f), rn(-0.5f, 3.0f);
  for (int k = 0; k < kSamples; ++k) {
    const float RH = rh(rng), Wv = wind(rng), AT = temp(rng), RN = rn(rng);
    clsMeteo m;
    const double delta = m.Delta(AT), gamma = m.Gamma(), f = m.Hu_Ora(Wv), es = m.es1(AT), ea = m.ea1(AT, RH);
    const float expected = f32(((es - ea) * f + delta * RN) * 1 / (gamma / 100 + delta) * 1 / 2.45e6);
    m.Calculate_EVAP(RH, Wv, AT, RN);
    ASSERT_EQ(m.GetEVAP(), expected) << RH << " " << Wv << " " << AT << " " << RN;
  }
}

}  // namespace
}  // namespace qelm::engine
