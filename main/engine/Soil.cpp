#include "main/engine/Soil.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

namespace {
constexpr double kFieldCapacityHeadCm = 337.0;   // 33 kPa
constexpr double kWiltingPointHeadCm = 15300.0;  // 1500 kPa
constexpr double kCmPerKPa = 10.2;
constexpr double kMinLayerWaterMm = 0.0005;
constexpr double kResidualDefault = 0.01;

bool estimated(double v) { return v == Soil::kEstimate; }

std::string layerText(int i) { return "Soil layer " + std::to_string(i) + ": "; }
}  // namespace

// ---- hydraulic functions ----

double Soil::retention(double Alpha, double n, double tetares, double SWCsat, double headCm) {
  const double m = 1.0 - 1.0 / n;
  return tetares + (SWCsat - tetares) * std::pow(1.0 + std::pow(Alpha * headCm, n), -m);
}

double Soil::vanGProfile(double Alpha, double n, double tetares, double SWCsat, double Psi) const {
  if (Psi == 0.0) return SWCsat;
  return checkFinite(retention(Alpha, n, tetares, SWCsat, kCmPerKPa * Psi), "vanGProfile");
}

double Soil::WPprofile(double Alpha, double n, double tetares, double SWCsat) const {
  return checkFinite(retention(Alpha, n, tetares, SWCsat, kWiltingPointHeadCm), "WPprofile");
}

double Soil::FCProfile(double Alpha, double n, double tetares, double SWCsat) const {
  return checkFinite(retention(Alpha, n, tetares, SWCsat, kFieldCapacityHeadCm), "FCProfile");
}

double Soil::PsifromTeta(double Teta, double Tetasat, double tetares, double Alpha, double n) const {
  const double m = 1.0 - 1.0 / n;
  double h;
  if (Teta <= tetares)
    h = kWiltingPointHeadCm;
  else if (Teta >= Tetasat)
    h = 0.102;
  else
    h = std::pow(std::pow((Tetasat - tetares) / (Teta - tetares), 1.0 / m) - 1.0, 1.0 / n) / Alpha;
  const double potential = -h / kCmPerKPa;
  return checkFinite(potential < -1500.0 ? -1500.0 : potential, "PsifromTeta");
}

// ---- pedotransfer estimates (topsoil form) ----

double Soil::AlphaPTF(double C, double S, double carbon, double D) {
  const double OM = 1.72 * carbon;
  return std::exp(-14.96 + 0.03135 * C + 0.0351 * S + 0.646 * OM + 15.29 * D - 0.192 - 4.671 * (D * D) -
                  0.000781 * (C * C) - 0.00687 * (OM * OM) + 0.0449 / OM + 0.0663 * std::log(S) +
                  0.1482 * std::log(OM) - 0.04546 * D * S - 0.4852 * D * OM + 0.00673 * C);
}

double Soil::nPTF(double C, double S, double carbon, double D) {
  const double OM = 1.72 * carbon;
  return std::exp(-25.23 - 0.02195 * C + 0.0074 * S - 0.194 * OM + 45.5 * D - 7.24 * (D * D) + 0.0003658 * (C * C) +
                  0.002885 * (OM * OM) - 12.81 / D - 0.1524 / S - 0.01958 / OM - 0.2876 * std::log(S) -
                  0.0709 * std::log(OM) - 44.6 * std::log(D) - 0.02264 * D * C + 0.0896 * D * OM + 0.00718 * C) +
         1.0;
}

double Soil::ThetaSatPTF(double C, double D, double S, double carbon) {
  const double OM = 1.72 * carbon;
  return 0.7919 + 0.001691 * C - 0.29619 * D - 1.491e-6 * (S * S) + 8.21e-5 * (OM * OM) + 0.02427 / C + 0.01113 / S +
         0.01472 * std::log(S) - 7.33e-5 * OM * C - 0.000619 * D * C - 0.001183 * D * OM - 0.0001664 * S;
}

double Soil::KsatPTF(double C, double D, double S, double carbon) {
  const double OM = 1.72 * carbon;
  return std::exp(7.755 + 0.0352 * S + 0.93 - 0.967 * (D * D) - 0.000484 * (C * C) - 0.000322 * (S * S) + 0.001 / S -
                  0.0748 / OM - 0.643 * std::log(S) - 0.01398 * D * C - 0.1673 * D * OM + 0.02986 * C - 0.03305 * S);
}

// ---- profile set-up ----

SoilLayer Soil::buildLayer(const SoilLayerInput& in) {
  SoilLayer L;
  const double silt = 100.0 - in.clay - in.sand;
  L.BulkDensity(in.BD);
  L.Thickness(in.Thick);
  L.Alpha(estimated(in.Alpha) ? AlphaPTF(in.clay, silt, in.carbon, in.BD) : in.Alpha);
  L.carbon(in.carbon);
  L.n(estimated(in.n) ? nPTF(in.clay, silt, in.carbon, in.BD) : in.n);
  L.clay(in.clay);
  L.silt(silt);
  L.SWCres(estimated(in.SWCres) ? kResidualDefault : in.SWCres);
  L.ksat(estimated(in.satK) ? KsatPTF(in.clay, in.BD, silt, in.carbon) : in.satK);
  L.ThetaSat(estimated(in.Sat) ? ThetaSatPTF(in.clay, in.BD, silt, in.carbon) : in.Sat);
  L.FieldCapacity(estimated(in.FC) ? retention(L.Alpha(), L.n(), L.SWCres(), L.ThetaSat(), kFieldCapacityHeadCm)
                                   : in.FC);
  L.WiltingPoint(estimated(in.WP) ? retention(L.Alpha(), L.n(), L.SWCres(), L.ThetaSat(), kWiltingPointHeadCm) : in.WP);
  // The starting water is a fraction of field capacity (empty: at field capacity).
  const double fraction = estimated(in.SWCstartmm) ? 1.0 : in.SWCstartmm;
  L.SWC((L.FieldCapacity() - L.WiltingPoint() + L.WiltingPoint()) * fraction * in.Thick);
  return L;
}

std::optional<std::string> Soil::validateLayer(int i, const SoilLayerInput& in) {
  const std::string at = layerText(i);
  if (i < 1) return at + "the layer number must be 1 or more.";
  if (!(in.Thick > 0.0)) return at + "the thickness must be above 0 mm.";
  const double silt = 100.0 - in.clay - in.sand;
  const bool needsTexture = estimated(in.Alpha) || estimated(in.n) || estimated(in.Sat) || estimated(in.satK);
  if (needsTexture && !(silt > 0.0))
    return at + "silt (100 - clay - sand) must be above 0 to estimate Alpha, n, Sat or SatK.";
  if ((estimated(in.Alpha) || estimated(in.n) || estimated(in.satK)) && !(in.carbon > 0.0))
    return at + "organic carbon must be above 0 to estimate Alpha, n or SatK.";
  if (estimated(in.Sat) && !(in.clay > 0.0)) return at + "clay must be above 0 to estimate Sat.";
  if (estimated(in.n) && !(in.BD > 0.0)) return at + "bulk density must be above 0 to estimate n.";
  if (!estimated(in.SWCstartmm) && !(in.SWCstartmm >= 0.0)) return at + "the starting water must not be negative.";

  const SoilLayer L = buildLayer(in);
  if (!(L.n() > 1.0)) return at + "the van Genuchten n must be above 1.";
  if (!(L.Alpha() > 0.0)) return at + "the van Genuchten Alpha must be above 0.";
  if (!(L.ksat() > 0.0) || !std::isfinite(L.ksat())) return at + "the saturated conductivity must be above 0.";
  if (!std::isfinite(L.ThetaSat()) || !std::isfinite(L.FieldCapacity()) || !std::isfinite(L.WiltingPoint()))
    return at + "the water contents cannot be computed from these values.";
  if (!(L.ThetaSat() > L.FieldCapacity())) return at + "saturation must be above field capacity.";
  return std::nullopt;
}

void Soil::SoilInitVal(int i, double Thick, double BD, double carbon, double clay, double sand, double Alpha, double n,
                       double SWCres, double FC, double WP, double Sat, double satK, double SWCstartmm) {
  SoilInitVal(i, SoilLayerInput{Thick, BD, carbon, clay, sand, Alpha, n, SWCres, FC, WP, Sat, satK, SWCstartmm});
}

void Soil::SoilInitVal(int i, const SoilLayerInput& in) {
  if (auto problem = validateLayer(i, in)) throw std::invalid_argument(*problem);
  const auto size = static_cast<std::size_t>(i) + 1;
  if (Layers_.size() < size) {
    Layers_.resize(size);
    FCmm_.resize(size);
    WPmm_.resize(size);
    SATmm_.resize(size);
  }
  HourlyFlux_.assign(size, {});
  HourlySWC_.assign(size, {});
  LayerCount_ = i;
  SoilLayer& L = Layers_[static_cast<std::size_t>(i)];
  L = buildLayer(in);
  FCmm_[static_cast<std::size_t>(i)] = L.Thickness() * L.FieldCapacity();
  WPmm_[static_cast<std::size_t>(i)] = L.Thickness() * L.WiltingPoint();
  SATmm_[static_cast<std::size_t>(i)] = L.Thickness() * L.ThetaSat();
}

std::size_t Soil::checkedLayer(int i) const {
  if (i < 1 || i > LayerCount_) throw std::out_of_range("Soil layer " + std::to_string(i) + " is not in the profile.");
  return static_cast<std::size_t>(i);
}

const SoilLayer& Soil::Layer(int i) const { return Layers_[checkedLayer(i)]; }

double Soil::OutW(int i) const {
  if (i < 0 || i > kHours) throw std::out_of_range("Hour " + std::to_string(i) + " is outside 0..24.");
  return PondDepth_[static_cast<std::size_t>(i)];
}

double Soil::SWCdaily(int index) const { return Layer(index).SWC(); }

double Soil::SWCtimestep(int index, int T) const {
  if (T < 1 || T > kHours) throw std::out_of_range("Hour " + std::to_string(T) + " is outside 1..24.");
  return HourlySWC_[checkedLayer(index)][static_cast<std::size_t>(T)];
}

double Soil::StoredWater() const {
  double total = 0.0;
  for (int i = 1; i <= LayerCount_; ++i)
    total += Layers_[static_cast<std::size_t>(i)].SWC() * Layers_[static_cast<std::size_t>(i)].Thickness();
  return total;
}

// ---- daily water balance ----

// One hour of the pond. Nothing leaves it that it does not hold: evaporation first,
// then infiltration (cut to what is left), then transpiration, each up to what is left.
// Books the hour into the day's account and returns what the pond keeps.
double Soil::drawPond(double pond, double input, double evaporation, double transpiration, double& infiltration) {
  double available = pond + input;
  const double evaporated = std::min(evaporation, available);
  available -= evaporated;
  infiltration = std::clamp(infiltration, 0.0, available);
  available -= infiltration;
  const double transpired = std::min(transpiration, available);
  available -= transpired;
  DailyInput_ += input;
  DailyEvaporation_ += evaporated;
  DailyTranspiration_ += transpired;
  return available;
}

// Potential of layer i (kPa) from its water in mm: depth term plus matric suction.
double Soil::layerPotential(int i, double water) const {
  const SoilLayer& L = Layers_[static_cast<std::size_t>(i)];
  return 0.05 * 9.81 * i - PsifromTeta(water / L.Thickness(), L.ThetaSat(), L.SWCres(), L.Alpha(), L.n());
}

void Soil::WaterBalanceDarcy(double Qing, int HQin, double h, double Evg, double WUg) {
  const int N = LayerCount_;
  const auto idx = [](int i) { return static_cast<std::size_t>(i); };
  std::vector<double> W(idx(N) + 1);
  for (int i = 1; i <= N; ++i) W[idx(i)] = Layers_[idx(i)].Thickness() * Layers_[idx(i)].SWC();

  std::array<double, kHours + 1> I{}, E{}, T{};
  if (Evg > 0.0)
    for (int t = 7; t <= 18; ++t) E[idx(t)] = Evg / 12.0;
  if (Qing > 0.0) {
    // Every millimetre enters: the input runs from hour 14 at its own rate, starting
    // earlier when its hours would pass midnight; without input hours it comes in one hour.
    const int hours = HQin <= 0 ? 1 : std::min(HQin, kHours);
    const int first = std::min(14, kHours + 1 - hours);
    for (int t = first; t < first + hours; ++t) I[idx(t)] = Qing / hours;
  }
  if (WUg > 0.0)
    for (int t = 7; t <= 18; ++t) T[idx(t)] = WUg / 12.0;

  PondDepth_ = {};
  PondDepth_[0] = h < 0.0 ? 0.0 : h;
  for (auto& row : HourlyFlux_) row = {};
  for (auto& row : HourlySWC_) row = {};
  DailyInput_ = DailyEvaporation_ = DailyTranspiration_ = DailyDrainage_ = 0.0;

  for (int t = 1; t <= kHours; ++t) {
    const double pond = PondDepth_[idx(t - 1)];
    double pondSum = 0.0;
    double q0 = 0.0;
    double outflowAbove = 0.0;  // Q(i - 1, t)
    for (int i = 1; i <= N; ++i) {
      const SoilLayer& L = Layers_[idx(i)];
      const double K = L.ksat();
      const double Wprev = W[idx(i)];
      double held = 0.0;  // what the pond keeps this hour (layer 1)
      if (i == 1) {
        const double psiSat = PsifromTeta(L.ThetaSat(), L.ThetaSat(), L.SWCres(), L.Alpha(), L.n());
        const double H0 = -9.81 * (I[idx(t)] + pond - E[idx(t)] - T[idx(t)]) / 1000.0 - psiSat;
        const double H1 = 0.4905 - PsifromTeta(Wprev / L.Thickness(), L.ThetaSat(), L.SWCres(), L.Alpha(), L.n());
        // A thousandth of the flux form between layers, kept in its own order of operations.
        q0 = (I[idx(t)] + pond - E[idx(t)] <= 0.0) ? 0.0 : (H1 - H0) / 9810.0 * (K / 1000.0) * 1000.0;
        held = drawPond(pond, I[idx(t)], E[idx(t)], T[idx(t)], q0);
      }

      double Q;
      if (i < N) {
        const double Hi = layerPotential(i, Wprev);
        const double Hnext = layerPotential(i + 1, W[idx(i + 1)]);
        Q = std::max(0.0, std::fabs(Hi - Hnext) / 9810.0 * K * 1000.0);
      } else {
        Q = N > 1 ? outflowAbove : q0;
      }
      const double inflow = i == 1 ? q0 : outflowAbove;
      if (Q > inflow) Q = inflow;
      double Wt = Wprev - Q + inflow;
      if (Wt < FCmm_[idx(i)]) {  // a layer below field capacity passes nothing down
        Wt = Wprev + inflow;
        Q = 0.0;
      }
      if (Wt < kMinLayerWaterMm) Wt = kMinLayerWaterMm;

      double excess = 0.0;
      const bool aboveSaturation = Wt > SATmm_[idx(i)];
      if (aboveSaturation) {
        const double tau = (SATmm_[idx(i)] - FCmm_[idx(i)]) / K;  // hours
        const double f = std::exp(-1.0 / tau);
        // The recession drains, but never below the floor a layer keeps.
        const double d = std::min(Wt - (1.0 - f) * SATmm_[idx(i)], Wt - kMinLayerWaterMm);
        Q += d;
        Wt -= d;
        excess = std::max(0.0, Wt - SATmm_[idx(i)]);
        Wt -= excess;  // returned to the pond
      }
      if (i == 1)
        pondSum += held + excess;
      else if (aboveSaturation)
        pondSum += excess;

      W[idx(i)] = checkFinite(Wt, "WaterBalanceDarcy");
      Layers_[idx(i)].SWC(Wt);
      HourlySWC_[idx(i)][idx(t)] = Layers_[idx(i)].SWC();
      HourlyFlux_[idx(i)][idx(t)] = Q;
      outflowAbove = Q;
      if (i == N) DailyDrainage_ += Q;
    }
    if (N == 0) {  // no profile: the pond alone takes input and losses
      double noInfiltration = 0.0;
      pondSum = drawPond(pond, I[idx(t)], E[idx(t)], T[idx(t)], noInfiltration);
    }
    PondDepth_[idx(t)] = checkFinite(pondSum < 0.0 ? 0.0 : pondSum, "WaterBalanceDarcy");
  }
}

}  // namespace qelm::engine
