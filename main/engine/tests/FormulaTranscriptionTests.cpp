// Formulas written out again, operation by operation in the order they are read
// (x * pi / 180 multiplies first, then divides), and compared bit for bit with the
// engine on many random inputs: results must match bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "main/engine/PMETClass.h"
#include "main/engine/Soil.h"
#include "main/engine/clsBLAST.h"
#include "main/engine/clsCalculateSterility.h"
#include "main/engine/clsDRAL.h"
#include "main/engine/clsDRALcanopy.h"
#include "main/engine/clsHourlyMeteoGenerator.h"
#include "main/engine/clsMeteo.h"
#include "main/engine/clsRH.h"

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
  const double x =
      (std::cos(dl) * std::cos(static_cast<double>(h)) - std::cos(static_cast<double>(phi)) * std::sin(e)) /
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

// The canopy balance with its working arrays held as 32-bit floats.
struct CanopyExpect {
  std::vector<float> Tcan;
  float residual = 0, Rs1 = 0, RLfin = 0, LE = 0;
};

CanopyExpect canopy(int Ora, float LAI, float ETcrop, float Hc, float TRH, float AT, float UO, float WH, float CO,
                    int N, float Latit, int DOY, std::vector<float> old) {
  CanopyExpect out;
  std::vector<float> B(N + 1, 0.0f), D(N + 1, 0.0f), Tr(N + 1, 0.0f), Ev(N + 1, 0.0f), Rs(N + 1, 0.0f),
      RLl(N + 1, 0.0f), U(N + 1, 0.0f);
  const double Ep = 0.2 * ETcrop, Tp = 0.8 * ETcrop, Lp = static_cast<double>(LAI) / N;
  clsMeteo m;
  m.ELEV_AZIMUT(Latit, DOY, Ora, 0.0f);
  const double e = m.GetElevaz();
  double kb = 0;
  if (e > 0) {
    kb = 0.5 * std::sin(e * kPi / 180);
    B[1] = f32(1 - std::exp(-kb * Lp));
  }
  D[1] = f32(1 - std::exp(-0.6 * Lp));
  for (int i = 2; i <= N; ++i) {
    double sD = 0, sB = 0;
    for (int j = 1; j < i; ++j) sD += D[j], sB += B[j];
    D[i] = f32(1 - std::exp(-0.6 * Lp * i) - sD);
    if (e > 0) B[i] = f32(1 - std::exp(-kb * Lp * i) - sB);
  }
  double sB = 0, sD = 0, sU = 0;
  for (int i = 1; i <= N; ++i) {
    const double z = static_cast<double>(Hc) - 10.0 * (i - 1) - 5;
    U[i] = f32(WH * std::exp(-2.25 * (1 - z / Hc)));
    sB += B[i], sD += D[i], sU += U[i];
  }
  const double RI = sB * TRH;
  out.residual = f32((1 - sB) * TRH);
  if (e > 0)
    for (int i = 1; i <= N; ++i) {
      Tr[i] = f32(B[i] / sB * Tp);
      Ev[i] = f32(U[i] / sU * Ep);
      Rs[i] = f32(B[i] / sB * RI);
    }
  out.Tcan.assign(N + 1, 0.0f);
  const double a = 0.32 - 0.0027 * e;
  for (int i = 1; i <= N; ++i) {
    m.RL_BRUNT(old[i], UO, CO);
    RLl[i] = f32(D[i] / sD * m.GetRL());
    if (i == 1) {
      out.Rs1 = f32((1 - a) * Rs[1]);
      out.RLfin = f32(RLl[1] * 3600.0);
    }
    const double Rn = (1 - a) * Rs[i] + RLl[i] * 3600.0;
    out.LE = TRH == 0.0f ? 0.0f : f32(-2450000.0 * (static_cast<double>(Tr[i]) + Ev[i]));
    if (U[i] <= 0) U[i] = 0.0001f;
    const double ra = 200 * std::sqrt(0.04 / U[i]);
    out.Tcan[i] = f32((Rn + out.LE) * ra / 8683200 + AT);
  }
  return out;
}

TEST(FormulaTranscription, CanopyWorkingArraysAreSingle) {
  std::mt19937 rng(15);
  std::uniform_int_distribution<int> hour(1, 24), day(120, 270), layers(1, 6);
  std::uniform_real_distribution<float> lai(0.3f, 7.0f), et(0.0f, 0.6f), trh(0.0f, 3.0e6f), temp(5.0f, 38.0f),
      rh(30.0f, 100.0f), wind(0.1f, 6.0f), cloud(0.0f, 1.0f), lat(10.0f, 50.0f);
  for (int k = 0; k < kSamples; ++k) {
    const int N = layers(rng), Ora = hour(rng), DOY = day(rng);
    const float Hc = f32(10.0 * N + 9.0 * cloud(rng));
    const float LAI = lai(rng), ET = et(rng), TRH = trh(rng), AT = temp(rng), UO = rh(rng), WH = wind(rng),
                CO = cloud(rng), Lat = lat(rng);
    std::vector<float> old(clsDRALcanopy::kMaxLayers + 1, 0.0f);
    for (int i = 1; i <= N; ++i) old[i] = AT + 3.0f * (cloud(rng) - 0.5f);
    const CanopyExpect want = canopy(Ora, LAI, ET, Hc, TRH, AT, UO, WH, CO, N, Lat, DOY, old);
    clsDRALcanopy c;
    c.CANOPY(Ora, LAI, ET, Hc, TRH, AT, UO, WH, CO, N, clsDRALcanopy::kMaxLayers, Lat, DOY, old, 0.0f);
    ASSERT_EQ(c.GetTRHresidua(), want.residual) << k;
    ASSERT_EQ(c.GetRs(), want.Rs1) << k;
    ASSERT_EQ(c.GetRLfin(), want.RLfin) << k;
    ASSERT_EQ(c.GetLE(), want.LE) << k;
    for (int i = 1; i <= N; ++i) ASSERT_EQ(c.GetTcan(i), want.Tcan[i]) << k << " layer " << i;
  }
}

// Pedotransfer estimates as published, squares written as powers.
double alphaPTF(double C, double S, double carbon, double D) {
  const double OM = 1.72 * carbon;
  return std::exp(-14.96 + 0.03135 * C + 0.0351 * S + 0.646 * OM + 15.29 * D - 0.192 - 4.671 * std::pow(D, 2) -
                  0.000781 * std::pow(C, 2) - 0.00687 * std::pow(OM, 2) + 0.0449 / OM + 0.0663 * std::log(S) +
                  0.1482 * std::log(OM) - 0.04546 * D * S - 0.4852 * D * OM + 0.00673 * C);
}
double nPTF(double C, double S, double carbon, double D) {
  const double OM = 1.72 * carbon;
  return std::exp(-25.23 - 0.02195 * C + 0.0074 * S - 0.194 * OM + 45.5 * D - 7.24 * std::pow(D, 2) +
                  0.0003658 * std::pow(C, 2) + 0.002885 * std::pow(OM, 2) - 12.81 / D - 0.1524 / S - 0.01958 / OM -
                  0.2876 * std::log(S) - 0.0709 * std::log(OM) - 44.6 * std::log(D) - 0.02264 * D * C +
                  0.0896 * D * OM + 0.00718 * C) +
         1;
}
double thetaSatPTF(double C, double D, double S, double carbon) {
  const double OM = 1.72 * carbon;
  return 0.7919 + 0.001691 * C - 0.29619 * D - 1.491e-6 * std::pow(S, 2) + 8.21e-5 * std::pow(OM, 2) + 0.02427 / C +
         0.01113 / S + 0.01472 * std::log(S) - 7.33e-5 * OM * C - 0.000619 * D * C - 0.001183 * D * OM - 0.0001664 * S;
}
double ksatPTF(double C, double D, double S, double carbon) {
  const double OM = 1.72 * carbon;
  return std::exp(7.755 + 0.0352 * S + 0.93 - 0.967 * std::pow(D, 2) - 0.000484 * std::pow(C, 2) -
                  0.000322 * std::pow(S, 2) + 0.001 / S - 0.0748 / OM - 0.643 * std::log(S) - 0.01398 * D * C -
                  0.1673 * D * OM + 0.02986 * C - 0.03305 * S);
}

TEST(FormulaTranscription, SoilEstimatesAndStartingWater) {
  std::mt19937 rng(16);
  std::uniform_real_distribution<double> clay(5, 45), sand(5, 45), carbon(0.3, 3), bd(1.1, 1.6), frac(0, 1.2),
      thick(50, 400), wp(0.05, 0.12);
  int checked = 0;
  for (int k = 0; k < kSamples; ++k) {
    SoilLayerInput in{thick(rng), bd(rng), carbon(rng), clay(rng), sand(rng), -1,       -1,
                      -1,         0.3,     wp(rng),     -1,        -1,        frac(rng)};
    const double S = 100 - in.clay - in.sand;
    if (Soil::validateLayer(1, in)) continue;
    ++checked;
    Soil soil;
    soil.SoilInitVal(1, in);
    const SoilLayer& L = soil.Layer(1);
    ASSERT_EQ(L.Alpha(), alphaPTF(in.clay, S, in.carbon, in.BD)) << k;
    ASSERT_EQ(L.n(), nPTF(in.clay, S, in.carbon, in.BD)) << k;
    ASSERT_EQ(L.ThetaSat(), thetaSatPTF(in.clay, in.BD, S, in.carbon)) << k;
    ASSERT_EQ(L.ksat(), ksatPTF(in.clay, in.BD, S, in.carbon)) << k;
    // Starting water handed to the setter as (FC - WP + WP) x fraction x thickness.
    ASSERT_EQ(soil.SWCdaily(1), (in.FC - in.WP + in.WP) * in.SWCstartmm * in.Thick / in.Thick) << k;
  }
  EXPECT_GT(checked, kSamples / 2);
}

TEST(FormulaTranscription, InfiltrationOfTheFirstHour) {
  // Hour 1 has no input, evaporation or transpiration: the pond loses exactly q0.
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> pond(0.5, 120), ksat(0.05, 40), frac(0.3, 1.3), thick(50, 300);
  for (int k = 0; k < kSamples; ++k) {
    const double h = pond(rng), K = ksat(rng), Thick = thick(rng);
    Soil soil;
    soil.SoilInitVal(1, SoilLayerInput{Thick, 1.4, 1.0, 20, 30, 0.02, 1.5, 0.05, 0.2, 0.07, 0.45, K, frac(rng)});
    const SoilLayer& L = soil.Layer(1);
    const double theta = L.SWC() * L.Thickness() / L.Thickness();
    const double H0 = -9.81 * (0 + h - 0 - 0) / 1000 - soil.PsifromTeta(0.45, 0.45, 0.05, 0.02, 1.5);
    const double H1 = 0.4905 - soil.PsifromTeta(theta, 0.45, 0.05, 0.02, 1.5);
    const double q0 = (H1 - H0) / 9810 * (K / 1000) * 1000;
    soil.WaterBalanceDarcy(0, 0, h, 0, 0);
    // The layer stays below saturation in its first hour; a pond cannot give more than it holds.
    if (q0 <= h)
      ASSERT_EQ(soil.OutW(1), h + 0 - 0 - q0 - 0) << k;
    else
      ASSERT_EQ(soil.OutW(1), 0.0) << k;
  }
}

std::vector<float> hourlyTemperatures(float Tmax, float Tmin, float TmaxP, float TminS, float Lat, int DOY) {
  const float m = f32((static_cast<double>(Tmax) + Tmin) / 2), a = f32((static_cast<double>(Tmax) - Tmin) / 2);
  const float m0 = f32((static_cast<double>(Tmin) + TmaxP) / 2), a0 = f32((static_cast<double>(TmaxP) - Tmin) / 2);
  const float m1 = f32((static_cast<double>(Tmax) + TminS) / 2), a1 = f32((static_cast<double>(Tmax) - TminS) / 2);
  clsMeteo sun;
  sun.CalculateSunRiseAndSunsetHour(Lat, DOY);
  const double R = std::nearbyint(sun.GetSunriseHour());
  std::vector<float> T(25, 0.0f);
  for (int h = 1; h <= 24; ++h) {
    if (h < R) T[h] = f32(a0 * std::cos(kPi * (h + 10) / (R + 10)) + m0);
    if (h > 14) T[h] = f32(a1 * std::cos(kPi * (h - 14) / (R + 10)) + m1);
    if (R <= h && h <= 14) T[h] = f32(m - a * std::cos(kPi * (h - R) / (14 - R)));
  }
  return T;
}

TEST(FormulaTranscription, HourlyTemperaturesAndSterility) {
  std::mt19937 rng(18);
  std::uniform_real_distribution<float> tmax(10.0f, 35.0f), range(2.0f, 15.0f), lat(-60.0f, 60.0f), dvs(0.6f, 0.9f),
      sens(0.5f, 3.0f), threshold(12.0f, 20.0f);
  std::uniform_int_distribution<int> day(1, 365), duration(0, 1);
  for (int k = 0; k < kSamples; ++k) {
    const float Tx = tmax(rng), Tn = Tx - range(rng), TxP = tmax(rng), TnS = TxP - range(rng), L = lat(rng);
    const int d = day(rng);
    const std::vector<float> T = hourlyTemperatures(Tx, Tn, TxP, TnS, L, d);
    clsHourlyMeteoGenerator g;
    g.CalculateHourlyTemp(Tx, Tn, TxP, TnS, L, d);
    for (int h = 1; h <= 24; ++h) ASSERT_EQ(g.GetHourlyT(h), T[h]) << k << " hour " << h;

    const float St = sens(rng), Th = threshold(rng), D = dvs(rng);
    const int cls = duration(rng);
    float sum = 0.0f;
    for (int h = 1; h <= 24; ++h) sum = f32(sum + (T[h] <= Th ? f32(static_cast<double>(Th) - T[h]) : 0.0f));
    const float sigma = cls == 0 ? 0.04f : 0.1f, delta = cls == 0 ? 0.1f : 0.25f;
    const double s2 = std::pow(static_cast<double>(sigma), 2);
    const double B = delta / (std::pow(kTwoPi, 0.5) * sigma) * std::exp(-std::pow(D - 0.8, 2) / (s2 + s2));
    clsCalculateSterility s;
    s.CalculateSterilityKUVETday(Tx, Tn, TxP, TnS, L, d, St, Th, cls, D);
    ASSERT_EQ(s.GetSterilityDay(d), f32(static_cast<double>(sum) * St * B / 100)) << k;
  }
}

TEST(FormulaTranscription, HourlyRadiationAndHumidity) {
  std::mt19937 rng(19);
  std::uniform_real_distribution<float> tmax(15.0f, 35.0f), range(3.0f, 15.0f), lat(-55.0f, 55.0f), share(0.2f, 1.0f);
  std::uniform_int_distribution<int> day(1, 365);
  for (int k = 0; k < kSamples; ++k) {
    const float AH = tmax(rng), AHm = tmax(rng), AHp = tmax(rng), AL = AH - range(rng), ALm = AL - 1.0f,
                ALp = AL + range(rng) / 4, Lat = lat(rng);
    const int d = day(rng);
    clsMeteo sun;
    sun.CalculateSunRiseAndSunsetHour(Lat, d);
    const int Hlev = static_cast<int>(sun.GetSunriseHour()), Htram = static_cast<int>(sun.GetSunsetHour());
    if (Hlev < 1 || Htram < 3 || Hlev > 22 || Htram > 24) continue;

    const double phi = f32(Lat * kPi / 180);
    clsMeteo m;
    m.CalculateSolarDeclination(d);
    const double dl = m.GetSolarDeclination();
    const float x = f32(-(std::sin(phi) / std::cos(phi)) * (std::sin(dl) / std::cos(dl)));
    const double ws = arCos(x);
    const double S = f32(12 - 12 * ws / kPi);
    const float P =
        f32((ws * std::sin(phi) * std::sin(dl) + std::cos(dl) * std::cos(phi) * std::sin(ws)) * (24 / kPi) * 120);
    const float RadCal = f32(P * share(rng));
    const double tau = f32(RadCal / static_cast<double>(P));
    clsRH rh;
    rh.STIMAUR2(AL, AH);
    const double Hx = rh.GetRHmax(), Hn = rh.GetRHmin();

    clsHourlyMeteoGenerator g;
    g.WTHR(Hlev, Htram, AH, AHm, AHp, AL, ALm, ALp, RadCal, P, 1.5f, Lat, d);
    const std::vector<float> T = hourlyTemperatures(AH, AL, AHm, ALp, Lat, d);
    std::vector<float> Dc(25), Nc(25);
    const double X = Hn + 0.35 * (Hx - Hn), Y = Hx - 0.45 * (Hx - Hn);
    for (int h = 0; h <= 24; ++h) {
      const double theta = (h - (S - 6)) * kPi / 12;
      Dc[h] = f32(0.5 * (X - Hn) * std::sin(theta) + 0.5 * (X + Hn));
      Nc[h] = f32(0.5 * (Hx - Y) * std::sin(theta) + 0.5 * (Hx + Y));
    }
    for (int h = 1; h <= 24; ++h) {
      const double w = f32((h - 0.5 - 12) * kTwoPi / 24);
      double R = (kPi / 24) * RadCal * (std::cos(w) - std::cos(ws)) / (std::sin(ws) - ws * std::cos(ws));
      if (R < 0) R = 0;
      const float Rh = f32(R);
      ASSERT_EQ(g.GetWTHRhourlyT(h), T[h]) << k << " hour " << h;
      ASSERT_EQ(g.GetWTHRhourlyRadCal(h), Rh) << k << " hour " << h;
      ASSERT_EQ(g.GetWTHRhourlyRadDifCal(h), f32((1 - tau) * Rh)) << k << " hour " << h;
      ASSERT_EQ(g.GetWTHRhourlyRadDirCal(h), f32(tau * Rh)) << k << " hour " << h;
      float H = 0.0f;
      if (h <= Hlev || h > Htram) H = Nc[h];
      if (Hlev + 2 <= h && h <= Htram - 1) H = Dc[h];
      if (h == Hlev + 1) H = f32((static_cast<double>(Nc[Hlev]) + Dc[Hlev + 2]) / 2);
      if (h == Htram) H = f32((static_cast<double>(Nc[Htram - 1]) + Dc[Htram - 3]) / 2);
      ASSERT_EQ(g.GetWTHRhourlyUnidRel(h), H) << k << " hour " << h;
    }
  }
}

struct DayExtremes {
  float TmaxW, TminW, TmaxA, TminA, Kc;
};

DayExtremes floodwaterBalance(float Tx, float Txm, float Txp, float Tn, float Tnm, float Tnp, int DOY, float Rad,
                              double Wlevel, float apexH, float LAI, float Lat, double ET0, float hMax) {
  PMETClass pm;
  clsConvert cv;
  clsMeteo m;
  const float P = f32(pm.PotRad(Lat, DOY));
  m.StimaCoperturaNuvolosa(Rad, P, DOY);
  const float C = m.GetCopNuv();
  const float Rc = cv.MJtoCAL(Rad), Pc = cv.MJtoCAL(P);
  m.CalculateSunRiseAndSunsetHour(Lat, DOY);
  const int R = static_cast<int>(m.GetSunriseHour()), S = static_cast<int>(m.GetSunsetHour());
  clsHourlyMeteoGenerator g;
  g.WTHR(R, S, Tx, Txm, Txp, Tn, Tnm, Tnp, Rc, Pc, 0.45f, Lat, DOY);
  std::vector<float> T(25), H(25), W(25), RJ(25);
  double Ts = 0;
  for (int h = 1; h <= 24; ++h) {
    T[h] = g.GetWTHRhourlyT(h);
    H[h] = g.GetWTHRhourlyUnidRel(h);
    W[h] = g.GetWTHRhourlyWindSpeed(h);
    RJ[h] = cv.ToJoule(g.GetWTHRhourlyRadCal(h));
    if (R <= h && h <= S) Ts += T[h];
  }
  const bool canopy = LAI > 0.2f;
  float Hc = 0;
  int N = 0;
  if (canopy) {
    Hc = f32(LAI * 15.168);
    if (Hc < 10)
      Hc = 10;
    else if (Hc > hMax)
      Hc = hMax;
    N = static_cast<int>(std::floor(Hc / 10.0));
  }
  float Kc = f32(LAI / 6.0);
  if (Kc < 0.4f) Kc = 0.4f;
  std::vector<float> layerT(31, 9999.0f), prev(31, 0.0f);
  std::vector<std::vector<float>> table(N + 1, std::vector<float>(25, 0.0f));
  clsDRALcanopy cb;
  m.DOYtoMMeGG(DOY);
  const bool season = (m.GetMM() == 7 && m.GetGG() > 10) || m.GetMM() == 8 || m.GetMM() == 9;
  float mx = 0, mn = 0;
  for (int h = 1; h <= 24; ++h) {
    float Rw = 0, F = 0;
    if (canopy) {
      const float E0 = (R <= h && h <= S) ? f32(T[h] * ET0 / Ts) : 0.0f;
      const float Ec = f32(static_cast<double>(E0) * Kc);
      for (int i = 1; i <= N; ++i) prev[i] = layerT[i] == 9999.0f ? T[h] : layerT[i];
      cb.CANOPY(h, LAI, Ec, Hc, RJ[h], T[h], H[h], W[h], C, N, 30, Lat, DOY, prev, 0.0f);
      for (int i = 1; i <= N; ++i) prev[i] = cb.GetTcan_old(i), layerT[i] = cb.GetTcan(i);
      Rw = cb.GetTRHresidua();
      F = LAI > 3 ? 1.0f : f32(LAI / 3.0);
    }
    m.RL_BRUNT(T[h], H[h], C < F ? F : C);
    const double RLh = m.GetRL() * 3600.0;
    const double Rn = 0.92 * (canopy ? Rw : RJ[h]) + RLh;
    const double G = (51 - 0.41 * Rn / 3600) * 3600;
    m.Calculate_EVAP(H[h], W[h], T[h], f32(Rn / 1e6));
    double LE = -2450000.0 * m.GetEVAP();
    if (LE > 24500) LE = 24500;
    const double rs = LAI == 0 ? 1e6 : 400000.0 / LAI;
    const float Tw = f32(T[h] - (LE + G + Rn) / rs);
    const float tracked = season && canopy ? layerT[1] : Tw;
    if (h == 1) mx = mn = tracked;
    if (tracked > mx) mx = tracked;
    if (tracked < mn) mn = tracked;
    for (int i = 1; i <= N; ++i) table[i][h] = layerT[i];
  }
  DayExtremes out{mx, mn, mx, mn, Kc};
  const int k = static_cast<int>(std::floor((apexH - Wlevel) / 10));
  if (k > 0 && N > 0) {  // no layer modelled: the apex reads the water
    const std::vector<float>& row = table[std::min(k, N)];
    out.TmaxA = out.TminA = row[1];
    for (int h = 2; h <= 24; ++h) {
      if (row[h] > out.TmaxA) out.TmaxA = row[h];
      if (row[h] < out.TminA) out.TminA = row[h];
    }
  }
  return out;
}

TEST(FormulaTranscription, FloodwaterEnergyBalanceDay) {
  std::mt19937 rng(20);
  std::uniform_real_distribution<float> tmax(18.0f, 35.0f), range(4.0f, 14.0f), lat(20.0f, 50.0f), rad(0.3f, 0.95f),
      lai(0.0f, 7.0f), hmax(20.0f, 110.0f), apex(-5.0f, 90.0f);
  std::uniform_real_distribution<double> level(0.0, 15.0), et0(1.0, 8.0);
  std::uniform_int_distribution<int> day(100, 300);
  for (int k = 0; k < 300; ++k) {
    const float Tx = tmax(rng), Tn = Tx - range(rng), Lat = lat(rng), LAI = lai(rng), hMax = hmax(rng);
    const int d = day(rng);
    PMETClass pm;
    const float Rad = f32(pm.PotRad(Lat, d) * 0.75 * rad(rng));
    const double Wl = level(rng), ET0 = et0(rng);
    const float apexH = f32(Wl + apex(rng));
    const DayExtremes want =
        floodwaterBalance(Tx, Tx - 1, Tx + 1, Tn, Tn - 1, Tn + 1, d, Rad, Wl, apexH, LAI, Lat, ET0, hMax);
    clsDRAL dral;
    float Kc = 0.0f;
    dral.DRAL(Tx, Tx - 1, Tx + 1, Tn, Tn - 1, Tn + 1, d, Rad, Wl, apexH, LAI, Kc, Lat, ET0, 0.0, hMax, 0.0f);
    ASSERT_EQ(Kc, want.Kc) << k;
    ASSERT_EQ(dral.GetTmaxWater(), want.TmaxW) << k;
    ASSERT_EQ(dral.GetTminWater(), want.TminW) << k;
    ASSERT_EQ(dral.GetTmaxAPEX(), want.TmaxA) << k;
    ASSERT_EQ(dral.GetTminAPEX(), want.TminA) << k;
  }
}

struct LayerSpec {
  double thick, alpha, n, res, fc, wp, sat, ksat, start;
};

TEST(FormulaTranscription, WaterBalanceDayWithAFullPond) {
  // A pond deep enough never to be overdrawn and input hours that end by midnight:
  // the day follows the hourly steps exactly as written.
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> thick(50, 300), alpha(0.005, 0.08), n(1.1, 2.5), res(0.0, 0.08),
      sat(0.38, 0.55), ksat(0.05, 20), start(0.4, 1.4), u(0, 1);
  std::uniform_int_distribution<int> layers(1, 4), hours(1, 11);
  for (int k = 0; k < 1000; ++k) {
    const int N = layers(rng);
    std::vector<LayerSpec> L(N + 1);
    Soil soil;
    for (int i = 1; i <= N; ++i) {
      LayerSpec& l = L[i];
      l = {thick(rng), alpha(rng), n(rng), res(rng), 0, 0, sat(rng), ksat(rng), start(rng)};
      l.fc = l.res + (l.sat - l.res) * (0.3 + 0.5 * u(rng));
      l.wp = l.res + (l.fc - l.res) * 0.4;
      soil.SoilInitVal(i, l.thick, 1.4, 1.0, 20, 30, l.alpha, l.n, l.res, l.fc, l.wp, l.sat, l.ksat, l.start);
    }
    const double Qing = 60 * u(rng), h = 200 + 100 * u(rng), Evg = 8 * u(rng), WUg = 6 * u(rng);
    const int HQin = hours(rng);

    std::vector<double> W(N + 1), FCmm(N + 1), SATmm(N + 1);
    for (int i = 1; i <= N; ++i) {
      FCmm[i] = L[i].thick * L[i].fc;
      SATmm[i] = L[i].thick * L[i].sat;
      W[i] = L[i].thick * soil.SWCdaily(i);
    }
    std::vector<double> I(25, 0), E(25, 0), T(25, 0), pond(25, 0);
    if (Evg > 0)
      for (int t = 7; t <= 18; ++t) E[t] = Evg / 12;
    if (Qing > 0)
      for (int t = 14; t <= 13 + HQin && t <= 24; ++t) I[t] = Qing / HQin;
    if (WUg > 0)
      for (int t = 7; t <= 18; ++t) T[t] = WUg / 12;
    pond[0] = h < 0 ? 0 : h;
    auto psi = [&](int i, double theta) { return soil.PsifromTeta(theta, L[i].sat, L[i].res, L[i].alpha, L[i].n); };
    for (int t = 1; t <= 24; ++t) {
      const std::vector<double> Wold = W;
      std::vector<double> Q(N + 1, 0), P(N + 1, 0);
      double q0 = 0;
      for (int i = 1; i <= N; ++i) {
        const double K = L[i].ksat;
        if (i == 1) {
          const double H0 = -9.81 * (I[t] + pond[t - 1] - E[t] - T[t]) / 1000 - psi(1, L[1].sat);
          const double H1 = 0.4905 - psi(1, Wold[1] / L[1].thick);
          q0 = (H1 - H0) / 9810 * (K / 1000) * 1000;
          if (I[t] + pond[t - 1] - E[t] <= 0) q0 = 0;
        }
        if (i < N) {
          const double Hi = 0.05 * 9.81 * i - psi(i, Wold[i] / L[i].thick);
          const double Hn = 0.05 * 9.81 * (i + 1) - psi(i + 1, Wold[i + 1] / L[i + 1].thick);
          Q[i] = std::fabs(Hi - Hn) / 9810 * K * 1000;
          if (Q[i] < 0) Q[i] = 0;
        } else {
          Q[i] = N > 1 ? Q[i - 1] : q0;
        }
        const double inflow = i == 1 ? q0 : Q[i - 1];
        if (Q[i] > inflow) Q[i] = inflow;
        W[i] = Wold[i] - Q[i] + inflow;
        if (W[i] < FCmm[i]) {
          W[i] = Wold[i] + inflow;
          Q[i] = 0;
        }
        if (W[i] < 0.0005) W[i] = 0.0005;
        double excess = 0;
        const bool over = W[i] > SATmm[i];
        if (over) {
          const double tau = (SATmm[i] - FCmm[i]) / K;
          const double f = std::exp(-1 / tau);
          const double d = W[i] - (1 - f) * SATmm[i];
          Q[i] = Q[i] + d;
          W[i] = W[i] - d;
          excess = W[i] - SATmm[i];
          if (excess < 0) excess = 0;
        }
        P[i] = i == 1 ? pond[t - 1] + I[t] - E[t] - q0 - T[t] + excess : (over ? excess : 0);
        ASSERT_EQ(soil.Layer(i).Thickness(), L[i].thick);
      }
      double sum = 0;
      for (int i = 1; i <= N; ++i) sum += P[i];
      pond[t] = sum < 0 ? 0 : sum;
    }
    soil.WaterBalanceDarcy(Qing, HQin, h, Evg, WUg);
    for (int t = 0; t <= 24; ++t) ASSERT_EQ(soil.OutW(t), pond[t]) << k << " hour " << t;
    for (int i = 1; i <= N; ++i) ASSERT_EQ(soil.SWCdaily(i), W[i] / L[i].thick) << k << " layer " << i;
  }
}

// The blast model's day as written, its state in plain fields.
struct BlastState {
  double DTemp = 0, MaxRh = 0, DltRh = 0, MxTemp = 0, Rain = 0, Latency = 0, rate = 0, stage = 0, sev = 0, MF1 = 0,
         MF2 = 0, MF3 = 0, MF4 = 0, MF12 = 0, resp = 0;
  int level = 0, Infection = 0, Spor = 0, NoBlast = 0;

  void day(int VarRes, int NoBlastY, int InfY, int SporY, double LatY, float RHx, float RHn, float Tx, float Tn,
           float R, double& stageY, float AGB, const std::vector<float>& LAI, float LAItoday, float SLA) {
    const double Tavg = f32((static_cast<double>(Tx) + Tn) / 2);
    const double dT = static_cast<double>(Tx) - Tn;
    DTemp = dT >= 6 ? 1 : 0.0833 * dT + 0.5;
    MaxRh = RHx <= 84 ? 0 : (RHx >= 93 ? 1 : 0.1111 * RHx - 9.3333);
    const double dRH = f32(static_cast<double>(RHx) - RHn);
    DltRh = dRH <= 30 ? 1 : (dRH >= 70 ? 0 : 1.75 - 0.025 * dRH);
    MxTemp = Tx <= 9 ? 0 : (Tx < 28 ? 0.0526 * Tx - 0.4737 : 5.0 - 0.1429 * Tx);
    if (MxTemp < 0) MxTemp = 0;
    Rain = R <= 4 ? 1 : (R >= 8 ? 0 : 2.0 - 0.25 * R);
    const double risk = MaxRh * DTemp * DltRh * MxTemp * Rain;
    level = 0;
    if (risk > 0.3) level = 1;
    if (risk > 0.4) level = 2;
    if (risk > 0.5) level = 3;
    if (level > VarRes)
      Infection = 1;
    else if (InfY == 1)
      NoBlast = NoBlastY + 1;
    if (level > VarRes) Latency = LatY + 1 / (20.8 - 0.6 * Tavg);
    if (NoBlast == 14) Latency = 0, NoBlast = 0, Infection = 0;
    Spor = Latency > 1 ? 1 : SporY;
    if (Spor == 1) {
      const double dur = Tavg <= 20 ? 50 - 1.25 * Tavg : (Tavg < 25 ? 45 - Tavg : 55.714 - 1.4286 * Tavg);
      rate = 1 / dur;
      stage = rate + stageY;
      const double x = stageY > stage ? stageY : stage;
      const double fac = Tavg <= 20 ? 0.045 * Tavg - 0.7 : (Tavg < 25 ? 0.6 - 0.02 * Tavg : 0.4214 - 0.0129 * Tavg);
      double shape = x <= 0.5 ? 2 * x : (x < 0.9 ? 2.125 - 2.25 * x : 1 - x);
      if (shape < 0) shape = 0;
      sev = fac * shape;
      if (sev < 0) sev = 0;
    }
    if (stage > 1) stage = rate = sev = 0, Spor = 0, stageY = 0;
    MF1 = 1 - 2.8 * sev;
    MF2 = 1 - 2.5333 * sev;
    MF3 = 1 + 3.3333 * sev;
    MF4 = sev <= 0.04 ? 0.25 * sev : 0.4545 * sev - 0.0082;
    MF12 = (0.551789 * MF2 + 0.019844 * MF1) / 0.571633;
    const double Teff = std::pow(2, ((static_cast<double>(Tx) + Tn) / 2 - 25) / 10);
    float M = LAI.empty() ? LAItoday : LAI[0];
    for (float v : LAI)
      if (v > M) M = v;
    const double Mndvs = AGB / (AGB + (M - static_cast<double>(LAItoday)) / SLA);
    resp = (MF3 - 1) * 0.02 * AGB * Teff * Mndvs;
  }
};

TEST(FormulaTranscription, BlastSeason) {
  std::mt19937 rng(22);
  std::uniform_real_distribution<float> rhx(86.0f, 100.0f), rhr(10.0f, 60.0f), tx(14.0f, 33.0f), tr(3.0f, 12.0f),
      rain(0.0f, 7.0f), agb(10.0f, 300.0f), lai(0.2f, 6.0f);
  std::uniform_int_distribution<int> var(1, 3);
  int sporulating = 0, cycleEnds = 0;
  for (int season = 0; season < 40; ++season) {
    clsBLAST model;
    BlastState want;
    int noBlast = 0, infection = 0, spor = 0;
    double latency = 0, stage = 0, stageW = 0;
    std::vector<float> laiSeries;
    const int VarRes = var(rng);
    for (int d = 0; d < 150; ++d) {
      const float RHx = rhx(rng), RHn = RHx - rhr(rng), Tx = tx(rng), Tn = Tx - tr(rng), R = rain(rng), A = agb(rng),
                  L = lai(rng);
      want.day(VarRes, noBlast, infection, spor, latency, RHx, RHn, Tx, Tn, R, stageW, A, laiSeries, L, 0.02f);
      model.BLAST(VarRes, noBlast, infection, spor, latency, RHx, RHn, Tx, Tn, R, stage, A, laiSeries, L, 0.02f);
      ASSERT_EQ(stage, stageW) << season << " day " << d;
      ASSERT_EQ(model.GetRiskLevel(), want.level) << season << " day " << d;
      ASSERT_EQ(model.GetInfection(), want.Infection) << season << " day " << d;
      ASSERT_EQ(model.GetNoBlast(), want.NoBlast) << season << " day " << d;
      ASSERT_EQ(model.GetSporLTN(), want.Spor) << season << " day " << d;
      ASSERT_EQ(model.GetLatency(), want.Latency) << season << " day " << d;
      ASSERT_EQ(model.GetBlastDVStoday(), want.stage) << season << " day " << d;
      ASSERT_EQ(model.GetBlastDVSrate(), want.rate) << season << " day " << d;
      ASSERT_EQ(model.GetMF1(), want.MF1) << season << " day " << d;
      ASSERT_EQ(model.GetMF2(), want.MF2) << season << " day " << d;
      ASSERT_EQ(model.GetMF3(), want.MF3) << season << " day " << d;
      ASSERT_EQ(model.GetMF4(), want.MF4) << season << " day " << d;
      ASSERT_EQ(model.GetMF12(), want.MF12) << season << " day " << d;
      ASSERT_EQ(model.GetLeavesRespBLAST(), want.resp) << season << " day " << d;
      sporulating += model.GetSporLTN();
      cycleEnds += spor == 1 && model.GetSporLTN() == 0;
      noBlast = model.GetNoBlast();
      infection = model.GetInfection();
      spor = model.GetSporLTN();
      latency = model.GetLatency();
      stage = stageW = model.GetBlastDVStoday();
      laiSeries.push_back(L);
    }
  }
  EXPECT_GT(sporulating, 100);  // the seasons reach the epidemic cycle
  EXPECT_GT(cycleEnds, 0);
}

}  // namespace
}  // namespace qelm::engine
