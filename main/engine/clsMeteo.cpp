#include "main/engine/clsMeteo.h"

#include <cmath>

#include "main/engine/DayArray.h"
#include "platform/numeric/Numeric.h"

namespace qelm::engine {

namespace {
// Angle conversions multiply by pi, then divide by 180 (and the reverse), in that
// order: folding pi/180 into one factor rounds differently.
double toRad(double deg) { return deg * clsMeteo::Pi / 180.0; }
double toDeg(double rad) { return rad * 180.0 / clsMeteo::Pi; }
constexpr int kCalendarYear = 2005;  // the sun-position formulas work on a fixed common year
}  // namespace

void clsMeteo::CalculateSolarDeclination(int DOY) {
  SolarDeclination_ = storeSingle(0.4093 * std::sin(TwoPi / 365.0 * (DOY + 284)), "CalculateSolarDeclination");
}

float clsMeteo::Delta(float T) const {
  const float below = es1(static_cast<float>(T - 1.0));
  const float at = es1(T);
  return storeSingle(static_cast<double>(at) - below, "Delta");
}

float clsMeteo::Gamma() const { return static_cast<float>(101806496.0 / 1523900.0); }

float clsMeteo::QS(float T, float p) const {
  const double es = Es(T);
  return storeSingle(0.62197 * es / (p - 0.37803 * es) * 1000.0, "QS");
}

float clsMeteo::Es(float T) const { return SaturationPressure(T, T <= 10.0f ? 7.5 : 8.5, "Es"); }

float clsMeteo::SaturationPressure(float T, double a, const char* operation) {
  const double denom = static_cast<double>(T) + static_cast<double>(273.3f);
  return storeSingle(6.11 * std::pow(10.0, a * T / denom), operation);
}

void clsMeteo::Calculate_EVAP(float RH, float Wv, float AT, float RN) {
  const double delta = Delta(AT);
  const double gamma = Gamma();
  const double f = Hu_Ora(Wv);
  const double es = es1(AT);
  const double ea = ea1(AT, RH);
  // [..] x 1 / (gamma/100 + delta) x 1 / 2.45e6, left to right.
  EVAP_ = storeSingle(((es - ea) * f + delta * RN) * 1.0 / (gamma / 100.0 + delta) * 1.0 / 2.45e6, "Calculate_EVAP");
}

void clsMeteo::CalculateDayLightTimeFactor(float Lat, int DOY) {
  CalculateSolarDeclination(DOY);
  const float x = storeSingle(-std::tan(toRad(Lat)) * std::tan(static_cast<double>(SolarDeclination_)),
                              "CalculateDayLightTimeFactor");
  DaylightTimeFactor_ = ArCos(x);
}

void clsMeteo::CalculateDayLenght(float Lat, int DOY) {
  CalculateDayLightTimeFactor(Lat, DOY);
  // Beyond the polar circles the day length is left as it was.
  if (Lat > -66.5f && Lat < 66.5f) Daylenght_ = storeSingle(DaylightTimeFactor_ * 24.0 / Pi, "CalculateDayLenght");
}

void clsMeteo::CalculateSunRiseAndSunsetHour(float Lat, int DOY) {
  CalculateDayLenght(Lat, DOY);
  const double half = static_cast<double>(Daylenght_) / 2.0;
  // Default rounding mode: halves go to the even neighbour.
  SunriseHour_ = static_cast<std::int32_t>(std::nearbyint(12.0 - half));
  SunsetHour_ = static_cast<std::int32_t>(std::nearbyint(12.0 + half));
}

void clsMeteo::StimaCoperturaNuvolosa(float GroundRad, float MaxRad, int /*DOY*/) {
  // No potential radiation (no sun at all that day): nothing to compare with, count it overcast.
  if (!(MaxRad > 0.0f)) {
    CopNuv_ = 1.0f;
    return;
  }
  const float r = storeSingle(1.0 - static_cast<double>(GroundRad) / MaxRad, "StimaCoperturaNuvolosa");
  if (r < 0.25f)
    CopNuv_ = 0.0f;
  else if (r > 0.75f)
    CopNuv_ = 1.0f;
  else
    CopNuv_ = storeSingle(1.0 - (0.75 - r) / 0.5, "StimaCoperturaNuvolosa");
}

void clsMeteo::ELEV_AZIMUT(float Lat, int DOY, int Ora, float /*Lon*/) {
  // Latitude arrives as degrees and minutes written as one number (45.30 = 45 deg 30').
  const double whole = std::trunc(static_cast<double>(Lat));
  const float phi = storeSingle(toRad(whole + (Lat - whole) * 100.0 / 60.0), "ELEV_AZIMUT");
  DOYtoMMeGG(DOY);
  const float dayAngle = static_cast<float>(TwoPi * DOY / 365.0);
  const int year = kCalendarYear;

  const float T = T_2(DOY, year, MM_, GG_, dayAngle, Ora);
  const float h = storeSingle(toRad(T), "ELEV_AZIMUT");
  const float e = Elev(DOY, year, MM_, GG_, dayAngle, phi, h);
  Elevaz_ = storeSingle(toDeg(e), "ELEV_AZIMUT");

  const float A = Azimut(DOY, year, MM_, GG_, Ora, dayAngle, phi, h);
  Azimut_ = storeSingle(toDeg(A), "ELEV_AZIMUT");
}

float clsMeteo::Azimut(int DOY, int c, int a, int b, int Ora, float C1, float Lat3, float T2rad) const {
  const double e = Elev(DOY, c, a, b, C1, Lat3, T2rad);
  const double d = Declin(DOY);
  const double sinPhi = std::sin(static_cast<double>(Lat3));
  const double cosPhi = std::cos(static_cast<double>(Lat3));
  double x;
  if (sinPhi * std::cos(e) != 0.0) {
    x = (std::cos(d) * std::cos(static_cast<double>(T2rad)) - cosPhi * std::sin(e)) / (sinPhi * std::cos(e));
  } else {
    // On the equator the usual form divides by sin(latitude); this equivalent form does not.
    const double cosE = std::cos(e);
    x = cosE != 0.0 ? (sinPhi * std::cos(d) * std::cos(static_cast<double>(T2rad)) - cosPhi * std::sin(d)) / cosE : 1.0;
  }
  double A = ArCos(storeSingle(x, "Azimut"));
  if (Ora <= 12) A = TwoPi - A;
  return storeSingle(A, "Azimut");
}

float clsMeteo::Elev(int DOY, int /*c*/, int /*a*/, int /*b*/, float /*C1*/, float Lat3, float T2rad) const {
  const double d = Declin(DOY);
  const double phi = Lat3;
  return ArcSin(storeSingle(
      std::cos(phi) * std::cos(d) * std::cos(static_cast<double>(T2rad)) + std::sin(phi) * std::sin(d), "Elev"));
}

float clsMeteo::T_2(int DOY, int c, int a, int b, float C1, int Ora) const {
  const double L = L2(c, a, b, Ora);
  const double ts = TS21(c, a, b, Ora);
  const double alfa = Alfa(DOY, c, a, b, Ora, C1);
  return storeSingle(std::sin(L) >= 0.0 ? ts - alfa : alfa + ts, "T_2");
}

float clsMeteo::Alfa(int DOY, int c, int a, int b, int Ora, float /*C1*/) const {
  const double L = L2(c, a, b, Ora);
  const double d = Declin(DOY);
  return storeSingle(toDeg(ArCos(storeSingle(std::cos(L) / std::cos(d), "Alfa"))), "Alfa");
}

float clsMeteo::L2(int c, int a, int b, int Ora) const {
  const double n = n2(c, a, b, Ora);
  const double V = static_cast<float>(V2(c, a, b, Ora));
  return storeSingle(toRad(n * 4.7076e-5 + (V + 282.6136286)), "L2");
}

float clsMeteo::TS21(int c, int a, int b, int Ora) const {
  const double t = static_cast<double>(n2(c, a, b, Ora)) * 1.0027379 - 0.723411511;
  return storeSingle((t - std::floor(t)) * 360.0, "TS21");
}

float clsMeteo::n2(int C2, int a, int b, int Ora) const {
  const int y = C2 - 1900;
  double n;
  if (a > 2)
    n = std::floor(y * 365.25) + std::floor((a + 1) * 30.6);
  else
    n = std::floor((y - 1) * 365.25) + std::floor((a + 13) * 30.6);
  return storeSingle(n + b - 29648 + Ora / 24.0, "n2");
}

double clsMeteo::V2(int c, int a, int b, int Ora) const {
  const double M = m2(n2(c, a, b, Ora));
  const float Mdeg = static_cast<float>(toDeg(M));
  float E = static_cast<float>(Mdeg + 0.957905219 * std::sin(M));
  for (int round = 0; round < 9; ++round) E = static_cast<float>(Mdeg + 0.957905219 * std::sin(toRad(E)));
  return checkFinite(toDeg(2.0 * std::atan(1.016860722 * std::tan(toRad(E) / 2.0))), "V2");
}

float clsMeteo::m2(float n) const { return storeSingle(toRad((n - 3.081767851) * 0.985600262), "m2"); }

float clsMeteo::Declin(int DOY) const {
  const double x = 0.39785 * std::sin(0.0172 * DOY + 4.869 + 0.03345 * std::sin(0.0172 * DOY + 6.224));
  return ArcSin(static_cast<float>(x));
}

float clsMeteo::ArcSin(float X) {
  if (X < -1.0f || X > 1.0f || X == 0.0f) return 0.0f;
  if (X == 1.0f) return 1.5707964f;
  if (X == -1.0f) return static_cast<float>(-1.5707963267949);
  return static_cast<float>(std::atan(X / std::sqrt(1.0 - static_cast<double>(X) * X)));
}

void clsMeteo::RL_BRUNT(float AT, float UO, float CO) {
  // Cloud coefficients by cloud class; the formula reads one of them.
  static constexpr double kCloudCoefficients[5] = {0.0, 0.2, 0.65, 0.85, 0.85};
  static constexpr int kBruntCloudClass = 3;
  const double ea = ea1(AT, UO);
  RL_ = storeSingle(-5.6703271e-8 * std::pow(static_cast<double>(AT) + 273.02, 4) * (0.56 - 0.08 * std::sqrt(ea)) *
                        (1.0 - kCloudCoefficients[kBruntCloudClass] * CO),
                    "RL_BRUNT");
}

float clsMeteo::Hu_Ora(float U) const {
  return storeSingle(static_cast<double>(26666.666f) * (static_cast<double>(0.54f) * U + 1.0), "Hu_Ora");
}

float clsMeteo::ea1(float Ta, float UR) const { return storeSingle(static_cast<double>(es1(Ta)) * UR / 100.0, "ea1"); }

float clsMeteo::es1(float Ta) const {
  const double T = (Ta < 0.0f ? 0.0 : static_cast<double>(Ta)) + 273.16;
  return storeSingle(10.0 * std::exp(52.57633 - 6790.4895 / T - 5.02808 * std::log(T)), "es1");
}

void clsMeteo::DOYtoMMeGG(int DOY) {
  static constexpr int kBounds[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  if (DOY > LastDayOfYear) return;
  for (int m = 1; m <= 12; ++m) {
    if (DOY <= kBounds[m]) {
      MM_ = m;
      GG_ = DOY - kBounds[m - 1];
      return;
    }
  }
}

float clsMeteo::ArCos(float X) {
  // Clamped to the function's domain: rounding can carry an argument just past +-1.
  if (X >= 1.0f) return 0.0f;
  if (X <= -1.0f) return static_cast<float>(Pi);
  const double x = X;
  return static_cast<float>(std::atan(-x / std::sqrt(1.0 - x * x)) + 2.0 * std::atan(1.0));
}

}  // namespace qelm::engine
