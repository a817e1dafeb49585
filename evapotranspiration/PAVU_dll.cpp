#include "evapotranspiration/PAVU_dll.h"

#include <cmath>

#include "platform/numeric/Numeric.h"

namespace qelm::evapotranspiration {

namespace {
constexpr double Pi = 3.141592654;
}

double PAVU_dll::finite(double value, const char* operation) const {
  return qelm::checkFinite(value, operation, in_.DOY);
}

// ---- vapour pressure -------------------------------------------------------

double PAVU_dll::SaturationVapourPressure(double T) {
  svp_ = finite(0.6108 * std::exp(17.27 * T / (T + 237.3)), "SaturationVapourPressure");
  return svp_;
}

double PAVU_dll::SlopeSVP() {
  const double es = SaturationVapourPressure(Tmean_);
  slopeSVP_ = finite(4098 * es / ((Tmean_ + 237.3) * (Tmean_ + 237.3)), "SlopeSVP");
  return slopeSVP_;
}

double PAVU_dll::EstimateDewPoint() const {
  // The square first: 0.009 * Tmax * Tmax would round twice.
  return 0.6 * in_.Tmax + 0.52 * in_.Tmin - 0.009 * (in_.Tmax * in_.Tmax) - 2;
}

double PAVU_dll::ActualVapourPressure() {
  if (in_.Hmax != 0 && in_.Hmin != 0) {
    const double esTmax = SaturationVapourPressure(in_.Tmax);
    const double esTmin = SaturationVapourPressure(in_.Tmin);
    actualVapourPressure_ = (in_.Hmin / 100 * esTmax + in_.Hmax / 100 * esTmin) / 2;
  } else {
    dewPointUsed_ = in_.Tdew != 0 ? in_.Tdew : EstimateDewPoint();
    actualVapourPressure_ = SaturationVapourPressure(dewPointUsed_);
  }
  return finite(actualVapourPressure_, "ActualVapourPressure");
}

double PAVU_dll::VapourPressureDeficitMax() {
  // es(Tmax) last, so get_SVP ends at it.
  const double esTmin = SaturationVapourPressure(in_.Tmin);
  const double esTmax = SaturationVapourPressure(in_.Tmax);
  vpdMax_ = finite((esTmax - esTmin) / (1 - (esTmax - esTmin) * in_.aridity_factor), "VapourPressureDeficitMax");
  return vpdMax_;
}

double PAVU_dll::VapourPressureDeficit() {
  VapourPressureDeficitMax();
  if (in_.ET_Method == PENMAN_MONTEITH) {
    const double esTmin = SaturationVapourPressure(in_.Tmin);
    const double ea = ActualVapourPressure();
    const double esTmax = SaturationVapourPressure(in_.Tmax);
    vpd_ = (esTmin + esTmax) / 2 - ea;
  } else {
    vpd_ = 0.475 * vpdMax_;
  }
  return finite(vpd_, "VapourPressureDeficit");
}

// ---- heat and air ----------------------------------------------------------

double PAVU_dll::LatentHeat() {
  latentHeat_ = 2.501 - 0.002361 * Tmean_;
  return latentHeat_;
}

double PAVU_dll::PsychrometricConstant() {
  // A fixed air pressure: the elevation does not enter.
  return finite(0.097248 / (0.622 * LatentHeat()), "PsychrometricConstant");
}

double PAVU_dll::VolHeatCapacity() {
  const double P = 101.3 * std::pow((293 - 0.0065 * in_.elevation) / 293, 5.26);
  const double rho = 3.486 * P / (1.01 * CelsiusToKelvin(Tmean_));
  volHeatCapacity_ = finite(rho * 0.001013, "VolHeatCapacity");
  return volHeatCapacity_;
}

double PAVU_dll::AerodynamicResistance() {
  const double z = in_.WMeasHeight;
  const double d = (2.0 / 3.0) * 0.12;
  const double zom = 0.01476;
  const double zoh = 0.1 * zom;
  const double u = in_.WSpeed < 0.1 ? 0.1 : in_.WSpeed;
  // A measurement height at or below the displacement (0.08 m) has no logarithm.
  aerodynamicResistance_ =
      finite(std::log((z - d) / zoh) * std::log((z - d) / zom) / (0.41 * 0.41 * u), "AerodynamicResistance");
  return aerodynamicResistance_;
}

// ---- radiation -------------------------------------------------------------

double PAVU_dll::ArcSine(double x) {
  if (x >= 1) return 2 * std::atan(1.0);
  if (x <= -1) return -2 * std::atan(1.0);
  return std::atan(x / std::sqrt(1 - x * x));
}

double PAVU_dll::ArcCosine(double x) {
  // Polar day (x <= -1) gives a 24-hour day, polar night (x >= 1) none.
  if (x >= 1) return 0.0;
  if (x <= -1) return 4 * std::atan(1.0);
  return std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0);
}

void PAVU_dll::DayLengthAndPotRad(int DOY) {
  // The fraction of a degree is scaled by 0.6 before the conversion.
  const double whole = std::floor(in_.latitude);
  const double phi = (whole + (in_.latitude - whole) * 6 / 10) * Pi / 180;
  const double dr = 1 + 0.0334 * std::cos(0.01721 * DOY - 0.0552);
  const double delta = ArcSine(0.39785 * std::sin(0.0172 * DOY + 4.869 + 0.03345 * std::sin(0.0172 * DOY + 6.224)));
  const double ws = ArcCosine(-std::tan(delta) * std::tan(phi));
  dayLength_ = finite(7.64 * ws, "DayLengthAndPotRad");
  potRad_ =
      finite(117.5 * dr * (ws * std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::sin(ws)) / Pi,
             "DayLengthAndPotRad");
}

double PAVU_dll::f_MaxMin(const std::string& selector, std::vector<double>& values) {
  // Insertion sort of positions 1..n; each inserted key is held as a 32-bit float.
  for (std::size_t j = 2; j < values.size(); ++j) {
    const float key = static_cast<float>(values[j]);
    std::size_t i = j - 1;
    while (i >= 1 && values[i] > key) {
      values[i + 1] = values[i];
      --i;
    }
    values[i + 1] = key;
  }
  if (values.size() < 2) return 0;
  return selector == "max" ? values.back() : values[1];
}

double PAVU_dll::NetEmissivity() {
  airHumidityCorrFact_ = 0.34 - 0.14 * std::sqrt(ActualVapourPressure());
  return finite(airHumidityCorrFact_, "NetEmissivity");
}

double PAVU_dll::IsothermalLWNR() {
  std::vector<double> candidates{0, 0.75 * potRad_, in_.RAD};
  const double Rso = f_MaxMin("max", candidates);
  // With no clear-sky radiation (polar night) Rso equals RAD for any RAD > 0,
  // so the relative radiation is 1; RAD = 0 takes the same value.
  const double relative = Rso > 0 ? 1.35 * in_.RAD / Rso - 0.35 : 1.0;
  const double Tk4 = (std::pow(CelsiusToKelvin(in_.Tmax), 4) + std::pow(CelsiusToKelvin(in_.Tmin), 4)) / 2;
  isothermalLWNR_ = finite(4.903E-09 * Tk4 * NetEmissivity() * relative, "IsothermalLWNR");
  return isothermalLWNR_;
}

double PAVU_dll::NetRadiation() {
  netRadiation_ = finite(0.77 * in_.RAD - IsothermalLWNR(), "NetRadiation");
  return netRadiation_;
}

double PAVU_dll::LightInterception() {
  lightInterception_ = finite(1 - std::exp(-in_.k * in_.LAI), "LightInterception");
  return lightInterception_;
}

// ---- reference evapotranspiration -----------------------------------------

double PAVU_dll::PriestleyTaylorET() {
  const double Rn = NetRadiation();
  const double slope = SlopeSVP();
  const double gamma = PsychrometricConstant();
  const double deficit = VapourPressureDeficit();
  const double factor = 1 + (in_.PTconstant - std::floor(in_.PTconstant)) * deficit;
  return finite(Rn * slope / (slope + gamma) * factor / latentHeat_, "PriestleyTaylorET");
}

double PAVU_dll::PenmanMonteithET() {
  const double Rn = NetRadiation();
  const double slope = SlopeSVP();
  const double gamma = PsychrometricConstant();
  const double ra = AerodynamicResistance();
  const double rhoCp = VolHeatCapacity();
  const double deficit = VapourPressureDeficit();
  const double raDays = ra / 86400;  // days per metre
  // Surface resistance 0.000787 d/m (about 68 s/m); soil heat flux taken as 0.
  return finite((slope * Rn + rhoCp * deficit / raDays) / (slope + gamma * (1 + 0.000787 / raDays)) / latentHeat_,
                "PenmanMonteithET");
}

std::int32_t PAVU_dll::start_PET(const ET_QXinputs& in) {
  in_ = in;  // the defaults below change the object's copy only
  if (in_.PTconstant == 0) in_.PTconstant = 1.26;
  if (in_.WMeasHeight == 0) in_.WMeasHeight = 2;
  Tmean_ = (in_.Tmin + in_.Tmax) / 2;

  DayLengthAndPotRad(in_.DOY);
  // Below full canopy a crop coefficient above 1 is scaled down with leaf area.
  const double kc = (in_.Kc > 1 && in_.LAI < 3) ? (in_.Kc - 1) * in_.LAI / 3 + 1 : in_.Kc;
  // Only Penman-Monteith computes these two; a Priestley-Taylor day on an
  // object reused from a Penman-Monteith day must not report the old ones.
  aerodynamicResistance_ = 0;
  volHeatCapacity_ = 0;
  refPET_ = in_.ET_Method == PENMAN_MONTEITH ? PenmanMonteithET() : PriestleyTaylorET();
  cropPET_ = finite(kc * refPET_, "start_PET");
  const double intercepted = LightInterception();
  ptr_ = finite(kc * refPET_ * intercepted, "start_PET");
  pev_ = finite(kc * refPET_ * (1 - intercepted), "start_PET");
  return cropPET_ > 0 ? 111111 : 0;
}

}  // namespace qelm::evapotranspiration
