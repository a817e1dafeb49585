#include "main/engine/clsDRAL.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "main/engine/PMETClass.h"
#include "main/engine/clsDRALcanopy.h"
#include "main/engine/clsHourlyMeteoGenerator.h"
#include "main/engine/clsMeteo.h"
#include "platform/numeric/Numeric.h"

namespace qelm::engine {

void clsDRAL::DRALempiric(float TmaxD, float TmaxDmeno1, float TmaxDpiu1, float TminD, float TminDmeno1,
                          float TminDpiu1, int DOY) {
  const double a = TmaxD, b = TmaxDmeno1, c = TmaxDpiu1;
  double tmax;
  if (DOY < 164)
    tmax = 1.1 * a + 0.2 * b + 0.2 * c - 12.0;
  else if (DOY <= 199)
    tmax = (1.1 * a + 0.2 * b + 0.2 * c) * 0.75 - 5.0;
  else if (DOY <= 212)
    tmax = 0.36 * a + 0.27 * b + 0.27 * c + 1.0;
  else
    tmax = (1.1 * a + 0.2 * b + 0.2 * c) * 0.4 + 8.0;
  TmaxWaterE_ = storeSingle(tmax, "DRALempiric", DOY);
  TminWaterE_ = storeSingle(0.6 * TminD + 0.2 * TminDmeno1 + 0.2 * TminDpiu1 + 3.0, "DRALempiric", DOY);
}

namespace {
constexpr int kHours = clsHourlyMeteoGenerator::kHours;
constexpr int kTopCanopyLayer = 1;
constexpr float kNotComputed = 9999.0f;

// From 11 July to 30 September the canopy's top layer sets the day's extremes.
bool canopySeason(int month, int day) { return (month == 7 && day > 10) || month == 8 || month == 9; }

struct Extremes {
  float max = 0, min = 0;
  bool started = false;
  void add(float v) {
    if (!started) {
      max = min = v;
      started = true;
    } else {
      if (v > max) max = v;
      if (v < min) min = v;
    }
  }
};
}  // namespace

void clsDRAL::DRAL(float TmaxD, float TmaxDmeno1, float TmaxDpiu1, float TminD, float TminDmeno1, float TminDpiu1,
                   int DOY, float Rad, double Wlevel, float apexH, float LAI, float& Kc, float Latit, double ET0,
                   double /*cropPET*/, float hMax_Canopy, float Lon) {
  const char* op = "DRAL";
  clsMeteo meteo;
  PMETClass pm;
  clsConvert convert;
  clsHourlyMeteoGenerator hourly;
  clsDRALcanopy canopyBalance;

  const float P = storeSingle(pm.PotRad(Latit, DOY), op, DOY);
  meteo.StimaCoperturaNuvolosa(Rad, P, DOY);
  const float C = meteo.GetCopNuv();
  const float Rc = convert.MJtoCAL(Rad);
  const float Pc = convert.MJtoCAL(P);
  meteo.CalculateSunRiseAndSunsetHour(Latit, DOY);
  const int R = static_cast<int>(std::nearbyint(meteo.GetSunriseHour()));
  const int S = static_cast<int>(std::nearbyint(meteo.GetSunsetHour()));

  hourly.WTHR(R, S, TmaxD, TmaxDmeno1, TmaxDpiu1, TminD, TminDmeno1, TminDpiu1, Rc, Pc, 0.45f, Latit, DOY);
  std::array<float, kHours + 1> T{}, H{}, W{}, RJ{};
  double Ts = 0.0;
  for (int h = 1; h <= kHours; ++h) {
    const auto k = static_cast<std::size_t>(h);
    T[k] = hourly.GetWTHRhourlyT(h);
    H[k] = hourly.GetWTHRhourlyUnidRel(h);
    W[k] = hourly.GetWTHRhourlyWindSpeed(h);
    RJ[k] = convert.ToJoule(hourly.GetWTHRhourlyRadCal(h));
    if (h >= R && h <= S) Ts += T[k];
  }

  const bool hasCanopy = LAI > 0.2f;
  float Hc = 0.0f;
  int N = 0;
  if (hasCanopy) {
    Hc = storeSingle(static_cast<double>(LAI) * 15.168, op, DOY);
    if (Hc < 10.0f)
      Hc = 10.0f;
    else if (Hc > hMax_Canopy)
      Hc = hMax_Canopy;
    if (!(Hc > 0.0f)) Hc = 10.0f;  // no usable greatest height: the one-layer canopy
    // At least the one layer the canopy stands in, at most the layers the balance models.
    N = std::clamp(static_cast<int>(std::floor(Hc / 10.0f)), 1, clsDRALcanopy::kMaxLayers);
  }
  Kc = std::max(storeSingle(static_cast<double>(LAI) / 6.0, op, DOY), 0.4f);

  constexpr int kLayers = clsDRALcanopy::kMaxLayers;
  std::array<float, kLayers + 1> layerT, layerPrev{}, layerWind{};
  layerT.fill(kNotComputed);
  std::vector<std::array<float, kHours + 1>> table(static_cast<std::size_t>(N) + 1);

  meteo.DOYtoMMeGG(DOY);
  const bool trackCanopy = hasCanopy && canopySeason(meteo.GetMM(), meteo.GetGG());
  const int daylightHours = S - R + 1;
  Extremes running;
  for (int h = 1; h <= kHours; ++h) {
    const auto k = static_cast<std::size_t>(h);
    float Rw = 0.0f, F = 0.0f;
    if (hasCanopy) {
      // Hourly values are 32-bit like every hourly array: E0 is rounded before Kc scales it.
      float E0 = 0.0f;
      if (h >= R && h <= S)  // shared by temperature; equally when the temperatures sum to 0
        E0 = storeSingle(Ts != 0.0 ? T[k] * ET0 / Ts : (daylightHours > 0 ? ET0 / daylightHours : 0.0), op, DOY);
      const float Ec = storeSingle(static_cast<double>(E0) * Kc, op, DOY);
      for (int i = 1; i <= N; ++i)
        layerPrev[static_cast<std::size_t>(i)] =
            layerT[static_cast<std::size_t>(i)] == kNotComputed ? T[k] : layerT[static_cast<std::size_t>(i)];
      canopyBalance.CANOPY(h, LAI, Ec, Hc, RJ[k], T[k], H[k], W[k], C, N, kLayers, Latit, DOY, layerPrev, Lon);
      for (int i = 1; i <= N; ++i) {
        const auto j = static_cast<std::size_t>(i);
        layerPrev[j] = canopyBalance.GetTcan_old(i);
        layerT[j] = canopyBalance.GetTcan(i);
        layerWind[j] = canopyBalance.GetU(i);
      }
      Rw = canopyBalance.GetTRHresidua();
      F = LAI > 3.0f ? 1.0f : storeSingle(static_cast<double>(LAI) / 3.0, op, DOY);
    }
    meteo.RL_BRUNT(T[k], H[k], C < F ? F : C);
    const double RLh = static_cast<double>(meteo.GetRL()) * 3600.0;
    const double Rn = 0.92 * (hasCanopy ? Rw : RJ[k]) + RLh;
    const double G = (51.0 - 0.41 * Rn / 3600.0) * 3600.0;
    meteo.Calculate_EVAP(H[k], W[k], T[k], storeSingle(Rn / 1e6, op, DOY));
    const double LE = std::min(-2450000.0 * meteo.GetEVAP(), 24500.0);
    const double rs = LAI == 0.0f ? 1e6 : 400000.0 / LAI;
    const float Tw = storeSingle(T[k] - (LE + G + Rn) / rs, op, DOY);

    // Without a canopy there is no layer temperature: the water's is tracked all year.
    running.add(trackCanopy ? layerT[kTopCanopyLayer] : Tw);
    for (int i = 1; i <= N; ++i) table[static_cast<std::size_t>(i)][k] = layerT[static_cast<std::size_t>(i)];
  }

  TmaxWater_ = TmaxAPEX_ = running.max;
  TminWater_ = TminAPEX_ = running.min;
  const double steps = std::floor((static_cast<double>(apexH) - Wlevel) / 10.0);
  if (steps > 0.0 && N > 0) {
    // An apex above the modelled canopy reads the highest layer modelled.
    const auto row = static_cast<std::size_t>(std::min<double>(steps, N));
    Extremes apex;
    for (int h = 1; h <= kHours; ++h) apex.add(table[row][static_cast<std::size_t>(h)]);
    TmaxAPEX_ = apex.max;
    TminAPEX_ = apex.min;
  }
}

}  // namespace qelm::engine
