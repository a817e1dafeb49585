#include "main/engine/Soil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

namespace {
constexpr double kFieldCapacityHeadCm = 337.0;   // 33 kPa
constexpr double kWiltingPointHeadCm = 15300.0;  // 1500 kPa
constexpr double kCmPerKPa = 10.2;
constexpr double kMinLayerWaterMm = 0.0005;
constexpr double kResidualDefault = 0.01;

// Units of the water balance: potentials in kPa, water in mm, conductivity in mm/h.
constexpr double kKPaPerMetreOfWater = 9.81;  // pressure of a metre of water
constexpr double kPaPerMetreOfWater = 9810.0;
constexpr double kMmPerMetre = 1000.0;
constexpr double kDepthStepM = 0.05;  // depth term of a layer's potential, per layer number
// The top layer's depth term (kDepthStepM x kKPaPerMetreOfWater) as infiltration writes it.
constexpr double kTopLayerDepthKPa = 0.4905;
constexpr double kLayerFluxScale = 1000.0;  // between layers: a thousand times the surface form
constexpr int kTopLayer = 1;
constexpr int kDayStartSlot = 0;  // the pond before hour 1
// Evaporation and transpiration are drawn in hours 7 to 18; input arrives from hour 14.
constexpr int kFirstDaylightHour = 7;
constexpr int kLastDaylightHour = 18;
constexpr double kDaylightHours = kLastDaylightHour - kFirstDaylightHour + 1;
constexpr int kInputStartHour = 14;

std::size_t slot(int i) { return static_cast<std::size_t>(i); }

bool estimated(double v) { return v == Soil::kEstimate; }

// The starting water is a fraction of field capacity (empty: at field capacity).
double startFraction(const SoilLayerInput& in) { return estimated(in.SWCstartmm) ? 1.0 : in.SWCstartmm; }

std::string layerText(int i) { return "Soil layer " + std::to_string(i) + ": "; }

// Lines of a message are joined by a carriage return, as the window shows them.
constexpr char kLineBreak = '\r';

// Amounts for messages are worked out in long double, which holds the
// product of three doubles: a starting water of 1E+308 times a layer's
// field capacity and thickness is still a number to write.
using Amount = long double;
static_assert(std::numeric_limits<Amount>::max_exponent10 >= 3 * std::numeric_limits<double>::max_exponent10 &&
                  std::numeric_limits<Amount>::min_exponent10 <= 3 * std::numeric_limits<double>::min_exponent10,
              "message amounts need the range of three doubles multiplied");

// A message's number text with the user's decimal separator: trailing zeros
// of the fraction dropped, "-0" as "0". Texts come from to_chars, which
// follows no process locale (a desktop toolkit sets it from the user's
// region, and C's formatting would then write its own separator and keep
// the zeros).
std::string messageNumber(const char* first, const char* last, char separator) {
  std::string s(first, last);
  const auto exponent = std::min(s.find('e'), s.size());
  std::string mantissa = s.substr(0, exponent);
  if (mantissa.find('.') != std::string::npos) {
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  s = mantissa + s.substr(exponent);
  if (s == "-0") s = "0";
  std::replace(s.begin(), s.end(), '.', separator);
  return s;
}

// Plain digits as far as the window shows them for a 64-bit value (below
// 1E+15, down to 0.0001); beyond, a number is written with an exponent.
constexpr int kPlainExponentMax = 14, kPlainExponentMin = -4;

// A number for a message with `digits` significant digits ("8358",
// "0.0359", "8.358e+203").
std::string significant(Amount v, char separator, int digits = 4) {
  char text[64];  // room for every form written here; to_chars never writes past it
  const auto scientific = std::to_chars(text, std::end(text), v, std::chars_format::scientific, digits - 1);
  const char* e = std::find(text, scientific.ptr, 'e');
  int exponent = 0;
  if (e != scientific.ptr) std::from_chars(e + 1 + (e[1] == '+'), scientific.ptr, exponent);
  if (e == scientific.ptr || exponent > kPlainExponentMax || exponent < kPlainExponentMin)
    return messageNumber(text, scientific.ptr, separator);
  const auto plain =
      std::to_chars(text, std::end(text), v, std::chars_format::fixed, std::max(0, digits - 1 - exponent));
  return messageNumber(text, plain.ptr, separator);
}

// A number for a message with at most `places` decimals (a limit already
// rounded to them); one too large for plain digits as the window shows it.
std::string decimals(Amount v, int places, char separator) {
  if (std::fabs(v) > std::pow(Amount(10), kPlainExponentMax + 1)) return significant(v, separator, 15);
  char text[64];
  const auto plain = std::to_chars(text, std::end(text), v, std::chars_format::fixed, places);
  return messageNumber(text, plain.ptr, separator);
}

// Two amounts of water, in as many digits as it takes to tell them apart.
std::pair<std::string, std::string> distinctMm(Amount a, Amount b, char separator) {
  int digits = 4;
  while (digits < 12 && significant(a, separator, digits) == significant(b, separator, digits)) ++digits;
  return {significant(a, separator, digits) + " mm", significant(b, separator, digits) + " mm"};
}

// The value as the user typed it (up to 15 significant digits).
std::string typed(double v, char separator) {
  char text[64];
  const auto general = std::to_chars(text, std::end(text), v, std::chars_format::general, 15);
  std::string s(text, general.ptr);
  std::replace(s.begin(), s.end(), '.', separator);
  return s;
}

// What a starting water the layer cannot hold would do to it.
std::string startWaterEffect(const std::string& value, double fraction, const SoilLayer& L, char sep) {
  if (!(fraction >= 0.0)) return "a fraction cannot be negative.";
  const Amount T = L.Thickness(), water = Amount(fraction) * L.FieldCapacity() * T;
  const std::string layer = " this " + significant(T, sep) + " mm layer, ";
  if (L.SWC() > L.ThetaSat()) {
    const auto [held, limit] = distinctMm(water, L.ThetaSat() * T, sep);
    return value + " would put " + held + " of water into" + layer + "above saturation (" + limit + ").";
  }
  const auto [held, limit] = distinctMm(water, L.SWCres() * T, sep);
  return value + " would leave " + held + " of water in" + layer + "below the residual water content (" + limit + ").";
}

// The starting water of the soil grid is a fraction of the layer's field
// capacity (an empty cell: at field capacity), however its column is headed.
// The water balance needs a content between the residual content and
// saturation, so the fraction must keep the layer there; the message says
// what the value means and which values this layer takes, its limits rounded
// inwards so that both can be typed back.
std::optional<std::string> startWaterProblem(int i, double fraction, const SoilLayer& L, char sep) {
  // An empty cell means field capacity itself, so that must lie above the
  // residual content (and above 0, for a fraction of it to mean anything).
  if (!(L.FieldCapacity() > std::max(0.0, L.SWCres())))
    return layerText(i) + "field capacity (" + significant(L.FieldCapacity(), sep, 3) +
           " m3/m3) must be above 0 and above the residual water content (" + significant(L.SWCres(), sep, 3) +
           " m3/m3), since the starting water is a fraction of it.";
  constexpr double kSlack = 1e-12;  // rounding of fraction x field capacity
  if (fraction >= 0.0 && L.SWC() >= L.SWCres() - kSlack && L.SWC() <= L.ThetaSat() + kSlack) return std::nullopt;
  const Amount T = L.Thickness(), FC = L.FieldCapacity();
  const Amount lowest = std::ceil(std::max(Amount(0), L.SWCres() / FC) * 1000) / 1000;
  const Amount highest = std::floor(L.ThetaSat() / FC * 1000) / 1000;
  const auto content = [&](Amount theta) {
    return significant(theta, sep, 3) + " m3/m3, " + significant(theta * T, sep) + " mm";
  };
  const std::string value = typed(fraction, sep);
  return layerText(i) + "the starting water \"SWCstart (mm)\" is " + value + ", which this layer cannot hold." +
         kLineBreak + "The value is a fraction of the layer's field capacity, not millimetres (1, or an empty cell: " +
         "at field capacity, " + significant(FC, sep, 3) + " m3/m3 or " + significant(FC * T, sep) + " mm here); " +
         startWaterEffect(value, fraction, L, sep) + kLineBreak + "This layer accepts " + decimals(lowest, 3, sep) +
         " to " + decimals(highest, 3, sep) + ": from the residual water content (" + content(L.SWCres()) +
         ") to saturation (" + content(L.ThetaSat()) + ").";
}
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
  L.SWC((L.FieldCapacity() - L.WiltingPoint() + L.WiltingPoint()) * startFraction(in) * in.Thick);
  return L;
}

std::optional<std::string> Soil::validateLayer(int i, const SoilLayerInput& in, char decimalSeparator) {
  return layerProblem(i, in, decimalSeparator, false);
}

std::optional<std::string> Soil::validateInputLayer(int i, const SoilLayerInput& in, char decimalSeparator) {
  return layerProblem(i, in, decimalSeparator, true);
}

std::optional<std::string> Soil::layerProblem(int i, const SoilLayerInput& in, char decimalSeparator, bool startHeld) {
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

  const SoilLayer L = buildLayer(in);
  if (!(L.n() > 1.0)) return at + "the van Genuchten n must be above 1.";
  if (!(L.Alpha() > 0.0)) return at + "the van Genuchten Alpha must be above 0.";
  if (!(L.ksat() > 0.0) || !std::isfinite(L.ksat())) return at + "the saturated conductivity must be above 0.";
  if (!std::isfinite(L.ThetaSat()) || !std::isfinite(L.FieldCapacity()) || !std::isfinite(L.WiltingPoint()))
    return at + "the water contents cannot be computed from these values.";
  if (!(L.ThetaSat() > L.FieldCapacity())) return at + "saturation must be above field capacity.";
  if (startHeld || !(startFraction(in) >= 0.0)) return startWaterProblem(i, startFraction(in), L, decimalSeparator);
  return std::nullopt;
}

void Soil::SoilInitVal(int i, double Thick, double BD, double carbon, double clay, double sand, double Alpha, double n,
                       double SWCres, double FC, double WP, double Sat, double satK, double SWCstartmm) {
  SoilInitVal(i, SoilLayerInput{Thick, BD, carbon, clay, sand, Alpha, n, SWCres, FC, WP, Sat, satK, SWCstartmm});
}

void Soil::SoilInitDB(const std::string&, const std::string&, const std::string&, double, bool) {}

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
  const SoilLayer& L = Layers_[slot(i)];
  return kDepthStepM * kKPaPerMetreOfWater * i -
         PsifromTeta(water / L.Thickness(), L.ThetaSat(), L.SWCres(), L.Alpha(), L.n());
}

// The hourly input and draws of one day. Evaporation and transpiration are drawn
// evenly over the daylight hours; every millimetre of input enters: it runs from
// the input start hour at its own rate, starting earlier when its hours would pass
// midnight; without input hours it comes in one hour.
Soil::DayForcing Soil::dayForcing(double Qing, int HQin, double Evg, double WUg) {
  DayForcing f;
  const auto spreadOverDaylight = [](double total, Hourly& hourly) {
    for (int t = kFirstDaylightHour; t <= kLastDaylightHour; ++t) hourly[slot(t)] = total / kDaylightHours;
  };
  if (Evg > 0.0) spreadOverDaylight(Evg, f.evaporation);
  if (Qing > 0.0) {
    const int hours = HQin <= 0 ? 1 : std::min(HQin, kHours);
    const int first = std::min(kInputStartHour, kHours + 1 - hours);
    for (int t = first; t < first + hours; ++t) f.input[slot(t)] = Qing / hours;
  }
  if (WUg > 0.0) spreadOverDaylight(WUg, f.transpiration);
  return f;
}

std::vector<double> Soil::layerWater() const {
  std::vector<double> W(slot(LayerCount_) + 1);
  for (int i = 1; i <= LayerCount_; ++i) W[slot(i)] = Layers_[slot(i)].Thickness() * Layers_[slot(i)].SWC();
  return W;
}

void Soil::startDay(double h) {
  PondDepth_ = {};
  PondDepth_[kDayStartSlot] = h < 0.0 ? 0.0 : h;
  for (auto& row : HourlyFlux_) row = {};
  for (auto& row : HourlySWC_) row = {};
  DailyInput_ = DailyEvaporation_ = DailyTranspiration_ = DailyDrainage_ = 0.0;
}

// Infiltration from the pond into the top layer: a thousandth of the flux form
// between layers, kept in its own order of operations. Nothing enters from a pond
// that input and evaporation leave empty (both potentials are still evaluated).
double Soil::surfaceFlux(double pond, double input, double evaporation, double transpiration, double topWater) const {
  const SoilLayer& L = Layers_[slot(kTopLayer)];
  const double psiSat = PsifromTeta(L.ThetaSat(), L.ThetaSat(), L.SWCres(), L.Alpha(), L.n());
  const double H0 = -kKPaPerMetreOfWater * (input + pond - evaporation - transpiration) / kMmPerMetre - psiSat;
  const double H1 =
      kTopLayerDepthKPa - PsifromTeta(topWater / L.Thickness(), L.ThetaSat(), L.SWCres(), L.Alpha(), L.n());
  return (input + pond - evaporation <= 0.0) ? 0.0
                                             : (H1 - H0) / kPaPerMetreOfWater * (L.ksat() / kMmPerMetre) * kMmPerMetre;
}

// Darcy flux out of layer i into the one below, driven by the difference of their
// potentials at the end of the previous hour; never upwards.
double Soil::fluxBetweenLayers(int i, const std::vector<double>& W) const {
  const double here = layerPotential(i, W[slot(i)]);
  const double below = layerPotential(i + 1, W[slot(i + 1)]);
  return std::max(0.0, std::fabs(here - below) / kPaPerMetreOfWater * Layers_[slot(i)].ksat() * kLayerFluxScale);
}

// Water above saturation drains with an exponential recession, but never below the
// floor a layer keeps; what is still above saturation afterwards is returned.
double Soil::saturationRecession(int i, double& water, double& outflow) const {
  const double sat = SATmm_[slot(i)];
  const double tau = (sat - FCmm_[slot(i)]) / Layers_[slot(i)].ksat();  // hours
  const double f = std::exp(-1.0 / tau);
  const double d = std::min(water - (1.0 - f) * sat, water - kMinLayerWaterMm);
  outflow += d;
  water -= d;
  const double excess = std::max(0.0, water - sat);
  water -= excess;
  return excess;
}

// Hour t of layer i, which receives `inflow` from above: the flux out of it (the
// bottom layer passes on what it receives), its new water, and what it gives back
// to the pond.
Soil::LayerHour Soil::layerHour(int i, int t, double inflow, std::vector<double>& W) {
  const double before = W[slot(i)];
  LayerHour r;
  r.outflow = std::min(i < LayerCount_ ? fluxBetweenLayers(i, W) : inflow, inflow);
  double water = before - r.outflow + inflow;
  if (water < FCmm_[slot(i)]) {  // a layer below field capacity passes nothing down
    water = before + inflow;
    r.outflow = 0.0;
  }
  if (water < kMinLayerWaterMm) water = kMinLayerWaterMm;
  r.aboveSaturation = water > SATmm_[slot(i)];
  if (r.aboveSaturation) r.excess = saturationRecession(i, water, r.outflow);

  W[slot(i)] = checkFinite(water, "WaterBalanceDarcy");
  SoilLayer& L = Layers_[slot(i)];
  L.SWC(water);
  HourlySWC_[slot(i)][slot(t)] = L.SWC();
  HourlyFlux_[slot(i)][slot(t)] = r.outflow;
  if (i == LayerCount_) DailyDrainage_ += r.outflow;
  return r;
}

// Hour t: the pond feeds the top layer, water moves down layer by layer, and the
// pond ends the hour with what it kept plus what the layers returned.
void Soil::simulateHour(int t, const DayForcing& f, std::vector<double>& W) {
  const double pond = PondDepth_[slot(t - 1)];
  const double input = f.input[slot(t)], evaporation = f.evaporation[slot(t)];
  const double transpiration = f.transpiration[slot(t)];
  double pondSum = 0.0;
  if (LayerCount_ == 0) {  // no profile: the pond alone takes input and losses
    double noInfiltration = 0.0;
    pondSum = drawPond(pond, input, evaporation, transpiration, noInfiltration);
  } else {
    double inflow = surfaceFlux(pond, input, evaporation, transpiration, W[slot(kTopLayer)]);
    const double held = drawPond(pond, input, evaporation, transpiration, inflow);
    for (int i = 1; i <= LayerCount_; ++i) {
      const LayerHour r = layerHour(i, t, inflow, W);
      if (i == kTopLayer)
        pondSum += held + r.excess;
      else if (r.aboveSaturation)
        pondSum += r.excess;
      inflow = r.outflow;
    }
  }
  PondDepth_[slot(t)] = checkFinite(pondSum < 0.0 ? 0.0 : pondSum, "WaterBalanceDarcy");
}

void Soil::WaterBalanceDarcy(double Qing, int HQin, double h, double Evg, double WUg) {
  std::vector<double> W = layerWater();
  const DayForcing forcing = dayForcing(Qing, HQin, Evg, WUg);
  startDay(h);
  for (int t = 1; t <= kHours; ++t) simulateHour(t, forcing, W);
}

}  // namespace qelm::engine
