#include "main/engine/PMETClass.h"

#include <cmath>

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

namespace {
constexpr double kPi = 3.14159;  // the precision these terms were calibrated with

double airPressure(double Elev) { return 101.3 * std::pow((293.0 - 0.0065 * Elev) / 293.0, 5.26); }
}  // namespace

double PMETClass::SatVP(double T) const { return checkFinite(0.6108 * std::exp(17.27 * T / (T + 237.3)), "SatVP"); }

double PMETClass::VP(double esTmax, double esTmin, double RHmax, double RHmin) const {
  return (esTmin * RHmax / 100.0 + esTmax * RHmin / 100.0) / 2.0;
}

double PMETClass::VPD(double esTmax, double esTmin, double Ea) const { return (esTmax + esTmin) / 2.0 - Ea; }

double PMETClass::PotRad(double Lat, double DOY) const {
  const double phi = kPi * Lat / 180.0;
  const double dr = 1.0 + 0.033 * std::cos(2.0 * kPi * DOY / 365.0);
  const double delta = 0.409 * std::sin(2.0 * kPi * DOY / 365.0 - 1.39);
  const double ws = f_arccos(-std::tan(phi) * std::tan(delta));
  return checkFinite(
      118.08 * dr / kPi * (ws * std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::sin(ws)),
      "PotRad");
}

double PMETClass::f_arccos(double X) const {
  // Clamped: beyond the polar circles the sun never sets (or never rises).
  if (X >= 1.0) return 0.0;
  if (X <= -1.0) return kPi;
  return std::atan(-X / std::sqrt(1.0 - X * X)) + 2.0 * std::atan(1.0);
}

double PMETClass::NetRad(double ER, double Rs, double Ea, double Tmax, double Tmin) const {
  return checkFinite((1.0 - 0.23) * Rs - 4.903e-9 * (std::pow(Tmax + 273.0, 4) + std::pow(Tmin + 273.0, 4)) / 2.0 *
                                             (0.34 - 0.14 * std::sqrt(Ea)) * (1.35 * Rs / (0.75 * ER) - 0.35),
                     "NetRad");
}

double PMETClass::AeroRes(double Uz, double z) const {
  const double u2 = z == 2.0 ? Uz : Uz * 4.87 / std::log(67.8 * z - 5.42);
  return checkFinite(std::log(1.92 / 0.01476) * std::log(1.92 / 0.001476) / (0.1681 * u2 * 86400.0), "AeroRes");
}

double PMETClass::Delta(double Tmean, double esTmean) const {
  return checkFinite(4098.0 * esTmean / std::pow(Tmean + 237.3, 2), "Delta");
}

double PMETClass::Lambda(double Tmean) const { return 2.501 - 0.002361 * Tmean; }

double PMETClass::Gamma(double Lambda, double Elev) const {
  return checkFinite(0.001013 * airPressure(Elev) / (0.622 * Lambda), "Gamma");
}

double PMETClass::ETRadTerm(double Delta, double Gamma, double Lambda, double RN, double rc, double ra) const {
  return checkFinite(Delta * RN / (Delta + Gamma * (1.0 + rc / ra)) / Lambda, "ETRadTerm");
}

double PMETClass::ETAeroTerm(double Delta, double Gamma, double Lambda, double rc, double ra, double VPD, double Tmean,
                             double Elev) const {
  const double P = airPressure(Elev);
  const double rho = 3.486 * P / (1.01 * (Tmean + 273.0));
  return checkFinite((rho * 0.001013 * VPD / ra) / (Delta + Gamma * (1.0 + rc / ra)) / Lambda, "ETAeroTerm");
}

float clsConvert::MJtoCAL(float RadGlob) const { return storeSingle(RadGlob * 100.0 / 4.1868, "MJtoCAL"); }
float clsConvert::ToJoule(float Rad) const { return storeSingle(CalToJoule(Rad) * 10000.0, "ToJoule"); }
float clsConvert::CalToJoule(float Rad) const { return storeSingle(Rad * 4.1868, "CalToJoule"); }
float clsConvert::CALTOMM(float Rad) const { return storeSingle(Rad * 10.0 / 607.5, "CALTOMM"); }

}  // namespace qelm::engine
